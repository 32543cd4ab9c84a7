/*
 * Moves the printer settings to and from the settings file and turns stored title texts into what
 * a page shows. ExchangePrinter works on the single CPrinterSettings inside the window settings,
 * so a read changes the live values key by key, with the name helpers converting between stored
 * words and the numbers kept in memory. For text prints, TitleLineCount and SplitTitleLines cut a
 * title at the same marks, LayoutTextPages counts pages from the rows left over, and
 * ExpandPageMacros fills in the numbers. ExpandTitleBlockField builds on ExpandPageMacros for the
 * fields of the title block.
 */
#include "app/printer_settings.h"

#include "app/settings_file.h"
#include "app/text_macros.h"
#include "app/window_settings.h"
#include "platform/draw_styles.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace printer_settings {

// The index is the value held in CPrinterTitleBlock::placement, and both reading and writing go
// through this table. A change of order changes what a stored number means, and a new entry also
// needs the upper limit of the clamp in ExchangePrinter raised.
const char* const kPlacementNames[] = {"TopLeft", "TopRight", "BottomLeft", "BottomRight", "User"};

// Searches the table in any case, so "topright" gives 1. An unknown or empty name gives 3,
// BottomRight, which is also the placement of a new block.
int PlacementFromName(const char* text)
{
    for (size_t i = 0; i < std::size(kPlacementNames); ++i)
        if (strcasecmp(text, kPlacementNames[i]) == 0)
            return static_cast<int>(i);
    return 3;
}

// A colour as the writer gives it: "None", the default colour's number, or a colour value.
uint32_t ReadColor(const char* text)
{
    char* end = nullptr;
    const unsigned long number = std::strtoul(text, &end, 10);
    // The whole text must be a decimal number to count as the default colour: end == text means no
    // digits were found, and a character left over, as the x in "0x10", sends the text on to
    // ParseColor.
    if (end != text && *end == '\0' && number == kColorDefault)
        return kColorDefault;
    return ParseColor(text);
}

} // namespace printer_settings

using namespace printer_settings;

std::vector<CTitleBlockField> CPrinterTitleBlock::DefaultFields()
{
    return {{"NAME", "Default"},         {"#TITLE", "$Name"},        {"#DESCRIPTION", ""},
            {"#DESIGNED", "$User"},      {"#COMPANY", "$Company"},   {"#CHECKED", ""},
            {"#APPROVED", ""},           {"#DOC_N", ""},             {"#DATE", "$DateSaved"},
            {"#MAXSHEET", "$MaxSheet"},  {"#SHEET", "$Sheet"},       {"#MAXPAGE", "$MaxPage"},
            {"#PAGE", "$Page"},          {"#SECTION", "$SectionName"}, {"#Field1", "$name"},
            {"#Field2", "$user $company"}, {"#Field4", "$date"},     {"#Field5", "Page $page of $maxpage"}};
}

// Only the first field whose name matches is changed, and it keeps the spelling and position it
// already has. Setting "#title" on a new block therefore fills "#TITLE" instead of adding a second
// field.
void CPrinterTitleBlock::SetField(const std::string& name, const std::string& text)
{
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const CTitleBlockField& field) { return strcasecmp(field.name.c_str(), name.c_str()) == 0; });
    if (found != fields.end())
        found->text = text;
    else
        fields.push_back({name, text});
}

void ResetPrinterTitleBlock(CPrinterTitleBlock& block)
{
    // Going through SetField overwrites the built-in fields where they stand and leaves fields of
    // other names in the block; assigning the whole list would drop those.
    for (const CTitleBlockField& field : CPrinterTitleBlock::DefaultFields())
        block.SetField(field.name, field.text);
    // A freshly constructed block supplies the remaining values, so the defaults are written once,
    // in the struct. A new member of the struct needs its own line here to be reset.
    const CPrinterTitleBlock builtIn;
    block.placement = builtIn.placement;
    block.keepAspectRatio = builtIn.keepAspectRatio;
    block.oneTitle = builtIn.oneTitle;
    block.lineColor = builtIn.lineColor;
    block.fillColor = builtIn.fillColor;
    block.shown = builtIn.shown;
    block.borderMode = builtIn.borderMode;
}

