#include "circuit/cir_file_legacy.h"

#include "circuit/attr_kinds.h"
#include "circuit/cir_file.h"
#include "circuit/cir_file_positional.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_records.h"
#include "netlist/run_object.h"
#include "support/message_text.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kFirstLineMax = 49;
constexpr int kCompExpressionSource = 135;   // carries "INPUT EXPR"
constexpr int kCompMutualInductance = 123;

std::string TrimmedLine(std::string line)
{
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
        line.pop_back();
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    return line.substr(start);
}

// "d.dd" with one or more digits before the point and one or two after it.
bool IsVersionText(const std::string& text)
{
    const size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() - point - 1 < 1 || text.size() - point - 1 > 2)
        return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (i != point && !std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// The version word of a version text ("5.03": 0x50003; one digit after the point counts tens).
uint32_t VersionOf(const std::string& text)
{
    const size_t point = text.find('.');
    std::string minor = text.substr(point + 1);
    if (minor.size() == 1)
        minor += '0';
    const unsigned long major = std::strtoul(text.substr(0, point).c_str(), nullptr, 10);
    if (major > 0x7FFF)
        return 0;
    return static_cast<uint32_t>(major << 16) | static_cast<uint32_t>(std::strtoul(minor.c_str(), nullptr, 10));
}

CCircuitFileFormat Refused(int status, int line = 0, std::string reason = {})
{
    CCircuitFileFormat format;
    format.status = status;
    format.line = line;
    format.reason = std::move(reason);
    return format;
}

// Replaces the whole word (letters, digits and '_' do not continue it) in the text.
bool ReplaceWord(std::string& text, const char* word, const char* by)
{
    const size_t n = std::strlen(word);
    bool changed = false;
    auto wordChar = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (size_t at = 0; at + n <= text.size();) {
        if (strncasecmp(text.c_str() + at, word, n) == 0 && (at == 0 || !wordChar(text[at - 1])) &&
            (at + n == text.size() || !wordChar(text[at + n]))) {
            text.replace(at, n, by);
            at += std::strlen(by);
            changed = true;
        } else {
            ++at;
        }
    }
    return changed;
}

} // namespace

CCircuitFileFormat DetectCircuitFormat(const std::string& content)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The first line that is neither empty nor a comment, and the two lines after it.
    int firstLine = 0;
    int lineNumber = 0;
    while (start < content.size() && lines.size() < 3) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos)
            end = content.size();
        std::string line = TrimmedLine(content.substr(start, end - start));
        start = end + 1;
        ++lineNumber;
        if (lines.empty() && (line.empty() || line[0] == ';'))
            continue;
        if (lines.empty())
            firstLine = lineNumber;
        lines.push_back(std::move(line));
    }
    if (lines.empty())
        return Refused(kStatusNotSchematicCircuit);
    const std::string first = lines[0].substr(0, kFirstLineMax);
    if (first == "CRP")
        return Refused(kStatusProtectedCircuit);
    if (strcasecmp(first.c_str(), "[Main]") == 0)
        return {};
    if (!IsVersionText(first))
        return Refused(kStatusNotSchematicCircuit);
    const uint32_t version = VersionOf(first);
    const std::string product = lines.size() > 1 ? lines[1] : "";
    const std::string maker = lines.size() > 2 ? lines[2] : "";
    const char* wanted = nullptr;
    if (version == 0x10000 || version == 0x20000) {
        if (strcasecmp(product.c_str(), "Ondrix III") == 0)
            return Refused(kStatusNotSchematicCircuit);
        return Refused(kStatusBadFormat, firstLine,
                       "version " + first + " files of releases III and older cannot be read");
    }
    if (version == kRelease4Version)
        wanted = "Ondrix IV";
    else if (version >= kFirstRelease5Version && version <= kLastPositionalVersion)
        wanted = "Ondrix V";
    else
        return Refused(kStatusNotSchematicCircuit);
    if (strcasecmp(product.c_str(), wanted) != 0)
        return Refused(kStatusBadFormat, firstLine + 1,
                       "'" + product.substr(0, 40) + "' stands where the product line '" + wanted + "' belongs");
    if (strcasecmp(maker.c_str(), "Tavlen Software") != 0)
        return Refused(kStatusBadFormat, firstLine + 2,
                       "'" + maker.substr(0, 40) + "' stands where the maker line 'Tavlen Software' belongs");
    CCircuitFileFormat format;
    format.version = version;
    return format;
}

