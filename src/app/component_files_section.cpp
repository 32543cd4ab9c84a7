/*
 * Keeps one list of library paths in step between the loaded libraries, the settings stream and
 * the settings file on disk. RecordedComponentFiles computes the list, and both the section
 * routine and the updater take it from there. The updater lets the section routine write into a
 * string, splices that string into the file's text and writes the file only when the text has
 * changed. Paths are compared without regard to case.
 */
#include "app/component_files_section.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "components/comp_libraries.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

constexpr const char* kSectionName = "Component Files";
constexpr const char* kFileKey = "File_";

bool SamePath(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool Holds(const std::vector<std::string>& paths, const std::string& path)
{
    for (const std::string& held : paths)
        if (SamePath(held, path))
            return true;
    return false;
}

bool IsHeaderLine(const std::string& line)
{
    const size_t first = line.find_first_not_of(" \t");
    return first != std::string::npos && line[first] == '[';
}

// The file's text with the section replaced by the new one (its lines ending as the file's do).
std::string WithSection(const std::string& text, const std::string& section)
{
    // One "\r\n" anywhere makes the whole new section end its lines that way, and so does an empty
    // text.
    const bool crlf = text.find("\r\n") != std::string::npos || text.empty();
    std::string fresh;
    for (char c : section) {
        if (c == '\n' && crlf)
            fresh += '\r';
        fresh += c;
    }
    const std::string header = std::string("[") + kSectionName + "]";
    std::string out;
    bool inSection = false;
    bool replaced = false;
    std::string blanks;   // the empty lines that end the old section stay before the next one
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        at = end;
        if (IsHeaderLine(line)) {
            if (inSection)
                out += blanks;
            // The old section runs from its header to the next line that begins with '['. The
            // header is compared trimmed and without regard to case.
            inSection = strcasecmp(TrimmedCopy(line).c_str(), header.c_str()) == 0;
            blanks.clear();
            // A second section of the same name is dropped: the new text goes in only once, but
            // inSection still keeps the old lines out.
            if (inSection && !replaced) {
                out += fresh;
                replaced = true;
            }
        }
        if (!inSection)
            out += line;
        else if (TrimmedCopy(line).empty())
            blanks += line;
        else
            blanks.clear();
    }
    if (inSection)
        out += blanks;
    if (!replaced) {
        // A last line without a line end gets one first, or the new header would be glued to it.
        // One empty line then sets the section off.
        if (!out.empty() && out.back() != '\n')
            out += crlf ? "\r\n" : "\n";
        out += (crlf ? "\r\n" : "\n") + fresh;
    }
    return out;
}

} // namespace

std::vector<std::string> RecordedComponentFiles()
{
    std::vector<std::string> paths = ComponentLibraryPaths();
    const std::string defaultLibrary = DefaultComponentLibraryPath();
    for (const auto& file : ComponentFiles()) {
        std::error_code error;
        // paths grows in this loop, so Holds also keeps out a file that is loaded twice. With the
        // error_code form, a path that cannot be examined counts as no file instead of throwing.
        if (file->path.empty() || file->unreadable || SamePath(file->path, defaultLibrary) || Holds(paths, file->path) ||
            !std::filesystem::is_regular_file(file->path, error))
            continue;
        paths.push_back(file->path);
    }
    return paths;
}

int ExchangeComponentFiles(CSettingsFile* file)
{
    if (file->mode == kStreamWrite) {
        const std::vector<std::string> paths = RecordedComponentFiles();
        for (size_t i = 0; i < paths.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "%s%zu", kFileKey, i);
            file->WriteKey(key, paths[i].c_str(), 0);
        }
        return file->status;
    }
    // Skipping returns before SetComponentLibraryPaths, so the library list stays as it is.
    if (file->skipSections || file->keepComponentLibraries)
        return file->SkipSection();
    std::vector<std::string> paths;
    const int status = ReadKeyLines(file, [&](const char* key, const char* value) {
        // Only the five characters of "File_" are compared and the number is not read: the order
        // of the lines makes the order of the list, and gaps in the numbers do no harm.
        if (strncasecmp(key, kFileKey, 5) == 0 && *value && !Holds(paths, value))
            paths.push_back(value);
    });
    // The default library comes after the files the section names, whatever it names.
    SetComponentLibraryPaths(std::move(paths), true);
    return status;
}

int RecordComponentFileList(const std::string& path)
{
    // No list: the file names none either (what it names was read into the list).
    if (path.empty() || RecordedComponentFiles().empty())
        return kStatusOk;
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return WriteSettingsFile(path);
    // Binary mode keeps the line ends as they are, which WithSection needs to tell "\r\n" from
    // "\n".
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    if (in)
        buffer << in.rdbuf();
    // An empty file makes the insertion fail on buffer, not on in, so it goes on from here as an
    // empty text.
    if (!in) {
        // What cannot be read cannot be kept: the file is left alone.
        WaitDialog(nullptr, 0, "E", kStatusAccessDenied, path.c_str());
        return kStatusAlreadyReported;
    }
    const std::string text = buffer.str();
    std::string section;
    CSettingsFile writer;
    writer.OpenString(&section);
    writer.WriteSection(kSectionName);
    ExchangeComponentFiles(&writer);
    writer.Close();
    const std::string updated = WithSection(text, section);
    if (updated == text)
        return kStatusOk;   // the file holds the list already
    if (const int status = WriteWholeFile(path.c_str(), updated); status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}
