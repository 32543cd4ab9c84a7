/*
 * Builds and resets the one set of preference records that holds default fonts, colours, plot
 * scales and number formats. PreferenceRecords creates the set on first use with names and the
 * default object filled in, and SetDefaultPreferences gives the rest its factory values by calling
 * the group resets. A group reset can also run alone to restore just its part. Screen colours live
 * in named items found by text through FindNamedItem, while plot windows have a record for each of
 * analysis, performance and fourier. Order matters in SetDefaultPreferences, because broad resets
 * come first and narrower ones overwrite parts of them.
 */
#include "plots/plot_default_records.h"

#include <strings.h>

#include <initializer_list>

// Colours are in the program's form: red in the low byte (0x0000ff red, 0xff0000 blue).

const char* const kPlotDisplayFlagKeys[kPlotDisplayFlagCount] = {
    "G2D DataPoints",     "G2D Tokens",         "G2D Ruler",          "G2D PlusMark",
    "G2D XAxisGrids",     "G2D YAxisGrids",     "G2D MinorLogGrids",  "G2D MinorLog25",
    "G2D LabelMinor",     "G2D BaseLine",       "G2D MarginLine",     "G2D MarginArrow",
    "G2D MarginText",     "G2D NyquistText",    "G2D HorizontalCursor", "G2D Tracker Cursor",
    "G2D Tracker Intercept", "G2D Tracker Cursor BranchInfo", "G2D Tracker Mouse", "G2D AlignZ",
    "G2D Align Cursors"};

const char* const kPatchColorNames[6] = {"Clear", "Spectrum", "Gray", "Blue", "Red", "Green"};

namespace {

// The other text heights are worked out from this one in integer arithmetic, so a change here also
// moves the pin, attribute and node text.
constexpr int kDefaultFontHeight = 10;

// Position i names records.named[i], so the order here is the order of the stored items. Entry 16
// has no name: it keeps its place in the array, but FindNamedItem passes over it and no reset by
// name can reach it.
const char* const kNamedItemNames[kNamedItemCount] = {
    "Status Bar Text", "Circuit Background", "Select", "Block Select", "Select Box", "CIR Node Highlight",
    "Component", "Wire", "Bus", "Node Number", "Pin", "Node Voltage", "Dynamic AC Voltage", "Grid Text",
    "Digital Path", "Attribute Text", nullptr, "Title Block Border", "Text Banner Text",
    "Text Banner Background", "CIR Current", "CIR Power", "Digital 0", "Digital R", "Digital F", "Digital 1",
    "Digital X", "Digital Z", "CIR Disabled", "CIR Text Search", "CIR Grid", "CIR Graph Paper", "Anchor",
    "Pin Markers", "Circuit Text Area", "Circuit Text Area Background", "Circuit Text Area Comment",
    "CIR KeyWord", "CIR Error", "CIR Text Area Disabled", "CIR Text Area Search", "MC Window Background",
    "MC Font", "MCL Select", "MCL Anchor", "MCL Select Box", "MC Grid", "MC Graph Background", "MC Bar Front",
    "MC Bar Top/Side", "3D Window Background", "3D Font", "G3D Select", "G3D Anchor", "G3D Select Box",
    "3D Grid", "3D X Axis Plain Color", "3D Y Axis Plain Color", "3D Z Axis Plain Color", "3D Wire Grid Color",
    "G3D Color 1", "G3D Color 2", "Text Background", "Text Text", "Text Comment", "Text KeyWord", "Text Error",
    "Text Disabled", "Text Search", "Text Encrypt", "MDL Window Background", "MDL Curve", "MDL Data Points",
    "MDL Grid", "MDL Graph Background", "MDL Scale"};

// Arial at the default height in the given colour, black when none is given. The fields not set
// here keep the initial values of FontSpec.
FontSpec DefaultFont(uint32_t color = 0)
{
    FontSpec font;
    font.color = color;
    font.height = kDefaultFontHeight;
    font.faceIndex = static_cast<uint16_t>(GetFaceIndex("Arial"));
    return font;
}

struct NamedColor {
    const char* name;
    uint32_t color;
};

// Changes only the colour of each item and keeps its face, height and style. A name that matches
// no item is skipped without a sign, so a misspelt entry in a reset table simply has no effect.
void SetColors(std::initializer_list<NamedColor> colors)
{
    for (const NamedColor& entry : colors)
        if (CNamedItem* item = FindNamedItem(entry.name))
            item->font.color = entry.color;
}

// Sets face and height and clears the style bits, but leaves the colour alone, so it can run
// before or after SetColors.
void SetFace(const char* name, const char* face, int height)
{
    if (CNamedItem* item = FindNamedItem(name)) {
        item->font.faceIndex = static_cast<uint16_t>(GetFaceIndex(face));
        item->font.height = static_cast<int16_t>(height);
        item->font.styleBits = 0;
    }
}

void SetHeight(const char* name, int height)
{
    if (CNamedItem* item = FindNamedItem(name))
        item->font.height = static_cast<int16_t>(height);
}

} // namespace

