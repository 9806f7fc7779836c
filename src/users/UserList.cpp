/*
 * Splits "name=password" entries and checks logins against them. findUser compares names through
 * the shared NameCollator and checkLogin builds on it, so only the first entry with a matching
 * name decides a login. Each check shows its refusal through the Operator before returning false.
 */
#include "users/UserList.h"

#include "base/NameCollator.h"

std::string userName(const std::string& entry) {
    // Without "=", find gives npos and the whole entry is the name: "bob" gives "bob", "bob=x=y"
    // gives "bob".
    return entry.substr(0, entry.find('='));
}

std::string userPassword(const std::string& entry) {
    size_t eq = entry.find('=');
    // An entry without "=" has an empty password, so it accepts only an empty typed password.
    return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

std::vector<std::string> userNames(const std::vector<std::string>& userList) {
    std::vector<std::string> names;
    names.reserve(userList.size());
    for (const std::string& entry : userList) {
        names.push_back(userName(entry));
    }
    return names;
}

std::optional<size_t> findUser(const std::vector<std::string>& userList, const std::string& name) {
    const NameCollator& collator = NameCollator::instance();
    for (size_t i = 0; i < userList.size(); ++i) {
        // The first match returns, so a later entry whose name differs only in letter case is
        // never reached.
        if (collator.equal(userName(userList[i]), name)) {
            return i;
        }
    }
    return std::nullopt;
}

bool checkLogin(const std::vector<std::string>& userList, const std::string& typedName,
                const std::string& typedPassword, Operator& op) {
    std::optional<size_t> index = findUser(userList, typedName);
    if (!index) {
        op.showNotice(UnknownUserMessage);
        return false;
    }
    if (userPassword(userList[*index]) != typedPassword) {
        op.showNotice(WrongPasswordMessage);
        return false;
    }
    return true;
}

bool checkAdministrator(const std::string& typedName, Operator& op) {
    // Compared exactly, so "Admin" is refused here even though findUser would match it to "admin".
    if (typedName != AdministratorName) {
        op.showNotice(NotAdministratorMessage);
        return false;
    }
    return true;
}
