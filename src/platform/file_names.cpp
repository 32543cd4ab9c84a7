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
    std::string_view name = path.substr(NameStart(path));
    const size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0)
        name = name.substr(0, dot);
    return std::string(name);
}

std::string GetFileFolder(std::string_view path)
{
    return std::string(path.substr(0, NameStart(path)));
}

