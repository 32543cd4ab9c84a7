/*
 * Serves two click modes: one opens the file or web address linked to an item, the other shows the
 * help topic of a part or statement. For links, BuildFileLink or GridTextLink fills a CFileLink
 * with an address and, when it cannot be used, a problem text; OpenFileLink then opens the address
 * or shows the problem. For help, a component kind or dot command becomes a topic number, where 0
 * means no topic. HelpTopicPage turns such a number into a page and anchor.
 */
#include "app/item_modes.h"

#include "app/option_items.h"
#include "circuit/circuit_doc.h"
#include "components/comp_def.h"
#include "components/comp_kind_table.h"
#include "netlist/line_dispatch.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "support/cir_attr.h"
#include "support/cir_object.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"
#include "platform/presenter.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <filesystem>

namespace item_modes {

constexpr int kTimingModelAttr = 6;
// Rows of the component kind table, the same ones that KindSection lists as "macro" and "subckt".
constexpr int kMacroKind = 22;
constexpr int kSubcktKind = 49;

// A link as the modes take it: its first kLinkLimit characters, without the blanks around them.
std::string TrimmedLink(const std::string& text)
{
    // Trimming after the cut also removes a blank that the cut leaves at the end.
    return TrimmedCopy(std::string_view(text).substr(0, kLinkLimit));
}

// '%', '+', ',' and blanks as a web address writes them.
std::string Encoded(const std::string& address)
{
    // One pass over the characters, so the '%' written for a blank is not encoded again: "a b%"
    // becomes "a%20b%25".
    std::string encoded;
    for (const char c : address) {
        switch (c) {
        case '%': encoded += "%25"; break;
        case '+': encoded += "%2B"; break;
        case ',': encoded += "%2C"; break;
        case ' ': encoded += "%20"; break;
        default: encoded += c; break;
        }
    }
    return encoded;
}

// A resolved link with the problem of a file that is nowhere.
CFileLink Resolved(const CCTDoc& doc, const std::string& text)
{
    CFileLink link;
    bool found = false;
    // found stays false for a web address too, which is why the web test has to come before the
    // message about a missing file.
    link.address = ResolveLinkText(text, doc.path, &found);
    if (link.address.empty())
        link.problem = NoLinkMessage();
    else if (!IsWebAddress(link.address) && !found)
        link.problem = "The linked file '" + link.address + "' cannot be found.";
    return link;
}

// The section of the parts page that explains a component kind.
const char* KindSection(int row)
{
    struct Rows {
        int first, last;
        const char* section;
    };
    // Both ends of a range belong to it. Rows 0, 14 and those past 155 lie in no range and give
    // null, which HelpTopicPage takes as having no section.
    static constexpr Rows kSections[] = {
        {1, 1, "sources"},        {2, 4, "passive"},        {5, 5, "diode"},          {6, 7, "bipolar"},
        {8, 9, "mosfet"},         {10, 10, "coupling"},     {11, 11, "sources"},      {12, 12, "switches"},
        {13, 13, "sources"},      {15, 15, "tline"},        {16, 17, "sources"},      {18, 18, "wiring"},
        {19, 19, "opamp"},        {20, 20, "wiring"},       {21, 21, "sources"},      {22, 22, "macro"},
        {23, 23, "wiring"},       {24, 25, "jfet"},         {26, 29, "controlled"},   {30, 30, "sources"},
        {31, 35, "controlled"},   {36, 36, "bipolar"},      {37, 37, "controlled"},   {38, 38, "bipolar"},
        {39, 46, "controlled"},   {47, 47, "wiring"},       {48, 48, "jfet"},         {49, 49, "subckt"},
        {50, 53, "controlled"},   {54, 114, "digital"},     {115, 116, "switches"},   {117, 117, "stimulus"},
        {118, 122, "digital"},    {123, 123, "coupling"},   {124, 124, "stimulus"},   {125, 128, "digital"},
        {129, 129, "sources"},    {130, 130, "digital"},    {131, 134, "controlled"}, {135, 135, "sample_hold"},
        {136, 136, "nport"},      {137, 145, "animated"},   {146, 146, "timer"},      {147, 147, "igbt"},
        {148, 151, "bipolar"},    {152, 153, "mosfet"},     {154, 154, "sources"},    {155, 155, "probe"},
    };
    for (const Rows& rows : kSections)
        if (row >= rows.first && row <= rows.last)
            return rows.section;
    return nullptr;
}

} // namespace item_modes

