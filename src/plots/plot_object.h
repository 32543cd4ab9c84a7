// The graphic objects of an analysis window (lines, shapes, braces, pictures, polygons, texts, tags,
// region-enable boxes, title blocks) as window-free records: their kinds and names, fields, styles
// and defaults, and the operations on the object list of an analysis document. Placement in pixels
// and hit-testing are in plot_object_geometry.cpp, the circuit file's "AObject" section in
// plot_object_file.cpp.
//
// An object bound to a plot (plotIndex >= 0) keeps data values of that plot's scales and moves with
// zooming; an absolute object (plotIndex -1) keeps positions in 1/10000 of the view's drawing width
// and height.
#pragma once
#include "platform/draw_styles.h"
#include "support/picture_data.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

class CPlot;

// Kind numbers (16 is not used).
enum EPlotObjectKind : int {
    kObjNone = 0,
    kObjLine = 1,
    kObjEllipse = 2,
    kObjRectangle = 3,
    kObjDiamond = 4,
    kObjArc = 5,
    kObjPie = 6,
    kObjVerticalTag = 7,
    kObjPointTag = 8,
    kObjHorizontalTag = 9,
    kObjPicture = 10,
    kObjPolygon = 11,
    kObjText = 12,
    kObjLeftBrace = 13,
    kObjRightBrace = 14,
    kObjBothBraces = 15,
    kObjPerformanceTag = 17,
    kObjRegionEnable = 18,
    kObjTitleBlock = 19,
};

// Origin codes (who made the object).
enum EPlotObjectOrigin : int {
    kOriginUser = 0,
    kOriginOpenGM = 1,
    kOriginOpenPM = 2,
    kOriginNyquistGM = 3,
    kOriginNyquistPM = 4,
    kOriginDistLabelWaveform = 5,
    kOriginGenerated = 6,   // made by the document (status texts); never stored
    kOriginCurveFit = 7,
};

// State word bits.
constexpr uint16_t kObjSelected = 0x0001;
constexpr uint16_t kObjHiddenNoPlot = 0x0002;   // its plot no longer exists
constexpr uint16_t kObjMarksPoint = 0x1000;     // a Text marks its data point with a bubble
constexpr uint16_t kObjMarkLeft = 0x2000;       // ... and stands to the left of it

// Flags word bits.
constexpr uint32_t kObjEndArrowF = 0x1;
constexpr uint32_t kObjEndArrow = 0x2;
constexpr uint32_t kObjRounded = 0x2;   // Rectangle and Region Enable
constexpr uint32_t kObjEndDot = 0x4;
constexpr uint32_t kObjEndDiamond = 0x8;
constexpr uint32_t kObjLocked = 0x10;
constexpr uint32_t kObjShowBranch = 0x20;
constexpr uint32_t kObjBeginArrowF = 0x1000;
constexpr uint32_t kObjBeginArrow = 0x2000;
constexpr uint32_t kObjBeginDot = 0x4000;
constexpr uint32_t kObjBeginDiamond = 0x8000;

// Horizontal and vertical text anchors.
constexpr uint8_t kAnchorRight = 1;
constexpr uint8_t kAnchorLeft = 2;
constexpr uint8_t kAnchorCenter = 4;
constexpr uint8_t kAnchorTop = 1;
constexpr uint8_t kAnchorBottom = 2;

// End codes of a polygon coordinate: the value itself, or beyond the pane on the axis's low or
// high side.
constexpr int32_t kVertexValue = 0;
constexpr int32_t kVertexMin = 1;
constexpr int32_t kVertexMax = 2;

constexpr uint32_t kObjDefaultBorder = 0x800000;   // the border a shape gets when it would show nothing

// The style an object draws with (the copied part: every field but the state word).
struct CObjectStyle {
    uint32_t border = kColorNone;
    uint32_t fill = kColorNone;
    uint8_t width = 1;
    uint8_t pattern = 0;
    uint16_t state = 0;
    uint8_t fillPattern = kHatchNone;
    uint8_t flagByte = 0;
    bool operator==(const CObjectStyle&) const = default;
};

// Width 1, solid, state 0, both colours "NONE", fill pattern 10, flag byte 0.
void InitStyle(CObjectStyle& style);
// Width, both patterns, both colours and the flag byte; the state word stays.
void CopyStyle(CObjectStyle& style, const CObjectStyle& from);
// The style of a new object of the kind, made from the "Default Object" template.
void SetStyleForKind(CObjectStyle& style, int kind, const CObjectStyle& templateStyle);
// The kinds whose fill colour is meaningful: 2, 3, 4, 6, 10, 11, 12, 18.
bool IsFilledKind(int kind);

// One polygon vertex.
struct CObjectPoint {
    double x = 0.0;
    double y = 0.0;
    int32_t xEnd = kVertexValue;
    int32_t yEnd = kVertexValue;
    bool operator==(const CObjectPoint&) const = default;
};

