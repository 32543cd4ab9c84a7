#include "app/preferences_section.h"

#include "netlist/spice_type.h"

#include "app/option_items.h"
#include "app/settings_file.h"
#include "app/startup_switches.h"
#include "app/window_settings.h"
#include "plots/curve_style.h"
#include "netlist/spice_type.h"
#include "platform/draw_styles.h"
#include "plots/plot_default_records.h"
#include "support/date_time_text.h"
#include "support/value_text.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kVersion800 = 8u << 16;
constexpr uint32_t kVersion900 = 9u << 16;
constexpr const char kCustomColorKey[] = "CUSTOM_COLOR_";

// The rows of one exchange; composed keys live as long as the table.
class CRowTable {
public:
    void Add(const char* key, uint32_t type, void* field = nullptr, FieldRoutine routine = nullptr)
    {
        rows_.emplace_back(key, type, field, routine);
    }
    void Add(const std::string& prefix, const char* suffix, uint32_t type, void* field)
    {
        keys_.push_back(prefix + suffix);
        rows_.emplace_back(keys_.back().c_str(), type, field);
    }
    void Heading(const char* text) { rows_.emplace_back(text, FD_COMMENT); }
    CFieldDesc* Rows() { return rows_.data(); }
    int Count() const { return static_cast<int>(rows_.size()); }

private:
    std::vector<CFieldDesc> rows_;
    std::deque<std::string> keys_;
};

// "CIR DisplayMeasure": the names of CalcModeName; an unknown name leaves the setting.
int DisplayMeasureRow(CSectionFile* file, const char* text, void* field)
{
    int& mode = *static_cast<int*>(field);
    if (file->mode == kStreamWrite)
        return file->WriteKey(text, CalcModeName(mode), 0);
    for (int i = 0; i < 4; ++i)
        if (strcasecmp(text, CalcModeName(i)) == 0)
            mode = i;
    return 0;
}