CPrinterSettings& PrinterSettings()
{
    return WindowSettings().printer;
}

const char* TitleBlockBorderName(int mode)
{
    return mode == kTitleBorderEveryPage ? "Mult" : mode == kTitleBorderOne ? "One" : "None";
}

// Reads back each word TitleBlockBorderName writes, and takes "TRUE" as a border on every page. An
// unknown word means no border.
int TitleBlockBorderFromName(const char* text)
{
    if (strcasecmp(text, "TRUE") == 0 || strcasecmp(text, "Mult") == 0)
        return kTitleBorderEveryPage;
    return strcasecmp(text, "One") == 0 ? kTitleBorderOne : kTitleBorderNone;
}

int ExchangePrinter(CSettingsFile* file)
{
    CPrinterSettings& settings = PrinterSettings();
    CPrinterTitleBlock& block = settings.titleBlock;
    if (file->mode == kStreamWrite) {
        for (const CTitleBlockField& field : block.fields)
            file->WriteKeyStr("Field", field.name + "," + field.text);
        file->WriteYesNo("One Title", block.oneTitle);
        file->WriteKey("Title_Block_Border", TitleBlockBorderName(block.borderMode), 0);
        file->WriteYesNo("Title_Block", block.shown);
        // The clamp keeps the table index in range whatever number the block holds: 7 is written
        // as "User", -1 as "TopLeft".
        file->WriteKey("Placement", kPlacementNames[std::clamp(block.placement, 0, 4)], 0);
        file->WriteYesNo("KeepAspectRatio", block.keepAspectRatio);
        file->WriteColor("TBK Color", block.lineColor);
        file->WriteColor("TBK FillColor", block.fillColor);
        file->WriteInt("Orientation", settings.orientation);
        file->WriteYesNo("ForceBlackandWhite", settings.forceBlackAndWhite);
        file->WriteInt("PrinterPaperSize", settings.paperSize);
        file->WriteKeyStr("Header", settings.header);
        file->WriteKeyStr("Footer", settings.footer);
        return file->status;
    }
    if (file->skipSections)
        return file->SkipSection();
    // Each key sets its own value as it is met, so a setting without a line in the section keeps
    // what it had before the read. Unknown keys fall through the chain without effect.
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        const auto is = [key](const char* name) { return strcasecmp(key, name) == 0; };
        // Keys such as "Field_1" are passed over. The comparison takes six characters, underscore
        // included, so the plain "Field" key still reaches the branch below.
        if (strncasecmp(key, "FIELD_", 6) == 0)
            return;
        if (is("Field")) {
            // The first comma ends the name, so the text may contain commas but a name may not:
            // "#TITLE,Filter, stage 2" gives "#TITLE" and "Filter, stage 2". A line without a
            // comma, or with nothing before it, is ignored.
            const char* comma = std::strchr(value, ',');
            if (comma && comma != value)
                block.SetField(std::string(value, comma), comma + 1);
        } else if (is("One Title")) {
            block.oneTitle = IsYesText(value) != 0;
        } else if (is("Title_Block_Border")) {
            block.borderMode = TitleBlockBorderFromName(value);
        } else if (is("Title_Block")) {
            block.shown = IsYesText(value) != 0;
        } else if (is("Placement")) {
            block.placement = PlacementFromName(value);
        } else if (is("KeepAspectRatio")) {
            block.keepAspectRatio = IsYesText(value) != 0;
        } else if (is("TBK Color")) {
            block.lineColor = ReadColor(value);
        } else if (is("TBK FillColor")) {
            block.fillColor = ReadColor(value);
        } else if (is("Orientation")) {
            // atoi gives 0 for text that is no number, which is neither orientation, so a bad line
            // leaves the current one in place.
            const int orientation = std::atoi(value);
            if (orientation == kOrientationPortrait || orientation == kOrientationLandscape)
                settings.orientation = orientation;
        } else if (is("ForceBlackandWhite")) {
            settings.forceBlackAndWhite = IsYesText(value) != 0;
        } else if (is("PrinterPaperSize")) {
            settings.paperSize = std::atoi(value);
        } else if (is("Header")) {
            settings.header = value;
        } else if (is("Footer")) {
            settings.footer = value;
        }
    });
}

