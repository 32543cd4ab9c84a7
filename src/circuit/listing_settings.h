// What a circuit document keeps for the listing of its Info page and for the values its schematic
// shows: the ten switches of the Info page, the bookkeeping that ties the listing to the run
// statistics behind it, and the choice of the statistics shown next to devices and nodes.
#pragma once
#include <cstdint>

// The ten Info-page switches, in the order the circuit file and the property page keep them; each
// is 1 by default.
struct CInfoPageSettings {
    int32_t infoPage = 1;          // "InfoPage": the listing is built at all (0 empties the page)
    int32_t warnings = 1;          // "Warnings": the warning line first
    int32_t system = 1;            // "System": the program facts
    int32_t defines = 1;           // "Defines": kept; the symbols are listed whatever its value
    int32_t array = 1;             // "Array": .ARRAY and .VAR items
    int32_t model = 1;             // "Model": the models
    int32_t measure = 1;           // "Measure": .MEASURE statements and blocks
    int32_t macroSubckt = 1;       // "MacroSubckt": levels above 1 and their files
    int32_t notUsed = 1;           // "NotUsed": items the circuit does not use are listed too
    int32_t componentCounts = 1;   // "ComponentCounts": the component counts
};

// The keys of the switches in the circuit file, in field order.
inline constexpr const char* kInfoPageSettingKeys[10] = {
    "InfoPage", "Warnings", "System", "Defines", "Array", "Model", "Measure", "MacroSubckt", "NotUsed",
    "ComponentCounts"};

// The switches a new circuit of a document kind starts with: one set for schematics (the settings
// file's "CirInfoPage"), one for text circuits ("TxtrInfoPage"); all on until the file says otherwise.
CInfoPageSettings& InfoPageDefaults(int documentKind);
// The switches in the order of their keys.
inline constexpr int32_t CInfoPageSettings::*kInfoPageSettingFields[10] = {
    &CInfoPageSettings::infoPage, &CInfoPageSettings::warnings,   &CInfoPageSettings::system,
    &CInfoPageSettings::defines,  &CInfoPageSettings::array,      &CInfoPageSettings::model,
    &CInfoPageSettings::measure,  &CInfoPageSettings::macroSubckt, &CInfoPageSettings::notUsed,
    &CInfoPageSettings::componentCounts};

// The listing's bookkeeping and the run facts the statistics appendix reads.
struct CInfoListingState {
    CInfoPageSettings settings;
    // The length of the Info page's text right after the listing was written (0 while it is being
    // written); the statistics appendix replaces everything behind it.
    int32_t listingLength = 0;
    int32_t programmaticEdit = 0;   // 1 while the appendix is put into the page
    int32_t modeBits = 0;           // 0x200: the Info page is not rebuilt
    double lastRunTime = 0.0;       // milliseconds of the last analysis run; 0 none
    int32_t dynamicDisplayMode = 0; // Dynamic AC or Dynamic DC is on
};

constexpr int32_t kDocModeNoInfoPage = 0x200;

// What the schematic shows next to devices and nodes during a transient run. The circuit file
// keeps them under "CalcRMS", "CalcAVG", "CalcPeak", "CalcVoltage" and "DisplayMeasure".
enum : int32_t {
    kDisplayLast = 0,
    kDisplayRms = 1,
    kDisplayAverage = 2,
    kDisplayPeak = 3,
};

struct CValueDisplaySettings {
    int32_t calcRms = 0;
    int32_t calcAvg = 0;
    int32_t calcPeak = 0;
    int32_t calcVoltage = 0;
    int32_t displayMeasure = kDisplayLast;

    // A statistic whose option is off is shown as the last value; the RMS of a power needs the RMS
    // of the branch voltage, so the RMS option turns the voltages on.
    void NormalizeDisplayMeasure()
    {
        if ((displayMeasure == kDisplayRms && !calcRms) || (displayMeasure == kDisplayAverage && !calcAvg) ||
            (displayMeasure == kDisplayPeak && !calcPeak))
            displayMeasure = kDisplayLast;
        if (calcRms)
            calcVoltage = 1;
    }
};
