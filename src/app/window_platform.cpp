/*
 * Looks for a nonempty value in three environment variables, where a variable set to nothing
 * counts as missing.
 */
#include "app/window_platform.h"

#include <cstdlib>

namespace {

bool HasEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool WindowPlatformAvailable()
{
    return HasEnvironment("QT_QPA_PLATFORM") || HasEnvironment("DISPLAY") || HasEnvironment("WAYLAND_DISPLAY");
}
