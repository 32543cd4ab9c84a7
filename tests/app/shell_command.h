// Running the built program from the tests: shell quoting of paths and the exit code of a command.
#pragma once
#include "../common/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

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

// The files of the folder whose names begin with '.': the temporaries of unfinished writes.
inline std::vector<std::string> HiddenFiles(const TempDir& dir)
{
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(dir.Path()))
        if (entry.path().filename().string().front() == '.')
            names.push_back(entry.path().filename().string());
    return names;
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

// The batch report (name.DOC) and what the program wrote to stderr, as text.
inline std::string BatchReport(const TempDir& dir, const std::string& batch)
{
    return ReadText(dir, batch + ".DOC") + ReadText(dir, "stderr.txt");
}

// The numbers of a circuit's statistics line in a batch report: the line of the circuit's name
// followed by its analysis switch ("/T"; a message line of the circuit has a word there). Empty
// when there is none.
inline std::vector<double> RunLineNumbers(const std::string& report, const std::string& circuit)
{
    for (size_t at = report.find("\n" + circuit + " "); at != std::string::npos;
         at = report.find("\n" + circuit + " ", at + 1)) {
        const size_t end = report.find('\n', at + 1);
        std::istringstream in(report.substr(at + 1, end - at - 1));
        std::string name, label;
        in >> name >> label;
        if (label.empty() || label[0] != '/')
            continue;
        std::vector<double> numbers;
        for (double value; in >> value;)
            numbers.push_back(value);
        return numbers;
    }
    return {};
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
