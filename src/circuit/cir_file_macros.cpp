// Macro calls of older circuit files.
//
// Up to 6.x a Macro part (component kind 22) named its macro and passed its arguments in one
// VALUE text, "AMP(1K,10)". The current data model keeps the macro's name in FILE and each argument
// in a hidden attribute "Param:NAME" per parameter the macro's .PARAMETERS statement declares, in
// the declared order, right after FILE. Reading such a file converts every call; reading a newer
// file only brings the "Param:" attributes of each Macro part together after its FILE.
#include "circuit/circuit_doc.h"

#include "circuit/cir_file.h"
#include "circuit/macro_text.h"
#include "cirdata/circuit_records.h"
#include "netlist/netlist_keywords.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

constexpr int kCompMacro = 22;
// The last file version whose Macro parts carry their call in VALUE.
constexpr uint32_t kLastMacroCallVersion = 0x6FFFF;

// The list of a .PARAMETERS statement, from its "(" on; "" when the text is no such statement.
std::string ParametersList(const std::string& text)
{
    const char* statement = text.c_str();
    while (*statement == ' ' || *statement == '\t')
        ++statement;
    if (!IsKeyword(statement, kKwParameters))
        return {};
    const char* open = std::strchr(statement, '(');
    return open ? std::string(open) : std::string();
}

// The first .PARAMETERS list of the section of the run: its text pages first, then its grid texts.
std::string SectionParametersList(const CThread& run, int section)
{
    if (section < 0 || section >= run.Circuit().SectionCount())
        return {};
    for (const CCirPage& page : run.Circuit().sections[static_cast<size_t>(section)].pages) {
        if (page.kind != kPageText || !page.exists)
            continue;
        std::istringstream in(page.Text());
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (std::string list = ParametersList(line); !list.empty())
                return list;
        }
    }
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* text = GridTextOfNode(node);
        if (text && text->section == section && text->level == 1)
            if (std::string list = ParametersList(text->text); !list.empty())
                return list;
    }
    return {};
}

// Where the attribute of the kind stands among the part's attributes; npos when it has none.
size_t AttrIndex(const CCirRecord& part, CCirAttr attr)
{
    for (size_t i = 0; i < part.attributes.size(); ++i)
        if (AttrMatches(part.attributes[i], attr))
            return i;
    return std::string::npos;
}

// Brings the part's "Param:" attributes, in their order, right after its FILE.
void MoveParamAttrsAfterFile(CCirRecord& part)
{
    auto& attrs = part.attributes;
    const size_t file = AttrIndex(part, CirAttr(kAttrFile));
    if (file == std::string::npos)
        return;
    std::vector<CCirAttrValue> params;
    std::vector<CCirAttrValue> others;
    size_t fileInOthers = 0;
    for (size_t i = 0; i < attrs.size(); ++i) {
        if (attrs[i].IsParamAttr()) {
            params.push_back(attrs[i]);
        } else {
            if (i == file)
                fileInOthers = others.size();
            others.push_back(attrs[i]);
        }
    }
    if (params.empty())
        return;
    others.insert(others.begin() + static_cast<std::ptrdiff_t>(fileInOthers + 1), params.begin(), params.end());
    attrs = std::move(others);
}

} // namespace

namespace {

// What read(run, section) gives of the macro's section: the main section of the macro's own file,
// else a macro section of this circuit of that name; "" when neither is found.
template <class Read>
std::string ReadMacroSection(const CCTDoc& doc, const std::string& macroName, Read&& read)
{
    const std::string name = TrimmedCopy(macroName, kBlankChars);
    if (name.empty())
        return {};
    std::string found = name;
    const std::string folder =
        doc.path.empty() ? std::string() : std::filesystem::path(doc.path).parent_path().string();
    std::error_code error;
    if (FindMacroFile(found, folder.empty() ? nullptr : folder.c_str(), nullptr) &&
        !std::filesystem::equivalent(found, doc.path, error)) {
        // The macro's file read privately and quietly, its own macro calls left as they are.
        CCTDoc macro(kDocSchematic);
        if (macro.createStatus == kStatusOk && macro.GetThread()) {
            const int status = ReadCircuitFile(macro, found, kReadQuiet | kReadPrivateCopy | kReadPositionsAsGiven | kReadKeepMacroCalls);
            if (status == kStatusOk || status == kStatusComponentsMissing) {
                const CThread& run = *macro.GetThread();
                return read(run, std::max(run.Circuit().FindMainSection(), 0));
            }
        }
        return {};
    }
    // A macro kept as a section of this circuit is found by its name as well.
    if (const CThread* run = doc.GetThread())
        for (int s = 0; s < run->Circuit().SectionCount(); ++s) {
            const CCirSection& section = run->Circuit().sections[static_cast<size_t>(s)];
            if (section.macroSection && strcasecmp(section.macroName.c_str(), name.c_str()) == 0)
                return read(*run, s);
        }
    return {};
}

// The statements of the section of the run: the lines of its text pages, then its grid texts, one
// to a line.
std::string SectionStatements(const CThread& run, int section)
{
    if (section < 0 || section >= run.Circuit().SectionCount())
        return {};
    std::string text;
    for (const CCirPage& page : run.Circuit().sections[static_cast<size_t>(section)].pages)
        if (page.kind == kPageText && page.exists)
            text += page.Text() + "\n";
    for (CLinkNode* node = run.Circuit().gridTextList.head; node; node = node->next) {
        const CCirText* grid = GridTextOfNode(node);
        if (grid && grid->section == section && grid->level == 1)
            text += grid->text + "\n";
    }
    return text;
}

} // namespace

