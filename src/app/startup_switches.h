// What the start-up command line asks for: a batch run ("@file" as the first word, with the batch
// switches), or files to open with an analysis to start, and the names of the program's own files in
// the root folder. Start-up fills it once; the batch runner and the analyses read it.
#pragma once
#include <string>
#include <vector>

// Batch mode word: 0 no batch run; otherwise the state-variable mode of the runs.
constexpr int kBatchModeNone = 0;
constexpr int kBatchModeRetrieve = 1;       // "/R"
constexpr int kBatchModeSave = 2;           // "/S"
constexpr int kBatchModePlain = 8;          // none of them
constexpr int kBatchModeSaveVI = 16;        // "/SVI"

// Non-zero while a batch run or command script runs: settings are not saved and messages go to
// the batch report.
extern int BatchMode;

struct CStartupState {
    std::string batchPath;          // the "@" file as a full path, or empty
    bool probe = false;             // "/PROBE"
    bool save = false;              // "/SAVE"
    bool quiet = false;             // "/QUIET"
    bool printCircuit = false;      // "/PC" or "/P"
    bool printAnalysis = false;     // "/PA" or "/P"
    int demoRequest = 0;            // "/DEMO": 1
    bool noLogo = false;            // "/NOLOGO": no splash window
    int startupAnalysis = -1;       // analysis of a switch when the line is no batch run
    std::vector<std::string> files; // files to open (no batch run)
    std::string settingsPath;       // "ondx.dat" in the root folder
    std::string toolBarPath;        // "tool.dat"
    std::string clipboardListPath;  // "clipboardE.dat"
};

// The process-wide start-up state.
CStartupState& Startup();

// Reads the start-up command line (as JoinCommandLine gives it: file names quoted) into Startup()
// and BatchMode. Returns 0, or 10150 with *errorText the part of the line that is no known switch
// (a switch given twice, or two state-variable switches together).
int InitFromCommandLine(const std::string& commandLine, std::string* errorText);

// The program's own files in the root folder, which nothing a user names may overwrite.
bool IsProgramOwnFile(const std::string& path);