// Brings options into range in place. A flag that is neither 0 nor 1 becomes 0, so a stored 7
// turns the option off rather than on. Grid counts have a lower limit of 2 and no upper one.
void PlotOptions::Validate()
{
    // The list holds addresses so that the loop corrects the members themselves and not copies of
    // them.
    for (int* flag : {&sameYScales, &enableXScaling, &enableYScaling, &keepXScalesSame, &staticGrids, &saveRangeEdits})
        if (*flag != 0 && *flag != 1)
            *flag = 0;
    if (gridsX < 2)
        gridsX = 2;
    if (gridsY < 2)
        gridsY = 2;
}

// Assigns all members, then passes the text of the three number formats through Set again, the
// same way the resets give a format its value.
void PlotFormatSet::Copy(const PlotFormatSet& other)
{
    *this = other;
    tagX.Set(other.tagX.text);
    tagY.Set(other.tagY.text);
    formula.Set(other.formula.text);
}

namespace plot_default_records {

// Runs inside the initialiser of PreferenceRecords, so it must not call PreferenceRecords:
// entering the initialisation of a local static again is undefined behaviour. The font colour is
// assigned after SetDefault so that dark blue holds whatever SetDefault puts there.
CDefaultObject BuiltInDefaultObject()
{
    CDefaultObject object;
    object.style.color = 0x800000;
    object.font.SetDefault();
    object.font.color = 0x800000;
    return object;
}

} // namespace plot_default_records

// The set is built at the first call, and every caller gets a reference to the same object, so a
// write through it changes the preferences for all. Only the item names and the default object are
// filled in here; the other values wait for SetDefaultPreferences.
CPreferenceRecords& PreferenceRecords()
{
    static CPreferenceRecords records = [] {
        CPreferenceRecords built;
        for (int i = 0; i < kNamedItemCount; ++i)
            built.named[static_cast<size_t>(i)].name = kNamedItemNames[i];
        built.defaultObject = plot_default_records::BuiltInDefaultObject();
        return built;
    }();
    return records;
}

// Compares whole names without regard to case: "wire" finds "Wire", but "Select" does not find
// "Block Select". The result points into the shared records, so writing through it changes the
// preference itself. Null for a null or unknown name.
CNamedItem* FindNamedItem(const char* name)
{
    if (!name)
        return nullptr;
    for (CNamedItem& item : PreferenceRecords().named)
        if (item.name && strcasecmp(item.name, name) == 0)
            return &item;
    return nullptr;
}

// An empty string, never null, for a mode outside 0 .. 3.
const char* CalcModeName(int mode)
{
    static const char* const names[] = {"Last", "RMS", "Average", "Peak"};
    return mode >= 0 && mode < 4 ? names[mode] : "";
}

// Chooses the range variables by kind of analysis: frequency for 1 and 5, DC sweep for 2, time for
// 0, 3 and 4. Any other kind leaves the record's range as it was.
void SetNumOutRange(NumOutDefaults& record, int analysisKind)
{
    switch (analysisKind) {
    case 1:
    case 5:
        record.rangeStart = "FMIN";
        record.rangeEnd = "FMAX";
        break;
    case 2:
        record.rangeStart = "DCMIN";
        record.rangeEnd = "DCMAX";
        break;
    case 0:
    case 3:
    case 4:
        record.rangeStart = "TSTART";
        record.rangeEnd = "TMAX";
        break;
    default:
        break;
    }
}

