/*
 * Finds the spelling on disk of a path written with either separator and in any letter case.
 * ResolvePath returns early when the path exists as written; otherwise it walks the components,
 * correcting each against the folder reached so far.
 */
#include "platform/path_resolve.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::string NativePath(std::string_view path)
{
    std::string p(path);
    std::replace(p.begin(), p.end(), '\\', '/');
    return p;
}

namespace {

bool Exists(const fs::path& p)
{
    std::error_code ec;
    // The link itself is tested, not its target, so a dangling link counts as existing and keeps
    // its spelling.
    return fs::exists(fs::symlink_status(p, ec));
}

// The entry of folder whose name equals name without regard to case; empty when none.
std::string FindCaseless(const fs::path& folder, const std::string& name)
{
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0)
            matches.push_back(entry);
    }
    if (matches.empty())
        return {};
    // Directory order is unspecified; taking the smallest name makes the choice repeatable. Of
    // "Lib" and "lib", "Lib" wins.
    return *std::min_element(matches.begin(), matches.end());
}

} // namespace

std::string ResolvePath(const char* path)
{
    const std::string native = NativePath(path ? path : "");
    if (native.empty() || Exists(native))
        return native;

    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= native.size()) {
        const size_t slash = native.find('/', start);
        const size_t end = slash == std::string::npos ? native.size() : slash;
        parts.push_back(native.substr(start, end - start));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }

    std::string result = native[0] == '/' ? "/" : "";
    fs::path folder = native[0] == '/' ? fs::path("/") : fs::path();
    bool lost = false;
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = parts[i];
        // Leading, doubled and trailing slashes leave empty parts; "a//b/" is rebuilt as "a/b/",
        // its last slash put back after the loop.
        if (part.empty())
            continue;
        // Once a part matches nothing there is no folder to search below it, so the rest is copied
        // as written: with only "lib" on disk, "LIB/New/x.cir" gives "lib/New/x.cir".
        if (!lost && part != "." && part != ".." && !Exists(folder / part)) {
            const std::string found = FindCaseless(folder, part);
            if (found.empty())
                lost = true;
            else
                part = found;
        }
        if (!result.empty() && result.back() != '/')
            result += '/';
        result += part;
        folder /= part;
    }
    if (!native.empty() && native.back() == '/' && result.back() != '/')
        result += '/';
    return result;
}
