#include "circuit/cir_file.h"
#include "circuit/watch_sections.h"
#include "circuit/window_display_keys.h"
#include "circuit/circuit_shapes.h"

#include "circuit/analysis_sections.h"
#include "circuit/aobject_section.h"
#include "circuit/op_methods_section.h"
#include "circuit/slider_section.h"
#include "circuit/warning_section.h"

#include "cirdata/object_file_data.h"
#include "support/attr_kinds.h"
#include "circuit/bus_lines.h"
#include "circuit/cir_file_legacy.h"
#include "circuit/cir_file_positional.h"
#include "circuit/part_names.h"
#include "circuit/rewiring.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "circuit/comp_queries.h"
#include "netlist/analysis_limit_kinds.h"
#include "netlist/if_stack.h"
#include "netlist/node_numbering.h"
#include "components/comp_lib_file.h"
#include "components/comp_libraries.h"
#include "netlist/run_object.h"
#include "netlist/schematic_macros.h"
#include "plots/analysis_limits.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "plots/mc_section.h"
#include "platform/draw_styles.h"
#include "platform/presenter.h"
#include "support/value_text.h"
#include "support/char_class.h"
#include "support/file_header.h"
#include "support/file_utils.h"
#include "support/list_records.h"
#include "support/message_text.h"
#include "support/protected_text.h"
#include "support/status_codes.h"
#include "support/temp_file_cleanup.h"
#include "support/text_copy.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <system_error>

void UpdateNodeNameFlag(CCirText& text)
{
    bool name = !text.text.empty() && !(text.flags & kTextIsFlag);
    for (const char c : text.text)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$%*+-/_", c)))
            name = false;
    const bool onGrid = text.gridSnap || (text.x % kSchematicGridUnit == 0 && text.y % kSchematicGridUnit == 0);
    if (name && onGrid)
        text.flags |= kTextNamesNode;
    else
        text.flags &= ~kTextNamesNode;
}

namespace {

constexpr const char* kComponentLibraryVersionText = "11.00";   // library formats of 11.01
constexpr const char* kShapeLibraryVersionText = "11.00";
constexpr const char* kDefaultScreen = "1920,1080";
constexpr const char* kProgramVersionText = "11.0.3.3";
constexpr const char* kCompDefSection = "CompDef";
constexpr uint32_t kFirstBusVersion = 0x90000;   // "9.00": buses are read and written from it on
// Before 9.00 a graphic object of border colour "None" was drawn in dark blue when it had no fill.
constexpr uint32_t kFirstBorderlessVersion = 0x90000;
constexpr const char* kOldObjectBorder = "#000080";
constexpr uint32_t kFirstPixelTextVersion = 0xB0000;   // "11.00": grid texts off the grid
constexpr const char* kBlankGridText = "<Blank Text>";   // what an empty grid text reads as
constexpr int kGraphicText = 12;
constexpr int kAttrText = 19;                   // "TEXT"
constexpr int kTextNeverWritten = 0x8 | 0x80;   // CCirText::flags of texts a file never holds
constexpr int kTextIsFlag = 1;
constexpr int kMaxIndexGrowth = 1000;           // how far past the records read an index may lie
constexpr int kRepairFarIndex = 100;            // EnsureSectionAndPage: further off goes to 0
constexpr int kObjectLow = 1, kObjectHigh = 32000, kObjectRepaired = 10;
constexpr int kTextLow = 1, kTextHigh = 256000, kTextRepaired = 80;

// Places in the writer's order. Carried sections of a kind are written at their kind's place; the
// reader's own sections at theirs.
constexpr int kSlotMain = 0;
constexpr int kSlotObjects = 30;
constexpr int kSlotTexts = 50;
constexpr int kSlotSections = 61;
constexpr int kSlotPages = 62;
constexpr int kSlotTextAreas = 63;
constexpr int kSlotWarnings = 65;
constexpr int kSlotSliders = 97;
constexpr int kSlotNodeOffsets = 40;   // the "Node Offsets" row of the section table
constexpr int kSlotFollowsPrevious = -1;   // written inside the turn of the section before it

enum class CSectionKind {
    Main, Comp, Attr, Wire, Bus, GridText, Object, Section, Page, TextArea, Warning, Slider, Carried
};

// The notice a part whose definition is missing shows as its TEXT: at most 49 characters, without
// blanks at its end (which its saved line would not keep).
std::string NotFoundNotice(const std::string& definitionName)
{
    std::string text = ("Component '" + definitionName.substr(0, 50) + "' Not Found").substr(0, 49);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

struct CSectionRow {
    const char* name;
    CSectionKind kind;
    int slot;
};

constexpr const char* kConditionOffsetsSection = "Condition Offsets";

// The 57 rows of the section table, in table order.
constexpr CSectionRow kSectionTable[] = {
    {"Main", CSectionKind::Main, kSlotMain},
    {"CompDef", CSectionKind::Carried, 10},
    {"ShapeDef", CSectionKind::Carried, 11},
    {"TitleBlockDef", CSectionKind::Carried, 12},
    {"Comp", CSectionKind::Comp, kSlotObjects},
    {"Attr", CSectionKind::Attr, kSlotObjects},
    {"Wire", CSectionKind::Wire, kSlotObjects},
    {"Bus", CSectionKind::Bus, kSlotObjects},
    {"Node Offsets", CSectionKind::Carried, 40},
    {"Condition Offsets", CSectionKind::Carried, 41},
    {"Grid Text", CSectionKind::GridText, kSlotTexts},
    {"Object", CSectionKind::Object, kSlotObjects},
    {"Circuit", CSectionKind::Carried, 22},
    {"FontAndColor", CSectionKind::Carried, 20},
    {"Window Placement", CSectionKind::Carried, 21},
    {"Flag", CSectionKind::GridText, kSlotTexts},
    {"Section", CSectionKind::Section, kSlotSections},
    {"Page", CSectionKind::Page, kSlotPages},
    {"Text Area", CSectionKind::TextArea, kSlotTextAreas},
    {"InfoPage", CSectionKind::Carried, 64},
    {"Warning", CSectionKind::Warning, kSlotWarnings},
    {"Transient", CSectionKind::Carried, 70},
    {"AC", CSectionKind::Carried, 71},
    {"DC", CSectionKind::Carried, 72},
    {"Distortion", CSectionKind::Carried, 73},
    {"HmDistortion", CSectionKind::Carried, 73},
    {"ImDistortion", CSectionKind::Carried, 74},
    {"Stability", CSectionKind::Carried, 75},
    {"Analysis", CSectionKind::Carried, 80},
    {"Monte Carlo Options", CSectionKind::Carried, 81},
    {"Monte Carlo", CSectionKind::Carried, 82},
    {"Graph 3D", CSectionKind::Carried, 83},
    {"Performance", CSectionKind::Carried, 84},
    {"DistNumOut", CSectionKind::Carried, kSlotFollowsPrevious},
    {"Performance WaveForm", CSectionKind::Carried, kSlotFollowsPrevious},
    {"FFT", CSectionKind::Carried, 85},
    {"FFT WaveForm", CSectionKind::Carried, kSlotFollowsPrevious},
    {"Printer", CSectionKind::Carried, 66},
    {"APage", CSectionKind::Carried, kSlotFollowsPrevious},
    {"AObject", CSectionKind::Carried, kSlotFollowsPrevious},
    {"Limits", CSectionKind::Carried, 86},
    {"Pane", CSectionKind::Carried, 87},
    {"WaveForm", CSectionKind::Carried, kSlotFollowsPrevious},
    {"Schematic", CSectionKind::Carried, 60},
    {"Stepping", CSectionKind::Carried, 88},
    {"Optimize", CSectionKind::Carried, 89},
    {"Watch", CSectionKind::Carried, 90},
    {"Breakpoint", CSectionKind::Carried, 91},
    {"DSP", CSectionKind::Carried, 92},
    {"TF", CSectionKind::Carried, 93},
    {"WCTolerance", CSectionKind::Carried, 95},
    {"WorstCase", CSectionKind::Carried, 94},
    {"Tools", CSectionKind::Carried, kSlotFollowsPrevious},
    {"BOM", CSectionKind::Carried, 96},
    {"Slider", CSectionKind::Slider, kSlotSliders},
    {"OPMethods", CSectionKind::Carried, 98},
    {"Measurements", CSectionKind::Carried, 99},
};
static_assert(std::size(kSectionTable) == 57);

const CSectionRow* FindSectionRow(const std::string& name)
{
    for (const CSectionRow& row : kSectionTable)
        if (strcasecmp(row.name, name.c_str()) == 0)
            return &row;
    return nullptr;
}

struct CGraphicTypeName {
    int type;
    const char* name;
};
constexpr CGraphicTypeName kGraphicTypes[] = {
    {1, "Line"},     {2, "Ellipse"},          {3, "Rectangle"},         {4, "Diamond"},
    {5, "Arc"},      {6, "Pie"},              {7, "MeasureV"},          {8, "Tag"},
    {17, "PTag"},    {9, "MeasureH"},         {10, "Picture"},          {11, "Poly"},
    {12, "Text"},    {13, "LeftCurlyBracket"}, {14, "RightCurlyBracket"}, {15, "BothCurlyBrackets"},
    {18, "RegionEnable"}, {19, "TitleBlock"},
};

int GraphicTypeOfName(const char* name)
{
    for (const CGraphicTypeName& row : kGraphicTypes)
        if (strcasecmp(row.name, name) == 0)
            return row.type;
    return 0;
}

const char* GraphicTypeName(int type)
{
    for (const CGraphicTypeName& row : kGraphicTypes)
        if (row.type == type)
            return row.name;
    return "";
}

bool WritesRotation(int type)
{
    return type == kGraphicPicture || (type >= 13 && type <= 15) || type == 19;
}

// The graphic kinds drawn as lines alone, which take no fill: the line, the arc, the two
// measures and the curly brackets.
bool TakesNoFill(int type)
{
    return type == 1 || type == 5 || type == 7 || type == 9 || (type >= 13 && type <= 15);
}

// A graphic object of a file before 9.00 whose border colour is "None" (its kept "CBorder" key)
// gets the dark blue border it was drawn with when its kind takes no fill, or when it has no fill
// colour either ("CFill" not given or "None") and is neither a text nor a picture.
void GiveOldObjectBorder(int type, std::vector<CKeptKey>& kept)
{
    CKeptKey* border = nullptr;
    bool borderless = false;
    bool filled = false;
    for (CKeptKey& key : kept) {
        std::string name, value;
        if (!SplitKeyLine(key.line, &name, &value))
            continue;
        if (strcasecmp(name.c_str(), "CBorder") == 0) {
            border = &key;
            borderless = ParseColor(value.c_str()) == kColorNone;
        } else if (strcasecmp(name.c_str(), "CFill") == 0) {
            filled = ParseColor(value.c_str()) != kColorNone;
        }
    }
    if (!border || !borderless)
        return;
    if (TakesNoFill(type) || (!filled && type != kGraphicText && type != kGraphicPicture))
        SetKeyValue(border->line, kOldObjectBorder);
}

// Integers of a comma list; missing ones stay as they were. Values beyond the 32-bit range saturate.
int ParseInts(const char* text, int* out, int count)
{
    int read = 0;
    const char* p = text ? text : "";
    for (int i = 0; i < count; ++i) {
        while (*p == ' ')
            ++p;
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(p, &end, 10);
        if (end == p)
            break;
        out[i] = static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
        ++read;
        p = end;
        while (*p == ' ')
            ++p;
        if (*p != ',')
            break;
        ++p;
    }
    return read;
}

int ParseOneInt(const char* text, int fallback = 0)
{
    int value = fallback;
    ParseInts(text, &value, 1);
    return value;
}

bool IsTrue(const char* text)
{
    return text && strcasecmp(text, "True") == 0;
}

// The words of a bus's two layout choices, by value from 1.
struct CValueWord {
    int value;
    const char* word;
};
constexpr CValueWord kBusNodePlacementWords[] = {{kBusNodeTop, "Top"}, {kBusNodeMiddle, "Middle"}, {kBusNodeBottom, "Bottom"}};
constexpr CValueWord kWireNodeAlignmentWords[] = {{kWireNodeUp, "Up"}, {kWireNodeStraight, "Straight"}, {kWireNodeDown, "Down"}};

// The value of a word (any case); fallback for any other text.
template <size_t N>
int ValueOfWord(const char* text, const CValueWord (&words)[N], int fallback)
{
    for (const CValueWord& entry : words)
        if (strcasecmp(entry.word, text) == 0)
            return entry.value;
    return fallback;
}

// The word of a value; otherwise for any other value.
template <size_t N>
const char* WordOfValue(const CValueWord (&words)[N], int value, const char* otherwise)
{
    for (const CValueWord& entry : words)
        if (entry.value == value)
            return entry.word;
    return otherwise;
}

std::string Unquoted(const char* text)
{
    std::string value = text ? text : "";
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// An attribute's name as an "ON" or "ONV" line can hold it: a comma or '=' would end the name and a
// line break the line, so they are left out, and blanks around it, which a line's end loses, are
// taken off (when read as when written, so that a name read from a file is the name written back).
std::string FileAttrName(std::string name)
{
    name.erase(std::remove_if(name.begin(), name.end(),
                              [](char c) { return c == ',' || c == '=' || c == '\r' || c == '\n'; }),
               name.end());
    return TrimmedCopy(name, " \t");
}

// The lines of a text joined with CR LF; a line break at the end gives an empty last line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        line += c;
    }
    lines.push_back(line);
    return lines;
}

// A text as key lines without quotes give it back: the lines of the text, each without the blanks
// at its ends, which reading a key line drops (tabs stay); joined with CR LF. Writers of such
// lines write this text, so that a save reads back as it was written.
std::string LinesAsRead(const std::string& text)
{
    std::string out;
    bool first = true;
    for (const std::string& line : SplitLines(text)) {
        out += (first ? "" : "\r\n") + TrimmedCopy(line, " ");
        first = false;
    }
    return out;
}

void AppendLine(std::string& text, bool& first, const std::string& line)
{
    if (!first)
        text += "\r\n";
    text += line;
    first = false;
}

// Writes the kept keys anchored after each slot up to last, the interpreted keys by slot; then the
// kept keys anchored further on.
void WriteWithKept(CSectionFile& file, const std::vector<CKeptKey>& kept, int last, const std::function<void(int)>& known)
{
    auto emit = [&](int after) {
        for (const CKeptKey& key : kept)
            if (key.after == after)
                file.Printf("%s\n", key.line.c_str());
    };
    emit(-1);
    for (int slot = 0; slot <= last; ++slot) {
        known(slot);
        emit(slot);
    }
    for (const CKeptKey& key : kept)
        if (key.after > last)
            file.Printf("%s\n", key.line.c_str());
}

// A key line read from a file below 10.01, in which each byte 254 became a CR LF, in the form this
// program writes it: a text of a multi-line key ("Text", "RTF") as one key line per text line (a
// quoted text quoted line by line, one not quoted without the blanks at its lines' ends, which a
// read drops), separated by "\n"; every other key with a blank for each CR LF.
std::string CurrentFormLine(const char* line)
{
    const std::string text = line ? line : "";
    if (text.find("\r\n") == std::string::npos)
        return text;
    std::vector<std::string> parts = SplitAtEach(text, "\r\n");
    std::string key, firstLine;
    const bool multiLine = SplitKeyLine(parts[0], &key, &firstLine) &&
                           (strcasecmp(key.c_str(), "Text") == 0 || strcasecmp(key.c_str(), "RTF") == 0);
    std::string out;
    if (!multiLine) {
        for (size_t i = 0; i < parts.size(); ++i)
            out += (i ? " " : "") + parts[i];
        return out;
    }
    const bool quoted = parts.size() > 1 && firstLine.rfind('"', 0) == 0 && !parts.back().empty() &&
                        parts.back().back() == '"';
    for (size_t i = 0; i < parts.size(); ++i) {
        std::string part = i == 0 ? firstLine : parts[i];
        if (quoted && i == 0)
            part.erase(0, 1);
        if (quoted && i + 1 == parts.size())
            part.pop_back();
        // A line's end drops its blanks when read: a line not quoted is kept without them.
        while (!quoted && !part.empty() && part.back() == ' ')
            part.pop_back();
        out += (i ? "\n" : "") + key + "=" + (quoted ? "\"" + part + "\"" : part);
    }
    return out;
}

// The key lines of the current section, each split into its upper-cased key and its value, with the
// line as read.
class CKeyLines {
public:
    explicit CKeyLines(CCirFile& file) : file_(file) {}
    bool Next()
    {
        if (!file_.IsKeyLine())
            return false;
        file_.keyLineEnd = file_.Tell();
        original = CurrentFormLine(file_.curLine);
        file_.SplitLine(&key, &value);
        if (!key)
            key = empty_;
        if (!value)
            value = empty_;
        return true;
    }
    std::string original;
    char* key = nullptr;
    char* value = nullptr;

private:
    CCirFile& file_;
    char empty_[1] = {0};
};

// Tracks where the kept keys of a section stand among its interpreted keys.
struct CKeptTracker {
    std::vector<CKeptKey> kept;
    int last = -1;
    void Known(int slot) { last = std::max(last, slot); }
    void Keep(const std::string& line) { kept.push_back({last, line}); }
};

// A moved run-value text as a file gives it: flags, the layout's place, the move.
CShownValue ShownValueOfFields(const int (&fields)[5])
{
    CShownValue value;
    value.flags = fields[0];
    value.x = fields[1];
    value.y = fields[2];
    value.dx = fields[3];
    value.dy = fields[4];
    return value;
}

bool CheckCoordinate(int& value, int low, int high, int repairedValue)
{
    if (value >= low && value <= high)
        return false;
    value = repairedValue;
    return true;
}

// ---- reading ----

// The "AutoMacro..." keys of a "Comp" section: the body's rectangle ("AutoMacroRectPx" in pixels,
// "AutoMacroRect" in grid units), its pin count and one "AutoMacroPin" per pin (the quoted name and
// four whole numbers). A pin line that does not give them makes the file unreadable, since the pin
// would be joined elsewhere than drawn.
struct CAutoMacroKeys {
    explicit CAutoMacroKeys(CCirFile& file) : file_(file) {}

    // The key after "AUTOMACRO"; false for a key of another name.
    bool Read(const char* rest, const char* value, const std::string& original)
    {
        const bool pixels = std::strcmp(rest, "RECTPX") == 0;
        if (pixels || std::strcmp(rest, "RECT") == 0) {
            int corners[4] = {0, 0, 0, 0};
            ParseInts(value, corners, 4);
            for (int i = 0; i < 4; ++i)
                rect[i] = pixels ? corners[i] : GridToPixels(corners[i]);
            rectGiven = true;
        } else if (std::strcmp(rest, "PINCNT") == 0) {
            pinCount = std::max(0, ParseOneInt(value));
        } else if (std::strcmp(rest, "PIN") == 0) {
            CAutoMacroPins::Pin pin;
            if (!ParsePin(value, pin) && fault.empty()) {
                fault = "'" + original + "' does not give a pin name and four whole numbers";
                faultLine = file_.keyLineEnd;
            }
            pins.push_back(std::move(pin));
        } else {
            return false;
        }
        lines.push_back(original);
        return true;
    }

