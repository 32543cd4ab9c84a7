/*
 * Turns the print settings of a circuit into scales, sheets and page lists, and writes those
 * settings back. Scale and preview marks have no fields of their own: they live as raw "key=value"
 * lines among a page's kept keys and are parsed again at each read. For a print, the stored scale
 * goes through SchematicPrintScale, which resolves Auto, then PrintSheetSize, and the size then
 * feeds PrintSheetOrigins. The setters that take a page edit its keys directly, without an undo
 * step or a notification; ChangeCircuitTextPageFont takes the document and does both itself.
 */
#include "circuit/schematic_print.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_properties.h"
#include "support/doc_change.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace schematic_print {

constexpr const char* kPrintScaleKey = "PrinterScale";
constexpr const char* kShareScalesKey = "ShareScales";
constexpr const char* kSchematicSection = "Schematic";
// The page's kept keys after "Name" (the writer's slot 5) come before the scale's place.
constexpr int kAfterPageName = 5;

// Matches the key without case, and the first match wins. The pointer goes into the vector, so it
// is good only until the next insert or erase.
CKeptKey* ScaleKey(std::vector<CKeptKey>& keys)
{
    std::string key, value;
    for (CKeptKey& kept : keys)
        if (SplitKeyLine(kept.line, &key, &value) && strcasecmp(key.c_str(), kPrintScaleKey) == 0)
            return &kept;
    return nullptr;
}

// The names of the analysis kinds in a page's print-preview keys.
constexpr const char* kPreviewKindNames[] = {"T", "A", "D", "DIST", "IM_DIST", "STABILITY"};

// Indexes the name table without a check, so the kind must have passed IsPreviewKind. Kind 3 gives
// "DIST.PrintPreview".
std::string PreviewKey(int kind)
{
    return std::string(kPreviewKindNames[kind]) + ".PrintPreview";
}

// The kept key line of the page's mark of the kind; null when it has none.
CKeptKey* PreviewKeyLine(std::vector<CKeptKey>& keys, int kind)
{
    const std::string wanted = PreviewKey(kind);
    std::string key, value;
    for (CKeptKey& kept : keys)
        if (SplitKeyLine(kept.line, &key, &value) && strcasecmp(key.c_str(), wanted.c_str()) == 0)
            return &kept;
    return nullptr;
}

bool IsPreviewKind(int kind)
{
    return kind >= 0 && kind < static_cast<int>(std::size(kPreviewKindNames));
}

int RoundHalfAway(double value)
{
    return static_cast<int>(std::lround(value));
}

} // namespace schematic_print

using namespace schematic_print;

double PagePrintScale(const CCirPage& page)
{
    std::string key, value;
    for (const CKeptKey& kept : page.keptKeys)
        if (SplitKeyLine(kept.line, &key, &value) && strcasecmp(key.c_str(), kPrintScaleKey) == 0) {
            char* end = nullptr;
            const double scale = std::strtod(value.c_str(), &end);
            // Text with no leading number, a non-finite number and 0 fall back to 1. Text after
            // the number is ignored, so "2 x" reads as 2. A negative value is returned as it
            // stands, for SchematicPrintScale to resolve.
            if (end == value.c_str() || !std::isfinite(scale) || scale == 0)
                return 1.0;
            return scale;
        }
    return 1.0;
}

void SetPagePrintScale(CCirPage& page, double scale)
{
    char text[40];
    // 17 significant digits bring the same double back when the text is read again.
    std::snprintf(text, sizeof text, "%.17g", scale);
    if (CKeptKey* kept = ScaleKey(page.keptKeys)) {
        SetKeyValue(kept->line, text);
        return;
    }
    // After the page's name and the keys that follow it, before the keys of its panes.
    auto at = std::find_if(page.keptKeys.begin(), page.keptKeys.end(),
                           [](const CKeptKey& kept) { return kept.after > kAfterPageName; });
    // The key goes in front of the first one of a later slot, so it stands last among those of
    // slot 5 and the list stays in slot order. Without a later slot it is appended.
    page.keptKeys.insert(at, CKeptKey{kAfterPageName, std::string(kPrintScaleKey) + "=" + text});
}