void AddScaleAndFormatRows(CRowTable& rows, const std::string& prefix, CPlotDefaultRecord& record,
                           std::array<PlotLineStyle, 10>& curves)
{
    CPlotAxisDefaults& axes = record.axes;
    PlotOptions& options = record.options;
    PlotFormatSet& formats = record.formats;
    rows.Add(prefix, " ScaleFormatX", FD_NUMFORMAT, &axes.scale[0]);
    rows.Add(prefix, " ScaleFormatY", FD_NUMFORMAT, &axes.scale[1]);
    rows.Add(prefix, " ValueFormatX", FD_NUMFORMAT, &axes.value[0]);
    rows.Add(prefix, " ValueFormatY", FD_NUMFORMAT, &axes.value[1]);
    rows.Add(prefix, " NumOutFormatX", FD_NUMFORMAT, &axes.numOut[0]);
    rows.Add(prefix, " NumOutFormatY", FD_NUMFORMAT, &axes.numOut[1]);
    rows.Add(prefix, " ScaleFactorX", FD_QUOTED, &axes.scaleFactor[0]);
    rows.Add(prefix, " ScaleFactorY", FD_QUOTED, &axes.scaleFactor[1]);
    rows.Add(prefix, " ScaleUnitX", FD_QUOTED, &axes.scaleUnit[0]);
    rows.Add(prefix, " ScaleUnitY", FD_QUOTED, &axes.scaleUnit[1]);
    rows.Add(prefix, " Grid", FD_COLOR, &formats.grid);
    rows.Add(prefix, " Grid Weight", FD_BYTE_1_20, &formats.gridWeight);
    rows.Add(prefix, " Grid Pattern", FD_PEN_STYLE, &formats.gridPattern);
    rows.Add(prefix, " Enable X Scaling", FD_BOOL, &options.enableXScaling);
    rows.Add(prefix, " Enable Y Scaling", FD_BOOL, &options.enableYScaling);
    rows.Add(prefix, " Keep X Scales The Same", FD_BOOL, &options.keepXScalesSame);
    rows.Add(prefix, " Static Grids", FD_BOOL, &options.staticGrids);
    rows.Add(prefix, " Same Y Scales", FD_BOOL, &options.sameYScales);
    rows.Add(prefix, " Number of Grids X", FD_INT, &options.gridsX);
    rows.Add(prefix, " Number of Grids Y", FD_INT, &options.gridsY);
    rows.Add(prefix, " Window Background", FD_FONT, &record.windowBackground);
    rows.Add(prefix, " Text", FD_FONT, &record.text);
    rows.Add(prefix, " Select", FD_FONT, &record.select);
    rows.Add(prefix, " Select Box", FD_FONT, &record.selectBox);
    rows.Add(prefix, " Graph Background", FD_FONT, &formats.graphBackground);
    rows.Add(prefix, " Baseline Color", FD_COLOR, &formats.baseLine);
    rows.Add(prefix, " Baseline Weight", FD_BYTE_1_20, &formats.baseLineWeight);
    rows.Add(prefix, " Baseline Pattern", FD_PEN_STYLE, &formats.baseLinePattern);
    rows.Add(prefix, " CurveFit Color", FD_COLOR, &formats.curveFit);
    rows.Add(prefix, " CurveFit Weight", FD_BYTE_1_20, &formats.curveFitWeight);
    rows.Add(prefix, " CurveFit Pattern", FD_PEN_STYLE, &formats.curveFitPattern);
    rows.Add(prefix, " Track Color Fore", FD_FONT, &formats.trackerFore);
    rows.Add(prefix, " Track Color Back", FD_COLOR, &formats.trackerBack);
    rows.Add(prefix, " TagFormatX", FD_NUMFORMAT, &formats.tagX);
    rows.Add(prefix, " TagFormatY", FD_NUMFORMAT, &formats.tagY);
    rows.Add(prefix, " FormulaFormat", FD_NUMFORMAT, &formats.formula);
    for (int i = 0; i < 10; ++i) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, " Waveform %d", i + 1);
        rows.Add(prefix, suffix, FD_LINESPEC, &curves[static_cast<size_t>(i)]);
    }
}

void AddFftRows(CRowTable& rows, const std::string& prefix, CFftDefaults& fft)
{
    rows.Add(prefix, " FFT_Max", FD_CSTRING, &fft.max);
    rows.Add(prefix, " FFT_Min", FD_CSTRING, &fft.min);
    rows.Add(prefix, " FFT_NPts", FD_CSTRING, &fft.points);
    rows.Add(prefix, " IncludeDCHarmonic", FD_YESNO, &fft.includeDcHarmonic);
    rows.Add(prefix, " AutoScale Harmonics", FD_CSTRING, &fft.harmonics);
    rows.Add(prefix, " FFT_PlotNegativeFrequencies", FD_YESNO, &fft.plotNegativeFrequencies);
    rows.Add(prefix, " Fouriers_Method", FD_TRANSFORM_ID, &fft.method);
    rows.Add(prefix, " FFT_Base_Line", FD_CSTRING, &fft.baseLine);
    rows.Add(prefix, " FFT_Phase_Limit", FD_CSTRING, &fft.phaseLimit);
}