    // The component's body: the definition's, with the rectangle read and every pin read by name
    // whose index lies below the pin count read.
    CAutoMacroPins Build(const CCompDef& definition) const
    {
        CAutoMacroPins body;
        for (int i = 0; i < 4; ++i)
            body.rect[i] = rectGiven ? rect[i] : GridToPixels(definition.autoRect[i]);
        const size_t count = std::max(static_cast<size_t>(pins.empty() ? 0 : pinCount), definition.pins.size());
        body.pins.resize(count);
        for (size_t i = 0; i < definition.pins.size(); ++i) {
            const CCompDef::Pin& from = definition.pins[i];
            body.pins[i] = {from.name, from.x, from.y, from.x2, from.y2};
        }
        // Pins of one name (a damaged definition may give several) are taken in their order.
        std::vector<bool> taken(definition.pins.size(), false);
        for (const CAutoMacroPins::Pin& read : pins) {
            for (size_t i = 0; i < definition.pins.size() && static_cast<int>(i) < pinCount; ++i) {
                if (!taken[i] && strcasecmp(definition.pins[i].name.c_str(), read.name.c_str()) == 0) {
                    body.pins[i] = read;
                    taken[i] = true;
                    break;
                }
            }
        }
        return body;
    }

    std::vector<std::string> lines;   // the key lines as read
    std::string fault;
    int faultLine = -1;

private:
    static bool ParsePin(const char* value, CAutoMacroPins::Pin& pin)
    {
        const char* p = value;
        while (*p == ' ')
            ++p;
        if (*p != '"')
            return false;
        const char* close = std::strchr(p + 1, '"');
        if (!close)
            return false;
        pin.name.assign(p + 1, close);
        p = close + 1;
        while (*p == ' ')
            ++p;
        int coords[4] = {0, 0, 0, 0};
        if (*p != ',' || !ReadExactInts(p + 1, coords, 4))
            return false;
        pin.x = coords[0];
        pin.y = coords[1];
        pin.x2 = coords[2];
        pin.y2 = coords[3];
        return true;
    }

    CCirFile& file_;
    int rect[4] = {0, 0, 0, 0};
    bool rectGiven = false;
    int pinCount = 0;
    std::vector<CAutoMacroPins::Pin> pins;
};

class CCircuitReader {
public:
    CCircuitReader(CCirFile& file, CCTDoc& doc) : file_(file), doc_(doc), run_(*doc.GetThread()) {}

    int ReadAll()
    {
        // The first header is current: the caller read it.
        int previousSlot = kSlotMain;
        bool first = true;
        while (file_.status == 0 && file_.header[0]) {
            const std::string name = file_.HeaderName();
            const CSectionRow* row = FindSectionRow(name);
            if (first && (!row || row->kind != CSectionKind::Main))
                return file_.Fault("the file does not begin with its Main section");
            first = false;
            if (!row) {
                file_.SkipSection();
                continue;
            }
            file_.faultSection = name;
            int status = kStatusOk;
            switch (row->kind) {
            case CSectionKind::Main:
                status = MainSection();
                if (status == kStatusOk && !definitionsRead_)
                    status = ReadDefinitionsFirst();
                break;
            case CSectionKind::Comp: status = CompSection(); break;
            case CSectionKind::Attr: status = AttrSection(); break;
            case CSectionKind::Wire: status = WireSection(); break;
            case CSectionKind::Bus: status = BusSection(); break;
            case CSectionKind::GridText: status = GridTextSection(strcasecmp(name.c_str(), "Flag") == 0); break;
            case CSectionKind::Object: status = ObjectSection(); break;
            case CSectionKind::Section: status = SectionSection(); break;
            case CSectionKind::Page: status = PageSection(); break;
            case CSectionKind::TextArea: status = TextAreaSection(); break;
            case CSectionKind::Warning: status = WarningSection(); break;
            case CSectionKind::Slider: status = SliderSection(); break;
            case CSectionKind::Carried: {
                const int slot = row->slot == kSlotFollowsPrevious ? previousSlot : row->slot;
                status = IsDefinitionSection(*row) ? file_.SkipSection() : CarriedSection(row->name, slot);
                break;
            }
            }
            if (row->kind == CSectionKind::Carried)
                previousSlot = row->slot == kSlotFollowsPrevious ? previousSlot : row->slot;
            else
                previousSlot = row->slot;
            if (status != kStatusOk)
                return status;
        }
        if (file_.status != 0)
            return file_.status;
        if (!mainRead_)
            return file_.Fault("the file has no Main section");
        file_.faultSection = "Main";
        if (file_.declaredObjects >= 0 && file_.objectSections < file_.declaredObjects)
            return file_.Fault("the file ends after " + std::to_string(file_.objectSections) + " of its " +
                                   std::to_string(file_.declaredObjects) + " objects (NLCnt)",
                               objectCountLine_);
        if (file_.declaredTexts >= 0 && file_.textSections < file_.declaredTexts)
            return file_.Fault("the file ends after " + std::to_string(file_.textSections) + " of its " +
                                   std::to_string(file_.declaredTexts) + " texts (TXCnt)",
                               textCountLine_);
        if (const int status = MakeReadBusLines())
            return status;
        if (const int status = ReadNodeOffsets())
            return status;
        ReadConditionOffsets();
        return FinishRead();
    }

private:
    static bool IsDefinitionSection(const CSectionRow& row) { return strcasecmp(row.name, kCompDefSection) == 0; }

    // The moved run-value texts of a file before 9.00: each "Offset" key of the "Condition
    // Offsets" section names its part by PART and gives flags, place and move; the first part of
    // that name takes it in a record of its own. Names of no part are passed over.
    void ReadConditionOffsets()
    {
        std::vector<CKeptSection>& kept = doc_.circuitFile.keptSections;
        for (auto section = kept.begin(); section != kept.end();) {
            if (strcasecmp(section->name.c_str(), kConditionOffsetsSection) != 0) {
                ++section;
                continue;
            }
            std::vector<std::string> others;
            for (const std::string& line : section->lines) {
                std::string key, value;
                if (!SplitKeyLine(line, &key, &value) || strcasecmp(key.c_str(), "Offset") != 0) {
                    others.push_back(line);
                    continue;
                }
                const size_t comma = value.find(',');
                if (comma == std::string::npos)
                    continue;
                const std::string name = value.substr(0, comma);
                int fields[5] = {0, 0, 0, 0, 0};
                ParseInts(value.c_str() + comma + 1, fields, 5);
                CCirRecord* part = nullptr;
                for (CLinkNode* link = run_.Circuit().objectList.head; link && !part; link = link->next) {
                    CCirRecord* object = ObjectOfNode(link);
                    if (object && object->kind == kObjComponent && object->level == 1 && object->compDef &&
                        strcasecmp(object->GetAttrValue(CirAttrKindFromName("PART")).c_str(), name.c_str()) == 0)
                        part = object;
                }
                const CShownValue shown = ShownValueOfFields(fields);
                if (part && !shown.Free())
                    EditShownValues(*part).push_back(shown);
            }
            // The moves are the parts' now; the writer gives them the form of the file's version.
            // Other keys stay carried as read.
            section->lines = std::move(others);
            if (section->lines.empty())
                section = kept.erase(section);
            else
                ++section;
        }
    }

    // The definitions the file carries are read before its parts, wherever their sections stand
    // (a damaged or hand-made file may have one after parts of its name): every part of a name
    // then binds to the same definition, as it does when the file, saved with its definitions
    // first, is read again. The read then goes on after the Main section.
    int ReadDefinitionsFirst()
    {
        const int resume = file_.Tell();
        char header[sizeof file_.header];
        std::memcpy(header, file_.header, sizeof header);
        while (file_.status == 0 && file_.header[0]) {
            const std::string name = file_.HeaderName();
            const CSectionRow* row = FindSectionRow(name);
            if (!row || !IsDefinitionSection(*row)) {
                file_.SkipSection();
                continue;
            }
            file_.faultSection = name;
            if (const int status = CarriedSection(row->name, row->slot))
                return status;
        }
        if (file_.status != 0)
            return file_.status;
        definitionsRead_ = true;
        file_.faultSection = "Main";
        file_.Seek(resume);
        std::memcpy(file_.header, header, sizeof header);
        return kStatusOk;
    }

