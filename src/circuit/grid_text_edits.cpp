/*
 * Reads and writes the texts of schematic drawing pages and the bodies of text pages. A text's
 * look lives in its kept "Key=value" lines: loading turns them into CTextSettings, and storing
 * removes the look keys and writes those that differ from the defaults. The functions that place,
 * change or move texts check their input first and refuse without changing anything, then do the
 * work inside RunEdit, so that one undo step covers it. Storing relies on the text's flag bit
 * being set beforehand, and a text's section, page and position are set outside it. Flag lists,
 * text heights and page fonts are smaller services on the same data.
 */
#include "circuit/grid_text_edits.h"

#include "circuit/circuit_properties.h"

#include "circuit/cir_file.h"
#include "circuit/edit_step.h"
#include "circuit/selection_edits.h"
#include "netlist/node_numbering.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "support/value_text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <strings.h>
#include <unordered_set>

using edit_step::CEditStep;
using edit_step::RunEdit;

namespace grid_text_edits {

// The look keys the sheet edits; the other kept keys of a text stay as they were.
constexpr const char* kLookKeys[] = {"RTF",   "Height",   "FStyle", "Color",         "Font",   "Angle",
                                     "JustifyH", "JustifyV", "PinIt", "Formula", "Formula_Delim", "Weight",
                                     "CBorder", "CFill"};
// Where the writer puts them: the rich text after the text, the others after the last field.
constexpr int kAfterText = 0;
constexpr int kAfterFields = 12;

// Decides which lines StoreGridTextSettings drops. A key that it writes but that is missing from
// kLookKeys would pile up as a duplicate with each store.
bool IsLookKey(const std::string& key)
{
    return std::any_of(std::begin(kLookKeys), std::end(kLookKeys),
                       [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; });
}

// Strips one pair of quotes, and only when both are there; a lone quote character is too short for
// the test and stays.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// The value of the text's first key of the name, or of every one joined by CR LF (multi-line keys).
bool KeyValue(const CCirText& text, const char* name, std::string* value, bool joinLines = false)
{
    bool found = false;
    for (const CKeptKey& kept : text.keptKeys) {
        std::string key, each;
        if (!SplitKeyLine(kept.line, &key, &each) || strcasecmp(key.c_str(), name) != 0)
            continue;
        // The single form hands the value back as it stands, quotes included, so callers that
        // expect a quoted value pass it through Unquoted. The joined form strips the quotes of
        // each line itself, since they would otherwise end up inside the text.
        if (!joinLines) {
            *value = each;
            return true;
        }
        *value = found ? *value + "\r\n" + Unquoted(each) : Unquoted(each);
        found = true;
    }
    return found;
}

// Takes the leading number and ignores what follows it: "12pt" gives 12. A missing key, an empty
// value or one without a number gives the fallback. The clamp keeps a long within the range of int
// before the cast.
int IntKey(const CCirText& text, const char* name, int fallback)
{
    std::string value;
    if (!KeyValue(text, name, &value))
        return fallback;
    char* end = nullptr;
    const long number = std::strtol(value.c_str(), &end, 10);
    return end == value.c_str() ? fallback : static_cast<int>(std::clamp<long>(number, -1000000, 1000000));
}

// An empty value counts as a missing key, so ParseColor is not called with an empty string.
uint32_t ColorKey(const CCirText& text, const char* name, uint32_t fallback)
{
    std::string value;
    return KeyValue(text, name, &value) && !value.empty() ? ParseColor(value.c_str()) : fallback;
}

bool TrueKey(const CCirText& text, const char* name)
{
    std::string value;
    return KeyValue(text, name, &value) && strcasecmp(value.c_str(), "True") == 0;
}

// The font of a text without font keys: the program's default face and height in the page's
// grid-text colour.
FontSpec DefaultGridTextFont()
{
    FontSpec font;
    font.SetDefault();
    font.color = kColorDefault;
    return font;
}

// The lines of a multi-line text (CR LF, LF or CR between them).
std::vector<std::string> TextLines(const std::string& text)
{
    // Starts with one line, so an empty text still has one and a trailing break adds an empty last
    // line: "a\n" gives "a" and "". The RTF keys and GridTextHeight both depend on this count.
    std::vector<std::string> lines(1);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // The LF of a CR LF pair is skipped here, or the pair would count as two breaks.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            lines.emplace_back();
        } else {
            lines.back() += text[i];
        }
    }
    return lines;
}

