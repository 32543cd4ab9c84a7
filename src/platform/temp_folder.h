// The program's temporary folder must exist before a file inside it is opened.
#pragma once

// Creates the temporary folder again when the path lies in it and the folder is missing; false when
// the path lies in it and the folder cannot be used (not made, or another user's), so that the
// file is not opened there.
bool CompareTempFolder(const char* path);