bool IsWebAddress(const std::string& text)
{
    for (const char* prefix : {"http:", "https:", "www."})
        if (strncasecmp(text.c_str(), prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

std::string ResolveLinkText(const std::string& link, const std::string& circuitPath, bool* found)
{
    const std::string text = item_modes::TrimmedLink(link);
    // Cleared before the early return, so the flag is defined on every path. Callers that do not
    // need it may pass null.
    if (found)
        *found = false;
    if (text.empty() || IsWebAddress(text))
        return text;
    // Beside the circuit first, then the document folders.
    const std::string folder = circuitPath.empty() ? std::string() : std::filesystem::path(circuitPath).parent_path().string();
    std::string path;
    // A file found nowhere gives back the text itself, so that the message can name it; only
    // *found tells the two cases apart.
    if (FindFileInPaths(path, text.c_str(), kPathKindDocument, folder.empty() ? nullptr : folder.c_str(), nullptr) != 0)
        return text;
    if (found)
        *found = true;
    return path;
}

CFileLink BuildFileLink(const CCTDoc& doc, CCirRecord& part)
{
    using namespace item_modes;
    // A link in the component's own definition wins over the template. It is tested after
    // trimming, so a link of blanks counts as none.
    if (part.compDef && !TrimmedLink(part.compDef->link).empty())
        return Resolved(doc, part.compDef->link);
    const int kind = part.compDef ? part.compDef->compKind : part.compKind;
    // The attribute whose text goes into the template: the model by default, the name for a
    // subcircuit, the file for a macro, and the timing model for a digital part that has that
    // attribute.
    int attr = kAttrModel;
    if (kind == kSubcktKind)
        attr = kAttrName;
    else if (kind == kMacroKind)
        attr = kAttrFile;
    else if (CompKindInfo(kind).digitalClass == 1 && part.FindAttr(CirAttr(kTimingModelAttr)))
        attr = kTimingModelAttr;
    std::string text = TrimmedLink(part.GetAttrValue(CirAttr(attr)));
    if (CThread* run = doc.GetThread(); run && !text.empty()) {
        // Expansion can make the text longer, so the length limit is applied again. An empty
        // expansion keeps the text as written.
        const std::string expanded = TrimmedLink(run->ExpandAttribute(&part, CirAttr(attr)));
        if (!expanded.empty())
            text = expanded;
    }
    // With nothing in the attribute, the name of the component kind fills the template.
    if (text.empty())
        text = CompKindInfo(kind).name;
    const COptionItem* item = FindOptionItem("DefaulFileLink");
    const std::string format = item ? OptionText(*item) : std::string();
    CFileLink link;
    // The template's one "%s" takes the part's text (never used as a format itself).
    const size_t at = format.find("%s");
    // The 2 steps over "%s": the template "find?q=%s&n=1" with the text "2N 22" gives
    // "find?q=2N%2022&n=1". Without a "%s" the template stands alone, and a problem is set below.
    link.address = Encoded(at == std::string::npos ? format : format.substr(0, at) + text + format.substr(at + 2));
    const std::string name = part.GetAttrValue(CirAttr(kAttrPart));
    // An empty template has no "%s" either, so it is tested first to get its own message.
    if (TrimmedLink(format).empty())
        link.problem = "The part " + name + " has no linked file: its component gives none and the File Link "
                       "template (Preferences, \"File Link Default\") is empty.";
    else if (at == std::string::npos)
        link.problem = "The File Link template '" + format + "' has no %s where the part's name goes (Preferences, "
                       "\"File Link Default\").";
    else if (!IsWebAddress(link.address) && strncasecmp(link.address.c_str(), "file:", 5) != 0 &&
             !std::filesystem::exists(link.address))
        link.problem = "The linked file '" + link.address + "' cannot be found.";
    return link;
}

CFileLink GridTextLink(const CCTDoc& doc, const std::string& text, bool flag)
{
    // A set flag means no link, whatever the text says; FileLinkOnObject takes it from the lowest
    // bit of the text's flags.
    if (flag) {
        CFileLink none;
        none.problem = NoLinkMessage();
        return none;
    }
    return item_modes::Resolved(doc, text);
}

std::string NoLinkMessage()
{
    return "The item clicked has no linked file.";
}

int OpenFileLink(const CFileLink& link)
{
    std::string problem = link.problem;
    // The address is opened only when no problem was set earlier. A failed opening becomes a
    // problem too, so both cases end in the same message.
    if (problem.empty() && !GetPresenter().ShellOpen(link.address))
        problem = "The link '" + link.address + "' cannot be opened.";
    if (problem.empty())
        return kStatusOk;
    WaitDialog(nullptr, 0, "sF", 'E', "%s", problem.c_str());
    return kStatusAlreadyReported;
}

int FileLinkOnObject(const CCTDoc& doc, CCirRecord* part, const CCirText* text)
{
    if (part && part->kind == kObjComponent)
        return OpenFileLink(BuildFileLink(doc, *part));
    // A part that is not a component does not fall back to the grid text; it ends in the message
    // below.
    if (text && !part)
        return OpenFileLink(GridTextLink(doc, text->text, (text->flags & 1) != 0));
    CFileLink none;
    none.problem = NoLinkMessage();
    return OpenFileLink(none);
}

int SpiceHelpId(const std::string& text, bool schematic)
{
    const size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] != '.')
        return 0;
    // Each row's flags say where its command is allowed, so the same text can have help in a text
    // circuit and none on a schematic.
    const int allowed = schematic ? kDotForSchematic : kDotForText;
    const CDotCommandRow* rows = DotCommandTable();
    for (int i = 0; i < kDotCommandCount; ++i) {
        const size_t length = std::strlen(rows[i].keyword);
        // The + 1 steps over the dot, which the table's keywords do not carry.
        if (!(rows[i].flags & allowed) || strncasecmp(text.c_str() + start + 1, rows[i].keyword, length) != 0)
            continue;
        const char after = start + 1 + length < text.size() ? text[start + 1 + length] : '\0';
        // The word must end after the keyword: a keyword LIB matches ".LIB x" and ".LIB(" but not
        // ".LIBRARY x".
        if (after == '\0' || after == ' ' || after == '\t' || after == '(' || after == '\r' || after == '\n')
            return rows[i].helpId;
    }
    return 0;
}

bool HelpOnObject(const CCirRecord* part, const CCirText* text)
{
    int topic = 0;
    if (part && part->kind == kObjComponent)
        topic = CompKindHelpId(part->compDef ? part->compDef->compKind : part->compKind);
    else if (text && !part)
        topic = SpiceHelpId(text->text, true);
    if (topic == 0)
        return false;
    GetPresenter().ShowHelpContext(topic);
    return true;
}

int TextLineHelpId(const std::string& line)
{
    int topic = SpiceHelpId(line, false);
    const size_t start = line.find_first_not_of(" \t");
    // Only a line without a dot-command topic gets here. "r1 a b 1k" gives 'R', and the first row
    // whose prefix is exactly that letter and whose topic is not 0 supplies the help. Rows with
    // longer prefixes are passed over.
    if (topic == 0 && start != std::string::npos && std::isalpha(static_cast<unsigned char>(line[start]))) {
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(line[start])));
        for (int row = 0; row < kCompKindRowCount && topic == 0; ++row) {
            const char* prefix = CompKindInfo(row).prefix;
            if (prefix && prefix[0] == letter && prefix[1] == '\0')
                topic = CompKindHelpId(row);
        }
    }
    return topic;
}

bool ShowTextLineHelp(const std::string& line)
{
    const int topic = TextLineHelpId(line);
    if (topic == 0)
        return false;
    GetPresenter().ShowHelpContext(topic);
    return true;
}

std::string HelpTopicPage(int topic)
{
    if (topic == 0)
        return "";
    // Kinds are searched before dot commands, so a number found in both leads to the components
    // page. A row without a section is skipped, and a later row with the same topic can still
    // match.
    for (int row = 0; row < kCompKindRowCount; ++row)
        if (CompKindHelpId(row) == topic && item_modes::KindSection(row))
            return std::string("components.html#") + item_modes::KindSection(row);
    const CDotCommandRow* rows = DotCommandTable();
    for (int i = 0; i < kDotCommandCount; ++i)
        if (rows[i].helpId == topic) {
            // The anchor is the keyword in lower case, so a keyword LIB leads to "lib".
            std::string anchor = rows[i].keyword;
            for (char& c : anchor)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return "dot_commands.html#" + anchor;
        }
    return "";
}
