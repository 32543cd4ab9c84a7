// What every print shares: the remembered printer settings (orientation, black and white, paper
// size, the printer last used), the header and footer of text prints, the printer's title block,
// and the settings file's "Printer" section that keeps them. The print titles of text pages: a
// title is lines separated by the two characters '\' 'n', each line a left part, a centre part
// ("$|" starts it) and a right part ("$>"; "$<" goes back to the left part).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CCTDoc;
class CSettingsFile;

constexpr int kOrientationPortrait = 1;
constexpr int kOrientationLandscape = 2;

// Border modes of the title block.
constexpr int kTitleBorderNone = 0;
constexpr int kTitleBorderEveryPage = 1;   // "Mult"
constexpr int kTitleBorderOne = 2;         // "One"

struct CTitleBlockField {
    std::string name;   // the attribute's name ("#TITLE", "#Field1" ...)
    std::string text;
};

struct CPrinterTitleBlock {
    int borderMode = kTitleBorderNone;
    bool shown = false;
    bool oneTitle = false;
    int placement = 3;            // 0 TopLeft, 1 TopRight, 2 BottomLeft, 3 BottomRight, 4 User
    bool keepAspectRatio = true;
    uint32_t lineColor = 0x0D000000;   // the default colour
    uint32_t fillColor = 0x0F000000;   // no fill
    std::vector<CTitleBlockField> fields = DefaultFields();

    // The fields of a new block: its name "Default", then title, designer, company, the dates and
    // the sheet and page numbers as macros.
    static std::vector<CTitleBlockField> DefaultFields();
    // Sets the named field (any case), appending it when the block has none of that name.
    void SetField(const std::string& name, const std::string& text);
};

struct CPrinterSettings {
    int orientation = kOrientationLandscape;
    bool forceBlackAndWhite = false;
    int paperSize = -1;          // the printer's paper-size code; -1 leaves the printer's own
    std::string printerName;     // the printer last used (not saved)
    std::string header = "$<$user\\n$company";
    std::string footer = "$|Page $Page";
    CPrinterTitleBlock titleBlock;
    // The print dialogs' "Black and White" and "Gray Scale" (never both; not saved): the pictures
    // of analysis windows print in black and white, or in greys.
    bool blackAndWhite = false;
    bool grayScale = false;
    // The schematic print preview's "Ignore Disabled Items" (not saved): prints of schematic pages
    // leave out what is disabled or hidden.
    bool ignoreDisabledItems = false;
    // The "Print Background" preference (kept with the General preferences; the print previews'
    // "Print Background" and "Background" switch it): printed pages and previews fill views with
    // their background colours; off, they leave the paper white.
    int printBackground = 0;
};

// The built-in title block: every field of DefaultFields set (an existing one overwritten, a
// missing one appended; other fields kept), bottom right, aspect ratio kept, not one title, the
// default line colour, no fill, not shown, no border.
void ResetPrinterTitleBlock(CPrinterTitleBlock& block);

// The program's printer settings (kept with the main frame's settings, app/window_settings.h: the
// defaults above when the settings are reset).
CPrinterSettings& PrinterSettings();

// The "Printer" section, both ways: "Field" lines ("name,text"), "One Title", "Title_Block_Border",
// "Title_Block", "Placement", "KeepAspectRatio", "TBK Color", "TBK FillColor", "Orientation",
// "ForceBlackandWhite", "PrinterPaperSize", "Header", "Footer". Keys compare in any case.
int ExchangePrinter(CSettingsFile* file);

// "Mult" for kTitleBorderEveryPage, "One" for kTitleBorderOne, "None" otherwise.
const char* TitleBlockBorderName(int mode);
// "TRUE" and "Mult" 1, "One" 2, anything else 0 (any case).
int TitleBlockBorderFromName(const char* text);

// ---- print titles ----
struct CTitleLine {
    std::string left, centre, right;
};
// The lines of a title: 0 for an empty text, else one more than its '\' 'n' pairs.
int TitleLineCount(const std::string& text);
// The title's lines split into their three parts.
std::vector<CTitleLine> SplitTitleLines(const std::string& text);
// "$page" becomes page + 1 and "$maxpage" maxPage (any case, every occurrence), then the
// document macros (app/text_macros.h); document may be null.
std::string ExpandPageMacros(const std::string& text, const CCTDoc* document, int page, int maxPage);

// The printed page a printer title block stands on: the print's name, the page (from 0) and the
// pages of the print.
struct CTitlePage {
    std::string name;
    int page = 0;
    int pageCount = 1;
};
// A field of the printer title block on a printed page (any case, every occurrence): "$pagename"
// the print's name, "$sectionname" nothing, "$section" and "$maxsection" 1 (a print is one
// section), then "$page" and "$maxpage" and the document macros, then "$sheet" and "$maxsheet"
// (each printed page is one sheet: its page number and the page count; "NA" for a block drawn
// once, on the first page only). document may be null.
std::string ExpandTitleBlockField(const std::string& text, const CCTDoc* document, const CTitlePage& page,
                                  bool oneTitle);

// How a text of lineCount lines falls on pages that hold rowsPerPage rows, of which the header
// and footer take theirs: at least one text line a page; no page for no lines.
struct CTextPageLayout {
    int linesPerPage;
    int pageCount;
};
CTextPageLayout LayoutTextPages(int lineCount, int rowsPerPage, int headerLines, int footerLines);
