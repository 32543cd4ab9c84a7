// The sectioned key=value text format of the program's structured files (circuit files, settings,
// libraries, tool settings). A file is a list of sections: a header line "[Name]" followed by key
// lines "Key=Value". Owners describe a section by a table of CFieldDesc rows (key, bound variable,
// type code); CSectionFile::Exchange writes the table in write mode and assigns the key lines of the
// current section to it in read mode, so one routine per section serves both directions.
//
// On disk every line ends in CR LF (readers also accept LF). Keys are compared without regard to
// case; blanks around keys and values are ignored; unknown sections and keys are skipped, missing
// ones leave their variables unchanged. Multi-line values are one key line per text line, or, under
// the one-line option of older files, one line in which byte 254 stands for each line break.
#pragma once
#include "support/text_file.h"

#include <cstdint>
#include <string>

class CSectionFile;
class CNameArray;
struct DrawStyle;
struct FontSpec;
struct PlotLineStyle;
struct WinPlacement;
struct WinRect;

// Type codes of a CFieldDesc row: the bound variable's type and its text form.
constexpr uint32_t FD_COLOR = 1;            // uint32_t colour
constexpr uint32_t FD_COLOR_OR_FILL = 2;    // uint32_t colour or fill-pattern index | kFillPatternFlag
constexpr uint32_t FD_ONOFF = 3;            // int: "On" / "Off"
constexpr uint32_t FD_PLACEMENT = 4;        // WinPlacement
constexpr uint32_t FD_YESNO = 5;            // int: "Yes" / "No"
constexpr uint32_t FD_NUMFORMAT = 6;        // CNumFormat
constexpr uint32_t FD_DOUBLE = 7;           // double, 17 significant digits
constexpr uint32_t FD_INT = 8;              // int
constexpr uint32_t FD_UINT = 9;             // unsigned
constexpr uint32_t FD_COMMENT = 10;         // no variable: the line ";" + key
constexpr uint32_t FD_FONT = 11;            // FontSpec
constexpr uint32_t FD_LINESPEC = 12;        // PlotLineStyle
constexpr uint32_t FD_STR = 13;             // owned string (char*)
constexpr uint32_t FD_CSTRING = 14;         // std::string
constexpr uint32_t FD_BOOL = 15;            // int: "True" / "False"
constexpr uint32_t FD_BOOL8 = 16;           // uint8_t: "True" / "False"
constexpr uint32_t FD_SLOPE_UNITS = 17;     // int 0..2
constexpr uint32_t FD_BYTE_1_20 = 18;       // uint8_t, read clamped to 1..20
constexpr uint32_t FD_PEN_STYLE = 19;       // uint8_t pen style; solid writes nothing
constexpr uint32_t FD_RECT = 20;            // WinRect
constexpr uint32_t FD_BYTE = 21;            // uint8_t
constexpr uint32_t FD_ONOFF_VALUES = 22;    // OnOffValuesRef
constexpr uint32_t FD_QUOTED = 23;          // std::string in double quotes
constexpr uint32_t FD_MULTILINE = 24;       // std::string, lines separated by CR LF
constexpr uint32_t FD_NAME_LIST = 25;       // CNameArray
constexpr uint32_t FD_JUSTIFY_ID = 26;      // int 1545..1547
constexpr uint32_t FD_FORMAT_ID = 27;       // int 1543..1544
constexpr uint32_t FD_FILLSPEC = 28;        // DrawStyle
constexpr uint32_t FD_SPICE_TYPE = 29;      // int dialect 19601..19607
constexpr uint32_t FD_POINT_STYLE = 30;     // int 0..3
constexpr uint32_t FD_CURVE_STYLE = 31;     // int 0..3 or -1
constexpr uint32_t FD_QUOTED_STR = 32;      // owned string in double quotes
constexpr uint32_t FD_OUTPUT_FLAGS = 33;    // uint16_t flag word
constexpr uint32_t FD_AXES_KIND = 34;       // int 0..2
constexpr uint32_t FD_COUNT_OR_ALL = 35;    // int, kCountAll = "All"
constexpr uint32_t FD_AUTO_TEXT = 36;       // owned string
constexpr uint32_t FD_TABLE_LAYOUT = 37;    // int 1..3
constexpr uint32_t FD_VIEW_MODE = 38;       // int file-dialog view command id
constexpr uint32_t FD_DOCK_SIDE = 39;       // int 1880..1884
constexpr uint32_t FD_INT_PAIR = 40;        // int[2]
constexpr uint32_t FD_CALLBACK = 41;        // anything: the row's routine reads and writes it
constexpr uint32_t FD_RUN_STATE = 42;       // int 0..2
constexpr uint32_t FD_SWEEP_METHOD = 43;    // int flag word
constexpr uint32_t FD_TRANSFORM_ID = 44;    // int 1654..1655
constexpr uint32_t FD_XY = 45;              // int[2]
constexpr uint32_t FD_BORDER = 46;          // int 0..2
constexpr uint32_t FD_COMMAND = 47;         // int command id, by name
constexpr uint32_t FD_ALIGN = 48;           // uint8_t horizontal alignment
constexpr uint32_t FD_VALIGN = 49;          // uint8_t vertical alignment
constexpr uint32_t FD_ANGLE = 50;           // int degrees

constexpr int kCountAll = -66;
constexpr unsigned char kOneLineBreak = 254;  // a line break inside a one-line value

// The one-line form of a multi-line value: each line break (CR LF, CR or LF) becomes one byte 254.
std::string OneLineText(const char* value);
// A point coordinate in grid units of 8 pixels, rounded as CSectionFile::WritePointUnits does.
int RoundToGridUnits(int pixels);

