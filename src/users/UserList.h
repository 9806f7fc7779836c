// The user list ("name=password" entries in [users] order), the login check and the administrator test.
#pragma once

#include "base/Operator.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* UsersSection = "users";
inline constexpr const char* AdministratorName = "admin";
inline constexpr const char* UnknownUserMessage = "Incorrect login";
inline constexpr const char* WrongPasswordMessage = "Incorrect login.";
inline constexpr const char* NotAdministratorMessage = "Must be administrator.";

// The text before the first "=" of an entry.
std::string userName(const std::string& entry);
// Everything after the first "=": may be empty and may itself hold "=".
std::string userPassword(const std::string& entry);
// The names of all entries, in list order.
std::vector<std::string> userNames(const std::vector<std::string>& userList);

// Index of the first entry whose name equals name with letter case ignored (the user's locale); nothing
// is trimmed, so a blank makes a different name.
std::optional<size_t> findUser(const std::vector<std::string>& userList, const std::string& name);

// The one login check: the first entry of that name, then its password compared exactly. A refusal
// has been shown through op ("Incorrect login" for an unknown name, "Incorrect login." for a wrong
// password) when it returns false.
bool checkLogin(const std::vector<std::string>& userList, const std::string& typedName,
                const std::string& typedPassword, Operator& op);

// True when the name as typed is exactly "admin"; otherwise shows "Must be administrator." through op.
bool checkAdministrator(const std::string& typedName, Operator& op);
