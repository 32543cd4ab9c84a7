// Who the program's user is, as headers of written files name them: the user name and the company
// name of the settings file ("UserName" and "CompanyName" of its "Ondrix" section). A name the
// settings never set is the login name for the user and empty for the company; a set name, even an
// empty one, stands as it is. Names longer than 256 characters keep their first 256.
#pragma once
#include <optional>
#include <string>

constexpr size_t kUserIdentityLength = 256;

struct CUserIdentity {
    std::optional<std::string> userName;      // unset: the login name
    std::optional<std::string> companyName;   // unset: none
};
CUserIdentity& UserIdentity();

// The names in use.
std::string UserName();
std::string CompanyName();
// The process's login name ("USER", else the password entry of the user id); "" when neither.
std::string LoginName();
