// Adding and deleting users and setting passwords, each applied to the user list and to [users] at once.
#pragma once

#include "base/Operator.h"
#include "base/ProfileFile.h"

#include <string>
#include <vector>

class Journal;

inline constexpr const char* PasswordSetToNameMessage =
    "Password was set to username. Use \"Change Password\" button in main form to change it if necessary";
inline constexpr const char* DeleteAdministratorMessage = "It is not allowed to delete the administrator";
inline constexpr const char* PasswordsDifferMessage = "New passwords don't match.";
inline constexpr const char* PasswordTooLongMessage = "A password can have at most 2047 characters.";
// Shown for a name isStorableUserName refuses, so the operator knows why nothing was added.
inline constexpr const char* UnstorableUserNameMessage =
    "This user name cannot be stored: no \"=\" or control characters, no blank at either end, no \"[\" or \";\" "
    "at the start, no quotes around it, at most 2047 characters.";

// True for a name that [users] holds and gives back unchanged, as key and as the new user's first password:
// ProfileFile's rule for keys (not empty, no "=", no control characters, no "[" or ";" at the start, no blank
// at either end), a value's length limit, and nothing the value's quoting would add (no blank at either end,
// no quotes around it). A name starting with "[" would also open a section and hide the users after it.
bool isStorableUserName(const std::string& name);

// Adds a user whose password is the name: [users] is written first, then the entry is appended.
// Returns false, changing nothing, for a name that is not storable or already in the list with letter
// case ignored. Throws Error "Unable to write to <file>" with the list unchanged. A user added is journaled (never
// the password), with the administrator as the program user: only the administrator reaches this.
bool addUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name,
             Journal* journal = nullptr);

// Deletes a user: the key is removed from [users] first, then the first entry of that name (letter case
// ignored). The name exactly "admin" is refused with "It is not allowed to delete the administrator"
// through op. Returns true when the user was deleted. Throws Error "Unable to write to <file>" with the
// list unchanged. A user deleted is journaled as addUser says.
bool deleteUser(std::vector<std::string>& userList, ProfileFile& config, const std::string& name, Operator& op,
                Journal* journal = nullptr);

// True when both new passwords are the same text (letter case counts) and the configuration file can
// give it back whole; otherwise shows "New passwords don't match." or the length message through op.
bool checkNewPassword(const std::string& newPassword, const std::string& confirmation, Operator& op);

// Writes typedName=newPassword into [users], then rewrites the entry of that name (letter case ignored)
// as the name as typed, "=", the new password; appends one when there is none, so the list stays in step
// with the file. Throws Error "Unable to write to <file>" with the list unchanged. The change is journaled with
// the typed name as the program user (who logged in with the old password), never a password.
void setUserPassword(std::vector<std::string>& userList, ProfileFile& config, const std::string& typedName,
                     const std::string& newPassword, Journal* journal = nullptr);
