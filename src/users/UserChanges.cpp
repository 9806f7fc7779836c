#include "users/UserChanges.h"

#include "journal/Journal.h"
#include "users/UserList.h"

bool isStorableUserName(const std::string& name) {
    // The new user's entry is the name on both sides of "=", and both halves must stand in the file as typed:
    // a name the value's quoting would change is refused too.
    return ProfileFile::isStorableKey(name) && ProfileFile::fitsValueLength(name) && !ProfileFile::needsQuotes(name);
}

bool addUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name, Journal* journal) {
    if (!isStorableUserName(name) || findUser(userList, name)) {
        return false;
    }
    // The file first: when it cannot be written, the list must not show a user the file does not hold.
    config.writeString(UsersSection, name, name, ProfileFile::KeyMatch::asUserNames);
    userList.push_back(name + "=" + name);
    if (journal != nullptr) {
        journal->record(userEvent(JournalKind::UserAdded, AdministratorName, name));
    }
    return true;
}

bool deleteUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name, Operator& op,
                Journal* journal) {
    if (name == AdministratorName) {
        op.showNotice(DeleteAdministratorMessage);
        return false;
    }
    config.deleteKey(UsersSection, name, ProfileFile::KeyMatch::asUserNames);
    if (std::optional<size_t> index = findUser(userList, name)) {
        userList.erase(userList.begin() + static_cast<std::ptrdiff_t>(*index));
    }
    if (journal != nullptr) {
        journal->record(userEvent(JournalKind::UserDeleted, AdministratorName, name));
    }
    return true;
}

bool checkNewPassword(const std::string& newPassword, const std::string& confirmation, Operator& op) {
    if (newPassword != confirmation) {
        op.showNotice(PasswordsDifferMessage);
        return false;
    }
    // A longer value would come back cut at the next start, and the user could not log in.
    if (!ProfileFile::fitsValueLength(newPassword)) {
        op.showNotice(PasswordTooLongMessage);
        return false;
    }
    return true;
}

void setUserPassword(std::vector<std::string>& userList, ProfileFile& config, const std::string& typedName,
                     const std::string& newPassword, Journal* journal) {
    config.writeString(UsersSection, typedName, newPassword, ProfileFile::KeyMatch::asUserNames);
    const std::string entry = typedName + "=" + newPassword;
    if (std::optional<size_t> index = findUser(userList, typedName)) {
        userList[*index] = entry;
    } else {
        userList.push_back(entry);
    }
    if (journal != nullptr) {
        journal->record(userEvent(JournalKind::PasswordChanged, typedName, typedName));
    }
}