// Touches only the options and the scale and value formats of both axes; the numOut formats in the
// same axes member belong to the numeric output resets.
void ResetPlotScales(CPlotDefaultRecord& record)
{
    record.options.keepXScalesSame = 1;
    record.options.staticGrids = 0;
    record.options.sameYScales = 1;
    record.options.saveRangeEdits = 0;
    record.options.enableXScaling = 1;
    record.options.enableYScaling = 1;
    record.options.gridsX = 5;
    record.options.gridsY = 5;
    for (int axis = 0; axis < 2; ++axis) {
        record.axes.scale[axis].Set("2");
        record.axes.value[axis].Set("3");
        record.axes.scaleFactor[axis] = "None";
        record.axes.scaleUnit[axis] = "Auto";
    }
}

// Resets everything except the range, which depends on the analysis kind and is set by
// SetNumOutRange.
void ResetNumOutDefaults(NumOutDefaults& record)
{
    // These must be copies, since the assignment below overwrites the strings they come from.
    const std::string start = record.rangeStart;
    const std::string end = record.rangeEnd;
    record = NumOutDefaults{};
    record.rangeStart = start;
    record.rangeEnd = end;
}

// Resets colours, line styles and fonts of one plot record. The display flags and options are not
// touched.
void ResetPlotColors(CPlotDefaultRecord& record)
{
    PlotFormatSet& formats = record.formats;
    formats.grid = 0x808080;
    formats.gridWeight = 1;
    formats.gridPattern = 7;
    formats.graphBackground = DefaultFont(0xffffff);
    formats.trackerFore = DefaultFont(0x000000);
    formats.trackerBack = 0x00ffff;
    formats.baseLine = 0xff0000;
    formats.baseLineWeight = 1;
    formats.baseLinePattern = 0;
    formats.extra = 0xffffff;
    formats.tagX.Set("3");
    formats.tagY.Set("3");
    formats.formula.Set("2");
    formats.curveFit = 0x0000ff;
    formats.curveFitWeight = 2;
    formats.curveFitPattern = 1;
    record.windowBackground = DefaultFont(0xffffff);
    record.select = DefaultFont(0x0000ff);
    record.unnamedFont = DefaultFont(0x000000);
    record.text = DefaultFont(0xff0000);
    // Has to follow the assignment of the whole font, which would put the height back to 10.
    record.text.height = 14;
    record.selectBox = DefaultFont(0x800000);
    const uint32_t colors[5] = {0xff0000, 0x0000ff, 0x008000, 0xff00ff, 0x000000};
    for (size_t i = 0; i < record.curves.size(); ++i) {
        PlotLineStyle& style = record.curves[i];
        style = PlotLineStyle{};
        // The five colours repeat along the curves: 0 is blue, 1 red, 2 dark green, 3 magenta, 4
        // black, and curve 5 is blue again.
        style.lineColor = style.textColor = colors[i % 5];
        style.curveStyle = -1;
    }
}

void ResetAnalysisPlotColors()
{
    CPreferenceRecords& records = PreferenceRecords();
    ResetPlotColors(records.analysis);
    // These flags are switched on here and the others keep their state, so clearing the flags
    // after this call would lose them.
    for (int flag : {kFlagMarginLine, kFlagMarginArrow, kFlagMarginText, kFlagNyquistText})
        records.analysis.displayFlags[static_cast<size_t>(flag)] = 1;
    PlotExtras& extras = records.analysisExtras;
    extras.cursorPrimary = 0xc0c0c0;
    extras.cursorSecondary = 0x0000ff;
    extras.dataPointLabels = DefaultFont(0x000000);
    extras.dataPointLabelsBack = 0x00ffff;
    extras.marginLine = 0xff0000;
    extras.marginLineWeight = 2;
    extras.marginLinePattern = 7;
    extras.marginArrow = 0x0000ff;
    extras.marginArrowWeight = 2;
    extras.marginArrowPattern = 0;
    extras.marginText = DefaultFont(0x008000);
    extras.marginText.height = 26;
    extras.marginTextBack = 0xffffff;
}