// Compares addresses, so a copy with the same contents does not count as being in the circuit.
bool TextInCircuit(const CCircuit& circuit, const CCirText& text)
{
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next)
        if (GridTextOfNode(node) == &text)
            return true;
    return false;
}

int SnapToGrid(int pixels)
{
    // Rounds to the nearest grid point, with halves going away from zero. Integer division cuts
    // toward zero, so negative values are mirrored, rounded and mirrored back. If the unit were 8,
    // 11 would give 8, 12 would give 16 and -12 would give -16.
    const int half = kSchematicGridUnit / 2;
    return (pixels >= 0 ? (pixels + half) / kSchematicGridUnit : -((-pixels + half) / kSchematicGridUnit)) *
           kSchematicGridUnit;
}

} // namespace grid_text_edits

using namespace grid_text_edits;

void LoadGridTextSettings(CTextSettings& settings, const CCirText& text)
{
    // Flag mode comes from the text's own flag bit; no key holds it.
    settings.flagMode = (text.flags & kTextIsFlag) != 0;
    FontSpec font = DefaultGridTextFont();
    font.height = static_cast<int16_t>(IntKey(text, "Height", font.height));
    // Four style bits are kept here, the same four that the store writes.
    font.styleBits = static_cast<uint8_t>(IntKey(text, "FStyle", font.styleBits) & 0x0F);
    font.color = ColorKey(text, "Color", font.color);
    std::string value;
    if (KeyValue(text, "Font", &value) && !value.empty())
        font.faceIndex = static_cast<uint16_t>(GetFaceIndex(Unquoted(value).c_str()));
    // No key holds a line height, so it is cleared instead of being carried over from the default
    // font.
    font.lineHeight = 0;
    settings.font = font;
    // A weight out of range goes to the nearer limit, so 25 reads as 10 and 0 as 1.
    settings.borderWeight = static_cast<uint8_t>(std::clamp(IntKey(text, "Weight", 1), 1, 10));
    settings.text = text.text;
    // Cleared first because KeyValue leaves its output alone when the text has no RTF key, and
    // settings may still hold the rich text of another text.
    settings.rtfText.clear();
    KeyValue(text, "RTF", &settings.rtfText, true);
    settings.borderColor = ColorKey(text, "CBorder", kColorNone);
    settings.backgroundColor = KeyValue(text, "CFill", &value) && !value.empty() ? ParseColorName(value.c_str())
                                                                                 : kColorNone;
    settings.angle = KeyValue(text, "Angle", &value) ? normalize_angle_text(value.c_str()) : 0;
    settings.enabled = text.disabled == 0;
    settings.formula = TrueKey(text, "Formula");
    // Without the key a text reads as bottom anchored, although NewGridTextSettings starts new
    // texts at the top. That is why the store writes the key for top and leaves it out otherwise.
    settings.anchorV = KeyValue(text, "JustifyV", &value) && strcasecmp(value.c_str(), "Top") == 0 ? kAnchorTop
                                                                                                   : kAnchorBottom;
    settings.anchorH = kAnchorLeft;
    if (KeyValue(text, "JustifyH", &value))
        settings.anchorH = strcasecmp(value.c_str(), "Right") == 0    ? kAnchorRight
                           : strcasecmp(value.c_str(), "Center") == 0 ? kAnchorCenter
                                                                      : kAnchorLeft;
    settings.gridSnap = text.gridSnap != 0;
    settings.pin = TrueKey(text, "PinIt");
    // At most the first two characters count, the opening and the closing one: "{}" in quotes
    // gives {}. A missing or empty value gives the square brackets, which the store in turn leaves
    // out.
    settings.delimiters = KeyValue(text, "Formula_Delim", &value) && !Unquoted(value).empty()
                              ? Unquoted(value).substr(0, 2)
                              : std::string("[]");
}