std::string PrintScaleKeyLine(const CCirPage& page)
{
    // ScaleKey needs a vector it may hand out writable pointers into, so a const page is searched
    // through a copy. The line is returned by value because the copy ends with the function.
    std::vector<CKeptKey> keys = page.keptKeys;
    const CKeptKey* kept = ScaleKey(keys);
    return kept ? kept->line : std::string();
}

void RestorePrintScaleKeyLine(CCirPage& page, const std::string& line)
{
    CKeptKey* kept = ScaleKey(page.keptKeys);
    if (line.empty()) {
        // The pointer's distance from the start of the storage gives the index that erase needs as
        // an iterator.
        if (kept)
            page.keptKeys.erase(page.keptKeys.begin() + (kept - page.keptKeys.data()));
        return;
    }
    if (kept) {
        kept->line = line;
        return;
    }
    auto at = std::find_if(page.keptKeys.begin(), page.keptKeys.end(),
                           [](const CKeptKey& key) { return key.after > kAfterPageName; });
    page.keptKeys.insert(at, CKeptKey{kAfterPageName, line});
}

bool PrintScaleShared(const CCTDoc& document)
{
    std::string value;
    if (!CarriedKeyValue(document, kSchematicSection, kShareScalesKey, &value))
        return false;
    return strcasecmp(value.c_str(), "True") == 0 || strcasecmp(value.c_str(), "Yes") == 0 || value == "1";
}

void SetPrintScaleShared(CCTDoc& document, bool shared)
{
    SetCarriedKey(document, kSchematicSection, kShareScalesKey, shared ? "True" : "False");
}

double SchematicPrintScale(const CCircuit& circuit, bool shared, int section, int page,
                           const CPrintGeometry& geometry, const CPageBounds& bounds)
{
    // Auto fits the drawing to one sheet; the + 1 counts the last unit, as the region starts at 0.
    // With 600 dpi paper, a 96 dpi screen, horzRes 4800 and right 1535, across is 600 / 96 / 4800
    // x 1536 = 2, and PrintSheetSize then gives a width of 4800 x 96 x 2 / 600 = 1536. The larger
    // of the two directions is taken so that both fit. The section and page must exist, which both
    // callers below ensure.
    const auto scaleOf = [&](int s, int p) {
        double scale = PagePrintScale(*circuit.GetSection(s)->Page(p));
        if (scale < 0) {
            int right = 0, bottom = 0;
            bounds(s, p, &right, &bottom);
            const double across = geometry.printerDpiX / geometry.screenDpiX / std::max(geometry.horzRes, 1) * (right + 1);
            const double down = geometry.printerDpiY / geometry.screenDpiY / std::max(geometry.vertRes, 1) * (bottom + 1);
            scale = std::max(across, down);
        }
        return scale;
    };
    // Stays 0 when no page contributes, such as a shared print without drawing pages or a section
    // that isn't there; the return turns that into 1.
    double result = 0;
    if (shared) {
        for (int s = 0; s < circuit.SectionCount(); ++s) {
            const CCirSection& entry = *circuit.GetSection(s);
            for (int p = 0; p < entry.PageCount(); ++p)
                if (entry.Page(p)->exists && !entry.Page(p)->IsTextPage())
                    result = std::max(result, scaleOf(s, p));
        }
    } else if (const CCirSection* entry = circuit.GetSection(section); entry && entry->Page(page)) {
        result = scaleOf(section, page);
    }
    return result == 0 ? 1.0 : result;
}

// Expects a scale already resolved by SchematicPrintScale. A raw Auto scale of -1 would give
// negative sizes, for which PrintSheetOrigins returns no sheets.
CSheetSize PrintSheetSize(const CPrintGeometry& geometry, double scale)
{
    return {RoundHalfAway(geometry.horzRes * geometry.screenDpiX * scale / geometry.printerDpiX),
            RoundHalfAway(geometry.vertRes * geometry.screenDpiY * scale / geometry.printerDpiY)};
}