CCircuitFileFormat DetectCircuitFileFormat(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Refused(kStatusNotSchematicCircuit);
    // The first lines are all that is looked at; a line is read at most this far.
    constexpr size_t kLineLimit = 4096;
    std::string head;
    int lines = 0;
    bool seenData = false;
    std::string line;
    while (lines < 3 && std::getline(in, line)) {
        if (line.size() > kLineLimit)
            line.resize(kLineLimit);
        const std::string trimmed = TrimmedLine(line);
        head += line + "\n";
        if (!seenData && (trimmed.empty() || trimmed[0] == ';'))
            continue;
        seenData = true;
        ++lines;
    }
    return DetectCircuitFormat(head);
}

int ReadOlderCircuitFormat(const std::string& path, uint32_t version, int flags, std::string* keywordText)
{
    std::ifstream in(path, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) {
        if (!(flags & kReadQuiet))
            WaitDialog(nullptr, 0, "E", kMsgFileNotFound, path.c_str());
        return flags & kReadQuiet ? kMsgFileNotFound : kStatusAlreadyReported;
    }
    if (version == kRelease4Version && !(flags & kReadQuiet))
        WaitDialog(nullptr, 0, "E", kMsgRelease4Nodes);
    CPositionalFault fault;
    const int status = ConvertPositionalCircuit(content, version, flags, keywordText, &fault);
    if (status == kStatusOk)
        return kStatusOk;
    keywordText->clear();
    if (flags & kReadQuiet)
        return status;
    WaitDialog(nullptr, 0, "E", kMsgCircuitFileFault, path.c_str(), fault.part.c_str(), fault.line, fault.reason.c_str());
    return kStatusAlreadyReported;
}

int ReportOlderFormatRefusal(const CCircuitFileFormat& format, const std::string& path, int flags)
{
    if (format.status == kStatusNotSchematicCircuit || (flags & kReadQuiet))
        return format.status;
    if (format.status == kStatusBadFormat && !format.reason.empty())
        WaitDialog(nullptr, 0, "E", kMsgCircuitFileFault, path.c_str(), "header", format.line, format.reason.c_str());
    else
        WaitDialog(nullptr, 0, "E", format.status, path.c_str());
    return kStatusAlreadyReported;
}

void FixUpOlderCircuit(CCTDoc& doc)
{
    const uint32_t version = doc.circuitFile.version;
    if (version == 0 || version >= kCircuitFileVersion)
        return;
    if (CThread* run = doc.GetThread()) {
        for (CLinkNode* node = run->objectList.head; node; node = node->next) {
            CCirRecord* object = ObjectOfNode(node);
            if (!object || object->kind != kObjComponent)
                continue;
            std::vector<CCirAttrValue>& attrs = object->attributes;
            auto named = [](const CCirAttrValue& attr, const char* name) {
                return strcasecmp(attr.Name().c_str(), name) == 0;
            };
            if (version <= kOldestKeywordVersion) {
                if (object->compKind == kCompExpressionSource) {
                    for (const CCirAttrValue& attr : attrs)
                        if (named(attr, "EXPR")) {
                            const std::string value = attr.value;
                            object->SetAttrValue(CirAttrKindFromName("INPUT EXPR"), value);
                            break;
                        }
                } else if (object->compKind == kCompMutualInductance) {
                    attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                                               [&](const CCirAttrValue& attr) { return named(attr, "Size"); }),
                                attrs.end());
                }
            }
            if (version < 0x90000)
                attrs.erase(std::remove_if(attrs.begin(), attrs.end(),
                                           [&](const CCirAttrValue& attr) {
                                               return named(attr, "SLIDER_MIN") || named(attr, "SLIDER_MAX");
                                           }),
                            attrs.end());
        }
    }
    // The transient plot rows of files up to 9.00 name the start of the run TMIN.
    if (version <= 0x90000)
        for (CKeptSection& section : doc.circuitFile.keptSections) {
            if (strcasecmp(section.name.c_str(), "WaveForm") != 0)
                continue;
            bool transient = false;
            for (std::string& line : section.lines) {
                const size_t equal = line.find('=');
                if (equal == std::string::npos)
                    continue;
                const std::string key = TrimmedLine(line.substr(0, equal));
                if (strcasecmp(key.c_str(), "Analysis") == 0)
                    transient = strcasecmp(TrimmedLine(line.substr(equal + 1)).c_str(), "Transient") == 0;
                else if (transient && (strcasecmp(key.c_str(), "XRng") == 0 || strcasecmp(key.c_str(), "YRng") == 0)) {
                    std::string value = line.substr(equal + 1);
                    if (ReplaceWord(value, "TMIN", "TSTART"))
                        line = line.substr(0, equal + 1) + value;
                }
            }
        }
}
