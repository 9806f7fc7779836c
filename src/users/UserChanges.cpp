#include "users/UserChanges.h"

#include "users/UserList.h"

#include <algorithm>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

} // namespace

bool IsStorableUserName(const std::string& name) {
    if (name.empty() || name.size() > ProfileFile::MaxValueLength || name.find('=') != std::string::npos) {
        return false;
    }
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
        return false;
    }
    const char first = name.front();
    const char last = name.back();
    if (first == '[' || first == ';' || IsBlank(first) || IsBlank(last)) {
        return false;
    }
    return !(name.size() >= 2 && (first == '"' || first == '\'') && last == first);
}

bool AddUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name) {
    if (!IsStorableUserName(name) || FindUser(userList, name)) {
        return false;
    }
    // The file first: when it cannot be written, the list must not show a user the file does not hold.
    config.WriteString(UsersSection, name, name);
    userList.push_back(name + "=" + name);
    return true;
}

bool DeleteUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name, Operator& op) {
    if (name == AdministratorName) {
        op.showNotice(DeleteAdministratorMessage);
        return false;
    }
    config.DeleteKey(UsersSection, name);
    if (std::optional<size_t> index = FindUser(userList, name)) {
        userList.erase(userList.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    return true;
}

bool CheckNewPassword(const std::string& newPassword, const std::string& confirmation, Operator& op) {
    if (newPassword != confirmation) {
        op.showNotice(PasswordsDifferMessage);
        return false;
    }
    // A longer value would come back cut at the next start, and the user could not log in.
    if (newPassword.size() > ProfileFile::MaxValueLength) {
        op.showNotice(PasswordTooLongMessage);
        return false;
    }
    return true;
}

void SetUserPassword(std::vector<std::string>& userList, ProfileFile& config, const std::string& typedName,
                     const std::string& newPassword) {
    config.WriteString(UsersSection, typedName, newPassword);
    const std::string entry = typedName + "=" + newPassword;
    if (std::optional<size_t> index = FindUser(userList, typedName)) {
        userList[*index] = entry;
    } else {
        userList.push_back(entry);
    }
}