void AddNumOutRows(CRowTable& rows, const std::string& prefix, NumOutDefaults& out, bool withFlagRows)
{
    if (withFlagRows)
        rows.Add(prefix, " Num Out Write", FD_BOOL, &out.write);
    rows.Add(prefix, " Num Out Write Main Header", FD_BOOL, &out.mainHeader);
    rows.Add(prefix, " Num Out Write Limits", FD_BOOL, &out.limits);
    rows.Add(prefix, " Num Out Write Branch Header", FD_BOOL, &out.branchHeader);
    if (withFlagRows) {
        rows.Add(prefix, " Num Out Write Models", FD_BOOL, &out.models);
        rows.Add(prefix, " Num Out Write Zero Models", FD_BOOL, &out.zeroModels);
        rows.Add(prefix, " Num Out Write Undefined Models", FD_BOOL, &out.undefinedModels);
        rows.Add(prefix, " Num Out Write Operating", FD_BOOL, &out.operatingPoint);
        rows.Add(prefix, " Num Out Write Measurement Values", FD_BOOL, &out.measurementValues);
        rows.Add(prefix, " Num Out Write Noise", FD_BOOL, &out.noise);
        rows.Add(prefix, " Num Out Write Values", FD_BOOL, &out.values);
    }
    rows.Add(prefix, " Num Out Write Waveform Header", FD_BOOL, &out.waveformHeader);
    rows.Add(prefix, " Num Out Column Format", FD_TABLE_LAYOUT, &out.columnFormat);
    rows.Add(prefix, " Num Out HideNonSelected", FD_BOOL, &out.hideNonSelected);
    rows.Add(prefix, " Num Out Allow Dup Y Expr", FD_BOOL, &out.allowDuplicateY);
}

// The rows of the option items of a page that have keys (app/option_items.h).
void AddOptionItemsToSection(CRowTable& rows, int page)
{
    for (const COptionItem& item : BuildOptionItems())
        if (item.page == page && item.key)
            rows.Add(item.key, OptionFieldType(item), OptionVariable(item));
}