// Replaces just the rich text and leaves the other keys in their order, while
// StoreGridTextSettings rebuilds all look keys at the end of the list. An empty rtf removes the
// RTF lines and adds none.
void SetGridTextRtf(CCirText& text, const std::string& rtf)
{
    auto isRtf = [](const CKeptKey& kept) {
        std::string key, value;
        return SplitKeyLine(kept.line, &key, &value) && strcasecmp(key.c_str(), "RTF") == 0;
    };
    auto at = std::find_if(text.keptKeys.begin(), text.keptKeys.end(), isRtf);
    // The after number and the index are taken before the erase, which makes the iterator
    // unusable. Lines ahead of the first RTF key are not removed, so the index still points to the
    // same place.
    const int after = at == text.keptKeys.end() ? kAfterText : at->after;
    const size_t place = at == text.keptKeys.end() ? text.keptKeys.size()
                                                     : static_cast<size_t>(at - text.keptKeys.begin());
    std::erase_if(text.keptKeys, isRtf);
    std::vector<CKeptKey> lines;
    if (!rtf.empty())
        for (const std::string& line : TextLines(rtf))
            lines.push_back({after, "RTF=\"" + line + "\""});
    text.keptKeys.insert(text.keptKeys.begin() + static_cast<std::ptrdiff_t>(std::min(place, text.keptKeys.size())),
                         lines.begin(), lines.end());
}

void StoreGridTextSettings(const CTextSettings& settings, CCirText& text)
{
    text.text = settings.text;
    text.disabled = settings.enabled ? 0 : 1;
    text.gridSnap = settings.gridSnap ? 1 : 0;
    // All look keys go first, and those needed are then appended in a fixed order. Keys outside
    // kLookKeys keep their order and move ahead of the new ones.
    std::erase_if(text.keptKeys, [](const CKeptKey& kept) {
        std::string key, value;
        return SplitKeyLine(kept.line, &key, &value) && IsLookKey(key);
    });
    auto add = [&text](int after, const std::string& key, const std::string& value) {
        text.keptKeys.push_back({after, key + "=" + value});
    };
    // One key line is written for each line of rich text, and the load joins them again with CR
    // LF. A text stored as "a\nb" therefore comes back as "a\r\nb".
    if (!settings.rtfText.empty())
        for (const std::string& line : TextLines(settings.rtfText))
            add(kAfterText, "RTF", "\"" + line + "\"");
    // Font keys only where the font differs from the one a text without them has.
    const FontSpec standard = DefaultGridTextFont();
    const FontSpec& font = settings.font;
    if (font.height != standard.height)
        add(kAfterFields, "Height", std::to_string(font.height));
    if ((font.styleBits & 0x0F) != 0)
        add(kAfterFields, "FStyle", std::to_string(font.styleBits & 0x0F));
    if (font.color != standard.color)
        add(kAfterFields, "Color", ColorKeyText(font.color));
    if (font.faceIndex != standard.faceIndex)
        add(kAfterFields, "Font", GetFaceName(font.faceIndex));
    if (settings.angle % 360 != 0)
        add(kAfterFields, "Angle", std::to_string(std::abs(settings.angle) % 360));
    // Left is what the load assumes without the key. A value other than left or right is written
    // as Center.
    if (settings.anchorH != kAnchorLeft)
        add(kAfterFields, "JustifyH", settings.anchorH == kAnchorRight ? "Right" : "Center");
    if (settings.anchorV == kAnchorTop)
        add(kAfterFields, "JustifyV", "Top");
    if (settings.pin)
        add(kAfterFields, "PinIt", "True");
    // The text's own bit decides here, not settings.flagMode, so a caller that makes a flag has to
    // set kTextIsFlag before storing. For a flag the two formula keys are left out.
    const bool flag = (text.flags & kTextIsFlag) != 0;
    if (!flag && settings.formula)
        add(kAfterFields, "Formula", "True");
    // The square brackets are the load's fallback and need no key. Longer delimiters are cut to
    // two characters, as the load would do.
    if (!flag && !settings.delimiters.empty() && settings.delimiters != "[]")
        add(kAfterFields, "Formula_Delim", "\"" + settings.delimiters.substr(0, 2) + "\"");
    if (settings.borderWeight > 1)
        add(kAfterFields, "Weight", std::to_string(settings.borderWeight));
    if (settings.borderColor != kColorNone)
        add(kAfterFields, "CBorder", ColorKeyText(settings.borderColor));
    if (settings.backgroundColor != kColorNone)
        add(kAfterFields, "CFill", ColorKeyText(settings.backgroundColor));
}

