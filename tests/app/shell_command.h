// Running the built program from the tests: shell quoting of paths and the exit code of a command.
#pragma once
#include "../common/temp_dir.h"

#include <cstdlib>
#include <filesystem>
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
// folder; its output goes to stdout.txt and stderr.txt there. The program's exit code. A prefix
// goes before the program in the command (a program that runs it, settings of the environment);
// switches go on the program's command line after the batch file. The program may be another
// build of the same batch entry (the test kit driver).
inline int RunBatchFile(const TempDir& dir, const std::string& batch, const std::string& prefix = "",
                        const std::string& switches = "", const std::string& program = ONDRIX_EXECUTABLE)
{
    const std::string command = prefix + Quoted(program) + " " + Quoted("@" + (dir / batch)) +
                                (switches.empty() ? "" : " " + switches) + " /ROOT:" + Quoted(dir / "root") +
                                " >" + Quoted(dir / "stdout.txt") + " 2>" +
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

// A file of the shipped library folder, data/library of the source tree.
inline std::string ShippedLibraryFile(const std::string& name)
{
    // ONDRIX_TEST_DATA is <source>/tests/app/data.
    return (std::filesystem::path(ONDRIX_TEST_DATA).parent_path().parent_path().parent_path() / "data" / "library" / name)
        .string();
}

// Gives the runs of the folder a library folder of their own, lib/, that holds copies of the
// shipped NOM.LIB and ondrix.cmp and is named by the settings file of the root folder: what a run
// writes into its library folders (Subckt.cmp, NOM.LIB entries) stays there.
inline void UseOwnLibraryFolder(const TempDir& dir)
{
    std::filesystem::create_directories(dir / "lib");
    std::filesystem::create_directories(dir / "root");
    for (const char* name : {"NOM.LIB", "ondrix.cmp"})
        WriteBytes(dir / (std::string("lib/") + name), ReadBytes(ShippedLibraryFile(name)));
    WriteBytes(dir / "root/ondx.dat", "[Main]\r\nFileType=ONDX.DAT\r\nModelLibPath=" + (dir / "lib") + "\r\n");
}

} // namespace testdoubles
