#include "users/UserList.h"

#include "app/NameCollator.h"

std::string UserName(const std::string& entry) {
    return entry.substr(0, entry.find('='));
}

std::string UserPassword(const std::string& entry) {
    size_t eq = entry.find('=');
    return eq == std::string::npos ? std::string() : entry.substr(eq + 1);
}

std::vector<std::string> UserNames(const std::vector<std::string>& userList) {
    std::vector<std::string> names;
    names.reserve(userList.size());
    for (const std::string& entry : userList) {
        names.push_back(UserName(entry));
    }
    return names;
}

std::optional<size_t> FindUser(const std::vector<std::string>& userList, const std::string& name) {
    const NameCollator& collator = NameCollator::Instance();
    for (size_t i = 0; i < userList.size(); ++i) {
        if (collator.Equal(UserName(userList[i]), name)) {
            return i;
        }
    }
    return std::nullopt;
}

bool CheckLogin(const std::vector<std::string>& userList, const std::string& typedName,
                const std::string& typedPassword, Operator& op) {
    std::optional<size_t> index = FindUser(userList, typedName);
    if (!index) {
        op.showNotice(UnknownUserMessage);
        return false;
    }
    if (UserPassword(userList[*index]) != typedPassword) {
        op.showNotice(WrongPasswordMessage);
        return false;
    }
    return true;
}

bool CheckAdministrator(const std::string& typedName, Operator& op) {
    if (typedName != AdministratorName) {
        op.showNotice(NotAdministratorMessage);
        return false;
    }
    return true;
}
