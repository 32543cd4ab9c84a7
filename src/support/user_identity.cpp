/*
 * Answers who the user is from one shared identity object, with the environment and then the
 * password database standing in for an unset user name.
 */
#include "support/user_identity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

CUserIdentity& UserIdentity()
{
    static CUserIdentity identity;
    return identity;
}

std::string LoginName()
{
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(4096);
    // The found name points into buffer, so it is copied into the returned string before buffer
    // goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return "";
}

std::string UserName()
{
    const std::optional<std::string>& name = UserIdentity().userName;
    return (name ? *name : LoginName()).substr(0, kUserIdentityLength);
}

std::string CompanyName()
{
    return UserIdentity().companyName.value_or("").substr(0, kUserIdentityLength);
}
