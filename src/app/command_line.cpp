#include "app/command_line.h"

#include "app/folders.h"
#include "support/char_class.h"

#include <cstring>
#include <strings.h>

namespace {

struct SwitchForm {
    const char* name;
    bool takesValue;  // the value follows the name in the same argument ("/ROOT:folder")
};

// Every switch the program knows, in one place.
constexpr SwitchForm kSwitches[] = {
    {"/NOLOGO", false},
    {"/DEBUG", false},
    {"/DEBUGEND", false},
    {"/ROOT:", true},
};

} // namespace

bool IsCommandLineSwitch(const std::string& argument)
{
    for (const SwitchForm& form : kSwitches) {
        const size_t n = std::strlen(form.name);
        if (form.takesValue ? strncasecmp(argument.c_str(), form.name, n) == 0
                            : strcasecmp(argument.c_str(), form.name) == 0)
            return true;
    }
    return false;
}

std::string JoinCommandLine(const std::vector<std::string>& arguments)
{
    std::string line;
    for (const std::string& argument : arguments) {
        if (!line.empty())
            line += ' ';
        if (IsCommandLineSwitch(argument)) {
            line += argument;
            continue;
        }
        // A file name cannot hold a double quote on the program's command line; drop any.
        line += '"';
        for (char c : argument)
            if (c != '"')
                line += c;
        line += '"';
    }
    return line;
}

int FindCommandLineSwitch(const char* commandLine, const char* name, char* value, int size)
{
    if (value && size > 0)
        value[0] = 0;
    if (!commandLine || !name || !*name)
        return -1;
    const size_t n = std::strlen(name);
    bool quoted = false;
    for (const char* p = commandLine; *p; ++p) {
        if (*p == '"') {
            quoted = !quoted;
            continue;
        }
        if (quoted || strncasecmp(p, name, n) != 0)
            continue;
        if (value && size > 0) {
            const char* v = p + n;
            int i = 0;
            if (*v == '"') {
                for (++v; *v && *v != '"' && i < size - 1; ++v)
                    value[i++] = *v;
            } else {
                for (; *v && !HasClass(*v, CC_SPACE) && i < size - 1; ++v)
                    value[i++] = *v;
            }
            value[i] = 0;
        }
        return static_cast<int>(p - commandLine);
    }
    return -1;
}

void InitProgramFolders(const char* commandLine)
{
    char folder[4096];
    if (FindCommandLineSwitch(commandLine, "/ROOT:", folder, sizeof folder) >= 0 && folder[0])
        SetRootFolder(folder);
}