CTextSettings NewPageGridTextSettings(const CCTDoc& doc, int section, int page)
{
    // The program's defaults come first and the page's own keys are laid over them. When the
    // section or page is not there, the plain defaults are returned.
    CTextSettings settings = NewGridTextSettings(false);
    const CCirSection* entry = doc.circuit.GetSection(section);
    const CCirPage* shown = entry ? entry->Page(page) : nullptr;
    if (!shown)
        return settings;
    const CGridTextRecord record = GridTextRecordOf(shown->keptKeys);
    settings.font = PageKeyFont(shown->keptKeys, kGridTextFontKey, settings.font);
    settings.angle = record.angle;
    settings.gridSnap = record.gridSnap;
    settings.pin = record.pin;
    settings.anchorH = static_cast<uint8_t>(record.anchorH);
    settings.anchorV = static_cast<uint8_t>(record.anchorV);
    return settings;
}

CCirText* PlaceSampleGridText(CCTDoc& doc, const CTextSettings& settings, int x, int y)
{
    CThread* run = doc.GetThread();
    const CCirSection* section = doc.circuit.GetSection(0);
    if (!run || !section || !section->Page(0))
        return nullptr;
    // The qualified call runs CThread's own CreateText even where a derived class overrides it. No
    // edit step surrounds it, so this function records no undo step.
    CCirText* text = run->CThread::CreateText();
    if (!text)
        return nullptr;
    text->section = 0;
    text->page = 0;
    text->level = 1;
    StoreGridTextSettings(settings, *text);
    // The store does not touch the position, so x and y are used exactly as given, without
    // rounding to the grid.
    text->x = x;
    text->y = y;
    return text;
}

CCirText* NewBannerGridText(CCTDoc& doc, CThread& run, const std::string& text)
{
    // A negative run section falls back to section 0. The page search below gives -1 when there is
    // no section, and then no text is made.
    const int sectionIndex = std::max(0, run.GetRunSection());
    const CCirSection* section = doc.circuit.GetSection(sectionIndex);
    const int page = section ? section->FirstSchematicPageInUse() : -1;
    if (page < 0)
        return nullptr;
    CCirText* banner = run.CThread::CreateText();
    if (!banner)
        return nullptr;
    banner->text = text;
    banner->section = sectionIndex;
    banner->page = page;
    banner->style = section->Page(page)->textStyle;
    banner->level = 1;
    banner->gridSnap = 0;
    return banner;
}

namespace {

// Handing out a reference to the static lets the getter and the setter share one value for the
// whole program; it is 13 until it is set.
int& LineHeightSetting()
{
    static int lineHeight = 13;
    return lineHeight;
}

} // namespace

int SchematicTextLineHeight()
{
    return LineHeightSetting();
}

void SetSchematicTextLineHeight(int height)
{
    // Heights below 1 are ignored and the old value stays, so GridTextHeight cannot become zero or
    // negative through this setting.
    if (height >= 1)
        LineHeightSetting() = height;
}

int GridTextHeight(const std::string& text)
{
    // An empty text still counts as one line. At the starting line height of 13, "a\r\nb" gives
    // 26.
    return static_cast<int>(grid_text_edits::TextLines(text).size()) * SchematicTextLineHeight();
}

CTextSettings NewGridTextSettings(bool flag)
{
    CTextSettings settings;
    settings.flagMode = flag;
    settings.font = DefaultGridTextFont();
    settings.borderWeight = 1;
    settings.enabled = true;
    settings.delimiters = "[]";
    settings.formula = false;
    settings.borderColor = kColorNone;
    settings.backgroundColor = kColorNone;
    settings.gridSnap = true;
    settings.anchorV = kAnchorTop;
    settings.anchorH = kAnchorLeft;
    return settings;
}