bool HasPrefix(const char* name, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes)
        if (strncmp(name, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

void AddNamedRows(CRowTable& rows, std::initializer_list<const char*> prefixes)
{
    for (CNamedItem& item : PreferenceRecords().named)
        if (item.name && HasPrefix(item.name, prefixes))
            rows.Add(item.name, FD_FONT, &item.font);
}

PlotLineStyle LineStyleOf(const CCurveStyle& style)
{
    PlotLineStyle line;
    line.textColor = static_cast<uint32_t>(style.textColor);
    line.lineColor = static_cast<uint32_t>(style.lineColor);
    line.lineWidth = style.lineWidth;
    line.rainbow = style.rainbow;
    line.pointStyle = style.pointStyle;
    line.curveStyle = style.curveStyle;
    line.penPattern = style.pattern;
    return line;
}

CCurveStyle CurveStyleOf(const PlotLineStyle& line)
{
    CCurveStyle style;
    style.textColor = static_cast<int32_t>(line.textColor);
    style.lineColor = static_cast<int32_t>(line.lineColor);
    style.lineWidth = line.lineWidth;
    style.rainbow = line.rainbow;
    style.pointStyle = line.pointStyle;
    style.curveStyle = line.curveStyle;
    style.pattern = line.penPattern;
    return style;
}

// The option bits of files before 8.00 that name preferences this program keeps: bit 1 "File
// Warning", bit 2 "Quit Warning", bit 11 "Time Stamp", bit 12 "Date Stamp".
void DecodeOldOptionWord(int word, CWindowSettings& settings)
{
    settings.fileWarning = (word >> 1) & 1;
    settings.quitWarning = (word >> 2) & 1;
    DateTimeStamps().time = (word >> 11) & 1;
    DateTimeStamps().date = (word >> 12) & 1;
}

} // namespace

int& DefaultSpiceDialect()
{
    return DefaultSpiceType;
}

int ExchangePreferenceRows(CSettingsFile* file, CWindowSettings& settings)
{
    CPreferenceRecords& records = PreferenceRecords();
    CPlotDefaults& plot = PlotDefaults();
    // The analysis plots' curve styles and slope calculation are the ones new plot rows take.
    std::array<PlotLineStyle, 10> analysisCurves;
    for (size_t i = 0; i < analysisCurves.size(); ++i)
        analysisCurves[i] = LineStyleOf(plot.curveStyles[i]);
    int slope = static_cast<int>(plot.slopeCalculation);

    CRowTable rows;
    rows.Add("Main Window Placement", FD_PLACEMENT, &settings.mainPlacement);
    // Files before 8.00 keep some preferences as bits of one word (read only).
    int oldOptions = -1;
    if (file->mode != kStreamWrite)
        rows.Add("Operational Options", FD_INT, &oldOptions);
    rows.Heading("General");
    AddOptionItemsToSection(rows, kPrefGeneralPage);
    rows.Heading("Warnings");
    AddOptionItemsToSection(rows, kPrefWarningPage);
    rows.Heading("Did You Know");
    AddOptionItemsToSection(rows, kPrefTipsPage);
    rows.Heading("Sliders");
    CSliderDefaults& sliders = settings.sliders;
    rows.Add("Show Slider", FD_YESNO, &sliders.show);
    rows.Add("Slider Font Default", FD_FONT, &sliders.font);
    rows.Add("Slider Format Default", FD_NUMFORMAT, &sliders.format);
    rows.Add("Slider PerChange Default", FD_QUOTED, &sliders.step);
    rows.Add("Slider Pos Default", FD_DOCK_SIDE, &sliders.position);
    rows.Heading("Circuit");
    AddOptionItemsToSection(rows, kPrefCircuitPage);
    CCircuitPreferences& circuit = records.circuit;
    rows.Add("CIR GridUser", FD_INT, &circuit.gridUser);
    rows.Add("CIR GraphPaper", FD_INT, &circuit.graphPaper);
    rows.Add("CIR ShapeGroups", FD_NAME_LIST, &circuit.shapeGroups);
    rows.Add("CIR CalcRMS", FD_BOOL, &circuit.calcRms);
    rows.Add("CIR CalcAVG", FD_BOOL, &circuit.calcAverage);
    rows.Add("CIR CalcPeak", FD_BOOL, &circuit.calcPeak);
    rows.Add("CIR CalcVoltage", FD_BOOL, &circuit.calcVoltage);
    rows.Add("CIR DisplayMeasure", FD_CALLBACK, &circuit.displayMeasure, DisplayMeasureRow);
    rows.Add("CIR GridTextFormulaFormat", FD_NUMFORMAT, &records.gridTextFormula);

    rows.Heading("Analysis");
    AddOptionItemsToSection(rows, kPrefAnalysisPage);
    for (int i = 0; i < kPlotDisplayFlagCount; ++i)
        rows.Add(kPlotDisplayFlagKeys[i], FD_BOOL, &records.analysis.displayFlags[static_cast<size_t>(i)]);
    rows.Add("G2D EndMode", FD_COMMAND, &records.analysis.endMode);
    rows.Add("G2D Slope Calculation", FD_SLOPE_UNITS, &slope);
    AddScaleAndFormatRows(rows, "G2D", records.analysis, analysisCurves);
    PlotExtras& extras = records.analysisExtras;
    rows.Add("G2D Margin Line Color", FD_COLOR, &extras.marginLine);
    rows.Add("G2D Margin Line Weight", FD_BYTE_1_20, &extras.marginLineWeight);
    rows.Add("G2D Margin Line Pattern", FD_PEN_STYLE, &extras.marginLinePattern);
    rows.Add("G2D Margin Arrow Color", FD_COLOR, &extras.marginArrow);
    rows.Add("G2D Margin Arrow Weight", FD_BYTE_1_20, &extras.marginArrowWeight);
    rows.Add("G2D Margin Arrow Pattern", FD_PEN_STYLE, &extras.marginArrowPattern);
    rows.Add("G2D Margin Text", FD_FONT, &extras.marginText);
    rows.Add("G2D Margin Text Back", FD_COLOR, &extras.marginTextBack);
    rows.Add("G2D Save_For_Future", FD_BOOL, &records.analysis.options.saveRangeEdits);
    AddNumOutRows(rows, "G2D", records.analysisNumOut, true);
    rows.Add("G2D Cursor Select Color Primary", FD_COLOR, &extras.cursorPrimary);
    rows.Add("G2D Cursor Select Color Secondary", FD_COLOR, &extras.cursorSecondary);
    rows.Add("G2D Data Point Labels Color Fore", FD_FONT, &extras.dataPointLabels);
    rows.Add("G2D Data Point Labels Color Back", FD_COLOR, &extras.dataPointLabelsBack);
    AddFftRows(rows, "G2D", records.analysisFft);

    rows.Heading("Performance");
    AddScaleAndFormatRows(rows, "PFM", records.performance, records.performance.curves);
    AddNumOutRows(rows, "PFM", records.performanceNumOut, false);
    rows.Add("DIST Label Color Background", FD_COLOR, &records.performance.formats.extra);

    rows.Heading("3D");
    const char* const scaleKeys[3] = {"G3D ScaleFormatX", "G3D ScaleFormatY", "G3D ScaleFormatZ"};
    const char* const valueKeys[3] = {"G3D ValueFormatX", "G3D ValueFormatY", "G3D ValueFormatZ"};
    for (int i = 0; i < 3; ++i)
        rows.Add(scaleKeys[i], FD_NUMFORMAT, &records.scale3D[i]);
    for (int i = 0; i < 3; ++i)
        rows.Add(valueKeys[i], FD_NUMFORMAT, &records.value3D[i]);
    rows.Add("G3D Slope Calculation", FD_SLOPE_UNITS, &records.slope3D);
    AddNamedRows(rows, {"3D ", "G3D "});

    rows.Heading("FFT");
    AddScaleAndFormatRows(rows, "FTT", records.fourier, records.fourier.curves);
    AddFftRows(rows, "FTT", records.fourierFft);
    AddNumOutRows(rows, "FFT", records.fourierNumOut, false);

    rows.Heading("Monte Carlo");
    AddNamedRows(rows, {"MC ", "MCL "});
    rows.Heading("MDL");
    AddNamedRows(rows, {"MDL "});
    rows.Add("MDL ScaleFormatX", FD_NUMFORMAT, &records.modelScaleX);
    rows.Add("MDL ScaleFormatY", FD_NUMFORMAT, &records.modelScaleY);
    rows.Add("MDL ParamFormat", FD_NUMFORMAT, &records.modelParameter);

    rows.Heading("Default Attributes");
    rows.Add("Show Binning", FD_YESNO, &settings.showBinning);
    rows.Add("ExpandFontScale", FD_DOUBLE, &settings.expandFontScale);
    rows.Add("AutoSave", FD_YESNO, &settings.autoSaveBeforeRun);
    rows.Add("AutoSaveEvery", FD_YESNO, &settings.autoSaveEvery);
    rows.Add("AutoSaveMin", FD_INT, &settings.autoSaveMinutes);
    rows.Add("Status Bar", FD_YESNO, &settings.statusBar);
    rows.Add("Status Bar Show Time", FD_YESNO, &settings.statusBarClock);
    rows.Add("Status Bar Track", FD_YESNO, &settings.statusBarTrack);
    rows.Add("ATT Status Bar", FD_YESNO, &settings.attStatusBar);
    rows.Add("Status Bar Threads", FD_YESNO, &settings.statusBarThreads);
    rows.Add("Default Object", FD_FILLSPEC, &records.defaultObject.style);
    rows.Add("Default Object Font", FD_FONT, &records.defaultObject.font);
    rows.Add("Default Object Apply Border To Text", FD_YESNO, &records.defaultObject.applyBorder);
    rows.Add("Default Object Apply Fill To Text", FD_YESNO, &records.defaultObject.applyFill);
    rows.Add("NodeVoltageFormat", FD_NUMFORMAT, &records.nodeVoltage);
    rows.Add("WarningFormat", FD_NUMFORMAT, &records.warning);
    rows.Add("OperatingPointFormat", FD_NUMFORMAT, &records.operatingPoint);
    rows.Add("OptimizeFormat", FD_NUMFORMAT, &records.optimizer);
    rows.Add("WatchFormat", FD_NUMFORMAT, &records.watch);
    rows.Add("FileDialog Placement", FD_RECT, &settings.fileDialogPlacement);
    rows.Add("FileDialog View", FD_VIEW_MODE, &settings.fileDialogView);
    rows.Add("PathDelayFormat", FD_NUMFORMAT, &records.pathDelay);
    rows.Add("CalculatorFormat", FD_NUMFORMAT, &records.calculator);
    rows.Add("SpiceType", FD_SPICE_TYPE, &DefaultSpiceType);
    // The other named items; "Grid Text" is the grid-text default of the circuits, kept with them.
    for (size_t i = 0; i < records.named.size(); ++i) {
        CNamedItem& item = records.named[i];
        if (item.name && i != static_cast<size_t>(kNamedItemGridText) &&
            !HasPrefix(item.name, {"MDL ", "3D ", "G3D ", "MC ", "MCL "}))
            rows.Add(item.name, FD_FONT, &item.font);
    }

    int status = 0;
    if (file->mode == kStreamWrite) {
        file->WriteFields(rows.Rows(), rows.Count());
        file->WriteKey("G3D PatchColor", kPatchColorNames[records.patchColor >= 0 && records.patchColor < 6 ? records.patchColor : 1],
                       0);
        for (int i = 0; i < 16; ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "%s%d", kCustomColorKey, i);
            file->WriteColor(key, records.customColors[static_cast<size_t>(i)]);
        }
        status = file->status;
    } else {
        const bool hexColors = file->version == 0 || file->version >= kVersion900;
        ReadKeyLines(file, [&](const char* key, const char* text) {
            if (file->ReadField(rows.Rows(), rows.Count(), key, text))
                return;
            if (strncasecmp(key, kCustomColorKey, std::strlen(kCustomColorKey)) == 0) {
                char* end = nullptr;
                const char* number = key + std::strlen(kCustomColorKey);
                const long n = std::strtol(number, &end, 10);
                if (end != number && !*end && n >= 0 && n < 16)
                    records.customColors[static_cast<size_t>(n)] =
                        hexColors ? ParseHtmlColor(text) : static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
            } else if (strcasecmp(key, "G3D PATCHCOLOR") == 0) {
                for (int i = 0; i < 6; ++i)
                    if (strcasecmp(text, kPatchColorNames[i]) == 0)
                        records.patchColor = i;
            }
        });
        status = file->status;
        for (CPlotDefaultRecord* record : {&records.analysis, &records.performance, &records.fourier})
            record->options.Validate();
        // A line weight the object page cannot show is held to its weights 1 to 10.
        DrawStyle& object = records.defaultObject.style;
        object.penWidth = std::clamp<uint8_t>(object.penWidth, 1, 10);
        for (CFftDefaults* fft : {&records.analysisFft, &records.fourierFft}) {
            if (fft->points.empty())
                fft->points = "8192";
            if (fft->harmonics.empty())
                fft->harmonics = "10";
        }
        for (size_t i = 0; i < analysisCurves.size(); ++i)
            plot.curveStyles[i] = CurveStyleOf(analysisCurves[i]);
        plot.slopeCalculation = static_cast<uint32_t>(slope);
        if (int& threshold = *FindOptionItem("Derivative Threshold")->intVar; threshold < 0)
            threshold = 0;
        if (oldOptions != -1 && file->version != 0 && file->version < kVersion800)
            DecodeOldOptionWord(oldOptions, settings);
    }
    for (PlotLineStyle& style : records.fourier.curves)
        if (style.curveStyle == -1)
            style.curveStyle = 0;
    // A quiet batch run shows no status bar, whatever the file says.
    if (Startup().quiet)
        settings.statusBar = 0;
    return status;
}
