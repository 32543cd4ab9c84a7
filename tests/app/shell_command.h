// Running the built program from the tests: shell quoting of paths and the exit code of a command.
#pragma once
#include "../common/temp_dir.h"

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

// Runs the built program on the batch file of the folder with the folder's "root" as its root
// folder; its output goes to stdout.txt and stderr.txt there. The program's exit code.
inline int RunBatchFile(const TempDir& dir, const std::string& batch)
{
    const std::string command = Quoted(ONDRIX_EXECUTABLE) + " " + Quoted("@" + (dir / batch)) +
                                " /ROOT:" + Quoted(dir / "root") + " >" + Quoted(dir / "stdout.txt") + " 2>" +
                                Quoted(dir / "stderr.txt");
    return RunCommand(command);
}

// A file of the folder as text without carriage returns; empty when there is none.
inline std::string ReadText(const TempDir& dir, const std::string& name)
{
    std::string text;
    for (char c : ReadBytes(dir / name))
        if (c != '\r')
            text += c;
    return text;
}

} // namespace testdoubles