int ApplyGridTextSettings(CCTDoc& document, CCirText& text, const CTextSettings& settings, bool saveUndo)
{
    CPageItems items;
    items.texts = {&text};
    CCirDoc* doc = SchematicOfItems(document, items, "change text");
    if (!doc)
        return kStatusAlreadyReported;
    auto change = [&] {
        // Must be read before the store, which overwrites text.gridSnap. The position is rounded
        // just when snapping goes from off to on; a text that already had it on is not moved.
        const bool snapOn = settings.gridSnap && !text.gridSnap;
        StoreGridTextSettings(settings, text);
        if (snapOn) {
            text.x = SnapToGrid(text.x);
            text.y = SnapToGrid(text.y);
        }
        UpdateNodeNameFlag(text);
    };
    if (saveUndo)
        return RunEdit(*doc, "change text", [&](CEditStep& step) {
                   step.changing = true;
                   step.textsChanged = true;
                   change();
                   return 0;
               }).status;
    // A later apply of the same sheet: its first apply's undo step takes all of them back.
    change();
    // Without an edit step the document has to be marked and its listeners told here. The id list
    // is empty, and the notice names the text's section and page instead.
    doc->MarkChanged();
    doc->Notify(CDocChange::Objects(CDocChangeKind::kObjectsChanged, {}, text.section, text.page));
    return 0;
}

bool InstanceCountsAllowed(int countX, int countY)
{
    // Both counts must be positive before the product is looked at. The product is taken in long
    // long, as two large int counts could overflow int and slip under the limit.
    return countX > 0 && countY > 0 && static_cast<long long>(countX) * countY <= kMaxTextInstances;
}

std::string NextArrayText(const std::string& text)
{
    // Finds where the trailing digits begin. A text without any gets "1" added, so "OUT" becomes
    // "OUT1"; digits further inside are left alone, so "R1A" becomes "R1A1".
    size_t digits = text.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(text[digits - 1])))
        --digits;
    if (digits == text.size())
        return text + "1";
    // The number plus one, without leading zeros, counted in decimal digits so that no length of
    // number overflows.
    std::string number = text.substr(digits);
    // The limit of size minus one keeps one digit when the number is all zeros: "000" becomes "0"
    // and then "1".
    number.erase(0, std::min(number.find_first_not_of('0'), number.size() - 1));
    size_t at = number.size();
    // Carries over the nines from the right: "199" turns to "100" and the 1 before them is then
    // raised, giving "200". When each digit was a nine, at reaches 0 and a new leading 1 is
    // needed, so "R009" ends as "R10".
    while (at > 0 && number[at - 1] == '9')
        number[--at] = '0';
    if (at == 0)
        number.insert(number.begin(), '1');
    else
        ++number[at - 1];
    return text.substr(0, digits) + number;
}