    // A bus read and where its section begins, for its lines once the circuit is read.
    struct CReadBus {
        CCirRecord* bus;
        const CObjectFileData* data;
        int headerEnd;
    };
    int MainSection()
    {
        if (mainRead_)
            return file_.Fault("a second Main section");
        mainRead_ = true;
        CCircuitFileState& state = doc_.circuitFile;
        CKeptTracker tracker;
        std::string fileType;
        bool versionGiven = false;
        int fileTypeLine = -1;
        int versionLine = -1;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "FILETYPE") == 0) {
                fileType = line.value;
                fileTypeLine = file_.keyLineEnd;
            } else if (std::strcmp(line.key, "VERSION") == 0) {
                file_.version = ParseVersion(line.value);
                // Files below 10.01 keep a text's line breaks on its one line as the byte 254.
                file_.oneLine = file_.version < 0xA0001 ? 1 : 0;
                versionGiven = true;
                versionLine = file_.keyLineEnd;
            } else if (std::strcmp(line.key, "COMPONENT VERSION") == 0 ||
                       std::strcmp(line.key, "SHAPE VERSION") == 0) {
                // The library formats of the definitions the file carries; a save writes those of
                // its own version, in which it writes the definitions.
            } else if (std::strcmp(line.key, "SCREEN") == 0) {
                state.screen = line.value;
            } else if (std::strcmp(line.key, "NLCNT") == 0) {
                file_.declaredObjects = std::max(0, ParseOneInt(line.value));
                objectCountLine_ = file_.keyLineEnd;
            } else if (std::strcmp(line.key, "TXCNT") == 0) {
                file_.declaredTexts = std::max(0, ParseOneInt(line.value));
                textCountLine_ = file_.keyLineEnd;
            } else if (std::strcmp(line.key, "PROGRAM") != 0 && std::strcmp(line.key, "ONDXVERSION") != 0 &&
                       std::strcmp(line.key, "OX5VERSION") != 0) {
                tracker.Keep(line.original);
            }
        }
        if (file_.status)
            return file_.status;
        if (strcasecmp(fileType.c_str(), "CIR") != 0 && strcasecmp(fileType.c_str(), "OX5.CIR") != 0)
            return file_.Fault(fileType.empty() ? "the Main section names no FileType"
                                                : "FileType '" + fileType + "' is not CIR",
                               fileTypeLine);
        if (!versionGiven || file_.version == 0)
            return file_.Fault("the Main section names no version", versionLine);
        if (file_.version < kOldestKeywordVersion)
            return file_.Fault("version " + std::to_string(file_.version >> 16) + "." +
                                   std::to_string(file_.version & 0xFFFF) + " is older than the keyword-section files",
                               versionLine);
        state.version = file_.version;
        state.mainKeys = std::move(tracker.kept);
        return kStatusOk;
    }

    // A definition by the file's name for it; the placeholder (noted as missing) when none has it.
    const CCompDef* LookupCompDef(const std::string& name)
    {
        if (name.empty())
            return NotFoundCompDef();
        std::string wanted = name;
        if (file_.version < 0x80000 && (wanted == "I" || wanted == "V"))
            wanted = wanted == "I" ? "Current Source" : "Voltage Source";
        // 8.00 files name two animated switches by their older names.
        if (file_.version == 0x80000)
            wanted = FixVersion8SwitchName(wanted);
        // A definition the file carries that the libraries lack, or hold in another form, first.
        for (const auto& [carriedName, carried] : embeddedRenames_)
            if (strcasecmp(carriedName.c_str(), wanted.c_str()) == 0)
                return carried;
        // Files of version 4.00 may bind to the "Short" kind; every other skips it.
        if (const CCompDef* definition = FindCompDef(wanted.c_str(), nullptr, file_.version != 0x40000))
            return definition;
        // The older name the file gives is the carried definition's when the libraries lack the
        // newer one: a save writes that name, which then binds to it.
        if (wanted != name)
            for (const auto& [carriedName, carried] : embeddedRenames_)
                if (strcasecmp(carriedName.c_str(), name.c_str()) == 0)
                    return carried;
        const std::string quoted = "'" + name + "'";
        bool listed = false;
        for (size_t at = file_.missingList.find(quoted); at != std::string::npos;
             at = file_.missingList.find(quoted, at + 1))
            if ((at == 0 || file_.missingList[at - 1] == ' ') &&
                (at + quoted.size() == file_.missingList.size() || file_.missingList[at + quoted.size()] == ','))
                listed = true;
        if (!listed)
            file_.missingList += (file_.missingList.empty() ? "" : ", ") + quoted;
        return NotFoundCompDef();
    }

    bool CheckPositions() const { return !(file_.readFlags & kReadPositionsAsGiven); }

    int CompSection()
    {
        ++file_.objectSections;
        const int sectionStart = file_.Tell();
        CCirRecord* comp = run_.CreateObjectOfSize(kObjComponent);
        if (!comp)
            return kStatusOutOfMemory;
        auto data = std::make_shared<CObjectFileData>();
        comp->section = 0;
        comp->page = 0;
        const CCompDef* definition = nullptr;
        CAutoMacroKeys body(file_);
        CKeptTracker tracker;
        CKeyLines line(file_);
        bool named = false;
        while (line.Next()) {
            if (std::strcmp(line.key, "NAME") == 0) {
                data->definitionName = line.value;
                named = true;
                tracker.Known(0);
            } else if (std::strcmp(line.key, "ENABLE") == 0) {
                comp->disabled = IsTrue(line.value) ? 0 : 1;
                tracker.Known(8);
            } else if (std::strcmp(line.key, "PX") == 0 || std::strcmp(line.key, "GRID") == 0) {
                int point[2] = {0, 0};
                ParseInts(line.value, point, 2);
                ReadPosition(line.key[0] == 'G', point, data->x, data->y);
                tracker.Known(10);
            } else if (std::strcmp(line.key, "ROT") == 0) {
                data->orientation = ReadOrientation(ParseOneInt(line.value));
                tracker.Known(11);
            } else if (std::strcmp(line.key, "SECTION") == 0) {
                comp->section = std::max(0, ParseOneInt(line.value));
                tracker.Known(12);
            } else if (std::strcmp(line.key, "PAGE") == 0) {
                comp->page = std::max(0, ParseOneInt(line.value));
                tracker.Known(13);
            } else if (std::strncmp(line.key, "AUTOMACRO", 9) == 0 && body.Read(line.key + 9, line.value, line.original)) {
                tracker.Known(14);
            } else if (std::strcmp(line.key, "COFF") == 0) {
                // A run value's text the user moved: flags, its place, the move.
                int fields[5] = {0, 0, 0, 0, 0};
                ParseInts(line.value, fields, 5);
                const CShownValue value = ShownValueOfFields(fields);
                // A key that describes no text is carried as it was read.
                if (value.Free() || !value.Moved()) {
                    tracker.Keep(line.original);
                    continue;
                }
                EditShownValues(*comp).push_back(value);
                tracker.Known(14);
            } else {
                tracker.Keep(line.original);
            }
        }
        if (!body.fault.empty())
            return file_.Fault(body.fault, body.faultLine);
        CheckPosition(data->x, data->y);
        // The definition of the last "Name" line (a damaged section may hold more than one: the
        // defaults of an earlier one would stand among the part's attributes, and its name in the
        // list of the missing).
        if (named) {
            definition = LookupCompDef(data->definitionName);
            if (!(file_.readFlags & kReadNoDefaultAttrs)) {
                // The file's attributes then find theirs by name and take their values.
                comp->compDef = definition;
                AddDefaultAttrsForRead(run_, comp, file_.version < 0x80000 ? 2 : 1);
            }
        }
        if (data->definitionName.empty()) {
            // A part that names no definition (no "Name" key, an empty one or a misspelt key) is
            // kept with the placeholder, and the read reports it as missing, by where it lies.
            file_.namelessComps.push_back(sectionStart);
            definition = LookupCompDef("");
        }
        data->orientation &= 7;
        comp->compDef = definition;
        comp->compKind = definition->compKind;
        comp->pagePlacement = kPlacedOnSchematicPage;
        // A body of the automatic macro shape places the pins where the file says; for any other
        // definition its lines are carried as read.
        if (definition->UsesAutoMacroShape()) {
            data->autoMacro = body.Build(*definition);
            data->hasAutoMacro = true;
        } else {
            for (const std::string& kept : body.lines)
                tracker.kept.push_back({13, kept});
        }
        PlaceComponentPins(*comp, *definition, *data);
        if (definition == NotFoundCompDef()) {
            CCirAttrValue& mark = comp->SetAttrValue(CirAttr(kAttrText), NotFoundNotice(data->definitionName));
            mark.flags = kAttrShowsValue;
        }
        data->keptKeys = std::move(tracker.kept);
        comp->EditFileData() = std::move(data);
        file_.currentObject = comp;
        return file_.status;
    }

    int AttrSection()
    {
        CCirRecord* object = file_.currentObject;
        CCirAttrValue* attr = nullptr;
        size_t attrIndex = 0;
        std::string value;
        bool firstValueLine = true;
        bool valueGiven = false;
        std::string fileKeys;
        CKeyLines line(file_);
        while (line.Next()) {
            const bool named = std::strcmp(line.key, "ON") == 0;
            const bool namedWithValue = std::strcmp(line.key, "ONV") == 0;
            if (named || namedWithValue) {
                if (!object)
                    continue;
                // Offsets, the name, and for ONV the value after the next comma (it may hold commas).
                int offsets[2] = {0, 0};
                const char* p = line.value;
                for (int i = 0; i < 2; ++i) {
                    offsets[i] = ParseOneInt(p);
                    const char* comma = std::strchr(p, ',');
                    p = comma ? comma + 1 : p + std::strlen(p);
                }
                std::string name = p;
                std::string onvValue;
                if (namedWithValue) {
                    const size_t comma = name.find(',');
                    if (comma != std::string::npos) {
                        onvValue = name.substr(comma + 1);
                        name.resize(comma);
                    }
                }
                name = FileAttrName(std::move(name));
                if (file_.version <= 0x8FFFF && strcasecmp(name.c_str(), "VALUE") == 0) {
                    if (object->compKind == 2)
                        name = "RESISTANCE";
                    else if (object->compKind == 3)
                        name = "INDUCTANCE";
                    else if (object->compKind == 4)
                        name = "CAPACITANCE";
                }
                if (name.empty()) {
                    attr = nullptr;
                    continue;
                }
                const CCirAttr key = CirAttrKindFromName(name.c_str());
                attr = object->FindAttr(key);
                if (!attr) {
                    object->attributes.emplace_back();
                    attr = &object->attributes.back();
                    attr->SetId(key);
                }
                attrIndex = static_cast<size_t>(attr - object->attributes.data());
                CAttrPlacement& place = attr->EditPlace();
                place.offsetX = std::clamp(offsets[0], -1000, 1000);
                place.offsetY = std::clamp(offsets[1], -1000, 1000);
                place.fileKeys.clear();
                fileKeys.clear();
                if (namedWithValue)
                    attr->value = onvValue;
            } else if (std::strcmp(line.key, "V") == 0) {
                AppendLine(value, firstValueLine, line.value);
                valueGiven = true;
            } else if (std::strcmp(line.key, "STYLE") == 0) {
                if (attr)
                    object->attributes[attrIndex].flags = ParseOneInt(line.value) & 0x7FFF;
            } else if (attr) {
                fileKeys += (fileKeys.empty() ? "" : "\n") + line.original;
                object->attributes[attrIndex].EditPlace().fileKeys = fileKeys;
            }
        }
        if (object && attr && valueGiven)
            object->attributes[attrIndex].value = value;
        if (object && file_.version <= 0xB0000)
            TakePictureFileAttr(*object);
        return file_.status;
    }

    // Files up to 11.00 name a picture's file in its FILE attribute; the picture takes it as the
    // file it was taken from (written as "OrgName") unless it names one already.
    void TakePictureFileAttr(CCirRecord& object)
    {
        if (object.kind != kObjGraphic || object.graphicKind != kGraphicPicture || object.FileData().get() != pictureData_ ||
            !pictureData_)
            return;
        CCirAttrValue* file = object.FindAttr(CirAttr(kAttrFile));
        if (!file)
            return;
        if (pictureData_->pictureName.empty())
            pictureData_->pictureName = file->value;
        object.attributes.erase(object.attributes.begin() + (file - object.attributes.data()));
    }

    int WireSection()
    {
        ++file_.objectSections;
        CCirRecord* wire = run_.CreateObjectOfSize(kObjWire);
        if (!wire)
            return kStatusOutOfMemory;
        auto data = std::make_shared<CObjectFileData>();
        wire->section = 0;
        wire->page = 0;
        int ends[4] = {0, 0, 0, 0};
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "PXS") == 0 || std::strcmp(line.key, "GRIDS") == 0) {
                ParseInts(line.value, ends, 4);
                if (line.key[0] == 'G')
                    for (int& end : ends)
                        end = GridToPixels(end);
                tracker.Known(0);
            } else if (std::strcmp(line.key, "SECTION") == 0) {
                wire->section = std::max(0, ParseOneInt(line.value));
                tracker.Known(1);
            } else if (std::strcmp(line.key, "PAGE") == 0) {
                wire->page = std::max(0, ParseOneInt(line.value));
                tracker.Known(2);
            } else if (std::strcmp(line.key, "ENABLE") == 0) {
                wire->disabled = IsTrue(line.value) ? 0 : 1;
                tracker.Known(5);
            } else {
                tracker.Keep(line.original);
            }
        }
        if (CheckPositions())
            for (int& end : ends)
                file_.repaired |= CheckCoordinate(end, kObjectLow, kObjectHigh, kObjectRepaired);
        wire->EditPinPoints() = {{ends[0], ends[1]}, {ends[2], ends[3]}};
        wire->pagePlacement = kPlacedOnSchematicPage;
        data->keptKeys = std::move(tracker.kept);
        wire->EditFileData() = std::move(data);
        file_.currentObject = wire;
        return file_.status;
    }

    int BusSection()
    {
        ++file_.objectSections;
        // Files before version 9.0 hold no buses of this form.
        if (file_.version < kFirstBusVersion) {
            file_.currentObject = nullptr;
            file_.SkipSection();
            return file_.status;
        }
        CCirRecord* bus = run_.CreateObjectOfSize(kObjBus);
        if (!bus)
            return kStatusOutOfMemory;
        auto data = std::make_shared<CObjectFileData>();
        bus->section = 0;
        bus->page = 0;
        bus->pagePlacement = kPlacedOnSchematicPage;
        const int headerEnd = file_.Tell();
        CBusLayout& layout = data->bus;
        CKeptTracker tracker;
        CKeyLines line(file_);
        auto whole = [&](int& value, int low, const char* what) {
            if (ReadExactInts(line.value, &value, 1) && value >= low)
                return true;
            file_.Fault("'" + line.original + "' does not give " + what);
            return false;
        };
        while (line.Next()) {
            const char* key = line.key;
            int number = 0;
            if (std::strcmp(key, "ENABLE") == 0) {
                bus->disabled = IsTrue(line.value) ? 0 : 1;
                tracker.Known(3);
            } else if (std::strcmp(key, "PX") == 0 || std::strcmp(key, "GRID") == 0) {
                int point[2] = {0, 0};
                if (!ReadExactInts(line.value, point, 2))
                    return file_.Fault("'" + line.original + "' does not give a position (two whole numbers)");
                ReadPosition(key[0] == 'G', point, data->x, data->y);
                tracker.Known(4);
            } else if (std::strcmp(key, "ROT") == 0) {
                if (!whole(number, INT_MIN, "an orientation (a whole number)"))
                    return kStatusBadFormat;
                data->orientation = ReadOrientation(number);
                tracker.Known(5);
            } else if (std::strcmp(key, "SECTION") == 0 || std::strcmp(key, "PAGE") == 0) {
                const bool section = key[0] == 'S';
                if (!whole(number, INT_MIN, section ? "a section index (a whole number)" : "a page index (a whole number)"))
                    return kStatusBadFormat;
                (section ? bus->section : bus->page) = std::max(0, number);
                tracker.Known(section ? 6 : 7);
            } else if (std::strcmp(key, "PINCNT") == 0) {
                // The lines themselves come from the LABEL attribute once the circuit is read.
                if (!whole(number, 0, "a pin count (a whole number from 0)"))
                    return kStatusBadFormat;
                tracker.Known(8);
            } else if (std::strcmp(key, "SPACING") == 0) {
                if (!whole(number, INT_MIN, "a spacing (a whole number)"))
                    return kStatusBadFormat;
                layout.spacing = std::max(1, number);
                tracker.Known(9);
            } else if (std::strcmp(key, "BUSNODEPLACEMENT") == 0) {
                layout.placement = ValueOfWord(line.value, kBusNodePlacementWords, layout.placement);
                tracker.Known(10);
            } else if (std::strcmp(key, "WIRENODEALIGNMENT") == 0) {
                layout.alignment = ValueOfWord(line.value, kWireNodeAlignmentWords, layout.alignment);
                tracker.Known(11);
            } else {
                tracker.Keep(line.original);
            }
        }
        CheckPosition(data->x, data->y);
        data->keptKeys = std::move(tracker.kept);
        buses_.push_back({bus, data.get(), headerEnd});
        bus->EditFileData() = std::move(data);
        file_.currentObject = bus;
        return file_.status;
    }

    // A position read from "Px" (pixels) or "Grid" (grid units).
    static void ReadPosition(bool grid, const int point[2], int& x, int& y)
    {
        x = grid ? GridToPixels(point[0]) : point[0];
        y = grid ? GridToPixels(point[1]) : point[1];
    }

    // An object's position once its section is read (0,0 when the section gives none), checked
    // unless positions are taken as given.
    void CheckPosition(int& x, int& y)
    {
        if (CheckPositions()) {
            file_.repaired |= CheckCoordinate(x, kObjectLow, kObjectHigh, kObjectRepaired);
            file_.repaired |= CheckCoordinate(y, kObjectLow, kObjectHigh, kObjectRepaired);
        }
    }

    // An orientation outside 0 to 7 becomes 0 unless positions are taken as given.
    int ReadOrientation(int orientation)
    {
        if (CheckPositions() && (orientation < 0 || orientation > 7)) {
            file_.repaired = true;
            return 0;
        }
        return orientation;
    }

    // The lines of every bus read, from its LABEL attribute: a bus without lines, or with a text the
    // expansion refuses, makes the file unreadable (the fault names the bus's section).
    int MakeReadBusLines()
    {
        for (const CReadBus& read : buses_) {
            const int status = MakeBusLines(*read.bus, read.data->bus, read.data->x, read.data->y, read.data->orientation & 7);
            if (status == kStatusOutOfMemory)
                return status;
            if (status != kStatusOk) {
                file_.faultSection = "Bus";
                return file_.Fault("the LABEL '" + read.bus->GetAttrValue(CirAttr(kAttrLabel)) +
                                       "' gives no lines: " + BusLabelFault(status, *read.bus),
                                   read.headerEnd);
            }
        }
        return kStatusOk;
    }

    // The node labels' offsets of the "Node Offsets" sections also go into the sections' node
    // records (once the sections are read), where the labels and a later move of one find them;
    // the sections themselves are carried as read.
    int ReadNodeOffsets()
    {
        for (const CKeptSection& kept : doc_.circuitFile.keptSections) {
            if (strcasecmp(kept.name.c_str(), "Node Offsets") != 0)
                continue;
            CNodeOffsetReader reader;
            bool skipping = run_.Circuit().SectionCount() == 0;
            for (const std::string& line : kept.lines) {
                std::string key, value;
                if (!SplitKeyLine(line, &key, &value))
                    continue;
                // Offsets of a section the file does not hold make no section of their own.
                if (strcasecmp(key.c_str(), "SECTION") == 0)
                    skipping = std::atoi(value.c_str()) < 0 || std::atoi(value.c_str()) >= run_.Circuit().SectionCount();
                if (skipping)
                    continue;
                if (const int status = ReadNodeOffsetKey(run_, reader, key.c_str(), value.c_str()))
                    return status;
            }
        }
        return kStatusOk;
    }

    // A message's text with the label for its argument, without its severity, on one line and
    // without its closing period.
    static std::string BusLabelFault(int id, const CCirRecord& bus)
    {
        std::string text;
        LoadMessageText(text, id, nullptr, 0);
        if (text.size() >= 2 && text[0] == '#' && (text[1] == 'E' || text[1] == 'W'))
            text.erase(0, 2);
        if (const size_t at = text.find("%s"); at != std::string::npos)
            text.replace(at, 2, bus.GetAttrValue(CirAttr(kAttrLabel)));
        std::replace(text.begin(), text.end(), '\n', ' ');
        while (!text.empty() && (text.back() == '.' || text.back() == ' '))
            text.pop_back();
        return text;
    }

    int GridTextSection(bool flag)
    {
        ++file_.textSections;
        CCirText* text = run_.CreateText();
        if (!text)
            return kStatusOutOfMemory;
        text->section = 0;
        text->page = 0;
        text->level = 1;
        if (flag)
            text->flags |= kTextIsFlag;
        std::string body;
        bool firstLine = true;
        bool bodyGiven = false;
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "TEXT") == 0) {
                AppendLine(body, firstLine, file_.version >= 0x80000 ? Unquoted(line.value) : line.value);
                bodyGiven = true;
                tracker.Known(0);
            } else if (std::strcmp(line.key, "PX") == 0 || std::strcmp(line.key, "GRID") == 0) {
                int point[2] = {0, 0};
                ParseInts(line.value, point, 2);
                const bool grid = line.key[0] == 'G';
                text->x = grid ? GridToPixels(point[0]) : point[0];
                text->y = grid ? GridToPixels(point[1]) : point[1];
                if (grid)
                    text->gridSnap = 1;
                tracker.Known(3);
            } else if (std::strcmp(line.key, "BANNERAC") == 0 || std::strcmp(line.key, "BANNERDC") == 0) {
                // A dynamic mode's banner, whatever the value: the mode's refresh takes it over.
                text->flags |= line.key[6] == 'A' ? kTextDynamicAcBanner : kTextDynamicDcBanner;
                tracker.Known(2);
            } else if (std::strcmp(line.key, "GRIDSNAP") == 0) {
                text->gridSnap = IsTrue(line.value) ? 1 : 0;
                tracker.Known(6);
            } else if (std::strcmp(line.key, "SECTION") == 0) {
                text->section = std::max(0, ParseOneInt(line.value));
                tracker.Known(10);
            } else if (std::strcmp(line.key, "PAGE") == 0) {
                text->page = std::max(0, ParseOneInt(line.value));
                tracker.Known(11);
            } else if (std::strcmp(line.key, "ENABLE") == 0) {
                text->disabled = IsTrue(line.value) ? 0 : 1;
                tracker.Known(12);
            } else {
                tracker.Keep(line.original);
            }
        }
        text->text = !bodyGiven ? "Missing text!" : body.empty() ? kBlankGridText : body;
        // Texts of files before 11.00 stand on the grid.
        if (file_.version < kFirstPixelTextVersion)
            text->gridSnap = 1;
        if (flag)
            text->disabled = 0;
        if (CheckPositions()) {
            file_.repaired |= CheckCoordinate(text->x, kTextLow, kTextHigh, kTextRepaired);
            file_.repaired |= CheckCoordinate(text->y, kTextLow, kTextHigh, kTextRepaired);
        }
        UpdateNodeNameFlag(*text);
        text->keptKeys = std::move(tracker.kept);
        file_.currentObject = nullptr;
        return file_.status;
    }

    int ObjectSection()
    {
        ++file_.objectSections;
        CCirRecord* object = nullptr;
        std::shared_ptr<CObjectFileData> data;
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "OBJECT") == 0) {
                if (object)
                    continue;
                object = run_.CreateObjectOfSize(kObjGraphic);
                if (!object)
                    return kStatusOutOfMemory;
                data = std::make_shared<CObjectFileData>();
                object->section = 0;
                object->page = 0;
                object->graphicKind = GraphicTypeOfName(line.value);
                object->pagePlacement = kPlacedOnSchematicPage;
                tracker.Known(0);
                continue;
            }
            if (!object)
                continue;
            if (std::strcmp(line.key, "PX") == 0 || std::strcmp(line.key, "GRIDS") == 0) {
                int corners[4] = {0, 0, 0, 0};
                ParseInts(line.value, corners, 4);
                if (line.key[0] == 'G')
                    for (int& corner : corners)
                        corner = GridToPixels(corner);
                data->x = corners[0];
                data->y = corners[1];
                data->x2 = corners[2];
                data->y2 = corners[3];
                tracker.Known(2);
            } else if (std::strcmp(line.key, "SECTION") == 0) {
                object->section = std::max(0, ParseOneInt(line.value));
                tracker.Known(3);
            } else if (std::strcmp(line.key, "PAGE") == 0) {
                object->page = std::max(0, ParseOneInt(line.value));
                tracker.Known(4);
            } else if (std::strcmp(line.key, "ROT") == 0) {
                data->orientation = ParseOneInt(line.value);
                if (data->orientation < 0 || data->orientation > 7)
                    data->orientation = CheckPositions() ? 0 : data->orientation & 7;
                tracker.Known(5);
            } else if (std::strcmp(line.key, "ORGNAME") == 0) {
                data->pictureName = line.value;
                tracker.Known(6);
            } else {
                tracker.Keep(line.original);
            }
        }
        file_.currentObject = nullptr;
        if (!object)
            return file_.status;
        if (object->graphicKind == 0) {
            // An object of a type the program does not know is dropped.
            run_.Circuit().objectList.Delete(ListNodeOf(object));
            return file_.status;
        }
        if (object->graphicKind == kGraphicPicture) {
            // A picture without width or height gets 8 pixels of it; files before 8.00 cannot mirror one.
            if (data->x2 == data->x)
                data->x2 = data->x + kSchematicGridUnit;
            if (data->y2 == data->y)
                data->y2 = data->y + kSchematicGridUnit;
            if (file_.version < 0x80000)
                data->orientation &= 3;
        }
        if (file_.version < kFirstBorderlessVersion)
            GiveOldObjectBorder(object->graphicKind, tracker.kept);
        data->keptKeys = std::move(tracker.kept);
        pictureData_ = object->graphicKind == kGraphicPicture ? data.get() : nullptr;
        object->EditFileData() = std::move(data);
        object->disabled = 0;
        file_.currentObject = object;
        return file_.status;
    }

    // Makes room for a section index read; false (with a fault) for one that lies too far off.
    bool GrowSections(int index)
    {
        if (index < run_.Circuit().SectionCount())
            return true;
        if (index > run_.Circuit().SectionCount() + kMaxIndexGrowth) {
            file_.Fault("section index " + std::to_string(index) + " lies far beyond the " +
                            std::to_string(run_.Circuit().SectionCount()) + " sections read",
                        indexLine_);
            return false;
        }
        if (run_.Circuit().ResizeSections(index + 1) != kStatusOk) {
            file_.RecordFailure(kStatusOutOfMemory);
            return false;
        }
        return true;
    }

    int SectionSection()
    {
        indexLine_ = -1;
        CCirSection record;
        int index = -1;
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            const std::string key = line.key;
            int pane = -1;
            auto paneOf = [&](const char* prefix) {
                const size_t n = std::strlen(prefix);
                if (key.size() == n + 1 && key.compare(0, n, prefix) == 0 && key[n] >= '0' && key[n] <= '3') {
                    pane = key[n] - '0';
                    return true;
                }
                return false;
            };
            if (key == "INDEX") {
                index = ParseOneInt(line.value, -1);
                indexLine_ = file_.keyLineEnd;
                tracker.Known(0);
            } else if (key == "NAME") {
                record.name = Unquoted(line.value);
                tracker.Known(1);
            } else if (key == "TYPE") {
                record.SetType(strcasecmp(line.value, "Main") == 0 ? kSectionMain : kSectionMacro);
                tracker.Known(2);
            } else if (key == "ENABLE") {
                record.enabled = IsTrue(line.value);
                tracker.Known(3);
            } else if (paneOf("CURRENTPAGE ")) {
                record.currentPage[pane] = ParseOneInt(line.value);
                tracker.Known(4 + pane);
            } else if (paneOf("FIRSTTAB ")) {
                record.firstTab[pane] = ParseOneInt(line.value);
                tracker.Known(8 + pane);
            } else if (paneOf("TABSIZE ")) {
                record.tabSize[pane] = ParseOneInt(line.value);
                tracker.Known(12 + pane);
            } else {
                tracker.Keep(line.original);
            }
        }
        if (file_.status)
            return file_.status;
        if (record.macroSection)
            record.macroName = record.name;
        record.keptKeys = std::move(tracker.kept);
        if (index < 0)
            index = run_.Circuit().SectionCount();
        if (!GrowSections(index))
            return file_.status ? file_.status : kStatusBadFormat;
        run_.Circuit().sections[static_cast<size_t>(index)] = std::move(record);
        if (described_.size() <= static_cast<size_t>(index))
            described_.resize(static_cast<size_t>(index) + 1, false);
        described_[static_cast<size_t>(index)] = true;
        return kStatusOk;
    }

    int PageSection()
    {
        indexLine_ = -1;
        CCirPage record;
        int index = -1;
        int section = 0;
        int kind = kPageSchematic;
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "INDEX") == 0) {
                index = std::max(0, ParseOneInt(line.value));
                indexLine_ = file_.keyLineEnd;
                tracker.Known(0);
            } else if (std::strcmp(line.key, "SECTION") == 0) {
                section = std::max(0, ParseOneInt(line.value));
                tracker.Known(1);
            } else if (std::strcmp(line.key, "TYPE") == 0) {
                if (strcasecmp(line.value, "Text") == 0)
                    kind = kPageText;
                else if (strcasecmp(line.value, "Info") == 0) {
                    kind = kPageInfo;
                    record.print = false;
                }
                tracker.Known(2);
            } else if (std::strcmp(line.key, "PRINT") == 0) {
                record.print = IsTrue(line.value);
                tracker.Known(3);
            } else if (std::strcmp(line.key, "ENABLE") == 0) {
                record.switchedOff = !IsTrue(line.value);
                tracker.Known(4);
            } else if (std::strcmp(line.key, "NAME") == 0) {
                record.name = line.value;
                tracker.Known(5);
            } else {
                tracker.Keep(line.original);
            }
        }
        if (file_.status)
            return file_.status;
        record.SetKind(kind, nullptr);
        record.keptKeys = std::move(tracker.kept);
        if (!GrowSections(section))
            return file_.status ? file_.status : kStatusBadFormat;
        CCirSection& target = run_.Circuit().sections[static_cast<size_t>(section)];
        if (index < 0)
            index = target.PageCount();
        if (index > target.PageCount() + kMaxIndexGrowth)
            return file_.Fault("page index " + std::to_string(index) + " lies far beyond the " +
                                   std::to_string(target.PageCount()) + " pages of its section",
                               indexLine_);
        if (index >= target.PageCount())
            target.pages.resize(static_cast<size_t>(index) + 1);
        target.pages[static_cast<size_t>(index)] = std::move(record);
        return kStatusOk;
    }

    int TextAreaSection()
    {
        int section = -1;
        int page = -1;
        std::string text;
        bool firstLine = true;
        bool textGiven = false;
        CKeptTracker tracker;
        CKeyLines line(file_);
        while (line.Next()) {
            if (std::strcmp(line.key, "SECTION") == 0) {
                section = ParseOneInt(line.value, -1);
                tracker.Known(0);
            } else if (std::strcmp(line.key, "PAGE") == 0) {
                page = ParseOneInt(line.value, -1);
                tracker.Known(1);
            } else if (std::strcmp(line.key, "TEXT") == 0) {
                AppendLine(text, firstLine, line.value);
                textGiven = true;
                tracker.Known(2);
            } else if (std::strcmp(line.key, "LEN") == 0) {
                // The raw text of that length follows the line.
                const int length = ParseOneInt(line.value);
                std::string raw;
                for (int i = 0; i < length; ++i) {
                    const int c = GetRawByte();
                    if (c == EOF)
                        return file_.Fault("Len=" + std::to_string(length) + " runs past the end of the file");
                    raw += static_cast<char>(c);
                }
                text = raw;
                textGiven = true;
                firstLine = false;
                tracker.Known(2);
            } else {
                tracker.Keep(line.original);
            }
        }
        if (file_.status)
            return file_.status;
        if (section < 0)
            section = std::max(0, run_.Circuit().FindMainSection());
        if (section >= run_.Circuit().SectionCount())
            return file_.Fault("it names section " + std::to_string(section) + ", which the file does not hold");
        CCirSection& target = run_.Circuit().sections[static_cast<size_t>(section)];
        if (page < 0) {
            page = target.FindPage("Text");
            for (int i = 0; page < 0 && i < target.PageCount(); ++i)
                if (target.pages[static_cast<size_t>(i)].kind == kPageText)
                    page = i;
            if (page < 0) {
                target.pages.emplace_back();
                target.pages.back().SetKind(kPageText, "Text");
                page = target.PageCount() - 1;
            }
        }
        if (page >= target.PageCount() || target.pages[static_cast<size_t>(page)].kind != kPageText)
            return file_.Fault("it names page " + std::to_string(page) + " of section " + std::to_string(section) +
                               ", which is not a text page");
        CCirPage& textPage = target.pages[static_cast<size_t>(page)];
        textPage.SetKind(kPageText, nullptr);
        if (textGiven)
            textPage.text->Edit() = text;
        textPage.textAreaKeys = std::move(tracker.kept);
        return kStatusOk;
    }

    // A "Warning" block: the display item of its title (warning_section.h).
    int WarningSection()
    {
        CWarningBlockRead read;
        CKeyLines line(file_);
        while (line.Next()) {
            std::string fault;
            if (ReadWarningKey(read, line.key, line.value, &fault) != kStatusOk)
                return file_.Fault("'" + line.original + "' " + fault);
        }
        FinishWarningBlock(read, doc_.warningDisplays);
        return file_.status;
    }

    // A "Slider" section: one slider of a list (slider_section.h).
    int SliderSection()
    {
        CSliderSectionRead read;
        CKeyLines line(file_);
        while (line.Next()) {
            std::string fault;
            const int status =
                ReadSliderKey(read, doc_, file_.version, line.key, line.value, &fault);
            if (status == kStatusOutOfMemory) {
                file_.SkipSection();
                return status;
            }
            if (status != kStatusOk)
                return file_.Fault("'" + line.original + "' " + fault);
        }
        FinishSliderSection(read, doc_);
        return file_.status;
    }

    int GetRawByte() { return file_.RawByte(); }

    int CarriedSection(const char* name, int slot)
    {
        CKeptSection kept;
        kept.slot = slot;
        kept.name = name;
        kept.header = file_.HeaderName();
        // The analysis limits, plot rows and stepped quantities are read from these lines when the
        // document opens (ApplyCarriedLimits): every line of them must be a key and its value.
        const bool keyed = strcasecmp(name, "Limits") == 0 || strcasecmp(name, "WaveForm") == 0 ||
                           strcasecmp(name, "Stepping") == 0;
        std::vector<int> lineEnds;
        while (file_.IsKeyLine()) {
            file_.keyLineEnd = file_.Tell();
            const char* line = file_.curLine ? file_.curLine : "";
            if (std::string key, value; keyed) {
                if (!SplitKeyLine(line, &key, &value))
                    return file_.Fault(std::string("the line '") + line + "' has no '=' between a key and its value");
                if (key.empty())
                    return file_.Fault(std::string("the line '") + line + "' has no key before its '='");
            }
            for (std::string& piece : SplitAtEach(CurrentFormLine(line), "\n")) {
                kept.lines.push_back(std::move(piece));
                lineEnds.push_back(file_.keyLineEnd);
            }
        }
        if (file_.status == kStatusOk && strcasecmp(name, "CompDef") == 0) {
            const int status = EmbeddedDefinition(kept.lines, lineEnds);
            if (status != kStatusOk)
                return status;
        }
        kept.lineEnds = lineEnds;
        if (file_.status == kStatusOk && strcasecmp(name, "AObject") == 0) {
            int line = -1;
            std::string reason;
            if (!CheckAObjectSection(kept.lines, file_.version, &line, &reason))
                return file_.Fault(reason, lineEnds[static_cast<size_t>(line)]);
        }
        doc_.circuitFile.keptSections.push_back(std::move(kept));
        // The document's operating-point method lists are what a save writes, so they are the
        // file's as soon as it is read, opened as a document or not.
        if (file_.status == kStatusOk && strcasecmp(name, "OPMethods") == 0)
            ApplyOPMethodsSection(doc_, doc_.circuitFile.keptSections.back());
        return file_.status;
    }

    // A definition the circuit file carries ("CompDef"): when the libraries hold the same one the
    // circuit uses the library's; otherwise (also when only its shapes differ) the circuit's
    // components of that name use the carried one, which a save writes again. Nothing is written
    // into the user's libraries: a circuit file opened from anywhere never changes them.
    int EmbeddedDefinition(const std::vector<std::string>& lines, const std::vector<int>& lineEnds)
    {
        CCompDef definition;
        CCompLibFault fault;
        if (ReadCompDefLines(definition, lines, &fault) != kStatusOk) {
            const size_t at = fault.line > 0 ? static_cast<size_t>(fault.line - 1) : 0;
            return file_.Fault("the definition " + fault.reason, at < lineEnds.size() ? lineEnds[at] : -1);
        }
        // Of two definitions of one name (only a damaged file has them) the first holds.
        for (const std::string& earlier : definedNames_)
            if (strcasecmp(earlier.c_str(), definition.name.c_str()) == 0)
                return kStatusOk;
        definedNames_.push_back(definition.name);
        const CCompDef* library = FindCompDef(definition.name.c_str(), nullptr, true);
        if (library && CompareCompDefs(definition, *library) == 0)
            return kStatusOk;
        doc_.circuitFile.carriedDefinitions.push_back(std::move(definition));
        const CCompDef& carried = doc_.circuitFile.carriedDefinitions.back();
        embeddedRenames_.emplace_back(carried.name, &carried);
        return kStatusOk;
    }

    // Section and page indexes of every record made usable; the run section chosen.
    int FinishRead()
    {
        // A file without "Section" sections (older versions have none) holds one main section,
        // "Main"; its pages and node records may have made it before. A section that only a page
        // or an object of a later index made is named as the repair below names them.
        if (run_.Circuit().SectionCount() == 0) {
            if (run_.Circuit().ResizeSections(1) != kStatusOk)
                return kStatusOutOfMemory;
        }
        for (int i = 0; i < run_.Circuit().SectionCount(); ++i)
            if (static_cast<size_t>(i) >= described_.size() || !described_[static_cast<size_t>(i)])
                run_.Circuit().sections[static_cast<size_t>(i)].name = i == 0 ? "Main" : "Added";
        auto ensure = [&](int& section, int& page) -> int {
            if (section >= run_.Circuit().SectionCount()) {
                if (section > run_.Circuit().SectionCount() + kRepairFarIndex) {
                    section = 0;
                } else {
                    const int first = run_.Circuit().SectionCount();
                    if (run_.Circuit().ResizeSections(section + 1) != kStatusOk)
                        return kStatusOutOfMemory;
                    for (int i = first; i <= section; ++i)
                        run_.Circuit().sections[static_cast<size_t>(i)].name = "Added";
                }
            }
            CCirSection& target = run_.Circuit().sections[static_cast<size_t>(section)];
            if (page >= target.PageCount()) {
                if (page > target.PageCount() + kRepairFarIndex) {
                    page = 0;
                    for (int i = 0; i < target.PageCount(); ++i)
                        if (target.pages[static_cast<size_t>(i)].kind == kPageSchematic) {
                            page = i;
                            break;
                        }
                } else {
                    while (target.PageCount() <= page) {
                        target.pages.emplace_back();
                        target.pages.back().name = "Added";
                    }
                }
            }
            return kStatusOk;
        };
        // A section without pages has a "Main" schematic page before indexes are repaired.
        for (CCirSection& section : run_.Circuit().sections)
            if (section.pages.empty()) {
                section.pages.emplace_back();
                section.pages.back().name = "Main";
            }
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            if (CCirRecord* object = ObjectOfNode(node))
                if (const int status = ensure(object->section, object->page))
                    return status;
        for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next)
            if (CCirText* text = GridTextOfNode(node))
                if (const int status = ensure(text->section, text->page))
                    return status;
        for (CCirSection& section : run_.Circuit().sections)
            if (section.pages.empty()) {
                section.pages.emplace_back();
                section.pages.back().name = "Main";
            }
        int main = run_.Circuit().FindMainSection();
        if (main < 0) {
            run_.Circuit().sections[0].SetType(kSectionMain);
            main = 0;
        }
        run_.runSection = main;
        return kStatusOk;
    }

    CCirFile& file_;
    CCTDoc& doc_;
    CThread& run_;
    // The carried definitions the circuit's components bind to by name, before the libraries.
    std::vector<std::pair<std::string, const CCompDef*>> embeddedRenames_;
    std::vector<std::string> definedNames_;   // every definition the file carries, by name
    bool definitionsRead_ = false;
    bool mainRead_ = false;
    int objectCountLine_ = -1;
    int textCountLine_ = -1;
    int indexLine_ = -1;   // the "Index" line of the Section or Page section read last
    std::vector<bool> described_;   // by index: a "Section" section gave the section's record
    std::vector<CReadBus> buses_;
    CObjectFileData* pictureData_ = nullptr;   // the file data of the picture read last
};