// A type-41 routine: called as routine(file, value text, field) when reading and
// routine(file, key, field) when writing; it tells the direction by file->mode.
using FieldRoutine = int (*)(CSectionFile* file, const char* text, void* field);

// One row of a field-descriptor table. Build tables afresh for each call, in write order.
struct CFieldDesc {
    const char* key = nullptr;       // the key; for FD_COMMENT the comment text
    void* field = nullptr;           // the bound variable
    FieldRoutine routine = nullptr;  // FD_CALLBACK only
    uint32_t type = 0;
    uint8_t firstLetter = 0;         // upper-cased first character of the key, filled on first use
    uint8_t firstLine = 1;           // FD_MULTILINE: the next line read starts the text anew

    CFieldDesc() = default;
    CFieldDesc(const char* rowKey, uint32_t rowType, void* rowField = nullptr, FieldRoutine rowRoutine = nullptr)
        : key(rowKey), field(rowField), routine(rowRoutine), type(rowType)
    {
    }
};

class CSectionFile : public CTextFile {
public:
    CSectionFile() = default;
    ~CSectionFile() override;

    // ---- tables ----
    // Write mode: the section header (unless section is null) and one line per row; returns 0
    // (write failures wait in the status). Read mode: assigns the key lines of the current section
    // and stops at the next header, which stays current; returns the status.
    int Exchange(const char* sectionName, CFieldDesc* table, int count);
    void WriteFields(CFieldDesc* table, int count);
    // 1 when a row has the key (also when its type assigns nothing), 0 when none has.
    int ReadField(CFieldDesc* table, int count, const char* key, const char* value);

    // ---- reading lines ----
    // The next non-empty line into the current line, trailing blanks removed (a lone carriage
    // return reads as a blank; the text ends at a zero byte); 0 or 15002.
    int ReadLine();
    // Reads a line as ReadLine and sets the header text; 1 for a key line.
    int IsKeyLine();
    // Reads past the key lines of the current section (read mode); returns the status.
    int SkipSection();
    // Splits the current line in place: upper-cased key before '=', value after it, blanks trimmed.
    void SplitLine(char** key, char** value);
    // Read through the caller's buffer (comment lines skipped, blanks trimmed); 1 for a key line.
    int NextLine(char* buffer, int size);
    int ReadDataLine(char* buffer, int size, int* result);

    // ---- writing ----
    void WriteSection(const char* name);
    int WriteKey(const char* key, const char* value, int multiLine);
    int WriteQuoted(const char* key, const char* value, int multiLine);
    int WriteKeyStr(const char* key, const std::string& value) { return WriteKey(key, value.c_str(), 0); }
    int WriteInt(const char* key, int value);
    int WriteUInt(const char* key, unsigned value);
    int WriteDouble(const char* key, const double* value);
    int WriteBool(const char* key, int value);
    int WriteYesNo(const char* key, int value);
    int WriteOnOff(const char* key, int value);
    int WriteIndexed(const char* name, int index, const char* text);
    int WriteIndexedBool(const char* name, int index, int value);
    int WriteIndexedInt(const char* name, int index, int value);
    int WritePoint(const char* key, const int point[2]);

    // Composite values (value_text.cpp).
    void ColorText(char* buffer, int size, uint32_t color) const;
    int WriteColor(const char* key, uint32_t color);
    int WriteColorOrFill(const char* key, uint32_t value);
    int WriteFont(const char* key, const FontSpec* font);
    // The keys "Height", "FStyle", "Color" and "Font" for what differs from the reference (all of
    // them without one); nothing when the two are equal.
    int WriteFontDiff(const FontSpec* font, const FontSpec* reference);
    int WriteLineSpec(const char* key, const PlotLineStyle* style);
    int WriteFillSpec(const char* key, const DrawStyle* style);
    int WritePenStyle(const char* key, int style);
    int WriteCurveStyle(const char* key, int style);
    int WritePointStyle(const char* key, int style);
    int WritePlacement(const char* key, const WinPlacement* placement);
    int WriteRect(const char* key, const WinRect* rect);
    int WriteIntPair(const char* key, const int pair[2]);
    int WriteOnOffValues(const char* key, int flag, const double values[4]);
    int WriteNameList(const char* key, const CNameArray* names);
    int WriteAlign(const char* key, uint8_t align);
    int WriteVAlign(const char* key, uint8_t align);
    int WriteAxesKind(const char* key, int kind);
    int WriteGridStyle(const char* key, int id);
    // The key "Analysis" with the kind's settings name for the file's version.
    int WriteAnalysis(int kind);
    // A point in pixels under pixelKey, or under gridKey in grid units of 8 pixels (rounded: a
    // remainder of 4 or more, which has the coordinate's sign, adds 1).
    int WritePointUnits(const char* gridKey, const char* pixelKey, const int point[2], int pixels);

    // File header (file_header.cpp): "FileType", "Version" and "Program" key lines.
    int WriteVersion(const char* key, uint32_t formatVersion);
    int WriteHeader(const char* kind, uint32_t formatVersion);
    int ReadHeader(const char* kind, uint32_t* formatVersion);

    // ---- fields ----
    char* curLine = nullptr;       // the last line read by ReadLine (owned)
    int curCapacity = 0;
    uint32_t version = 0;          // format version of the file, major << 16 | minor
    char header[100] = {};         // the current line when it is a section header, else empty
    int oneLine = 0;               // multi-line values on one line with byte 254 for line breaks
    int colorStyle = 1;            // 1 colours as "#RRGGBB", 0 as palette numbers

private:
    void SetHeaderText(const char* line);
    bool Grow(int needed);
    void AssignField(CFieldDesc& row, const char* value);
    void WriteField(CFieldDesc& row);
    int WriteLines(const char* key, const char* value, bool quoted);
};