std::vector<CSheetOrigin> PrintSheetOrigins(int left, int top, int right, int bottom, CSheetSize sheet)
{
    std::vector<CSheetOrigin> origins;
    // A step of 0 or less would keep the loops below from reaching the far edge.
    if (sheet.width <= 0 || sheet.height <= 0)
        return origins;
    // The tests for the starting value let the first row and column through even when the region
    // is empty. A region from (0, 0) to (2000, 900) with sheets of 1536 x 1000 gives (0, 0) and
    // (1536, 0).
    for (int y = top; y < bottom || y == top; y += sheet.height)
        for (int x = left; x < right || x == left; x += sheet.width)
            origins.push_back({x, y});
    return origins;
}

std::vector<CPrintedPage> PagesToPrint(const CCircuit& circuit, int section, int page)
{
    std::vector<CPrintedPage> pages;
    for (int s = 0; s < circuit.SectionCount(); ++s) {
        if (section != -1 && s != section)
            continue;
        const CCirSection& entry = *circuit.GetSection(s);
        for (int p = 0; p < entry.PageCount(); ++p) {
            const CCirPage& candidate = *entry.Page(p);
            if ((page != -1 && p != page) || !candidate.exists || candidate.IsTextPage())
                continue;
            // A page asked for by number prints even without its print mark.
            if (page == -1 && !candidate.print)
                continue;
            pages.push_back({s, p});
        }
    }
    return pages;
}

std::vector<CPrintedPage> TextPagesToPrint(const CCircuit& circuit, int section, int page)
{
    std::vector<CPrintedPage> pages;
    if (page != -1)
        return pages;
    for (int s = 0; s < circuit.SectionCount(); ++s) {
        if (section != -1 && s != section)
            continue;
        const CCirSection& entry = *circuit.GetSection(s);
        for (int p = 0; p < entry.PageCount(); ++p)
            if (const CCirPage& candidate = *entry.Page(p); candidate.exists && candidate.IsTextPage() && candidate.print)
                pages.push_back({s, p});
    }
    return pages;
}

// Text pages count here as well, so the answer can be true while PagesToPrint returns nothing.
bool AnyPageMarkedForPrint(const CCircuit& circuit)
{
    for (const CCirSection& section : circuit.sections)
        for (const CCirPage& page : section.pages)
            if (page.exists && page.print)
                return true;
    return false;
}

int PrintPercentOfScale(double scale)
{
    if (scale == 0)
        scale = 1;
    // The cast cuts off decimals, so the small addition keeps a quotient such as 57.9999999 from
    // showing as 57. The sign is dropped: an Auto scale of -2 shows 50, like a scale of 2.
    return static_cast<int>(100 / std::fabs(scale) + 0.001);
}

bool PrintScaleOfPercent(const std::string& text, bool autoMode, double* scale)
{
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    // The range tests are written negated so that NaN, which fails each comparison, is refused
    // too. Blanks may follow the number but nothing else. "50" gives 2, or -2 in Auto mode.
    if (text.empty() || end == text.c_str() || (end && *end) || !(value >= kMinPrintPercent) ||
        !(value <= kMaxPrintPercent))
        return false;
    *scale = autoMode ? -100 / value : 100 / value;
    return true;
}

FontSpec CircuitTextPageFont(const CCirPage& page, const FontSpec& fallback)
{
    return PageKeyFont(page.textAreaKeys, "Font", fallback);
}

int ChangeCircuitTextPageFont(CCTDoc& document, int section, int page, const FontSpec& font)
{
    CCirSection* owner = document.circuit.GetSection(section);
    CCirPage* entry = owner ? owner->Page(page) : nullptr;
    if (!entry || !entry->IsTextPage())
        return 0;
    const std::string text = FontKeyText(font);
    std::string now;
    const bool has = PageKeyValue(entry->textAreaKeys, "Font", &now);
    // Leaving before SaveUndo keeps an unchanged font from adding an undo step.
    if (has && now == text)
        return 0;
    // The snapshot step holds the page's keys.
    if (const int status = document.SaveUndo("Font Change"))
        return status;
    // A new key goes after "Page", before the text (a key after the text lines reads as extra data).
    if (!has)
        entry->textAreaKeys.push_back({1, std::string("Font=") + text});
    else
        SetPageKey(entry->textAreaKeys, "Font", text);
    document.MarkChanged();
    document.NotifyChanged();
    document.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return 0;
}

