// Small file-system services. The lookups of open documents by path live with the documents
// (support/document.h).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CWnd;

// Length in bytes of an open file.
int64_t FileLength(std::FILE* stream);
// Modification time of the file in seconds, 0 when its status cannot be read.
int64_t FileModTime(const char* path);
// 1 when the file may be written: its folder is writable (and carries a write permission) and the file either does not exist yet or
// opens for writing and carries a write permission. The test opens an existing file without
// truncating or creating anything, so its content stays as it is. Else 0.
int IsFileWritable(const char* path);
// 0, or 15950 + errno when the folder cannot be created.
int MakeDir(const char* path);
// Holds on to the file at path while a new one replaces it: a second name for it in the same folder
// (".name.keep.N": a hard link, or a copy where the file system links no files), which a backup can
// take by a rename once the new file is in place, and which is simply removed when the replacement
// fails. A link names the file a symbolic link points at. Returns that name; empty when nothing is
// at path (then *status is 0) or when no second name could be made (*status 15950 + errno).
std::string KeepFileAside(const char* path, int* status);
// The template (for mkostemp) of a temporary file that is to replace the file of the name in the
// folder (with its separator): ".name.part.<pid>.XXXXXX", so that a later run can tell whose it is.
std::string TemporaryFileTemplate(const std::string& folder, const std::string& name);
// Removes what a program ended by SIGKILL or a crash left in the folder (with its separator) while it
// wrote a file, the temporary files ".name.part.<pid>.XXXXXX" and the second names
// ".name.keep.<pid>_N" of a process that no longer runs.
void RemoveStaleTemporaryFiles(const std::string& folder);
// Files are always read and written as bytes here, so there is no translation mode to set: returns 0
// and clears *status.
int SetFileMode(int fd, int mode, int* status);
// 0 when the path may be accessed in the mode (0 existence, 2 writing), else -1.
int CheckAccess(const char* path, int mode);
// For a path without wildcards that names an existing file (in any letter case), the path becomes the
// full path as the file system spells it; otherwise it is left unchanged. The buffer holds 260 bytes.
void GetTrueFilePath(char* path);
// 1 when the extension is one of the kinds that are never text (zip, rar, tar, cur, xls, exe, com,
// dll, pdf, mp3, mp4; any case), else 0.
int IsForeignFileType(const char* path);

// A search for the files whose names match a pattern ("folder/R*.cir"); the name part may hold '*'
// and '?' and matches without regard to case, as file names of circuits are written on any system.
class CFindFile {
public:
    // The first matching name (without folder), "" when nothing matches.
    const char* FindFirst(const char* pattern);
    // Copies the next name into buffer (at most 259 characters); "" when the search is done.
    void FindNext(char* buffer);
    const char* Name() const { return name_.c_str(); }

private:
    std::vector<std::string> matches_;
    size_t next_ = 0;
    std::string name_;
};