// ---- writing ----

// What a file of an older version holds: the version each key first appeared in, by section kind
// ("*" a key of every section it is carried in); a key whose name ends in '*' covers every key
// that begins with what stands before it.
struct CKeyGate {
    const char* section;
    const char* key;
    uint32_t from;
};
constexpr CKeyGate kKeyGates[] = {
    {"Comp", "ShowPinMarkers", 0x70000},
    {"Comp", "ShowCurrent", 0x70000},
    {"Comp", "ShowPower", 0x70000},
    {"Comp", "ShowCondition", 0x70000},
    {"Comp", "Color", 0x80000},
    {"Comp", "FColor", 0xA0000},
    {"Comp", "COff", 0x90000},
    {"Comp", "AutoMacroRectPx", 0xB0000},
    {"Comp", "AutoMacro*", 0x60000},
    {"Wire", "Weight", 0x70000},
    {"Wire", "Color", 0x80000},
    {"Bus", "*", 0x90000},
    {"Object", "KeepAspectRatio", 0xA0000},
    {"Object", "OneTitle", 0xB0000},
    {"Object", "Placement", 0xB0000},
    {"Object", "Embed", 0xB0000},
    {"Object", "AutoCreatePic", 0xB0000},
    {"Object", "WinID", 0xB0000},
    {"Object", "ImageID", 0xB0000},
    {"Object", "UseImageID", 0xB0000},
    {"Object", "DataSize", 0xB0000},
    {"Object", "Data", 0xB0000},
    {"Object", "Check", 0xB0000},
    {"Grid Text", "Angle", 0xB0000},
    {"Grid Text", "JustifyH", 0xB0000},
    {"Grid Text", "JustifyV", 0xB0000},
    {"Grid Text", "PinIt", 0xB0000},
    {"Grid Text", "Formula", 0x90000},
    {"Grid Text", "Formula_Delim", 0x90000},
    {"Page", "PrinterScale", 0xB0000},
    {"Page", "Scale *", 0x70000},
    {"Page", "DIST.PrintPreview", 0x80000},
    {"Page", "IM_DIST.PrintPreview", 0xA0000},
    {"Page", "STABILITY.PrintPreview", 0xB0000},
    // The display keys of a page: files before 11.00 keep them once for the circuit.
    {"Page", "Font", 0xB0000},
    {"Page", "Comment Color", 0xB0000},
    {"Page", "Background Color", 0xB0000},
    {"Page", "WinBackGround Color", 0xB0000},
    {"Page", "Select Color", 0xB0000},
    {"Page", "Anchor Color", 0xB0000},
    {"Page", "Select Box Color", 0xB0000},
    {"Page", "Grid Text*", 0xB0000},
    {"Page", "Component Color", 0xB0000},
    {"Page", "Attribute Text", 0xB0000},
    {"Page", "Wire Color", 0xB0000},
    {"Page", "Bus Color", 0xB0000},
    {"Page", "Pin Color", 0xB0000},
    {"Page", "Pin Connection", 0xB0000},
    {"Page", "Pin Marker Color", 0xB0000},
    {"Page", "Node Number", 0xB0000},
    {"Page", "Node Voltage Color", 0xB0000},
    {"Page", "Dynamic AC Voltage Color", 0xB0000},
    {"Page", "Text Banner Text", 0xB0000},
    {"Page", "Title Block*", 0xB0000},
    {"Page", "Current", 0xB0000},
    {"Page", "Power/Condition", 0xB0000},
    {"Page", "Digital*", 0xB0000},
    {"Page", "Disabled*", 0xB0000},
    {"Page", "KeyWord Color", 0xB0000},
    {"Page", "Error*", 0xB0000},
    {"Page", "Search Color", 0xB0000},
    {"Page", "Grid Color", 0xB0000},
    {"Page", "Graph Paper", 0xB0000},
    {"Page", "Block Select Color", 0xB0000},
    // The graphic property keys of an object (a 5.20 file gives them as its "Style" words).
    {"Graphic", "Locked", 0x60000},
    {"Graphic", "ShowBranch", 0x60000},
    {"Graphic", "Rounded", 0x60000},
    {"Graphic", "Weight", 0x60000},
    {"Graphic", "EndPoint", 0x60000},
    {"Graphic", "BeginPoint", 0x60000},
    {"Graphic", "CFill", 0x60000},
    {"Graphic", "CBorder", 0x60000},
    {"Graphic", "Pattern", 0x60000},
    {"Graphic", "Fill Pattern", 0x60000},
};

bool KeyMatches(const std::string& key, const char* gate)
{
    const size_t n = std::strlen(gate);
    if (n > 0 && gate[n - 1] == '*')
        return strncasecmp(key.c_str(), gate, n - 1) == 0;
    return strcasecmp(key.c_str(), gate) == 0;
}

// The version a key of the section kind first appeared in (0: every version has it).
uint32_t KeyGateOf(const char* section, const std::string& key)
{
    for (const CKeyGate& gate : kKeyGates)
        if (std::strcmp(gate.section, section) == 0 && KeyMatches(key, gate.key))
            return gate.from;
    return 0;
}

std::string KeyOfLine(const std::string& line)
{
    std::string key, value;
    if (!SplitKeyLine(line, &key, &value))
        return TrimmedCopy(line, " \t");
    return key;
}

// A pixel coordinate in grid units: rounded (a remainder, which has the value's sign, above 3
// adds one) or truncated.
int GridRounded(int pixels)
{
    return pixels / kSchematicGridUnit + (pixels % kSchematicGridUnit > 3 ? 1 : 0);
}
int GridTruncated(int pixels)
{
    return pixels / kSchematicGridUnit;
}

// The sections each version holds: a carried section of a kind the version does not know is left
// out (0: every version; until: the first version without it).
struct CSectionGate {
    const char* name;
    uint32_t from;
    uint32_t until;
};
constexpr CSectionGate kSectionGates[] = {
    {"Circuit", 0x60000, 0},      {"FontAndColor", 0, 0x60000}, {"Window Placement", 0, 0x60000},
    {"TF", 0x60000, 0},           {"Distortion", 0x80000, 0},   {"HmDistortion", 0x80000, 0},
    {"ImDistortion", 0xA0000, 0}, {"Stability", 0xB0000, 0},    {"Analysis", 0, 0x80000},
    {"Printer", 0, 0x80000},      {"Tools", 0x80000, 0},        {"APage", 0x90000, 0},
    {"Pane", 0x90000, 0},         {"InfoPage", 0x80000, 0},     {"Watch", 0x70000, 0},
    {"Breakpoint", 0x70000, 0},
};

bool SectionKindWritten(const std::string& name, uint32_t version)
{
    for (const CSectionGate& gate : kSectionGates)
        if (strcasecmp(gate.name, name.c_str()) == 0)
            return version >= gate.from && (gate.until == 0 || version < gate.until);
    return true;
}

// The first version that knows the analysis kind of an "Analysis" value (0: all of them).
uint32_t AnalysisKindGate(const std::string& value)
{
    if (strcasecmp(value.c_str(), "HmDistortion") == 0 ||
        strcasecmp(value.c_str(), "Distortion") == 0 ||
        strcasecmp(value.c_str(), "DynamicAC") == 0 || strcasecmp(value.c_str(), "DynamicDC") == 0)
        return 0x80000;
    if (strcasecmp(value.c_str(), "ImDistortion") == 0)
        return 0xA0000;
    if (strcasecmp(value.c_str(), "Stability") == 0)
        return 0xB0000;
    return 0;
}

// An expression without its ';' comment (outside double quotes) and surrounding blanks.
std::string WithoutComment(const std::string& text)
{
    bool quoted = false;
    size_t end = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == ';' && !quoted) {
            end = i;
            break;
        }
    }
    return TrimmedCopy(text.substr(0, end), " \t");
}