void ResetCircuitColors()
{
    SetColors({{"Circuit Background", 0xffffff}, {"Select", 0x0000ff}, {"Anchor", 0x000000}, {"CIR Disabled", 0xc0c0c0},
               {"Block Select", 0x98f951}, {"CIR Node Highlight", 0xffff00}, {"Select Box", 0x800000},
               {"Component", 0xff0000}, {"Wire", 0x008000}, {"Bus", 0x008000}, {"Node Number", 0xff00ff},
               {"Node Voltage", 0x000000}, {"Dynamic AC Voltage", 0xe4e4e4}, {"Pin", 0x0000ff},
               {"Pin Markers", 0x008000}, {"Digital Path", 0x0000ff}, {"Attribute Text", 0x008000},
               {"Title Block Border", 0x000000}, {"CIR Text Search", 0x00ffff}, {"CIR Grid", 0x000000},
               {"CIR Graph Paper", 0xe4e4e4}, {"Text Banner Text", 0x000080}, {"Text Banner Background", 0xc0c0c0},
               {"CIR Current", 0xff0000}, {"CIR Power", 0x0000ff}, {"Digital 0", 0x000000}, {"Digital R", 0x00ffff},
               {"Digital F", 0x00ffff}, {"Digital 1", 0x0000ff}, {"Digital X", 0xc0c0c0}, {"Digital Z", 0x808080},
               {"Circuit Text Area", 0x000000}, {"Circuit Text Area Background", 0xffffff},
               {"Circuit Text Area Comment", 0x008000}, {"CIR KeyWord", 0xff0000}, {"CIR Error", 0x0000ff},
               {"CIR Text Area Disabled", 0xc0c0c0}, {"CIR Text Area Search", 0x00ffff}});
    // Multiplication comes first because the division is between integers: 10 * 2 / 3 gives 6,
    // while 10 * (2 / 3) would give 0. In the same way 7 / 8 of the height gives 8 and 6 / 8 gives
    // 7.
    SetHeight("Pin", kDefaultFontHeight * 2 / 3);
    SetFace("Attribute Text", "Verdana", kDefaultFontHeight * 7 / 8);
    for (const char* small : {"Node Number", "Node Voltage", "CIR Current", "CIR Power"})
        SetHeight(small, kDefaultFontHeight * 6 / 8);
    SetFace("Circuit Text Area", "Courier New", kDefaultFontHeight);
}

void ResetTextColors()
{
    SetFace("Text Text", "Courier New", kDefaultFontHeight);
    SetColors({{"Text Text", 0x000000}, {"Text Comment", 0x008000}, {"Text Background", 0xffffff},
               {"Text Disabled", 0xc0c0c0}, {"Text KeyWord", 0xff0000}, {"Text Error", 0x0000ff},
               {"Text Search", 0x00ffff}, {"Text Encrypt", 0x800080}});
}

void Reset3DFormats()
{
    CPreferenceRecords& records = PreferenceRecords();
    for (int i = 0; i < 3; ++i) {
        records.scale3D[i].Set("2");
        records.value3D[i].Set("3");
    }
    records.slope3D = 0;
}

// Recolours the 3D items without changing their fonts, and sets the patch colour choice.
void Reset3DColors()
{
    SetColors({{"3D Window Background", 0xffffff}, {"3D Font", 0xff0000}, {"G3D Select", 0x0000ff},
               {"G3D Select Box", 0x800000}, {"3D Grid", 0x808080}, {"3D X Axis Plain Color", 0xffffff},
               {"3D Y Axis Plain Color", 0xffffff}, {"3D Z Axis Plain Color", 0xffffff},
               {"3D Wire Grid Color", 0x000000}, {"G3D Anchor", 0x000000}, {"G3D Color 1", 0xff0000},
               {"G3D Color 2", 0x0000ff}});
    PreferenceRecords().patchColor = 1;
}

void ResetMonteCarloColors()
{
    SetColors({{"MC Window Background", 0xc0c0c0}, {"MC Font", 0xff0000}, {"MCL Select", 0x0000ff},
               {"MCL Anchor", 0x000000}, {"MCL Select Box", 0x800000}, {"MC Grid", 0x808080},
               {"MC Graph Background", 0xffffff}, {"MC Bar Top/Side", 0xc0c0c0}, {"MC Bar Front", 0xffffff}});
}