CAddTextsResult AddGridTexts(CCTDoc& document, int section, int page, int x, int y, const CTextSettings& settings,
                             const CTextArray& array, bool flag, bool attach, const char* action)
{
    CAddTextsResult result;
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc) {
        result.status = RefuseEdit(document, "Texts are added to the drawing pages of schematic circuits only.");
        return result;
    }
    // Tested before the edit step opens, so a refused count leaves the circuit as it was and just
    // shows the message.
    if (!InstanceCountsAllowed(array.countX, array.countY)) {
        result.status = kStatusAlreadyReported;
        WaitDialog(doc->GetThread(), 0, "E", kMsgInstanceCounts);
        return result;
    }
    // An empty text is not an error: no step is opened and no text is added.
    if (settings.text.empty())
        return result;
    result.status = RunEdit(*doc, action, [&](CEditStep& step) {
                        step.changing = true;
                        step.textsChanged = true;
                        // A working copy, since its text moves on with each instance while the
                        // caller's settings stay as they are.
                        CTextSettings each = settings;
                        int atY = y;
                        for (int row = 0; row < array.countY; ++row) {
                            int atX = x;
                            for (int column = 0; column < array.countX; ++column) {
                                CCirText* text = step.run.CreateText();
                                if (!text) {
                                    WaitDialog(&step.run, 0, "E", kStatusOutOfMemory);
                                    result.failed = true;
                                    break;
                                }
                                text->section = section;
                                text->page = page;
                                text->level = 1;
                                // Set before the store, which looks at this bit to decide about
                                // the formula keys.
                                if (flag)
                                    text->flags |= kTextIsFlag;
                                StoreGridTextSettings(each, *text);
                                // Counts on along a row and then into the next: two columns and
                                // two rows starting from "A9" give A9, A10, then A11, A12.
                                each.text = NextArrayText(each.text);
                                int gridX = atX / kSchematicGridUnit, gridY = atY / kSchematicGridUnit;
                                const bool onGrid = atX % kSchematicGridUnit == 0 && atY % kSchematicGridUnit == 0;
                                // Flags are not pulled to connections, and neither are points off
                                // the grid. The search takes and returns grid units, so the
                                // position found is multiplied back to pixels; otherwise the exact
                                // point is used.
                                if (!flag && attach && onGrid &&
                                    SnapPointToConnection(doc->circuit, section, page, &gridX, &gridY)) {
                                    text->x = gridX * kSchematicGridUnit;
                                    text->y = gridY * kSchematicGridUnit;
                                } else {
                                    text->x = atX;
                                    text->y = atY;
                                }
                                UpdateNodeNameFlag(*text);
                                result.added.push_back(text);
                                // The lower limits, one grid unit across and 1 down, hold for the
                                // steps after the first text, which stays at the point given. A
                                // negative pitch thus cannot run past them.
                                atX = std::max(atX + array.pitchX * kSchematicGridUnit, kSchematicGridUnit);
                            }
                            atY = std::max(atY + array.pitchY * kSchematicGridUnit, 1);
                        }
                        // Texts made before a failure stay, in the undo step, with the document
                        // marked changed.
                        return result.added.empty() && result.failed ? kStatusAlreadyReported : 0;
                    }).status;
    // When the step reports a failure the caller gets no pointers, so it cannot go on working with
    // texts from a step that did not succeed.
    if (result.status != 0)
        result.added.clear();
    return result;
}

std::string FormatFlagLabel(const CCircuit& circuit, const CCirText& flag)
{
    // Puts the section and page names in front only where they tell flags apart. With two sections
    // and two drawing pages a label reads like "Main:Page 1:OUT"; with one of each it is just
    // "OUT".
    std::string label;
    const CCirSection* section = circuit.GetSection(flag.section);
    if (!section)
        return flag.text;
    if (circuit.SectionCount() > 1)
        label += section->name + ":";
    int drawingPages = 0;
    // Adds up true and false as 1 and 0. Text pages are left out, since they would force a page
    // name although there is just one drawing page.
    for (int p = 0; p < section->PageCount(); ++p)
        drawingPages += section->Page(p)->exists && !section->Page(p)->IsTextPage();
    if (drawingPages > 1)
        label += std::string(section->GetPageName(flag.page)) + ":";
    return label + flag.text;
}

std::vector<CFlagEntry> ListFlags(const CCircuit& circuit)
{
    std::vector<CFlagEntry> flags;
    for (CLinkNode* node = circuit.gridTextList.head; node; node = node->next) {
        const CCirText& text = *GridTextOfNode(node);
        // Flags without text, on another level than 1 or in a section that does not exist are
        // passed over. The entries point at the circuit's own texts, so they are good only while
        // those texts stay in place.
        if ((text.flags & kTextIsFlag) && !text.text.empty() && text.level == 1 && circuit.GetSection(text.section))
            flags.push_back({&text, text.section, text.page, FormatFlagLabel(circuit, text)});
    }
    return flags;
}

// Prefers the page that the section remembers, if it still exists and still is a text page.
// Otherwise the first text page by index is taken, and -1 means there is none.
int MoveTextPageOf(const CCircuit& circuit, int section)
{
    const CCirSection* record = circuit.GetSection(section);
    if (!record)
        return -1;
    const CCirPage* remembered = record->Page(record->textPage);
    if (remembered && remembered->exists && remembered->kind == kPageText)
        return record->textPage;
    for (int p = 0; p < record->PageCount(); ++p)
        if (record->Page(p)->exists && record->Page(p)->kind == kPageText)
            return p;
    return -1;
}

namespace {

// The line break a page text uses: CR LF when it holds one, else LF.
std::string LineBreakOf(const std::string& text)
{
    return text.find("\r\n") != std::string::npos ? "\r\n" : "\n";
}

} // namespace