// The key lines of the analysis window section of a kind (and its Limits, WaveForm and Stepping
// sections) as a file of the version holds them; "OPT" lines are made by the caller.
bool AnalysisKeyWritten(const std::string& section, const std::string& key, uint32_t version)
{
    auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    if (strcasecmp(section.c_str(), "Limits") == 0) {
        if (named("OPT"))
            return false;
        if (named("StateVar") || named("RunOption") || named("RetraceRuns") || named("Sweep type"))
            return version >= 0x80000;
        if (named("Temperature Type") || named("Sweep1 type") || named("Sweep2 type"))
            return version >= 0x60000;
        if (named("Accumulate Plots"))
            return version >= 0x90000;
        if (named("SaveMode") || named("IgnoreExprErrors"))
            return version >= 0xB0000;
        return true;
    }
    if (strcasecmp(section.c_str(), "WaveForm") == 0) {
        if (named("Page") || named("Alias") || named("Num Out Order"))
            return version >= 0x90000;
        if (named("AliasID"))
            return version >= 0x70000;
        if (named("Enable") || named("WSP Wav Order"))
            return version >= 0xA0000;
        if (named("SmithScaleFactor"))
            return version >= 0x80000;
        return true;
    }
    if (strcasecmp(section.c_str(), "Stepping") == 0)
        return !named("Analysis") || version >= 0x60000;
    // The kind's window section: its analysis options are in the old run-option word below 9.00;
    // below 8.00 the section holds the short table alone.
    if (named("OperPoint") || named("OperPointOnly") || named("AutoScaleRanges"))
        return version >= 0x90000;
    if (named("FixedTimeStep") || named("DoPSS") || named("PSS_ShowPlots") ||
        named("PSS_Periods") || named("PSS_Iterations") || named("PSS_Error"))
        return version >= 0xA0000;
    if (named("Num Out Write Main Header") || named("Num Out Write Branch Header"))
        return version >= 0x90000;
    if (named("Num Out Write Measurement Values"))
        return version >= 0xB0000;
    if (version < 0x80000)
        return named("Title") || named("AutoTitle") || named("Grid Weight") ||
               named("Grid Pattern") || named("Static Grids");
    return true;
}

class CCircuitWriter {
public:
    CCircuitWriter(CCirFile& file, CCTDoc& doc) : file_(file), doc_(doc), run_(*doc.GetThread())
    {
        // The definitions are written from the components, the operating-point methods from the
        // document's lists, not as the file held them.
        for (const CKeptSection& kept : doc.circuitFile.keptSections)
            if (strcasecmp(kept.name.c_str(), kCompDefSection) != 0 &&
                strcasecmp(kept.name.c_str(), "OPMethods") != 0)
                kept_.push_back(kept);
        AddDefinitionSections();
        AddConditionOffsets();
        for (CKeptSection& methods : MakeOPMethodsSections(doc, FindSectionRow("OPMethods")->slot))
            kept_.push_back(std::move(methods));
        UpdateAObjectSections(doc, kept_, file_.version);
        AdaptHistogramSections(doc, kept_, file_.version);
        if (Older(kCircuitFileVersion)) {
            std::vector<CKeptSection> held;
            for (CKeptSection& kept : kept_)
                if (AdaptCarried(kept))
                    held.push_back(std::move(kept));
            kept_ = std::move(held);
            AddOldWatchFormat();
        }
        std::stable_sort(kept_.begin(), kept_.end(),
                         [](const CKeptSection& a, const CKeptSection& b) { return a.slot < b.slot; });
        nodeOffsetsFromRecords_ = doc.circuitFile.nodeOffsetsFromRecords;
    }

    void WriteAll()
    {
        WriteMain();
        KeptUpTo(kSlotObjects);
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (!WrittenHere(object))
                continue;
            switch (object->kind) {
            case kObjComponent: WriteComp(*object); break;
            case kObjWire: WriteWire(*object); break;
            case kObjGraphic: WriteObject(*object); break;
            case kObjBus: WriteBus(*object); break;
            default: break;
            }
        }
        KeptUpTo(kSlotTexts);
        for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next)
            if (const CCirText* text = GridTextOfNode(node); WrittenHere(text))
                WriteText(*text);
        KeptUpTo(kSlotSections);
        // Files before 9.00 hold the run section alone, without a record of it.
        if (!Older(0x90000))
            for (size_t i = 0; i < run_.Circuit().sections.size(); ++i)
                WriteSectionRecord(static_cast<int>(i), run_.Circuit().sections[i]);
        KeptUpTo(kSlotPages);
        for (size_t s = 0; s < run_.Circuit().sections.size(); ++s) {
            if (!SectionWritten(static_cast<int>(s)))
                continue;
            const std::vector<CCirPage>& pages = run_.Circuit().sections[s].pages;
            for (size_t p = 0; p < pages.size(); ++p) {
                // Before 7.01 a section's last page (its text page) has no Page section; before
                // 8.00 only the drawing pages have one.
                if ((Older(0x70001) && p + 1 == pages.size()) ||
                    (Older(0x80000) && pages[p].kind != kPageSchematic))
                    continue;
                WritePage(static_cast<int>(s), static_cast<int>(p), pages[p]);
            }
        }
        KeptUpTo(kSlotTextAreas);
        for (size_t s = 0; s < run_.Circuit().sections.size(); ++s) {
            if (!SectionWritten(static_cast<int>(s)))
                continue;
            for (size_t p = 0; p < run_.Circuit().sections[s].pages.size(); ++p)
                if (run_.Circuit().sections[s].pages[p].kind == kPageText) {
                    WriteTextArea(static_cast<int>(s), static_cast<int>(p), run_.Circuit().sections[s].pages[p]);
                    // Files before 8.00 have one text page.
                    if (Older(0x80000))
                        break;
                }
        }
        KeptUpTo(INT_MAX);
    }

