// The program's temporary folder must exist before a file inside it is opened.
#pragma once

// Creates the temporary folder again when the path lies in it and the folder is missing.
void CompareTempFolder(const char* path);