int MoveTextsToTextPage(CCTDoc& document, int section, const std::vector<CCirText*>& texts, int* textPage,
                        std::pair<size_t, size_t>* moved)
{
    // The outputs are reset before the first check, so each refusal leaves page -1 and an empty
    // range.
    constexpr const char* kAction = "Move Text";
    *textPage = -1;
    *moved = {0, 0};
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return RefuseEdit(document, "Texts are moved on schematic circuits only: nothing was moved.");
    CPageItems items;
    items.texts = texts;
    if (!SchematicOfItems(document, items, kAction))
        return kStatusAlreadyReported;
    // The whole list is checked before anything changes; one text from another section refuses the
    // entire move.
    for (const CCirText* text : texts)
        if (text->section != section)
            return RefuseEdit(document, "A text given is not in section " + std::to_string(section) +
                                            ": nothing was moved.");
    const int page = MoveTextPageOf(doc->circuit, section);
    if (page < 0)
        return RefuseEdit(document, "The section has no text page to move the texts to: nothing was moved.");
    const std::unordered_set<const CCirText*> doomed(texts.begin(), texts.end());
    const int status = RunEdit(*doc, kAction, [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = true;
        CCirPage& target = *doc->circuit.GetSection(section)->Page(page);
        target.SetKind(kPageText, nullptr);
        std::string& body = target.text->Edit();
        const std::string lineBreak = LineBreakOf(body);
        // Ends an unfinished last line so that the first moved text starts on its own. The range
        // is measured after this break: with the body "a" and one text "b" the result is "a\nb\n"
        // and *moved is {2, 4}.
        if (!body.empty() && body.back() != '\n')
            body += lineBreak;
        const size_t begin = body.size();
        // The texts in list order, each ending its own line.
        for (CLinkNode* node = doc->circuit.gridTextList.head; node; node = node->next)
            if (doomed.count(GridTextOfNode(node)))
                body += GridTextOfNode(node)->text + lineBreak;
        // The stored line count no longer fits the changed body, so it is cleared; the other edits
        // of a page's text below do the same.
        target.text->lineCount = 0;
        *moved = {begin, body.size()};
        // The texts leave the list only after their contents were copied above. Delete gives the
        // node to go on with, because the deleted node's next must not be read any more. The
        // caller's pointers no longer name texts of the circuit afterwards.
        CLinkList& list = doc->circuit.gridTextList;
        for (CLinkNode* node = list.head; node;)
            node = doomed.count(GridTextOfNode(node)) ? list.Delete(node) : node->next;
        return 0;
    }).status;
    // The page is reported only after success, so a caller can tell from -1 that nothing arrived
    // there.
    if (status == 0)
        *textPage = page;
    return status;
}

int MoveTextToDrawingPage(CCTDoc& document, int section, int textPage, size_t begin, size_t end, int x, int y,
                          CCirText** made)
{
    *made = nullptr;
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return RefuseEdit(document, "Texts are moved on schematic circuits only: nothing was moved.");
    CCirSection* record = doc->circuit.GetSection(section);
    CCirPage* source = record ? record->Page(textPage) : nullptr;
    if (!source || !source->IsTextPage())
        return RefuseEdit(document, "Page " + std::to_string(textPage) + " of section " + std::to_string(section) +
                                        " is not a text page: nothing was moved.");
    const std::string& body = source->Text();
    // An empty range is refused here, and with end inside the body the substr and erase calls
    // below stay in bounds.
    if (begin >= end || end > body.size())
        return RefuseEdit(document, "No text of the page is chosen: nothing was moved.");
    const int drawing = doc->circuit.GetDrawPageIndex(section);
    if (drawing < 0)
        return RefuseEdit(document, "The section has no drawing page to move the text to: nothing was moved.");
    // The text without the line breaks that end it.
    std::string moved = body.substr(begin, end - begin);
    // Just the new text loses its closing breaks; the erase below still takes the full range. From
    // "ab\r\ncd" with the range 0 to 4 the text becomes "ab" and the page keeps "cd", without an
    // empty line left behind.
    while (!moved.empty() && (moved.back() == '\n' || moved.back() == '\r'))
        moved.pop_back();
    // Reached when the range held nothing but line breaks.
    if (moved.empty())
        return RefuseEdit(document, "No text of the page is chosen: nothing was moved.");
    CTextSettings settings = NewPageGridTextSettings(document, section, drawing);
    settings.text = moved;
    return RunEdit(*doc, "Move Text", [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = true;
        // The text is made before the page is cut, so running out of memory leaves the page's
        // words where they are.
        CCirText* text = step.run.CreateText();
        if (!text) {
            WaitDialog(&step.run, 0, "E", kStatusOutOfMemory);
            return kStatusAlreadyReported;
        }
        text->section = section;
        text->page = drawing;
        text->level = 1;
        StoreGridTextSettings(settings, *text);
        text->x = x;
        text->y = y;
        UpdateNodeNameFlag(*text);
        CCirPage& page = *doc->circuit.GetSection(section)->Page(textPage);
        page.text->Edit().erase(begin, end - begin);
        page.text->lineCount = 0;
        *made = text;
        return 0;
    }).status;
}