private:
    // The drawn objects: what a run's netlist made beside them is made again by the next one.
    static bool Written(const CCirRecord* object) { return object && object->Drawn(); }
    static bool Written(const CCirText* text) { return text && text->level == 1 && !(text->flags & kTextNeverWritten); }

    // Whether the file's version is below the version word.
    bool Older(uint32_t version) const { return file_.version < version; }
    int RunSection() const
    {
        return run_.runSection >= 0 ? run_.runSection : std::max(0, run_.Circuit().FindMainSection());
    }
    // Files before 9.00 hold the run section alone.
    bool SectionWritten(int section) const { return !Older(0x90000) || section == RunSection(); }
    // What the file holds of the circuit: files before 9.00 hold no buses.
    bool WrittenHere(const CCirRecord* object) const
    {
        return Written(object) && SectionWritten(object->section) &&
               (object->kind != kObjBus || !Older(0x90000)) &&
               (object->kind != kObjGraphic || HasObjectSection(*object));
    }
    // Whether the file has an "Object" section for the graphic object: before 11.00 a title block
    // only when placed by the user; never one of a kind without a name.
    bool HasObjectSection(const CCirRecord& object) const
    {
        if (!*GraphicTypeName(object.graphicKind))
            return false;
        return !Older(0xB0000) || object.graphicKind != 19 || PlacedByUser(DataOf(object).keptKeys);
    }
    // A dynamic mode's banner lives only while its mode is on.
    bool WrittenHere(const CCirText* text) const
    {
        return Written(text) && SectionWritten(text->section) && !(text->flags & kTextDynamicBanner);
    }

    // The kept keys of a section kind that the file's version has, in its forms: positions in grid
    // units before 11.00.
    std::vector<CKeptKey> Gated(const char* section, const std::vector<CKeptKey>& kept) const
    {
        if (!Older(kCircuitFileVersion))
            return kept;
        std::vector<CKeptKey> held;
        for (const CKeptKey& entry : kept) {
            const std::string key = KeyOfLine(entry.line);
            uint32_t gate = std::max(KeyGateOf(section, key), KeyGateOf("*", key));
            if (std::strcmp(section, "Object") == 0 || std::strcmp(section, "Grid Text") == 0)
                gate = std::max(gate, KeyGateOf("Graphic", key));
            if (Older(gate))
                continue;
            CKeptKey copy = entry;
            // Before 9.00 colours are palette numbers.
            if (Older(0x90000) && (KeyMatches(key, "CBorder") || KeyMatches(key, "CFill") ||
                                   KeyMatches(key, "Color") || KeyMatches(key, "FColor"))) {
                std::string name, value;
                SplitKeyLine(entry.line, &name, &value);
                if (!value.empty() && value[0] == '#')
                    copy.line =
                        name + "=" +
                        std::to_string(NearestPaletteIndex(ParseColor(value.c_str()), false));
            }
            if (Older(0xB0000) && (strcasecmp(key.c_str(), "Px") == 0 ||
                                   strcasecmp(key.c_str(), "AutoMacroRectPx") == 0 ||
                                   strcasecmp(key.c_str(), "TextPx") == 0)) {
                std::string name, value;
                SplitKeyLine(entry.line, &name, &value);
                int numbers[4] = {0, 0, 0, 0};
                const int count = ParseInts(value.c_str(), numbers, 4);
                std::string text;
                for (int i = 0; i < count; ++i)
                    text += (i ? "," : "") + std::to_string(GridRounded(numbers[i]));
                copy.line = (strcasecmp(key.c_str(), "Px") == 0 ? "Grid"
                             : key == "TextPx"                  ? "TextGrid"
                                                                : "AutoMacroRect") +
                            std::string("=") + text;
            }
            held.push_back(std::move(copy));
        }
        return held;
    }

    // Before 9.00 the moved run-value texts of the circuit's parts are the "Offset" keys of one
    // "Condition Offsets" section (from 9.00 on each part's "COff" keys).
    void AddConditionOffsets()
    {
        if (!Older(0x90000))
            return;
        CKeptSection section;
        section.name = kConditionOffsetsSection;
        section.slot = FindSectionRow(kConditionOffsetsSection)->slot;
        for (CLinkNode* link = run_.Circuit().objectList.head; link; link = link->next) {
            const CCirRecord* part = ObjectOfNode(link);
            if (!part || part->kind != kObjComponent || part->level != 1)
                continue;
            const std::string name = part->GetAttrValue(CirAttrKindFromName("PART"));
            for (const CShownValue& value : ShownValuesOf(*part))
                if (!value.Free() && value.Moved())
                    section.lines.push_back("Offset=" + name + "," + std::to_string(value.flags) + "," +
                                            std::to_string(value.x) + "," + std::to_string(value.y) + "," +
                                            std::to_string(value.dx) + "," + std::to_string(value.dy));
        }
        if (section.lines.empty())
            return;
        for (CKeptSection& carried : kept_)
            if (strcasecmp(carried.name.c_str(), kConditionOffsetsSection) == 0) {
                carried.lines.insert(carried.lines.end(), section.lines.begin(), section.lines.end());
                return;
            }
        kept_.push_back(std::move(section));
    }

    // Files before 8.00 keep the Watch window's number format once, for every analysis, in a Watch
    // section of its own before those of the analyses.
    void AddOldWatchFormat()
    {
        const CG2DDoc* transient = doc_.AnalysisDoc(0);
        if (!Older(0x80000) || Older(0x70000) || !transient)
            return;
        CKeptSection format;
        format.slot = FindSectionRow("Watch")->slot;
        format.name = "Watch";
        format.lines.push_back(std::string("Format=") + transient->watch.format.text);
        kept_.insert(kept_.begin(), std::move(format));
    }

    // A Watch section as a file before 8.00 holds it: the analysis, the expressions and the column
    // width; false for one without an analysis (the format, which AddOldWatchFormat writes anew).
    bool AdaptOldWatch(CKeptSection& kept) const
    {
        std::vector<std::string> lines;
        bool analysis = false;
        for (const std::string& line : kept.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            const bool isAnalysis = strcasecmp(key.c_str(), "Analysis") == 0;
            analysis = analysis || isAnalysis;
            if (isAnalysis || strcasecmp(key.c_str(), "ExprPercentWidth") == 0 ||
                strncasecmp(key.c_str(), "Expr[", 5) == 0)
                lines.push_back(line);
        }
        kept.lines = std::move(lines);
        return analysis;
    }

    // A carried section as the file's version holds it; false when the version has no such section.
    bool AdaptCarried(CKeptSection& kept) const
    {
        const uint32_t version = file_.version;
        if (!SectionKindWritten(kept.name, version))
            return false;
        if (strcasecmp(kept.name.c_str(), "Watch") == 0 && Older(0x80000) && !AdaptOldWatch(kept))
            return false;
        std::string kind;
        for (const std::string& line : kept.lines) {
            std::string key, value;
            if (SplitKeyLine(line, &key, &value) && strcasecmp(key.c_str(), "Analysis") == 0) {
                kind = value;
                break;
            }
        }
        if (Older(AnalysisKindGate(kind)))
            return false;
        // Files before 6.00 step the transient analysis alone (the others share its stepping).
        if (strcasecmp(kept.name.c_str(), "Stepping") == 0 && Older(0x60000) && !kind.empty() &&
            strcasecmp(kind.c_str(), "Transient") != 0)
            return false;
        const bool distortion = strcasecmp(kept.name.c_str(), "HmDistortion") == 0 ||
                                strcasecmp(kept.name.c_str(), "Distortion") == 0;
        if (distortion && Older(0xA0000))
            kept.header = "Distortion";
        const bool window = distortion || AnalysisKindOfName(doc_, kept.name) >= 0 ||
                            strcasecmp(kept.name.c_str(), "Transient") == 0 ||
                            strcasecmp(kept.name.c_str(), "AC") == 0 ||
                            strcasecmp(kept.name.c_str(), "DC") == 0 ||
                            strcasecmp(kept.name.c_str(), "ImDistortion") == 0 ||
                            strcasecmp(kept.name.c_str(), "Stability") == 0;
        const bool limits = strcasecmp(kept.name.c_str(), "Limits") == 0;
        const bool waveform = strcasecmp(kept.name.c_str(), "WaveForm") == 0;
        const bool analysisKeys =
            window || limits || waveform || strcasecmp(kept.name.c_str(), "Stepping") == 0;
        std::vector<std::string> lines;
        for (const std::string& line : kept.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value)) {
                lines.push_back(line);
                continue;
            }
            if (strcasecmp(key.c_str(), "Analysis") == 0 && Older(0xA0000) &&
                strcasecmp(value.c_str(), "HmDistortion") == 0) {
                lines.push_back("Analysis=Distortion");
                continue;
            }
            if (analysisKeys &&
                !AnalysisKeyWritten(window ? std::string("window") : kept.name, key, version))
                continue;
            if (waveform && Older(0xA0000) &&
                (strcasecmp(key.c_str(), "XRng") == 0 || strcasecmp(key.c_str(), "YRng") == 0))
                ReplaceWord(value, "TSTART", "TMIN");
            else if (waveform && Older(0xB0000) &&
                     (strcasecmp(key.c_str(), "XExp") == 0 || strcasecmp(key.c_str(), "YExp") == 0))
                value = WithoutComment(value);
            else if (waveform && Older(0xB0000) && strcasecmp(key.c_str(), "Plt") == 0 &&
                     std::atoi(value.c_str()) > 9)
                value = "9";
            else if (window && Older(0xA0000) &&
                     (strcasecmp(key.c_str(), "FFT_Min") == 0 ||
                      strcasecmp(key.c_str(), "Num Out Low") == 0)) {
                value = Unquoted(value.c_str());
                ReplaceWord(value, "TSTART", "TMIN");
            } else {
                lines.push_back(line);
                continue;
            }
            lines.push_back(key + "=" + value);
        }
        if (limits && Older(0x90000))
            if (const CG2DDoc* analysis = doc_.AnalysisDoc(AnalysisKindOfName(doc_, kind)))
                lines.push_back("OPT=" + std::to_string(OldOptionWord(
                                             *analysis, AnalysisKindOfName(doc_, kind))));
        kept.lines = std::move(lines);
        return true;
    }

    // The old run-option word of the analysis: the operating-point switches (bits 6 and 7), the
    // automatic scaling of ranges (bit 15); before 8.00 also the run option (bit 8 Save, bit 9
    // Retrieve), the state variables (bit 10 Read, bit 11 Leave) and an AC sweep type (bits 12,
    // 13).
    unsigned long OldOptionWord(const CG2DDoc& analysis, int kind) const
    {
        unsigned long word = 0;
        if (analysis.operPointOption && kind != 2)
            word |= 1ul << 6;
        if (analysis.operPointOnlyOption && kind == 0)
            word |= 1ul << 7;
        if (analysis.autoScaleRanges)
            word |= 1ul << 15;
        if (Older(0x80000)) {
            if (analysis.runOption == 1)
                word |= 0x100;
            else if (analysis.runOption == 2)
                word |= 0x200;
            if (analysis.stateVariablesOption == 1)
                word |= 0x400;
            else if (analysis.stateVariablesOption == 2)
                word |= 0x800;
            if (kind == 1 && analysis.acSweepMethod >= 1 && analysis.acSweepMethod <= 3)
                word |= static_cast<unsigned long>(analysis.acSweepMethod) << 12;
        }
        return word;
    }

    // One "CompDef" section for each definition the circuit's components use, in the order of their
    // first components, so that the file opens where the libraries lack or differ from them. Of
    // its shape aliases only those that the components choose (SHAPEGROUP) are written. Parts
    // whose definition was found nowhere, and the definitions of netlist elements, carry none.
    void AddDefinitionSections()
    {
        std::vector<const CCompDef*> sources;
        std::vector<CCompDef> used;   // copies, whose aliases are marked
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (!Written(object) || object->kind != kObjComponent || !object->compDef ||
                object->compDef == NotFoundCompDef() || object->compDef->generated)
                continue;
            const auto at = std::find(sources.begin(), sources.end(), object->compDef);
            const size_t index = static_cast<size_t>(at - sources.begin());
            if (at == sources.end()) {
                sources.push_back(object->compDef);
                used.push_back(*object->compDef);
                for (CCompDef::ShapeAlias& alias : used.back().aliases)
                    alias.used = false;
            }
            CCompDef& definition = used[index];
            const std::string group = object->GetAttrValue(CirAttr(kAttrShapeGroup));
            if (group.empty() || definition.UsesAutoMacroShape())
                continue;
            for (CCompDef::ShapeAlias& alias : definition.aliases)
                if (strcasecmp(alias.group.c_str(), group.c_str()) == 0) {
                    alias.used = true;
                    break;
                }
        }
        const int slot = FindSectionRow(kCompDefSection)->slot;
        for (const CCompDef& definition : used) {
            CKeptSection section;
            section.slot = slot;
            section.name = kCompDefSection;
            std::stringstream text(CompDefSectionText(definition, true));
            for (std::string line; std::getline(text, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                section.lines.push_back(line);
            }
            kept_.push_back(std::move(section));
        }
    }

    void Section(const char* name)
    {
        if (open_)
            file_.SectionWritten(open_);
        file_.WriteSection(name);
        open_ = name;
    }

    void Finish()
    {
        if (open_)
            file_.SectionWritten(open_);
        open_ = nullptr;
    }

    // The carried sections and the sections written from the document's data that stand before
    // the place, in the writer's order.
    void KeptUpTo(int slot)
    {
        for (;;) {
            const int keptSlot = next_ < kept_.size() ? kept_[next_].slot : INT_MAX;
            const int ownSlot = std::min({warningsWritten_ ? INT_MAX : kSlotWarnings,
                                          slidersWritten_ ? INT_MAX : kSlotSliders,
                                          nodeOffsetsFromRecords_ && !nodeOffsetsWritten_ ? kSlotNodeOffsets : INT_MAX});
            if (std::min(keptSlot, ownSlot) >= slot)
                break;
            if (ownSlot <= keptSlot) {
                if (ownSlot == kSlotNodeOffsets && nodeOffsetsFromRecords_ && !nodeOffsetsWritten_) {
                    nodeOffsetsWritten_ = true;
                    // The sections open themselves: the one open before is done.
                    Finish();
                    WriteNodeOffsets(run_, file_, file_.version);
                } else if (ownSlot == kSlotWarnings) {
                    warningsWritten_ = true;
                    WriteWarnings();
                } else {
                    slidersWritten_ = true;
                    WriteSliders();
                }
                continue;
            }
            const CKeptSection& kept = kept_[next_++];
            // Moved node labels: the node records hold every offset now.
            if (nodeOffsetsFromRecords_ && strcasecmp(kept.name.c_str(), "Node Offsets") == 0)
                continue;
            Section(kept.header.empty() ? kept.name.c_str() : kept.header.c_str());
            for (const std::string& line : kept.lines)
                file_.Printf("%s\n", line.c_str());
        }
        if (slot == INT_MAX)
            Finish();
    }

    // One "Warning" block per display item with a title.
    void WriteWarnings()
    {
        for (const CWarningDisplay& item : doc_.warningDisplays)
            if (!item.title.empty()) {
                Section("Warning");
                WriteWarningKeys(file_, item);
            }
    }

    // One "Slider" section per slider, the lists in index order.
    void WriteSliders()
    {
        for (size_t index = 0; index < doc_.sliderLists.size(); ++index) {
            const auto& sliders = doc_.sliderLists[index].sliders;
            for (size_t place = 0; place < sliders.size(); ++place)
                if (sliders[place] && WritesSlider(file_.version, place)) {
                    Section("Slider");
                    WriteSliderKeys(file_, static_cast<int>(index), *sliders[place]);
                }
        }
    }

    void WriteMain()
    {
        const CCircuitFileState& state = doc_.circuitFile;
        int objects = 0;
        for (CLinkNode* node = run_.Circuit().objectList.head; node; node = node->next)
            objects += WrittenHere(ObjectOfNode(node)) ? 1 : 0;
        int texts = 0;
        for (CLinkNode* node = run_.Circuit().gridTextList.head; node; node = node->next)
            texts += WrittenHere(GridTextOfNode(node)) ? 1 : 0;
        const bool release5 = file_.version == kOldestKeywordVersion;
        // The library formats that go with the file's version (named from 10.00 on).
        char libraryVersion[16];
        if (Older(kCircuitFileVersion))
            VersionToText(libraryVersion, sizeof libraryVersion, file_.version & 0xFFFF0000u);
        else
            std::snprintf(libraryVersion, sizeof libraryVersion, "%s",
                          kComponentLibraryVersionText);
        Section("Main");
        WriteWithKept(file_, state.mainKeys, 8, [&](int slot) {
            switch (slot) {
            case 0:
                if (release5) {
                    file_.WriteKey("FileType", "CIR", 0);
                    file_.WriteVersion("Version", file_.version);
                    file_.WriteKey("Program", "Ondrix V", 0);
                } else {
                    file_.WriteHeader("CIR", file_.version);
                }
                break;
            case 1:
                if (!Older(0xA0000))
                    file_.WriteKey("Component Version", libraryVersion, 0);
                break;
            case 2:
                if (!Older(0xA0000))
                    file_.WriteKey(
                        "Shape Version",
                        Older(kCircuitFileVersion) ? libraryVersion : kShapeLibraryVersionText, 0);
                break;
            case 3: file_.WriteKey("Screen", Or(state.screen, kDefaultScreen), 0); break;
            case 4:
                if (release5)
                    file_.WriteKey("OX5Version", "2.0", 0);
                else
                    file_.WriteKey("ONDXVersion", kProgramVersionText, 0);
                break;
            case 5: file_.WriteInt("NLCnt", objects); break;
            case 6: file_.WriteInt("TXCnt", texts); break;
            default: break;
            }
        });
    }

    static const char* Or(const std::string& value, const char* fallback)
    {
        return value.empty() ? fallback : value.c_str();
    }

    static const CObjectFileData& DataOf(const CCirRecord& object)
    {
        static const CObjectFileData none;
        return object.FileData() ? *object.FileData() : none;
    }

    // The part goes under its definition's name, which its "CompDef" section carries: an older
    // file's name for it ("V" for "Voltage Source") would not find that section again.
    static std::string DefinitionNameWritten(const CCirRecord& comp)
    {
        std::string name = DataOf(comp).definitionName;
        const bool bound = comp.compDef && comp.compDef != NotFoundCompDef() && !comp.compDef->generated;
        if ((!comp.FileData() && comp.compDef) || (bound && strcasecmp(name.c_str(), comp.compDef->name.c_str()) != 0))
            name = comp.compDef->name;
        return name;
    }

    void WriteComp(const CCirRecord& comp)
    {
        const CObjectFileData& data = DataOf(comp);
        // A component made by code has no file data: its position is its first pin's.
        int x = data.x;
        int y = data.y;
        if (!comp.FileData() && !comp.PinPoints().empty()) {
            x = comp.PinPoints()[0].x;
            y = comp.PinPoints()[0].y;
        }
        const std::string name = DefinitionNameWritten(comp);
        Section("Comp");
        WriteWithKept(file_, Gated("Comp", data.keptKeys), 14, [&](int slot) {
            switch (slot) {
            case 0: file_.WriteKey("Name", name.c_str(), 0); break;
            case 8:
                if (comp.disabled && !Older(0x90000))
                    file_.WriteKey("Enable", "False", 0);
                break;
            case 10: WritePosition("Px", "Grid", x, y); break;
            case 11:
                if (data.orientation != 0)
                    file_.WriteInt("Rot", data.orientation);
                break;
            case 12: WriteSectionIndex(comp.section); break;
            case 13: WritePageIndex(comp.page); break;
            case 14:
                if (data.hasAutoMacro && !Older(0x60000)) {
                    const CAutoMacroPins& body = data.autoMacro;
                    if (Older(0xB0000))
                        file_.Printf("AutoMacroRect=%d,%d,%d,%d\n", GridRounded(body.rect[0]),
                                     GridRounded(body.rect[1]), GridRounded(body.rect[2]),
                                     GridRounded(body.rect[3]));
                    else
                        file_.Printf("AutoMacroRectPx=%d,%d,%d,%d\n", body.rect[0], body.rect[1],
                                     body.rect[2], body.rect[3]);
                    file_.WriteInt("AutoMacroPinCnt", static_cast<int>(body.pins.size()));
                    for (const CAutoMacroPins::Pin& pin : body.pins)
                        file_.Printf("AutoMacroPin=\"%s\",%d,%d,%d,%d\n", pin.name.c_str(), pin.x, pin.y, pin.x2, pin.y2);
                }
                if (!Older(0x90000))
                    for (const CShownValue& value : ShownValuesOf(comp))
                        if (!value.Free() && value.Moved())
                            file_.Printf("COff=%d,%d,%d,%d,%d\n", value.flags, value.x, value.y, value.dx, value.dy);
                break;
            default: break;
            }
        });
        WriteAttrs(comp);
    }

    // A point in pixels from 11.00 on, before it in grid units (rounded).
    void WritePosition(const char* pixelKey, const char* gridKey, int x, int y)
    {
        if (Older(0xB0000))
            file_.Printf("%s=%d,%d\n", gridKey, GridRounded(x), GridRounded(y));
        else
            file_.Printf("%s=%d,%d\n", pixelKey, x, y);
    }
    // The section index from 9.00 on (older files hold the run section alone); the page index.
    void WriteSectionIndex(int section)
    {
        if (section != 0 && !Older(0x90000))
            file_.WriteInt("Section", section);
    }
    void WritePageIndex(int page)
    {
        if (page != 0)
            file_.WriteInt("Page", page);
    }

    // The attributes as a file of an older version holds them: renamed, left out or changed by the
    // version's rules; the name to write ("" leaves the attribute out) and its value.
    bool OlderAttr(const CCirRecord& object, const CCirAttrValue& attr, std::string& name,
                   std::string& value) const
    {
        const int id = attr.id;
        if (Older(0x90000) && id >= 101 && id <= 103)
            name = "VALUE";
        if (Older(0xA0000) && id == 108)
            return false;
        if (id == kAttrShapeGroup && Older(0x90000))
            return false;
        if (file_.version <= kOldestKeywordVersion && (id == 43 || id == 44))
            return false;
        if (id == 42 && file_.version <= kOldestKeywordVersion)
            return false;
        const bool macro = object.kind == kObjComponent && object.compKind == 22;
        if (macro && Older(0x70000)) {
            if (attr.IsParamAttr())
                return false;
            if (id == kAttrFile) {
                name = "VALUE";
                value = doc_.GetFileWithParams(object);
            }
        }
        if (id == 94 && (Older(0x90000) || TrimmedCopy(attr.value, " ").empty())) {
            name = "COLOR_INDEX";
            value = std::to_string(NearestPaletteIndex(ParseColor(attr.value.c_str()), false));
        }
        if (file_.version == kOldestKeywordVersion && object.compKind == 135) {
            if (id == 39)
                return false;
            if (id == 38)
                name = "EXPR";
        }
        return true;
    }

    // What reading the written file gives an attribute of the object before the lines of its
    // "Attr" section: a part's definition fills some with a default value, and a part whose
    // definition is missing shows the notice as its TEXT. Lines that leave out the value or the
    // show flags leave these.
    struct CAttrOnRead {
        std::string value;
        int flags = 0;
    };
    static CAttrOnRead AttrOnRead(const CCirRecord& object, int id)
    {
        if (object.kind == kObjComponent && id == kAttrText && object.compDef == NotFoundCompDef())
            return {NotFoundNotice(DefinitionNameWritten(object)), kAttrShowsValue};
        return {DefaultAttrValueOnRead(object, id), 0};
    }

    void WriteAttrs(const CCirRecord& object)
    {
        for (const CCirAttrValue& attr : object.attributes) {
            if (attr.flags & kAttrTemporary)
                continue;
            if (attr.id == 45 || attr.id == 93 || attr.id == 127)
                continue;
            if (attr.id == kAttrShapeGroup && (attr.value.empty() || strcasecmp(attr.value.c_str(), "Default") == 0))
                continue;
            const int showFlags = attr.flags & 0x7FFF;
            const CAttrPlacement& place = attr.Place();
            // An empty value is written when reading the file again would fill it; the show flags
            // when they are not 0 or reading would give others (a hidden notice: "Style=0").
            // Values on "V" lines lose the blanks at the ends of their lines when read: the value
            // is the one reading gives, and one of blanks alone is empty.
            std::string value = Older(0xA0000) ? attr.value : LinesAsRead(attr.value);
            const CAttrOnRead onRead = AttrOnRead(object, attr.id);
            const bool emptyOverDefault = value.empty() && !onRead.value.empty();
            const bool writesStyle = showFlags != 0 || showFlags != onRead.flags;
            if (value.empty() && !writesStyle && place.fileKeys.empty() && attr.id != 0 && !emptyOverDefault)
                continue;
            std::string name = FileAttrName(attr.Name());
            if (Older(kCircuitFileVersion) && !OlderAttr(object, attr, name, value))
                continue;
            if (name.empty())
                continue;
            Section("Attr");
            if (Older(0xA0000)) {
                // One line: before 8.00 a value's line breaks become blanks, then they are the byte
                // 254 of the one-line form.
                if (Older(0x80000)) {
                    const std::vector<std::string> lines = SplitLines(value);
                    value.clear();
                    for (size_t i = 0; i < lines.size(); ++i)
                        value += (i ? " " : "") + lines[i];
                }
                file_.Printf("ONV=%d,%d,%s,%s\n", place.offsetX, place.offsetY, name.c_str(),
                             OneLineText(value.c_str()).c_str());
            } else {
                file_.Printf("ON=%d,%d,%s\n", place.offsetX, place.offsetY, name.c_str());
                if (emptyOverDefault)
                    file_.Printf("V=\n");
                else if (!value.empty())
                    for (const std::string& line : SplitLines(value))
                        file_.Printf("V=%s\n", line.c_str());
            }
            if (writesStyle)
                file_.WriteInt("Style", showFlags);
            if (!place.fileKeys.empty())
                file_.Printf("%s\n", place.fileKeys.c_str());
        }
    }

    void WriteWire(const CCirRecord& wire)
    {
        const CObjectFileData& data = DataOf(wire);
        CPixelPoint a;
        CPixelPoint b;
        if (wire.PinPoints().size() >= 2) {
            a = wire.PinPoints()[0];
            b = wire.PinPoints()[1];
        }
        Section("Wire");
        WriteWithKept(file_, Gated("Wire", data.keptKeys), 5, [&](int slot) {
            switch (slot) {
            case 0:
                // Before 11.00 in grid units, truncated.
                if (Older(0xB0000))
                    file_.Printf("Grids=%d,%d,%d,%d\n", GridTruncated(a.x), GridTruncated(a.y),
                                 GridTruncated(b.x), GridTruncated(b.y));
                else
                    file_.Printf("Pxs=%d,%d,%d,%d\n", a.x, a.y, b.x, b.y);
                break;
            case 1: WriteSectionIndex(wire.section); break;
            case 2: WritePageIndex(wire.page); break;
            case 5:
                if (wire.disabled && !Older(0x90000))
                    file_.WriteKey("Enable", "False", 0);
                break;
            default: break;
            }
        });
    }

    void WriteBus(const CCirRecord& bus)
    {
        const CObjectFileData& data = DataOf(bus);
        Section("Bus");
        WriteWithKept(file_, Gated("Bus", data.keptKeys), 11, [&](int slot) {
            switch (slot) {
            case 3:
                if (bus.disabled)
                    file_.WriteKey("Enable", "False", 0);
                break;
            case 4: WritePosition("Px", "Grid", data.x, data.y); break;
            case 5:
                if (data.orientation != 0)
                    file_.WriteInt("Rot", data.orientation);
                break;
            case 6: WriteSectionIndex(bus.section); break;
            case 7:
                if (bus.page != 0)
                    file_.WriteInt("Page", bus.page);
                break;
            case 8: file_.WriteInt("PinCnt", static_cast<int>(bus.PinPoints().size())); break;
            case 9: file_.WriteInt("Spacing", data.bus.spacing); break;
            case 10:
                file_.WriteKey("BusNodePlacement",
                               WordOfValue(kBusNodePlacementWords, data.bus.placement, "Top"), 0);
                break;
            case 11:
                file_.WriteKey("WireNodeAlignment",
                               WordOfValue(kWireNodeAlignmentWords, data.bus.alignment, "Straight"),
                               0);
                break;
            default: break;
            }
        });
        WriteAttrs(bus);
    }

    void WriteObject(const CCirRecord& object)
    {
        const CObjectFileData& data = DataOf(object);
        const char* type = GraphicTypeName(object.graphicKind);
        const int kind = object.graphicKind;
        // Before 11.00 a title block is a rectangle (written only when placed by the user); before
        // 8.00 braces are rectangles, before 9.00 regions too.
        const bool asRectangle = (Older(0x80000) && kind >= 13 && kind <= 15) ||
                                 (Older(0x90000) && kind == 18) || (Older(0xB0000) && kind == 19);
        if (asRectangle)
            type = "Rectangle";
        std::vector<CKeptKey> kept = Gated("Object", data.keptKeys);
        if (file_.version == kOldestKeywordVersion)
            kept = OldGraphicStyle(kind, data.keptKeys, kept);
        Section("Object");
        WriteWithKept(file_, kept, 6, [&](int slot) {
            switch (slot) {
            case 0: file_.WriteKey("Object", type, 0); break;
            case 2:
                if (Older(0xB0000))
                    file_.Printf("Grids=%d,%d,%d,%d\n", GridRounded(data.x), GridRounded(data.y),
                                 GridRounded(data.x2), GridRounded(data.y2));
                else
                    file_.Printf("Px=%d,%d,%d,%d\n", data.x, data.y, data.x2, data.y2);
                break;
            case 3: WriteSectionIndex(object.section); break;
            case 4: WritePageIndex(object.page); break;
            case 5:
                if (WritesRotation(kind) && !Older(0x70000) && !(kind == 19 && asRectangle))
                    file_.WriteInt("Rot", data.orientation);
                break;
            case 6:
                if (kind == kGraphicPicture && !data.pictureName.empty() && !Older(0xB0000))
                    file_.Printf("OrgName=%s\n", data.pictureName.c_str());
                break;
            default: break;
            }
        });
        if (kind == 19 && asRectangle)
            return;
        // Before 11.00 a picture names its file in a FILE attribute of its own.
        if (kind == kGraphicPicture && Older(0xB0000) && !data.pictureName.empty()) {
            Section("Attr");
            if (Older(0xA0000))
                file_.Printf("ONV=0,0,FILE,%s\n", data.pictureName.c_str());
            else
                file_.Printf("ON=0,0,FILE\nV=%s\n", data.pictureName.c_str());
        }
        WriteAttrs(object);
    }

    // Whether a title block's carried "Placement" says "User".
    static bool PlacedByUser(const std::vector<CKeptKey>& kept)
    {
        for (const CKeptKey& entry : kept) {
            std::string key, value;
            if (SplitKeyLine(entry.line, &key, &value) && strcasecmp(key.c_str(), "Placement") == 0)
                return strcasecmp(value.c_str(), "User") == 0;
        }
        return false;
    }

    // The 5.20 form of an object's style: "Style" with its words, the border as "Color" and the
    // fill as "CFill", in place of the graphic property keys (which that version does not have).
    static std::vector<CKeptKey> OldGraphicStyle(int kind, const std::vector<CKeptKey>& all,
                                                 std::vector<CKeptKey> kept)
    {
        std::string border, fill, pattern;
        int weight = 1;
        bool rounded = false, arrowFilled = false, arrow = false;
        for (const CKeptKey& entry : all) {
            std::string key, value;
            if (!SplitKeyLine(entry.line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "CBorder") == 0)
                border = value;
            else if (strcasecmp(key.c_str(), "CFill") == 0)
                fill = value;
            else if (strcasecmp(key.c_str(), "Pattern") == 0)
                pattern = value;
            else if (strcasecmp(key.c_str(), "Weight") == 0)
                weight = std::atoi(value.c_str());
            else if (strcasecmp(key.c_str(), "Rounded") == 0)
                rounded = IsTrue(value.c_str());
            else if (strcasecmp(key.c_str(), "EndPoint") == 0) {
                arrowFilled = strcasecmp(value.c_str(), "ArrowF") == 0;
                arrow = strcasecmp(value.c_str(), "Arrow") == 0;
            }
        }
        const bool hasBorder = !border.empty() && ParseColor(border.c_str()) != kColorNone;
        const bool hasFill = !fill.empty() && ParseColor(fill.c_str()) != kColorNone;
        std::vector<std::string> words;
        if (kind == 1 && arrowFilled)
            words.push_back("ArrowF");
        if (kind == 1 && arrow)
            words.push_back("Arrow");
        if (hasBorder)
            words.push_back("Border");
        if (hasFill)
            words.push_back("Fill");
        if (rounded && (kind == 3 || kind == 18))
            words.push_back("Rounded");
        if (weight >= 2)
            words.push_back(weight == 2 ? "Weight2" : "Weight3");
        if (!pattern.empty() && kind != kGraphicText)
            words.push_back(pattern);
        std::string style;
        for (const std::string& word : words)
            style += (style.empty() ? "" : ",") + word;
        if (!style.empty())
            kept.insert(kept.begin(), {0, "Style=" + style});
        if (hasBorder)
            kept.push_back({2, "Color=" + border});
        if (hasFill &&
            (kind == 2 || kind == 3 || kind == 4 || kind == 6 || kind == 10 || kind == 11))
            kept.push_back({2, "CFill=" + fill});
        return kept;
    }

    void WriteText(const CCirText& text)
    {
        const bool flag = text.flags & kTextIsFlag;
        Section(flag ? "Flag" : "Grid Text");
        WriteWithKept(file_, Gated("Grid Text", OlderTextStyle(text.keptKeys)), 12, [&](int slot) {
            switch (slot) {
            case 0:
                // Before 10.01 on one line; before 8.00 without quotes.
                if (Older(0x80000))
                    file_.Printf("Text=%s\n", OneLineText(text.text.c_str()).c_str());
                else if (Older(0xA0001))
                    file_.Printf("Text=\"%s\"\n", OneLineText(text.text.c_str()).c_str());
                else
                    for (const std::string& line : SplitLines(text.text))
                        file_.Printf("Text=\"%s\"\n", line.c_str());
                break;
            case 3: WritePosition("Px", "Grid", text.x, text.y); break;
            case 6:
                if (!Older(0xB0000))
                    file_.WriteBool("GridSnap", text.gridSnap);
                break;
            case 10: WriteSectionIndex(text.section); break;
            case 11: WritePageIndex(text.page); break;
            case 12:
                if (!flag && text.disabled && !Older(0x90000))
                    file_.WriteKey("Enable", "False", 0);
                break;
            default: break;
            }
        });
    }

    // Before 11.00 a text's angle is part of its font style (bits 0x10 90, 0x20 270, 0x40 180).
    std::vector<CKeptKey> OlderTextStyle(const std::vector<CKeptKey>& kept) const
    {
        if (!Older(0xB0000))
            return kept;
        int angle = 0;
        for (const CKeptKey& entry : kept) {
            std::string key, value;
            if (SplitKeyLine(entry.line, &key, &value) && strcasecmp(key.c_str(), "Angle") == 0)
                angle = std::abs(std::atoi(value.c_str())) % 360;
        }
        const int bits = angle == 90 ? 0x10 : angle == 270 ? 0x20 : angle == 180 ? 0x40 : 0;
        if (bits == 0)
            return kept;
        std::vector<CKeptKey> out = kept;
        bool styled = false;
        for (CKeptKey& entry : out) {
            std::string key, value;
            if (SplitKeyLine(entry.line, &key, &value) && strcasecmp(key.c_str(), "FStyle") == 0) {
                entry.line = "FStyle=" + std::to_string((std::atoi(value.c_str()) & ~0x70) | bits);
                styled = true;
            }
        }
        if (!styled)
            out.push_back({3, "FStyle=" + std::to_string(bits)});
        return out;
    }

    void WriteSectionRecord(int index, const CCirSection& section)
    {
        Section("Section");
        WriteWithKept(file_, section.keptKeys, 15, [&](int slot) {
            if (slot == 0)
                file_.WriteInt("Index", index);
            else if (slot == 1)
                file_.WriteQuoted("Name", section.name.c_str(), 0);
            else if (slot == 2)
                file_.WriteKey("Type", section.macroSection ? "Macro" : "Main", 0);
            else if (slot == 3)
                file_.WriteBool("Enable", section.enabled ? 1 : 0);
            else if (slot >= 4 && slot < 8)
                file_.Printf("CurrentPage %d=%d\n", slot - 4, section.currentPage[slot - 4]);
            else if (slot >= 8 && slot < 12 && section.firstTab[slot - 8] > 0)
                file_.Printf("FirstTab %d=%d\n", slot - 8, section.firstTab[slot - 8]);
            else if (slot >= 12 && slot < 16 && section.tabSize[slot - 12] > 0)
                file_.Printf("TabSize %d=%d\n", slot - 12, section.tabSize[slot - 12]);
        });
    }

    void WritePage(int section, int index, const CCirPage& page)
    {
        Section("Page");
        WriteWithKept(file_, Gated("Page", page.keptKeys), 5, [&](int slot) {
            switch (slot) {
            case 0: file_.WriteInt("Index", index); break;
            case 1:
                if (!Older(0x90000))
                    file_.WriteInt("Section", section);
                break;
            case 2:
                if (Older(0x80000))
                    break;
                if (page.kind == kPageText)
                    file_.WriteKey("Type", "Text", 0);
                else if (page.kind == kPageInfo)
                    file_.WriteKey("Type", "Info", 0);
                break;
            case 3:
                if (!Older(0x80000))
                    file_.WriteBool("Print", page.print ? 1 : 0);
                break;
            case 4:
                if (!Older(0x90000))
                    file_.WriteBool("Enable", page.switchedOff ? 0 : 1);
                break;
            case 5: file_.WriteKey("Name", page.name.c_str(), 0); break;
            default: break;
            }
        });
    }

    void WriteTextArea(int section, int index, const CCirPage& page)
    {
        Section("Text Area");
        WriteWithKept(file_, page.textAreaKeys, 2, [&](int slot) {
            if (slot == 0 && !Older(0x90000)) {
                file_.WriteInt("Section", section);
            } else if (slot == 1 && !Older(0x80000)) {
                file_.WriteInt("Page", index);
            } else if (slot == 2 && Older(0xA0001)) {
                // Up to 10.00: the length, then the raw text (its line breaks CR LF) and a line
                // end.
                std::string raw;
                const std::vector<std::string> lines = SplitLines(page.Text());
                for (size_t i = 0; i < lines.size(); ++i)
                    raw += (i ? "\r\n" : "") + lines[i];
                file_.WriteInt("Len", static_cast<int>(raw.size()));
                file_.Printf("%s\n", raw.c_str());
            } else if (slot == 2) {
                // "Text" lines lose the blanks at their ends when read.
                const std::string text = LinesAsRead(page.Text());
                if (!text.empty())
                    for (const std::string& line : SplitLines(text))
                        file_.Printf("Text=%s\n", line.c_str());
            }
        });
    }

    CCirFile& file_;
    CCTDoc& doc_;
    CThread& run_;
    std::vector<CKeptSection> kept_;
    bool warningsWritten_ = false;
    bool slidersWritten_ = false;
    bool nodeOffsetsWritten_ = false;
    bool nodeOffsetsFromRecords_ = false;   // a node label was moved in some section
    size_t next_ = 0;
    const char* open_ = nullptr;
};

