// The program's folders on Linux: the root folder holds the settings and the trace log
// ($XDG_CONFIG_HOME/ondrix, default ~/.config/ondrix, unless "/ROOT:" names another); temporary
// files go to a folder of the program's own under $TMPDIR (default /tmp), one per user
// ("ondrix-<uid>", readable by its user only).
#pragma once
#include <string>

// The folder of the program's own executable (no trailing '/'); the working folder when it cannot
// be found.
const std::string& ProgramFolder();
const std::string& RootFolder();
void SetRootFolder(const std::string& folder);
// root folder + "/" + name
std::string MakeRootPath(const std::string& name);
const std::string& TempFolder();
// The user's cache folder of the program ($XDG_CACHE_HOME/ondrix, default ~/.cache/ondrix): files
// the program can make again at any time.
std::string CacheFolder();
// Creates the temporary folder when it does not exist yet; false (errno saying why: EACCES for a
// folder of that name that is another user's or a link) when it cannot be made or used.
bool EnsureTempFolder();
// Creates the folder that holds path (and its parents) when missing; false when it cannot be made.
bool EnsureFolderOf(const std::string& path);