int InsertTextPageStatement(CCTDoc& document, int section, int textPage, size_t begin, size_t end,
                            const std::string& statement, size_t* caret)
{
    *caret = 0;
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return RefuseEdit(document, "Statements are built into the text pages of schematic circuits only.");
    CCirSection* record = doc->circuit.GetSection(section);
    CCirPage* target = record ? record->Page(textPage) : nullptr;
    if (!target || target->kind != kPageText)
        return RefuseEdit(document, "Page " + std::to_string(textPage) + " of section " + std::to_string(section) +
                                        " is not a text page: the statement was not put in.");
    if (statement.empty())
        return RefuseEdit(document, "The statement is empty: nothing was put in.");
    const std::string& body = target->Text();
    // begin equal to end is allowed and means a plain insertion; a longer range is replaced by the
    // statement.
    if (begin > end || end > body.size())
        return RefuseEdit(document, "The place chosen lies beyond the page's text: the statement was not put in.");
    // The breaks on both sides put the statement on a line of its own. They count for the caret
    // too: ".END" put in at 5 makes eight characters, so the caret lands at 13, behind the closing
    // break.
    const std::string inserted = "\r\n" + statement + "\r\n";
    return RunEdit(*doc, "Build Command", [&](CEditStep& step) {
        step.changing = true;
        step.textsChanged = true;
        CCirPage& page = *doc->circuit.GetSection(section)->Page(textPage);
        page.text->Edit().replace(begin, end - begin, inserted);
        page.text->lineCount = 0;
        *caret = begin + inserted.size();
        return 0;
    }).status;
}

FontSpec TextPageFontOf(const CCirPage& page, const FontSpec& fallback)
{
    // Reads the same "Font" key that SetTextPageFont writes; the fallback is passed on to the key
    // reader.
    return PageKeyFont(page.keptKeys, "Font", fallback);
}

int SetTextPageFont(CCTDoc& document, int section, int textPage, const FontSpec& font)
{
    CCirDoc* doc = dynamic_cast<CCirDoc*>(&document);
    if (!doc)
        return RefuseEdit(document, "The font of a page is changed on schematic circuits only.");
    CCirSection* record = doc->circuit.GetSection(section);
    CCirPage* target = record ? record->Page(textPage) : nullptr;
    if (!target || !target->IsTextPage())
        return RefuseEdit(document, "Page " + std::to_string(textPage) + " of section " + std::to_string(section) +
                                        " is not a text page: its font was not changed.");
    // The fonts are compared in the form the key is written in. An equal value returns 0 without
    // an undo step or a change mark.
    const std::string value = FontKeyText(font);
    std::string now;
    if (PageKeyValue(target->keptKeys, "Font", &now) && now == value)
        return 0;
    // The snapshot step holds the pages' keys.
    if (const int status = doc->SaveUndo("Font Change"))
        return status;
    // The snapshot has to be taken before this write, or undo would bring back the new font. The
    // page is fetched again, so the write does not depend on target still being valid after
    // SaveUndo.
    SetPageKey(doc->circuit.GetSection(section)->Page(textPage)->keptKeys, "Font", value);
    doc->MarkChanged();
    doc->NotifyChanged();
    doc->Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return 0;
}