// The line (from 1) of a byte offset of a file.
int LineOfOffset(const std::string& path, int offset)
{
    std::ifstream in(path, std::ios::binary);
    int line = 1;
    char c = 0;
    for (int i = 0; i < offset - 1 && in.get(c); ++i)
        if (c == '\n')
            ++line;
    return line;
}

int Report(int flags, int id, const std::string& path)
{
    if (!(flags & kReadQuiet))
        WaitDialog(nullptr, 0, "E", id, path.c_str());
    return flags & kReadQuiet ? id : kStatusAlreadyReported;
}

// A protected circuit file: its password is asked and its text deciphered with it; the document
// keeps the password (scrambled) for its saves. 0 with the plain text; a wrong password shows 13509
// and gives 15055 (kReadQuiet: 13509 unshown); where nobody can be asked for it, 15012 names the
// file; a cancelled prompt gives 15055 with nothing shown.
int ReadProtectedCircuit(CCTDoc& doc, const std::string& path, int flags, std::string* plain)
{
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.is_open())
            return Report(flags, kMsgFileNotFound, path);
        std::ostringstream whole;
        whole << in.rdbuf();
        bytes = whole.str();
    }
    // A private copy (a look into a macro's file) asks nobody.
    std::string password;
    const int answer = (flags & kReadPrivateCopy) ? 0
                                                  : GetPresenter().PromptPassword(std::filesystem::path(path).filename().string(), &password);
    // Whatever keeps the content closed marks the document.
    if (answer != 1)
        doc.accessDenied = 1;
    if (answer == 2)
        return kStatusAlreadyReported;
    // Where nobody can be asked (a batch run) the file cannot be read.
    if (answer == 0)
        return Report(flags, kStatusProtectedCircuit, path);
    std::string byProduct;
    if (DecodeProtectedText(nullptr, bytes, byProduct, password) != kStatusOk) {
        doc.accessDenied = 1;
        if (flags & kReadQuiet)
            return kMsgIncorrectPassword;
        WaitDialog(nullptr, 0, "E", kMsgIncorrectPassword);
        return kStatusAlreadyReported;
    }
    doc.accessDenied = 0;
    doc.protectionValue = ScrambleProtectionKey(password);
    *plain = std::move(bytes);
    return kStatusOk;
}

} // namespace

void CCirFile::SectionWritten(const char*) {}

int GridToPixels(int grid)
{
    return static_cast<int>(
        std::clamp<long long>(static_cast<long long>(grid) * kSchematicGridUnit, INT_MIN, INT_MAX));
}

bool ReadExactInts(const char* text, int* out, int count)
{
    const char* p = text ? text : "";
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t')
            ++p;
        char* end = nullptr;
        errno = 0;
        const long long value = std::strtoll(p, &end, 10);
        if (end == p || errno == ERANGE || value < INT_MIN || value > INT_MAX)
            return false;
        out[i] = static_cast<int>(value);
        p = end;
        while (*p == ' ' || *p == '\t')
            ++p;
        if (i + 1 < count && *p++ != ',')
            return false;
    }
    return *p == 0;
}

int CCirFile::Fault(const std::string& reason, int offset)
{
    if (faultText.empty()) {
        faultText = reason;
        faultOffset = offset >= 0 ? offset : keyLineEnd;
    }
    return kStatusBadFormat;
}

std::string CCirFile::HeaderName() const
{
    std::string name = header;
    if (!name.empty() && name.front() == '[')
        name.erase(0, 1);
    const size_t close = name.find(']');
    if (close != std::string::npos)
        name.resize(close);
    return name;
}

int CCirFile::RawByte()
{
    return GetByte();
}

bool IsSchematicCircuitFile(const std::string& path)
{
    return DetectCircuitFileFormat(path).status != kStatusNotSchematicCircuit;
}

int ReadCircuitFile(CCTDoc& doc, const std::string& path, int flags)
{
    CThread* run = doc.GetThread();
    if (!run)
        return Report(flags, kStatusOutOfMemory, path);
    CCirFile file;
    file.path = path;
    file.document = &doc;
    file.run = run;
    file.readFlags = flags;
    if (const int status = file.OpenInput(path.c_str())) {
        file.Close();
        return Report(flags, status == kStatusFileNotFound ? kMsgFileNotFound : status, path);
    }
    // Older formats: a positional file is read as the keyword text it stands for; a protected file
    // as the text its password deciphers, in whichever format that text is (a circuit saved for
    // an older release stays protected).
    std::string olderText;
    std::string deciphered;
    CCircuitFileFormat format = DetectCircuitFileFormat(path);
    if (format.status == kStatusProtectedCircuit) {
        if (const int status = ReadProtectedCircuit(doc, path, flags, &olderText)) {
            file.Close();
            return status;
        }
        format = DetectCircuitFormat(olderText);
        if (format.status == kStatusOk && format.version != 0)
            deciphered = std::move(olderText);
    }
    // A release IV macro must be saved in the current format before a circuit can use it.
    const bool release4 = format.status == kStatusOk && format.version == kRelease4Version;
    if (release4 && (flags & kReadAsMacro)) {
        file.Close();
        if (flags & kReadQuiet)
            return kMsgRelease4Macro;
        WaitDialog(nullptr, 0, "E", kMsgRelease4Macro);
        return kStatusAlreadyReported;
    }
    if (format.status == kStatusOk && format.version != 0) {
        olderText.clear();
        const int status = deciphered.empty()
            ? ReadOlderCircuitFormat(path, format.version, flags, &olderText)
            : ReadOlderCircuitText(deciphered, path, format.version, flags, &olderText);
        if (status) {
            file.Close();
            doc.protectionValue.clear();
            return status;
        }
    }
    if (format.status != kStatusOk) {
        file.Close();
        doc.protectionValue.clear();
        return ReportOlderFormatRefusal(format, path, flags);
    }
    if (!olderText.empty()) {
        file.memText = olderText.c_str();
        file.memLength = static_cast<int>(olderText.size());
        file.readPos = 0;
    }
    // The first line that is neither empty nor a comment tells the format (after a UTF-8 mark that
    // an editor may have put in front of it).
    file.SkipUtf8Mark();
    do {
        if (file.ReadLine() != kStatusOk || file.status) {
            file.Close();
            return Report(flags, kStatusOutOfMemory, path);
        }
    } while (file.curLine && file.curLine[0] == ';');
    if (!file.curLine || strcasecmp(file.curLine, "[Main]") != 0) {
        file.Close();
        return kStatusNotSchematicCircuit;
    }
    std::snprintf(file.header, sizeof file.header, "%s", file.curLine);

    run->Circuit().FreeCircuitRecords();
    run->FreeSections();
    doc.circuitFile = CCircuitFileState{};
    doc.opMethodLists = {};
    CCircuitReader reader(file, doc);
    int status = reader.ReadAll();
    const std::string faultText = file.faultText;
    const std::string faultSection = file.faultSection;
    const int faultOffset = file.faultOffset;
    const int closeStatus = file.Close();
    if (status == kStatusOk && closeStatus != kStatusOk && closeStatus != kStatusEndOfInput)
        status = kStatusOk;   // a read that succeeded stays successful whatever the close says
    if (status != kStatusOk) {
        // Nothing of a partly read circuit stays.
        run->Circuit().FreeCircuitRecords();
        run->FreeSections();
        doc.circuitFile = CCircuitFileState{};
        doc.protectionValue.clear();
        if (flags & kReadQuiet)
            return status;
        if (!faultText.empty())
            WaitDialog(nullptr, 0, "E", kMsgCircuitFileFault, path.c_str(), faultSection.c_str(),
                       LineOfOffset(path, faultOffset), faultText.c_str());
        else
            WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    if (format.version != 0)
        doc.circuitFile.version = format.version;
    FixUpOlderCircuit(doc);
    ReadCarriedSettings(doc);
    // A file of a later major version reads as far as this program knows its sections.
    if ((doc.circuitFile.version >> 16) > (kCircuitFileVersion >> 16) && !(flags & kReadQuiet))
        WaitDialog(nullptr, 0, "E", kMsgNewerCircuitFile, path.c_str(), static_cast<int>(doc.circuitFile.version >> 16));
    run->documentKind = kDocSchematic;
    run->Circuit().documentKind = kDocSchematic;
    doc.SetTitle(path);
    // A positional file other than the last positional version is not as its program wrote it.
    doc.changed = format.version != 0 && format.version != kLastPositionalVersion;
    // Macro calls of older files become the attributes the current files give them.
    doc.ConvertMacroParams(flags);
    RecountPartNames(*run, -1);
    // The text pages whose .IF blocks the definitions decide.
    MarkConditionalPages(*run, -1, -1);
    // A release IV circuit connects wherever wires cross or a pin or a wire end touches a wire:
    // its nodes are numbered after it is rewired walking along every wire. Running short of
    // memory there is reported by the pass.
    if (release4)
        run->rewiringRequest = kRewireWalking;
    RewireIfRequested(*run);
    doc.fileTime = FileModTime(path.c_str());
    if (file.repaired && !(flags & kReadQuiet))
        WaitDialog(nullptr, 0, "E", kMsgIllegalCoordinates, path.c_str());
    // A part that names no definition is listed by the line of its section; in a file of an older
    // format, read as the keyword text it stands for, by its file alone.
    for (const int start : file.namelessComps) {
        const std::string where = olderText.empty()
                                      ? "Section [Comp], line " + std::to_string(LineOfOffset(path, start)) + " of '"
                                      : std::string("A part of '");
        file.missingList += (file.missingList.empty() ? "" : ", ") + where + path + "' names no component";
    }
    // The shapes and title blocks the file carries that the libraries lack are drawn from its own.
    ImportCircuitShapes(doc.circuitFile);
    if (!file.missingList.empty()) {
        doc.circuitFile.missingComponents = file.missingList;
        if (flags & kReadQuiet)
            return kStatusComponentsMissing;
        WaitDialog(nullptr, 0, "E", kStatusComponentsMissing, file.missingList.c_str());
    }
    return kStatusOk;
}

std::string BackupFileName(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + ".bak_";
    return path.substr(0, dot) + ".bak_" + path.substr(dot + 1);
}

int SaveThroughTemporaryFile(const std::string& path, CTextFile& file, const char* mode,
                             CFunctionRef<void()> write, bool* replaced)
{
    if (replaced)
        *replaced = false;
    if (CheckFileWritable(nullptr, path.c_str()) != 0)
        return kStatusAlreadyReported;
    // The previous file keeps a second name until the new one has replaced it; only then does it
    // become the backup, so a failed save leaves both the file and its old backup as they were.
    int status = kStatusOk;
    const std::string aside = KeepFileAside(path.c_str(), &status);
    if (status != kStatusOk) {
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    const int asideSlot = aside.empty() ? -1 : ListTemporaryFile(aside.c_str());
    const auto dropAside = [&] {
        if (!aside.empty())
            std::remove(aside.c_str());
        ForgetTemporaryFile(asideSlot);
    };
    // The text goes to a temporary file that replaces the file only when it was completely written.
    status = file.OpenWrite(path.c_str(), mode);
    if (status == kStatusOk) {
        write();
        status = file.Close();
    } else {
        file.Close();
    }
    if (status != kStatusOk) {
        dropAside();
        WaitDialog(nullptr, 0, "E", status, path.c_str());
        return kStatusAlreadyReported;
    }
    if (replaced)
        *replaced = true;
    if (!aside.empty()) {
        const std::string backup = BackupFileName(path);
        if (std::rename(aside.c_str(), backup.c_str()) != 0) {
            const int error = errno;
            dropAside();
            // The file is saved; only its previous version is not kept.
            WaitDialog(nullptr, 0, "E", ErrnoToCode(error), backup.c_str());
            return kStatusAlreadyReported;
        }
        ForgetTemporaryFile(asideSlot);
    }
    return kStatusOk;
}

int ProtectSavedFile(const CCTDoc& doc, const std::string& path)
{
    if (doc.protectionValue.empty())
        return kStatusOk;
    std::string plain;
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream whole;
        whole << in.rdbuf();
        plain = whole.str();
    }
    const std::string bytes = EncodeProtectedText(plain, DescrambleProtectionKey(doc.protectionValue));
    // The protected form replaces the plain file at once (no backup keeps the plain one).
    const std::string temporary = path + ".crp~";
    bool written = false;
    if (std::FILE* out = std::fopen(temporary.c_str(), "wb")) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        written = std::fclose(out) == 0 && written;
    }
    if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        // The plain text is not left under the protected circuit's name.
        std::remove(path.c_str());
        WaitDialog(nullptr, 0, "E", kStatusWriteFailedMinusOne, path.c_str());
        return kStatusAlreadyReported;
    }
    return kStatusOk;
}

int WriteCircuitFile(CCTDoc& doc, const std::string& path, CCirFile* given)
{
    return WriteCircuitFile(doc, path, kCircuitFileVersion, given);
}

