/*
 * Cuts a path into folder and base name by text alone, without touching the disk, using one shared
 * search for the last separator.
 */
#include "platform/file_names.h"

namespace {

size_t NameStart(std::string_view path)
{
    const size_t sep = path.find_last_of("/\\");
    return sep == std::string_view::npos ? 0 : sep + 1;
}

} // namespace

std::string GetFileBaseName(std::string_view path)
{
    // A "<name>" prefix (a named folder list) is no part of the file's name.
    const size_t first = path.find_first_not_of(" \t");
    if (first != std::string_view::npos && path[first] == '<') {
        if (const size_t close = path.find('>', first); close != std::string_view::npos)
            path = path.substr(close + 1);
    }
    std::string_view name = path.substr(NameStart(path));
    const size_t dot = name.rfind('.');
    // A dot at position 0 belongs to the name, and only the last extension goes: "a.tar.gz" gives
    // "a.tar".
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string GetFileFolder(std::string_view path)
{
    return std::string(path.substr(0, NameStart(path)));
}