std::string CCTDoc::GetMacroParamList(const std::string& macroName) const
{
    return ReadMacroSection(*this, macroName, SectionParametersList);
}

std::string MacroStatements(const CCTDoc& doc, const std::string& macroName)
{
    return ReadMacroSection(doc, macroName, SectionStatements);
}

std::string CCTDoc::GetFileWithParams(const CCirRecord& macro) const
{
    std::string file = macro.GetAttrValue(CirAttr(kAttrFile));
    file.erase(std::remove(file.begin(), file.end(), '"'), file.end());
    const std::string list = GetMacroParamList(file);
    std::vector<std::string> declared;
    if (list.empty() || CThread::SplitArgList(list.c_str() + 1, declared) < 0 || declared.empty())
        return file;
    std::string call = file + "(";
    for (size_t i = 0; i < declared.size(); ++i) {
        const size_t equal = declared[i].find('=');
        const std::string parameter = TrimmedCopy(declared[i].substr(0, equal), kBlankChars);
        std::string value = equal == std::string::npos
                                ? std::string()
                                : TrimmedCopy(declared[i].substr(equal + 1), kBlankChars);
        const size_t at = AttrIndex(macro, CirAttr(("Param:" + parameter).c_str()));
        if (at != std::string::npos)
            value = macro.attributes[at].value;
        call += (i ? "," : "") + value;
    }
    return call + ")";
}

void CCTDoc::ConvertMacroCallValue(CCirRecord& macro, std::string& lastName, std::string& lastList) const
{
    const size_t valueAt = AttrIndex(macro, CirAttr(kAttrValue));
    if (valueAt == std::string::npos)
        return;
    const CCirAttrValue old = macro.attributes[valueAt];
    // The call closed: one trailing comma dropped, the missing ")" added.
    std::string call = TrimmedCopy(old.value, " \t\r\n");
    if (!call.empty() && call.back() == ',')
        call.pop_back();
    const auto opens = std::count(call.begin(), call.end(), '(');
    const auto closes = std::count(call.begin(), call.end(), ')');
    if (opens > closes)
        call.append(static_cast<size_t>(opens - closes), ')');
    const size_t open = call.find('(');
    const std::string name = TrimmedCopy(call.substr(0, open), kBlankChars);

    // VALUE gives its place to FILE (a FILE the part has already takes the name).
    auto& attrs = macro.attributes;
    attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(valueAt));
    size_t fileAt = AttrIndex(macro, CirAttr(kAttrFile));
    if (fileAt == std::string::npos) {
        CCirAttrValue file = old;
        file.SetId(CirAttr(kAttrFile));
        file.name.clear();
        attrs.insert(attrs.begin() + static_cast<std::ptrdiff_t>(valueAt), file);
        fileAt = valueAt;
    }
    CCirAttrValue& file = attrs[fileAt];
    file.value = name;
    file.EditPlace().textStyle = old.Place().textStyle;
    file.flags = old.flags;

    // A part calling the macro of the part before it takes the list looked up for that one (an
    // empty name is remembered as a blank, which no trimmed name equals).
    if (lastName.empty() || strcasecmp(lastName.c_str(), name.c_str()) != 0) {
        lastName = name.empty() ? std::string(" ") : name;
        lastList = GetMacroParamList(name);
    }
    if (lastList.empty())
        return;
    std::vector<std::string> declared;
    if (CThread::SplitArgList(lastList.c_str() + 1, declared) < 0)
        return;
    std::vector<std::string> values;
    if (open != std::string::npos && CThread::SplitArgList(call.c_str() + open + 1, values) < 0)
        values.clear();
    size_t insertAt = fileAt + 1;
    for (size_t i = 0; i < declared.size(); ++i) {
        const std::string parameter = TrimmedCopy(declared[i].substr(0, declared[i].find('=')), kBlankChars);
        if (parameter.empty())
            continue;
        const std::string attrName = "Param:" + parameter;
        // A part that already has the parameter keeps one attribute of it.
        if (const size_t had = AttrIndex(macro, CirAttr(attrName.c_str())); had != std::string::npos) {
            attrs.erase(attrs.begin() + static_cast<std::ptrdiff_t>(had));
            if (had < insertAt)
                --insertAt;
        }
        CCirAttrValue param;
        param.SetId(CirAttr(attrName.c_str()));
        param.value = i < values.size() ? values[i] : std::string();
        param.flags = old.flags & ~(kAttrShowsName | kAttrShowsValue);
        param.placement = old.placement;   // its style, offsets and file keys
        attrs.insert(attrs.begin() + static_cast<std::ptrdiff_t>(insertAt), std::move(param));
        ++insertAt;
    }
}

void CCTDoc::ConvertMacroParams(int readFlags)
{
    if (readFlags & kReadKeepMacroCalls)
        return;
    CThread* run = GetThread();
    if (!run)
        return;
    const uint32_t version = circuitFile.version;
    // The lookup cache lives for this pass only.
    std::string lastName;
    std::string lastList;
    for (CLinkNode* node = run->Circuit().objectList.head; node; node = node->next) {
        CCirRecord* part = ObjectOfNode(node);
        if (!part || part->kind != kObjComponent || part->compKind != kCompMacro)
            continue;
        if (version != 0 && version <= kLastMacroCallVersion) {
            // The document no longer is its file as written.
            if (AttrIndex(*part, CirAttr(kAttrValue)) != std::string::npos)
                changed = true;
            ConvertMacroCallValue(*part, lastName, lastList);
        }
        // As every read of the current files does, so that the file written reads back the same.
        MoveParamAttrsAfterFile(*part);
        part->attrTextsStale = true;
    }
}