int WriteCircuitFile(CCTDoc& doc, const std::string& path, uint32_t version, CCirFile* given)
{
    if (!doc.GetThread()) {
        WaitDialog(nullptr, 0, "E", kStatusOutOfMemory);
        return kStatusAlreadyReported;
    }
    std::unique_ptr<CCirFile> own;
    CCirFile* file = given;
    if (!file) {
        own = std::make_unique<CCirFile>();
        file = own.get();
    }
    bool replaced = false;
    const auto write = [&] {
        file->version = version;
        // Files before 10.01 keep a text's line breaks on its one line as the byte 254; before
        // 9.00 colours are palette numbers.
        file->oneLine = version < 0xA0001 ? 1 : 0;
        file->colorStyle = version < 0x90000 ? 0 : 1;
        CCircuitWriter writer(*file, doc);
        writer.WriteAll();
    };
    int status = SaveThroughTemporaryFile(path, *file, "wt+", write, &replaced);
    if (status == kStatusOk && replaced)
        status = ProtectSavedFile(doc, path);
    // Saved over its own path in the current version: the document is its file again (also when
    // no backup could be made); a file of an older version is a copy.
    if (replaced && path == doc.path && version == kCircuitFileVersion) {
        doc.changed = false;
        doc.fileTime = FileModTime(path.c_str());
    }
    return status;
}

namespace {

// The circuit file's sweep-type names: "Auto" 0, "Linear" 1, "Log" 2, "List" 3; other texts 0.
int SweepTypeCode(const std::string& name)
{
    static constexpr const char* kNames[] = {"Auto", "Linear", "Log", "List"};
    for (int code = 0; code < 4; ++code)
        if (strcasecmp(name.c_str(), kNames[code]) == 0)
            return code;
    return kSweepNone;
}

// The periodic-steady-state text a key holds (CG2DDoc::pssTexts: "PSS_Periods" 0, "PSS_Iterations" 1,
// "PSS_Error" 2); -1 for other keys.
int PssTextOfKey(const std::string& key)
{
    static constexpr const char* kKeys[] = {"PSS_Periods", "PSS_Iterations", "PSS_Error"};
    for (int text = 0; text < 3; ++text)
        if (strcasecmp(key.c_str(), kKeys[text]) == 0)
            return text;
    return -1;
}

// A value written as a quoted text loses its quotes.
std::string Unquoted(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// The old run-option word ("OPT", files below 9): the operating-point switches (bits 6 and 7) and
// the automatic scaling of ranges (bit 15); files below 8 also keep in it the run option (bit 8
// Save, bit 9 Retrieve) and the state variables (bit 10 Read, bit 11 Leave), each pair applied only
// when one of its bits is set, and for the AC document a sweep type in bits 12 and 13 (1 Linear,
// 2 Log, 3 List; 0 leaves it).
void ApplyOldOptionWord(CG2DDoc& analysis, int kind, unsigned long word, uint32_t version)
{
    analysis.operPointOption = (word >> 6) & 1;
    analysis.operPointOnlyOption = (word >> 7) & 1;
    analysis.autoScaleRanges = (word >> 15) & 1;
    if (version >= 0x80000)
        return;
    if (word & 0x300)
        analysis.runOption = (word & 0x100) ? 1 : 2;
    if (word & 0xC00)
        analysis.stateVariablesOption = analysis.stateVariablesMode = (word & 0x400) ? 1 : 2;
    const int sweep = static_cast<int>((word >> 12) & 3);
    if (kind == 1 && sweep != 0)
        analysis.acSweepMethod = sweep;
}

// The run-option keys every Limits section may hold ("Temperature Type", "RunOption", "SaveMode",
// "Accumulate Plots", "IgnoreExprErrors"); false for another key. A name a key does not know
// leaves its value, except that a temperature type other than Linear and Log is a list.
bool ApplyRunOptionKey(CG2DDoc& analysis, const std::string& key, const std::string& value)
{
    auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    auto is = [&value](const char* name) { return strcasecmp(value.c_str(), name) == 0; };
    if (named("Temperature Type")) {
        analysis.temperatureMethod = is("Linear") ? 0 : is("Log") ? 2 : 1;
    } else if (named("RunOption")) {
        // "Save V and I" is the save of the voltages and currents only.
        if (is("Normal") || is("Save") || is("Retrieve"))
            analysis.runOption = is("Normal") ? 0 : is("Save") ? 1 : 2;
        else if (is("Save V and I"))
            analysis.runOption = 1, analysis.saveContent = kSnapshotLevelVI;
    } else if (named("SaveMode")) {
        analysis.saveContent = is("SaveVandI") ? kSnapshotLevelVI : kSnapshotLevelAll;
    } else if (named("Accumulate Plots")) {
        analysis.accumulatePlots = is("True") ? 1 : 0;
    } else if (named("IgnoreExprErrors")) {
        analysis.ignoreExpressionErrors = is("True") ? 1 : 0;
    } else if (named("AnimateWait")) {
        analysis.animate.waitMode = AnimateWaitCode(value);
    } else if (named("AnimateWaitTime")) {
        analysis.animate.delay = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
    } else if (named("AnimatePressAfter")) {
        analysis.animate.waitAfter = value;
    } else {
        return false;
    }
    return true;
}

} // namespace

CKeptSection NewCarriedSection(const std::string& name)
{
    const CSectionRow* row = FindSectionRow(name);
    CKeptSection section;
    section.name = row ? row->name : name;
    section.slot = row ? row->slot : kSlotMain;
    return section;
}

const char* AnalysisKindName(int kind)
{
    static constexpr const char* kNames[] = {"Transient", "AC", "DC", "HmDistortion", "ImDistortion", "Stability"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "";
}

int AnalysisKindOfName(const CCTDoc& doc, const std::string& value)
{
    for (int k = 0; k < kLimitKindCount; ++k)
        if (doc.AnalysisDoc(k) && strcasecmp(value.c_str(), AnalysisKindName(k)) == 0)
            return k;
    // Older files name the harmonic distortion kind "Distortion".
    if (doc.AnalysisDoc(3) && strcasecmp(value.c_str(), "Distortion") == 0)
        return 3;
    return -1;
}

void ApplyPlotRowKey(CLimitRow& row, const std::string& key, const std::string& value)
{
    auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
    // A count read below 0 counts as none.
    auto count = [&value] { return std::max(0, std::atoi(value.c_str())); };
    if (ApplyCurveStyleKey(row.style, key, value))
        return;
    if (named("XExp")) {
        row.xExpression = value;
    } else if (named("YExp")) {
        row.yExpression = value;
        row.readYExpression = value;
    } else if (named("Alias")) {
        row.alias = value;
    } else if (named("XRng")) {
        row.xRange = value;
    } else if (named("YRng")) {
        row.yRange = value;
    } else if (named("Page")) {
        row.page = value;
    } else if (named("Num Out Order")) {
        row.numOutOrder = std::atoi(value.c_str());
    } else if (named("AliasID")) {
        row.aliasId = std::atoi(value.c_str());
    } else if (named("WSP NOP")) {
        row.savePoints = count();
    } else if (named("WSP Wav Order")) {
        row.saveOrder = count();
    } else if (named("Show Data Points")) {
        row.showDataPoints = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
    } else if (named("Show Data Points LabelY")) {
        row.showDataPointsLabelY = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
    } else if (named("Data Points")) {
        row.dataPoints = value;
    } else if (named("SmithScaleFactor")) {
        row.smithScaleFactor = Unquoted(value);
    } else if (named("Chart Type")) {
        static constexpr const char* kCharts[] = {"Rect", "Polar", "Smith"};
        for (int chart = 0; chart < 3; ++chart)
            if (strcasecmp(value.c_str(), kCharts[chart]) == 0)
                row.chartType = chart;
    } else if (named("Enable")) {
        // Plotted, hidden, or left out of the run.
        static constexpr const char* kStates[] = {"Enable", "Hide", "DontRun"};
        for (int state = 0; state < 3; ++state)
            if (strcasecmp(value.c_str(), kStates[state]) == 0)
                row.rowState = state;
    } else if (named("Plt")) {
        row.plotGroup = value.substr(0, 3);
    } else if (named("Options")) {
        std::stringstream words(value);
        std::string word;
        while (std::getline(words, word, ',')) {
            word = TrimmedCopy(word, " ");
            if (strcasecmp(word.c_str(), "OUTPUT") == 0)
                row.flags |= kRowPrintOnly;
            else if (strcasecmp(word.c_str(), "LINEARX") == 0)
                row.flags |= kRowDisplayA;
            else if (strcasecmp(word.c_str(), "LINEARY") == 0)
                row.flags |= kRowDisplayB;
        }
    }
}

namespace {

// The window keys of an analysis window section: the placements of its windows and the numeric
// output's font. A value that does not read is said with its line and leaves the default.
void ReadWindowPlaceKey(const CCTDoc& doc, const CKeptSection& section, size_t line, const std::string& key,
                        const std::string& value, CAnalysisWindowPlaces& places)
{
    WinPlacement* placement = strcasecmp(key.c_str(), "Window Placement") == 0            ? &places.window
                              : strcasecmp(key.c_str(), "Window Placement in Probe") == 0  ? &places.probe
                              : strcasecmp(key.c_str(), "Num Out Window Placement") == 0 ? &places.numericOutput
                                                                                          : nullptr;
    const bool font = strcasecmp(key.c_str(), "Num Out Font") == 0;
    if (!placement && !font)
        return;
    std::string reason;
    if (placement ? ReadPlacementText(value, placement, &reason) : ReadFontText(value, &places.numericOutputFont, &reason))
        return;
    ReportBadKeptValue(doc, section, line, key + ": " + reason);
}

} // namespace

void ReportBadKeptValue(const CCTDoc& doc, const CKeptSection& section, size_t line, const std::string& what)
{
    const int lineNumber = line < section.lineEnds.size() ? LineOfOffset(doc.path, section.lineEnds[line]) : 0;
    WaitDialog(nullptr, 0, "E", kMsgCircuitFileBadValue, doc.path.c_str(),
               section.header.empty() ? section.name.c_str() : section.header.c_str(), lineNumber, what.c_str());
}

void ApplyCarriedLimits(CCTDoc& doc)
{
    ApplyAObjectSections(doc);
    auto kindOf = [&doc](const std::string& value) { return AnalysisKindOfName(doc, value); };
    // A Stepping section: its "Analysis" key names the document (files below 6 have none: the
    // transient one), "Index" the quantity (1 to 50; any other number the first), whose flags it
    // clears; the keys after it describe that quantity, and "Simultaneous" the document's way of
    // stepping its quantities (together, not nested).
    auto applyStepping = [&](const CKeptSection& section) {
        CG2DDoc* analysis = doc.circuitFile.version < 0x60000 ? doc.AnalysisDoc(0) : nullptr;
        CStepParam* entry = nullptr;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Analysis") == 0) {
                const int kind = kindOf(value);
                analysis = kind >= 0 ? doc.AnalysisDoc(kind) : nullptr;
                entry = nullptr;
                continue;
            }
            if (!analysis)
                continue;
            if (strcasecmp(key.c_str(), "Index") == 0) {
                const int index = std::atoi(value.c_str());
                entry = &analysis->stepEntries[static_cast<size_t>(index >= 1 && index <= kStepEntryCount ? index - 1 : 0)];
                entry->flags = 0;
                continue;
            }
            if (entry)
                ApplySteppingKey(key, value, *entry, analysis->steppingSimultaneous);
        }
    };
    // A Monte Carlo Options section: its "Analysis" key names the document; the keys after it set
    // the document's Monte Carlo options. A document whose section names no distribution draws
    // Gauss values.
    auto applyMonteCarloOptions = [&](const CKeptSection& section) {
        CG2DDoc* analysis = nullptr;
        bool distribution = false;
        const auto finish = [&] {
            if (analysis && !distribution)
                analysis->optionBits = (analysis->optionBits & ~3u) | 1u;
        };
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            const auto named = [&key](const char* name) { return strcasecmp(key.c_str(), name) == 0; };
            const auto is = [&value](const char* text) { return strcasecmp(value.c_str(), text) == 0; };
            if (named("Analysis")) {
                finish();
                const int kind = kindOf(value);
                analysis = kind >= 0 && kind <= 5 ? doc.AnalysisDoc(kind) : nullptr;
                distribution = false;
                if (analysis) {
                    analysis->monteCarloAnalysis = kind;
                    analysis->optionBits &= ~(kOptionMonteCarlo | 3u);
                }
                continue;
            }
            if (!analysis)
                continue;
            if (named("Status")) {
                if (is("On"))
                    analysis->optionBits |= kOptionMonteCarlo;
            } else if (named("Zero Tolerance")) {
                analysis->monteCarloFromSecondCase = is("True");
            } else if (named("Eliminate Outliers")) {
                analysis->monteCarloEliminateOutliers = is("True");
            } else if (named("Distribution")) {
                const uint32_t code = is("Normal") ? 1u : is("Linear") ? 2u : is("Worst Case") ? 3u : 0u;
                analysis->optionBits = (analysis->optionBits & ~3u) | code;
                distribution = code != 0;
            } else if (named("Number of Runs")) {
                analysis->monteCarloRuns = value;
            } else if (named("Seed")) {
                analysis->monteCarloSeed = value;
            } else if (named("Performance")) {
                analysis->monteCarloReportWhen = value;
            }
        }
        finish();
    };
    int lastLimitsKind = -1;   // the kind the last Limits section named
    for (const CKeptSection& section : doc.circuitFile.keptSections) {
        if (strcasecmp(section.name.c_str(), "Monte Carlo Options") == 0) {
            applyMonteCarloOptions(section);
            continue;
        }
        const bool limits = strcasecmp(section.name.c_str(), "Limits") == 0;
        const bool waveform = strcasecmp(section.name.c_str(), "WaveForm") == 0;
        // The analysis window section of a kind: its analysis options.
        const int windowKind = kindOf(section.name == "HmDistortion" || section.name == "Distortion" ? "HmDistortion"
                                                                                                    : section.name);
        if (windowKind >= 0 && !limits && !waveform) {
            CG2DDoc* analysis = doc.AnalysisDoc(windowKind);
            for (const std::string& line : section.lines) {
                std::string key, value;
                if (!SplitKeyLine(line, &key, &value))
                    continue;
                if (strcasecmp(key.c_str(), "OperPoint") == 0)
                    analysis->operPointOption = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "OperPointOnly") == 0)
                    analysis->operPointOnlyOption = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "AutoScaleRanges") == 0)
                    analysis->autoScaleRanges = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "PrinterAutoTile") == 0)
                    analysis->printAutoTile = strcasecmp(value.c_str(), "Yes") == 0;
                else if (strcasecmp(key.c_str(), "PrinterBlackBorder") == 0)
                    analysis->printBlackBorder = strcasecmp(value.c_str(), "Yes") == 0;
                else if (strcasecmp(key.c_str(), "Print Individual Pages") == 0)
                    analysis->printIndividualPages = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "Title") == 0)
                    analysis->titleText = value;
                else if (strcasecmp(key.c_str(), "Same Y Scales") == 0)
                    analysis->sameYScales = strcasecmp(value.c_str(), "Yes") == 0 ? 1 : 0;
                else if (strcasecmp(key.c_str(), "Keep X Scales The Same") == 0)
                    analysis->keepXScalesSame = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
                else if (strcasecmp(key.c_str(), "AutoTitle") == 0)
                    analysis->autoTitle = strcasecmp(value.c_str(), "Yes") == 0 ? 1 : 0;
                else if (strcasecmp(key.c_str(), "FixedTimeStep") == 0 && windowKind == 0)
                    analysis->fixedTimeStepOption = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "Reduce_Save") == 0)
                    analysis->snapshots.reduceSave = std::max(std::atoi(value.c_str()), 1);
                else if (strcasecmp(key.c_str(), "DoPSS") == 0)
                    analysis->doPssOption = strcasecmp(value.c_str(), "True") == 0;
                else if (strcasecmp(key.c_str(), "PSS_ShowPlots") == 0)
                    analysis->pssShowPlots = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
                else if (const int text = PssTextOfKey(key); text >= 0)
                    analysis->pssTexts[text] = Unquoted(value);
                else if (ApplyWindowDisplayKey(*analysis, windowKind, key, value))
                    continue;
                else
                    ReadWindowPlaceKey(doc, section, static_cast<size_t>(&line - section.lines.data()), key, value,
                                       analysis->windowPlaces);
            }
            continue;
        }
        if (strcasecmp(section.name.c_str(), "Stepping") == 0) {
            applyStepping(section);
            continue;
        }
        if (!limits && !waveform)
            continue;
        CG2DDoc* analysis = nullptr;
        int kind = -1;
        CLimitRow* row = nullptr;
        for (const std::string& line : section.lines) {
            std::string key, value;
            if (!SplitKeyLine(line, &key, &value))
                continue;
            if (strcasecmp(key.c_str(), "Analysis") == 0) {
                kind = kindOf(value);
                // The dynamic modes keep their settings in Limits sections of their own.
                if (const int mode = AnalysisKindFromName(value.c_str());
                    limits && (mode == kDynamicAc || mode == kDynamicDc))
                    kind = mode;
                analysis = kind >= 0 ? doc.AnalysisDoc(kind) : nullptr;
                row = nullptr;
                if (analysis && limits)
                    lastLimitsKind = kind;
                if (analysis && waveform) {
                    analysis->plotRows.emplace_back();
                    row = &analysis->plotRows.back();
                }
                continue;
            }
            if (!analysis)
                continue;
            if (limits && (kind == kDynamicAc || kind == kDynamicDc)) {
                ApplyDynamicLimitKey(analysis->dynamic, key, value);
                continue;
            }
            if (limits) {
                if (const int field = FindLimitFieldByKey(kind, key); field >= 0)
                    analysis->limits.SetText(field, value);
                if (strcasecmp(key.c_str(), "OPT") == 0) {
                    ApplyOldOptionWord(*analysis, kind, std::strtoul(value.c_str(), nullptr, 10),
                                       doc.circuitFile.version);
                    continue;
                }
                if (ApplyRunOptionKey(*analysis, key, value))
                    continue;
                // The State Variables option; other texts leave it.
                if (strcasecmp(key.c_str(), "StateVar") == 0) {
                    static constexpr const char* kModes[] = {"Zero", "Read", "Leave", "Retrace"};
                    for (int mode = 0; mode < 4; ++mode)
                        if (strcasecmp(value.c_str(), kModes[mode]) == 0)
                            analysis->stateVariablesOption = analysis->stateVariablesMode = mode;
                    continue;
                }
                // Sweep methods: "Auto" 0, "Linear", "Log", "List"; "None" and other texts 0.
                const int method = SweepTypeCode(value);
                if ((kind == 1 || kind == 5) && strcasecmp(key.c_str(), "Sweep type") == 0)
                    analysis->acSweepMethod = method;
                else if (kind == 2 && strcasecmp(key.c_str(), "Sweep1 type") == 0)
                    analysis->dcSweepMethod[0] = method;
                else if (kind == 2 && strcasecmp(key.c_str(), "Sweep2 type") == 0)
                    analysis->dcSweepMethod[1] = method;
                continue;
            }
            if (row)
                ApplyPlotRowKey(*row, key, value);
        }
    }
    FixUpOlderAnalysisDocs(doc, lastLimitsKind);
    ApplyAnalysisPages(doc);
    ApplyWatchSections(doc);
}
