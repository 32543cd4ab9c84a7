/*
 * Recognises paths in the temporary folder by their text and readies that folder.
 */
#include "platform/temp_folder.h"

#include "platform/folders.h"

#include <cstring>

bool CompareTempFolder(const char* path)
{
    const std::string& temp = TempFolder();
    // The prefix must end at a separator or the string's end, so "/tmp/ondrix-10" does not match
    // "/tmp/ondrix-100/x".
    if (path && std::strncmp(path, temp.c_str(), temp.size()) == 0 &&
        (path[temp.size()] == '/' || path[temp.size()] == '\\' || path[temp.size()] == 0))
        return EnsureTempFolder();
    return true;
}
