// The values a run leaves on a schematic: the records of one component (its currents, its powers
// and its condition, each a text placed next to the part) and what the document keeps of the run
// for the node voltages. The layout, the texts and the options that choose them are
// plots/shown_values.h; the painting and the mouse drags gui/shown_values.h.
#pragma once
#include "cirdata/circuit_records.h"

#include <memory>
#include <string>
#include <vector>

// One quantity of a device as the run left it.
struct CShownQuantity {
    double rms = 0.0;
    double average = 0.0;
    double peak = 0.0;
    double last = 0.0, lastImag = 0.0;       // the value at the run's last point
    double lastAc = 0.0, lastAcImag = 0.0;   // the value of a Dynamic AC run
};

// Flag bits of a shown value.
constexpr int kShownStoredPower = 0x1;      // "ps="
constexpr int kShownGeneratedPower = 0x2;   // "pg="
constexpr int kShownDissipatedPower = 0x4;  // "pd="
constexpr int kShownPowers = 0x7;
constexpr int kShownCurrent = 0x8;
constexpr int kShownCondition = 0x10;
constexpr int kShownSuppressed = 0x20;      // a current a neighbour already shows
constexpr int kShownPowerHidden = 0x40;
constexpr int kShownCurrentHidden = 0x80;
constexpr int kShownConditionHidden = 0x100;

// One text of a component: a current, or its powers with its condition. A record with flag word 0
// is free.
struct CShownValue {
    CShownQuantity blocks[3];   // 0 the current or the dissipated power, 1 generated, 2 stored
    int x = 0, y = 0;           // where the layout put the text (pixels)
    int dx = 0, dy = 0;         // the user's move (pixels; kept in the circuit file)
    int flags = 0;
    int lastSign = 1;           // 1 not negative, 0 negative
    int condition = 0;          // 1..10 (ConditionName); other values show nothing
    int stamp = 0;              // the layout that placed it last (CShownRunState::stamp)
    // The text's rectangle where it was drawn last (pixels), for the hit test.
    int left = 0, top = 0, right = 0, bottom = 0;

    bool Free() const { return flags == 0; }
    bool Moved() const { return dx != 0 || dy != 0; }
};

// The records of a component.
struct CShownValues {
    std::vector<CShownValue> records;
};

// The component's records (none when it has none).
inline const std::vector<CShownValue>& ShownValuesOf(const CCirRecord& part)
{
    static const std::vector<CShownValue> none;
    const std::shared_ptr<CShownValues>& shown = part.RunDisplay().shownValues;
    return shown ? shown->records : none;
}

// The component's records to change: its own, no longer shared with a copy (an undo snapshot).
inline std::vector<CShownValue>& EditShownValues(CCirRecord& part)
{
    std::shared_ptr<CShownValues>& shown = part.EditRunDisplay().shownValues;
    if (!shown)
        shown = std::make_shared<CShownValues>();
    else if (shown.use_count() > 1)
        shown = std::make_shared<CShownValues>(*shown);
    return shown->records;
}

// What a circuit document keeps of its last run for the schematic.
struct CShownRunState {
    bool exist = false;        // run values are there to show
    bool transient = false;    // they come from a transient run (the measure choice applies)
    bool complex = false;      // they are small-signal ones: of an AC run's point, or Dynamic AC
    bool computing = false;    // an operating point for them is being computed
    int stamp = 0;             // counts the layouts: records of an earlier one show nothing
    int section = 0;           // the section the run netlisted
    // The statistics the transient run collected for the measure choices: RMS, average, peak
    // (the choice itself is the circuit's DisplayMeasure).
    bool collected[3] = {false, false, false};
    // The frequency (of complex values) and temperature the run solved at, for Dynamic AC's banner.
    double frequency = 0.0;
    double temperature = 0.0;
    // The node voltages of the run at the pins of the drawn parts, for the node labels (a net's
    // label stands at the pin that first defined it).
    struct CPinVoltage {
        int page = 0;
        int x = 0, y = 0;
        double voltage = 0.0;
        double voltageImag = 0.0;   // complex values: the imaginary part
        double rms = 0.0, average = 0.0, peak = 0.0;   // over a transient run
        // The level of the pin's part (1 the circuit's own; above 1 a part of a macro's drawing,
        // whose section and page are those of the macro's circuit), its section, and its net: the
        // run's node number and name.
        int level = 1;
        int section = 0;
        int node = 0;
        std::string name;
    };
    std::vector<CPinVoltage> pinVoltages;
};
