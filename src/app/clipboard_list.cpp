#include "app/clipboard_list.h"

#include "platform/folders.h"
#include "support/text_copy.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <map>

namespace clipboard_list {

struct CListState {
    std::vector<CClipItem> entries;
    bool loaded = false;
};

CListState& State()
{
    static CListState list;
    return list;
}

constexpr const char* kFileName = "clipboardE.dat";
constexpr const char* kCrLf = "\r\n";

// The settings names of the analysis kinds 0 to 5 (their Limits bits are 8 to 256), and the names
// the dialog shows.
constexpr const char* kAnalysisNames[] = {"Transient", "AC", "DC", "HmDistortion", "ImDistortion", "Stability"};
constexpr const char* kAnalysisTitles[] = {"Transient", "AC", "DC", "Harmonic Distortion",
                                           "Intermodulation Distortion", "Stability"};

bool SameText(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

std::string Trimmed(const std::string& text)
{
    size_t from = 0;
    size_t to = text.size();
    while (from < to && std::isspace(static_cast<unsigned char>(text[from])))
        ++from;
    while (to > from && std::isspace(static_cast<unsigned char>(text[to - 1])))
        --to;
    return text.substr(from, to - from);
}

std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Line breaks (CR LF, CR, LF) as one blank each.
std::string BlanksForBreaks(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += ' ';
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// One key line per line of the text, each value quoted; an empty text writes the key alone and no
// line follows a final line break.
void WriteTextLines(std::string& out, const char* key, const std::string& text)
{
    if (text.empty()) {
        out += std::string(key) + kCrLf;
        return;
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = at;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        out += std::string(key) + "=\"" + text.substr(at, end - at) + "\"" + kCrLf;
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
            end += 2;
        else if (end < text.size())
            ++end;
        at = end;
    }
}

bool IsHeader(const std::string& line, std::string* name)
{
    const std::string trimmed = Trimmed(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    *name = trimmed.substr(1, trimmed.size() - 2);
    return true;
}

// The entry a "Data" section and the sections after it describe (kind 0: dropped).
CClipItem ReadEntry(const std::vector<std::string>& lines, size_t from, size_t to, CImageIdReader& images)
{
    CClipItem item;
    bool hasText = false;
    // An image's keys: its data by "DataSize" and the "Data" lines under "ImageID", or the image an
    // earlier entry recorded under "UseImageID".
    CPictureKeyReader picture;
    std::string collected;
    size_t at = from + 1;
    std::string section;
    for (; at < to && !IsHeader(lines[at], &section); ++at) {
        const std::string& line = lines[at];
        const size_t equals = line.find('=');
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = equals == std::string::npos ? "" : Trimmed(line.substr(equals + 1));
        if (SameText(key, "Type")) {
            item.kind = ClipItemKindFromName(value);
        } else if (SameText(key, "Name")) {
            item.name = BlanksForBreaks(Unquoted(value));
        } else if (SameText(key, "Text") || SameText(key, "RTF")) {
            if (hasText)
                collected += kCrLf;
            collected += Unquoted(value);
            hasText = true;
        } else if (SameText(key, "OrgName")) {
            item.sourceName = Unquoted(value);
        } else {
            picture.Take(key, value);
        }
    }
    if (item.kind == kClipImage) {
        if (const CImageRef image = picture.Image(images, item.sourceName.empty() ? "clipboard" : item.sourceName))
            item.text = image->bytes;
        if (item.text.empty())
            item.kind = 0;   // no image: no entry
        return item;
    }
    if (item.kind == kClipText || item.kind == kClipRtf) {
        if (!hasText)
            item.kind = 0;
        item.text = collected;
        return item;
    }
    if (item.kind == kClipCircuit || (item.kind & kClipLimitsMask) != 0) {
        for (size_t i = from; i < to; ++i)
            if (!Trimmed(lines[i]).empty())
                item.carriedLines.push_back(lines[i]);
    }
    return item;
}

} // namespace clipboard_list

std::vector<CClipItem>& ClipboardList()
{
    return clipboard_list::State().entries;
}

std::string ClipboardListPath()
{
    return MakeRootPath(clipboard_list::kFileName);
}

int LoadClipboardList()
{
    clipboard_list::CListState& list = clipboard_list::State();
    if (list.loaded)
        return kStatusOk;
    const std::string path = ClipboardListPath();
    std::error_code error;
    if (!std::filesystem::exists(path, error)) {
        list.loaded = true;
        return kStatusOk;
    }
    int status = std::filesystem::is_directory(path, error) ? EISDIR : 0;
    std::ifstream file;
    if (status == 0) {
        file.open(path, std::ios::binary);
        if (!file)
            status = errno != 0 ? errno : EACCES;
    }
    if (status != 0) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    list.entries = ReadClipboardListText(text);
    list.loaded = true;
    return kStatusOk;
}

int SaveClipboardList()
{
    clipboard_list::CListState& list = clipboard_list::State();
    if (!list.loaded)
        return kStatusOk;
    const std::string path = ClipboardListPath();
    EnsureFolderOf(path);
    const int status = WriteWholeFile(path.c_str(), WriteClipboardListText(list.entries));
    if (status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

void EmptyClipboardList()
{
    clipboard_list::State().entries.clear();
    clipboard_list::State().loaded = false;
}

std::string WriteClipboardListText(const std::vector<CClipItem>& list)
{
    using clipboard_list::kCrLf;
    std::string out = std::string("[Main]") + kCrLf;
    out += std::string("FileType=clipboard.dat") + kCrLf;
    out += std::string("Version=1.00") + kCrLf;
    out += std::string("Program=Ondrix") + kCrLf;
    out += std::string("CirVersion=11.01") + kCrLf;
    out += std::string("Component Version=10.00") + kCrLf;
    out += std::string("Shape Version=11.00") + kCrLf;
    out += std::string("ONDXVersion=11.0.3.3") + kCrLf;
    out += "Count=" + std::to_string(list.size()) + kCrLf;
    // The images written so far, numbered from 0: a later entry of the same bytes refers to its id.
    CImageIdWriter images;
    for (const CClipItem& item : list) {
        out += kCrLf;
        if (item.kind == kClipImage) {
            out += std::string("[Data]") + kCrLf + "Type=Image" + kCrLf;
            out += "Name=\"" + clipboard_list::BlanksForBreaks(item.name) + "\"" + kCrLf;
            out += "OrgName=" + item.sourceName + kCrLf;
            for (const std::string& line : images.Keys(item.text))
                out += line + kCrLf;
            continue;
        }
        if (!item.carriedLines.empty()) {
            std::string section;
            bool inData = true;
            for (size_t i = 0; i < item.carriedLines.size(); ++i) {
                const std::string& line = item.carriedLines[i];
                if (i > 0 && clipboard_list::IsHeader(line, &section)) {
                    out += kCrLf;
                    inData = false;
                }
                // The name as the entry holds it now (the dialog renames entries of every kind).
                const size_t equals = line.find('=');
                if (inData && equals != std::string::npos &&
                    clipboard_list::SameText(clipboard_list::Trimmed(line.substr(0, equals)), "Name"))
                    out += "Name=\"" + clipboard_list::BlanksForBreaks(item.name) + "\"" + kCrLf;
                else
                    out += line + kCrLf;
            }
            continue;
        }
        out += std::string("[Data]") + kCrLf;
        out += std::string("Type=") + (item.kind == kClipRtf ? "RTF" : "Text") + kCrLf;
        out += "Name=\"" + clipboard_list::BlanksForBreaks(item.name) + "\"" + kCrLf;
        clipboard_list::WriteTextLines(out, item.kind == kClipRtf ? "RTF" : "Text", item.text);
    }
    return out;
}

std::vector<CClipItem> ReadClipboardListText(const std::string& text)
{
    const std::vector<std::string> lines = FileLines(text);
    // Where each "Data" section starts; an entry runs up to the next one.
    std::vector<size_t> starts;
    std::string section;
    for (size_t i = 0; i < lines.size(); ++i)
        if (clipboard_list::IsHeader(lines[i], &section) && clipboard_list::SameText(section, "Data"))
            starts.push_back(i);
    std::vector<CClipItem> list;
    CImageIdReader images;
    for (size_t n = 0; n < starts.size(); ++n) {
        size_t end = n + 1 < starts.size() ? starts[n + 1] : lines.size();
        // A "Main" section after the entries ends the last one.
        for (size_t i = starts[n] + 1; i < end; ++i)
            if (clipboard_list::IsHeader(lines[i], &section) && clipboard_list::SameText(section, "Main"))
                end = i;
        CClipItem item = clipboard_list::ReadEntry(lines, starts[n], end, images);
        if (item.kind != 0)
            list.push_back(std::move(item));
    }
    return list;
}

uint32_t ClipItemKindFromName(const std::string& name)
{
    using clipboard_list::SameText;
    if (SameText(name, "Text"))
        return kClipText;
    if (SameText(name, "RTF"))
        return kClipRtf;
    if (SameText(name, "Circuit"))
        return kClipCircuit;
    if (SameText(name, "Image"))
        return kClipImage;
    if (name.size() > 7 && strncasecmp(name.c_str(), "Limits ", 7) == 0) {
        const std::string analysis = name.substr(7);
        for (size_t kind = 0; kind < std::size(clipboard_list::kAnalysisNames); ++kind)
            if (SameText(analysis, clipboard_list::kAnalysisNames[kind]))
                return 8u << kind;
        if (SameText(analysis, "Distortion"))
            return 8u << 3;
    }
    return 0;
}

std::string ClipItemKindName(const CClipItem& item)
{
    switch (item.kind) {
    case kClipText: return "Text";
    case kClipRtf: return "RTF";
    case kClipCircuit: return "Circuit";
    case kClipImage: return "Image" + ClipImageFormatTag(item.text);
    default: break;
    }
    for (size_t kind = 0; kind < std::size(clipboard_list::kAnalysisTitles); ++kind)
        if (item.kind == (8u << kind))
            return std::string("Limits ") + clipboard_list::kAnalysisTitles[kind];
    return "";
}

std::string ClipNameFromText(const std::string& text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    size_t at = 0;
    while (at < text.size() && space(text[at]))
        ++at;
    const size_t from = at;
    for (int word = 0; word < 3 && at < text.size(); ++word) {
        while (at < text.size() && !space(text[at]))
            ++at;
        if (word < 2)
            while (at < text.size() && space(text[at]))
                ++at;
    }
    std::string name = clipboard_list::BlanksForBreaks(text.substr(from, at - from));
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

CClipItem TextClipItem(const std::string& name, const std::string& text)
{
    CClipItem item;
    item.kind = kClipText;
    item.name = clipboard_list::BlanksForBreaks(name);
    item.text = text;
    return item;
}

CClipItem RtfClipItem(const std::string& name, const std::string& rtf)
{
    CClipItem item = TextClipItem(name, rtf);
    item.kind = kClipRtf;
    return item;
}

CClipItem CircuitClipItem(const std::string& name, const std::vector<std::string>& sections)
{
    CClipItem item;
    item.kind = kClipCircuit;
    item.name = clipboard_list::BlanksForBreaks(name);
    item.carriedLines = {"[Data]", "Type=Circuit", "Name=\"" + item.name + "\""};
    item.carriedLines.insert(item.carriedLines.end(), sections.begin(), sections.end());
    return item;
}

CClipItem ImageClipItem(const std::string& name, const std::string& sourceName, const std::string& bytes)
{
    CClipItem item = TextClipItem(name, bytes);
    item.kind = kClipImage;
    item.sourceName = sourceName;
    return item;
}

std::string ClipImageFormatTag(const std::string& bytes)
{
    const auto starts = [&bytes](std::string_view head, size_t at = 0) {
        return bytes.size() >= at + head.size() && std::string_view(bytes).substr(at, head.size()) == head;
    };
    using namespace std::string_view_literals;
    if (starts("GIF8"sv))
        return "<gif>";
    if (starts("BM"sv))
        return "<bmp>";
    if (starts("\x01\0\0\0"sv) && starts(" EMF"sv, 40))
        return "<emf>";
    if (starts("\xD7\xCD\xC6\x9A"sv) || starts("\x01\0\x09\0"sv) || starts("\x02\0\x09\0"sv))
        return "<wmf>";
    if (starts("\xFF\xD8"sv))
        return "<jpeg>";
    if (starts("\x89PNG"sv))
        return "<png>";
    if (starts("II*\0"sv) || starts("MM\0*"sv))
        return "<tiff>";
    if (starts("\0\0\x01\0"sv))
        return "<icn>";
    return "";
}

std::vector<std::string> FragmentSectionsOf(const CClipItem& item)
{
    std::vector<std::string> sections;
    std::string name;
    bool afterData = false;
    for (const std::string& line : item.carriedLines) {
        if (clipboard_list::IsHeader(line, &name))
            afterData = !clipboard_list::SameText(name, "Data");
        if (afterData)
            sections.push_back(line);
    }
    return sections;
}

std::string ToClipLineEnds(const std::string& text) { return WithCrLfLineEnds(text); }

std::string FromClipLineEnds(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}