void ResetDefaultObject()
{
    PreferenceRecords().defaultObject = plot_default_records::BuiltInDefaultObject();
}

// Unlike the circuit, text and 3D resets, this replaces the whole font of its items, so a changed
// face or height is lost too. The colours must come after, as DefaultFont makes them all black.
void ResetModelColors()
{
    // The window background is the system's button face (light grey here).
    for (const char* name : {"MDL Window Background", "MDL Curve", "MDL Data Points", "MDL Grid", "MDL Graph Background",
                             "MDL Scale"})
        if (CNamedItem* item = FindNamedItem(name))
            item->font = DefaultFont();
    SetColors({{"MDL Window Background", 0xf0f0f0}, {"MDL Curve", 0x800000}, {"MDL Data Points", 0x0000ff},
               {"MDL Grid", 0xffffff}, {"MDL Graph Background", 0xc0c0c0}, {"MDL Scale", 0x800000}});
}

void ResetAnalysisNumOut()
{
    CPreferenceRecords& records = PreferenceRecords();
    ResetNumOutDefaults(records.analysisNumOut);
    records.operatingPoint.Set("3");
    records.analysis.axes.numOut[0].Set("3E");
    records.analysis.axes.numOut[1].Set("3E");
}

void ResetPerformanceNumOut()
{
    CPreferenceRecords& records = PreferenceRecords();
    ResetNumOutDefaults(records.performanceNumOut);
    records.performance.axes.numOut[0].Set("3");
    records.performance.axes.numOut[1].Set("3");
}

void ResetFourierNumOut()
{
    CPreferenceRecords& records = PreferenceRecords();
    ResetNumOutDefaults(records.fourierNumOut);
    records.fourier.axes.numOut[0].Set("3");
    records.fourier.axes.numOut[1].Set("3");
}

void ResetModelProgramFormats()
{
    CPreferenceRecords& records = PreferenceRecords();
    records.modelScaleX.Set("2");
    records.modelScaleY.Set("2");
    records.modelParameter.Set("3");
}

// Restores the factory state of the shared records. The item names stay, as does the range text of
// the numeric output records.
void SetDefaultPreferences()
{
    CPreferenceRecords& records = PreferenceRecords();
    ResetDefaultObject();
    // Must run before ResetAnalysisPlotColors, which switches on the margin and Nyquist text flags
    // that the fill here clears.
    for (CPlotDefaultRecord* record : {&records.analysis, &records.performance, &records.fourier}) {
        record->displayFlags.fill(0);
        record->endMode = -1;
        // The grids a new window draws: both axes' and the minor ones of logarithmic axes.
        for (size_t flag : {4u, 5u, 6u})
            record->displayFlags[flag] = 1;
        record->options = PlotOptions{};
        ResetPlotScales(*record);
    }
    records.optimizer.Set("6");
    records.watch.Set("3");
    Reset3DFormats();
    ResetAnalysisNumOut();
    ResetPerformanceNumOut();
    ResetFourierNumOut();
    ResetModelProgramFormats();
    ResetFFTParams(records.fourierFft);
    ResetFFTParams(records.analysisFft);
    records.calculator.Set("3e");
    // Gives every item a plain black font before the group resets below, which change only parts
    // of it. Run later, it would wipe their colours, faces and heights. Items that no group names,
    // such as "Grid Text" and "Status Bar Text", keep this font.
    for (CNamedItem& item : records.named)
        item.font = DefaultFont();
    for (CNumFormat* format : {&records.nodeVoltage, &records.pathDelay, &records.warning, &records.gridTextFormula})
        format->Set("3");
    records.circuit = CCircuitPreferences{};
    ResetCircuitColors();
    ResetMonteCarloColors();
    ResetAnalysisPlotColors();
    Reset3DColors();
    ResetPlotColors(records.performance);
    ResetPlotColors(records.fourier);
    // ResetPlotColors has just set the curve style to -1, so the fourier curves get their 0 only
    // after it.
    for (PlotLineStyle& style : records.fourier.curves)
        style.curveStyle = 0;
    ResetTextColors();
    ResetModelColors();
    records.customColors.fill(0xffffff);
}