std::string PrintPreviewText(const CPrintPreviewMark& mark)
{
    // The empty text is what makes SetPagePrintPreview remove the key. A mark that is on but has
    // no place is still written, as "On,0,0,0,0".
    if (mark == CPrintPreviewMark{})
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "%s,%.17g,%.17g,%.17g,%.17g", mark.on ? "On" : "Off", mark.left, mark.top,
                  mark.right, mark.bottom);
    return text;
}

bool ParsePrintPreview(const std::string& text, CPrintPreviewMark* mark)
{
    const size_t comma = text.find(',');
    std::string word = text.substr(0, comma);
    word.erase(std::remove_if(word.begin(), word.end(), [](char c) { return c == ' ' || c == '\t'; }), word.end());
    // Filled aside and copied out only at the end, so a failure part way leaves the caller's mark
    // as it was.
    CPrintPreviewMark read;
    if (strcasecmp(word.c_str(), "On") == 0)
        read.on = true;
    else if (strcasecmp(word.c_str(), "Off") != 0)
        return false;
    if (comma == std::string::npos)
        return false;
    double values[4];
    const char* at = text.c_str() + comma + 1;
    for (int i = 0; i < 4; ++i) {
        char* end = nullptr;
        values[i] = std::strtod(at, &end);
        if (end == at || !std::isfinite(values[i]))
            return false;
        while (*end == ' ' || *end == '\t')
            ++end;
        // Checks the comma after each of the first three numbers and steps past it, so the next
        // number starts right behind.
        if (i < 3 && *end++ != ',')
            return false;
        // A carriage return also ends the text, so a line that kept its CR still reads.
        if (i == 3 && *end != '\0' && *end != '\r')
            return false;
        at = end;
    }
    // A bad place doesn't fail the parse: "On,0.5,0,0.25,1" has its right before its left, so the
    // mark comes back on with its default place.
    const bool inside = std::all_of(std::begin(values), std::end(values), [](double v) { return v >= 0 && v <= 1; });
    if (inside && values[2] > values[0] && values[3] > values[1]) {
        read.left = values[0];
        read.top = values[1];
        read.right = values[2];
        read.bottom = values[3];
    }
    *mark = read;
    return true;
}

CPrintPreviewMark PagePrintPreview(const CCirPage& page, int kind)
{
    CPrintPreviewMark mark;
    if (!IsPreviewKind(kind))
        return mark;
    std::vector<CKeptKey> keys = page.keptKeys;
    std::string key, value;
    // The parse result can be ignored, because on failure the mark keeps its defaults, the same
    // answer as for a missing key.
    if (const CKeptKey* kept = PreviewKeyLine(keys, kind); kept && SplitKeyLine(kept->line, &key, &value))
        ParsePrintPreview(value, &mark);
    return mark;
}

void SetPagePrintPreview(CCirPage& page, int kind, const CPrintPreviewMark& mark)
{
    if (!IsPreviewKind(kind))
        return;
    // An empty text stands for the default mark, so setting that mark erases the key instead of
    // storing zeros.
    const std::string text = PrintPreviewText(mark);
    CKeptKey* kept = PreviewKeyLine(page.keptKeys, kind);
    if (text.empty()) {
        if (kept)
            page.keptKeys.erase(page.keptKeys.begin() + (kept - page.keptKeys.data()));
        return;
    }
    if (kept) {
        SetKeyValue(kept->line, text);
        return;
    }
    // With the page's print keys, before the keys of its panes.
    auto at = std::find_if(page.keptKeys.begin(), page.keptKeys.end(),
                           [](const CKeptKey& key) { return key.after > kAfterPageName; });
    page.keptKeys.insert(at, CKeptKey{kAfterPageName, PreviewKey(kind) + "=" + text});
}