int TitleLineCount(const std::string& text)
{
    if (text.empty())
        return 0;
    int count = 1;
    // The search looks for a backslash followed by the letter n, not a newline character, and
    // resumes two characters on, past the pair. A pair at the very end still counts, so "a\nb\n"
    // has 3 lines, the last one empty.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        ++count;
    return count;
}

std::vector<CTitleLine> SplitTitleLines(const std::string& text)
{
    std::vector<CTitleLine> lines;
    if (text.empty())
        return lines;
    lines.emplace_back();
    // Points at the part that receives the next characters. It must be set again after each
    // emplace_back, because a growing vector moves its lines and the old pointer would dangle.
    std::string* part = &lines.back().left;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '\\' && next == 'n') {
            lines.emplace_back();
            part = &lines.back().left;
            ++i;
        } else if (c == '$' && (next == '<' || next == '|' || next == '>')) {
            CTitleLine& line = lines.back();
            // A mark only switches the target, so returning to a part appends to what it already
            // holds: "$<a$|b$<c" gives left "ac" and centre "b". A "$" before another character is
            // ordinary text, which keeps macros such as "$user" whole.
            part = next == '<' ? &line.left : next == '|' ? &line.centre : &line.right;
            ++i;
        } else {
            *part += c;
        }
    }
    return lines;
}

std::string ExpandPageMacros(const std::string& text, const CCTDoc* document, int page, int maxPage)
{
    std::string out = text;
    ReplaceAllNoCase(out, "$maxpage", std::to_string(maxPage));
    // Pages are counted from 0 in the code and from 1 on paper, so page 0 prints as 1.
    ReplaceAllNoCase(out, "$page", std::to_string(page + 1));
    return ExpandDocumentMacroText(out, document);
}

std::string ExpandTitleBlockField(const std::string& text, const CCTDoc* document, const CTitlePage& page,
                                  bool oneTitle)
{
    std::string out = text;
    // The longer names go first. Replacing "$page" before "$pagename", or "$section" before
    // "$sectionname", would consume the start of the longer macro and leave "name" behind in the
    // text.
    ReplaceAllNoCase(out, "$pagename", page.name);
    ReplaceAllNoCase(out, "$sectionname", "");
    ReplaceAllNoCase(out, "$section", "1");
    ReplaceAllNoCase(out, "$maxsection", "1");
    out = ExpandPageMacros(out, document, page.page, page.pageCount);
    ReplaceAllNoCase(out, "$maxsheet", oneTitle ? std::string("NA") : std::to_string(page.pageCount));
    ReplaceAllNoCase(out, "$sheet", oneTitle ? std::string("NA") : std::to_string(page.page + 1));
    return out;
}

CTextPageLayout LayoutTextPages(int lineCount, int rowsPerPage, int headerLines, int footerLines)
{
    // Titles as tall as the page would leave zero or fewer rows; the floor of 1 keeps the division
    // below valid.
    const int linesPerPage = std::max(1, rowsPerPage - headerLines - footerLines);
    // Rounds up so that a partly filled last page counts. With 60 rows, 2 header lines and 1
    // footer line, 57 lines fit a page, and 100 lines need (100 + 56) / 57 = 2 pages.
    const int pageCount = lineCount <= 0 ? 0 : (lineCount + linesPerPage - 1) / linesPerPage;
    return {linesPerPage, pageCount};
}
