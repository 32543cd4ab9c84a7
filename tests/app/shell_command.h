// Running the built program from the tests: shell quoting of paths and the exit code of a command.
#pragma once
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace testdoubles {

// The text as one single-quoted shell word.
inline std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// Runs the command through the shell; its exit code, or -1 when it did not exit normally.
inline int RunCommand(const std::string& command)
{
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testdoubles