// The display name of a kind ("Line" ... "Title Block"); "" for a kind outside the table.
const char* ObjectKindDisplayName(int kind);
// The option word (end styles, round corners, lock, show branch) a new object of a kind starts
// with: the word the graphic object dialog (or, for kind 17, the Performance Tag dialog) last
// confirmed for the kind, 0 at program start. Kind -1
// resets the tag kinds (7, 8, 9, 17) to 1 (a closed arrow) and answers 0; kinds outside 0..19
// answer 0.
uint16_t object_kind_default_option(int kind);
// Remembers the word of a kind (kinds outside 0..19: nothing) for the rest of the program's run.
void set_object_kind_default_option(int kind, uint16_t option);
// The file name of a kind ("Line", "MeasureV", "Poly" ...); null for a kind outside the table.
const char* ObjectKindFileName(int kind);
// The kind a file name names (any case); 0 for a name not in the table.
int ParseObjectKindName(const std::string& name);
// The origin's file name ("OPEN_GM" ... "CURVE_FIT"); null for 0, 6 and unknown codes.
const char* CreatedByName(int origin);
// The origin a file name names (any case); 0 for an unknown name.
int ParseCreatedByName(const std::string& name);

class CPlotObject {
public:
    CPlotObject();   // a stand-alone working copy: no delimiters, no page name

    // The list's defaults (CANDoc::NewGraphicObject): record class 3, width 1, both colours
    // "NONE", fill pattern 10, anchors left and top, branch -1, delimiters "[]", page "Main",
    // curve-fit texts "0", "0.2" and order 2.
    void SetDefaults();
    // Every field of the other object (undo records and the paste buffer hold such copies).
    void CopyFrom(const CPlotObject& other) { *this = other; }
    // The base kind for a Performance Tag, the kind itself otherwise.
    int EffectiveKind() const { return kind == kObjPerformanceTag ? baseKind : kind; }
    bool IsTag() const
    {
        const int effective = EffectiveKind();
        return effective == kObjVerticalTag || effective == kObjPointTag || effective == kObjHorizontalTag ||
               kind == kObjPerformanceTag;
    }
    bool Selected() const { return (style.state & kObjSelected) != 0; }
    // A margin text of a stability analysis (origins 1 to 4), which the analysis places and restyles.
    bool IsStabilityText() const
    {
        return kind == kObjText && origin >= kOriginOpenGM && origin <= kOriginNyquistPM;
    }
    // Stores the angle (degrees) and the sine and cosine of (360 - angle) degrees.
    void SetAngle(int degrees);
    // Makes room for n points (GrowSize(n) when the capacity is below n); afterwards the point
    // count is at least n. 0, or 15002 with the points unchanged.
    int ReservePoints(int n);
    // Divides the y of every point whose Y end code is 0; a negative divisor swaps "MIN" and "MAX".
    void ScalePointsY(double divisor);
    // The text as drawn: the display text of formulas, else the RTF text, else the text; a rich
    // text that cannot be read gives the text.
    const std::string& DrawnText() const;

    int32_t recordClass = 3;
    // Text item.
    std::string text;
    std::string rtfText;
    std::string displayText;
    double sine = 0.0;
    double cosine = 1.0;
    int32_t angle = 0;
    uint8_t anchorH = kAnchorLeft;
    uint8_t anchorV = kAnchorTop;
    uint16_t formula = 0;
    std::string delimiters;   // the two formula delimiter characters
    // Style and state.
    CObjectStyle style;
    int32_t pageIndex = -1;
    std::string pageName;
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
    double middle = 0.0;          // a tag's dimension line: an X (Vertical Tag) or Y (Horizontal Tag)
    int32_t branch = -1;
    int32_t plotIndex = -1;
    int32_t plotId = 0;
    int32_t plotIndex2 = -1;
    int32_t plotId2 = 0;
    FontSpec font;
    std::string xFormat;   // the number formats of the values a tag shows, as the file writes them
    std::string yFormat;
    uint32_t flags = 0;
    int32_t origin = kOriginUser;
    int32_t kind = kObjNone;
    int32_t baseKind = kObjNone;
    bool drawFirst = false;
    int16_t formulaError = 0;
    // Polygon points: pointCount of them are in use, capacity is the room reserved.
    int32_t pointCount = 0;
    std::vector<CObjectPoint> points;
    // Curve-fit settings (origin 7); an empty text is not set.
    std::string fitXMin;
    std::string fitXMax;
    std::string fitMinCoeffRatio;
    std::string fitMinErrorImprove;
    int32_t fitOrder = 0;   // -1 "Auto"
    bool showLineEquation = false;
    bool showRMSError = false;
    bool autoPlaceText = false;
    bool keepAspectRatio = false;
    bool reevaluate = false;
    // Picture: the name of the file it was taken from ("OrgName"); whether its bytes are kept in the
    // circuit file ("Embed") or the file is read when the circuit opens; the image (the embedded
    // bytes, or the linked file's; null when the file was not found), shared with the object's
    // copies.
    std::string pictureFile;
    bool pictureEmbedded = false;
    CImageRef picture;
    // The keys of its file section that this program does not interpret (picture data among them),
    // as the file gives them, written back after the interpreted keys.
    std::vector<std::string> keptLines;

    // Where the object came from in the circuit file: the ordinal of its "AObject" section among the
    // file's "AObject" sections (-1: made since), the lines as read and the lines this program would
    // have written for it then. A save writes the file's lines again while the object writes the
    // same lines as it did when read, so that a file read and saved gives the same bytes.
    int32_t fileSection = -1;
    std::vector<std::string> fileLines;
    std::vector<std::string> fileWritten;
};


// The look of new Performance Tags an analysis document keeps: the font, colours, weight and
// pattern of the last tag its Performance Tag dialog confirmed (unset until then).
struct CPerformanceTagLook {
    bool set = false;
    CObjectStyle style;
    FontSpec font;
};

// The object list of an analysis document, in drawing order (the head is drawn first).
using CPlotObjectList = std::list<CPlotObject>;
