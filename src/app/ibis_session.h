// The IBIS translator as its dialog uses it: one checked file at a time (the checker's current
// root), its components, the rows of a component's pins, the tables and waveforms of a model for
// the preview, and the translation of chosen rows into a model library. The settings of the
// translator (section "IBIS") outlive every opening of the dialog.
#pragma once

#include "app/settings_file.h"

#include <string>
#include <vector>

struct CMPNT;

struct IbisSettings {
    std::string inputFile;       // "Input File"
    std::string outputFile;      // "Output File"
    bool showWarnings = true;    // "ShowWarnings"
    bool repairNonMonotonic = false;  // "RepairNonMono"
    int points = 400;            // not saved
    int viewBy = 0;              // 0 Pin, 1 Signal, 2 Model; not saved
    int cornerToAdd = 1;         // the Model Creator's "Add:" corner (1 Typ, 2 Min, 4 Max); not saved
};
IbisSettings& TheIbisSettings();
int ExchangeIbis(CSettingsFile* file);

// One row of the dialog's list: a pin, or one model of the model selector a pin names.
struct IbisPinRow {
    std::string pin, signal, model, type;
    bool drives = false;
};

// One curve of the preview: the table's points at one corner (X the voltage or the time).
struct IbisPreviewCurve {
    bool present = false;
    std::vector<double> x, y;
};

// The eight tables of a model the preview can show, in drawing order: [Pulldown], [Pullup],
// [GND Clamp], [POWER Clamp], the lower and the higher falling waveform, the lower and the higher
// rising waveform; each at the corners typical, minimum, maximum.
struct IbisModelPreview {
    bool found = false;
    bool drives = false;
    bool open = false;
    IbisPreviewCurve curves[8][3];
    bool tablePresent[8] = {};
    double waveformFixture[8] = {};   // the typical V_fixture of the four waveforms (slots 4 to 7)
};
enum IbisPreviewSlot { kPreviewPulldown, kPreviewPullup, kPreviewGndClamp, kPreviewPowerClamp,
                       kPreviewFallingLow, kPreviewFallingHigh, kPreviewRisingLow, kPreviewRisingHigh };

// What the Model Creator hands back: the header comments, the shared subcircuits (with the
// translation's messages), the buffer subcircuit and its name.
struct IbisCreatedModel {
    std::string header;
    std::string shared;
    std::string text;
    std::string name;
};

// The Model Creator's pin layouts: the pins of the part the buffer subcircuit is made for.
constexpr int kIbisLayoutInput = 1;            // IN
constexpr int kIbisLayoutInputSupplies = 2;    // IN VCC VEE
constexpr int kIbisLayoutOutput = 3;           // IN EN OUT
constexpr int kIbisLayoutOutputSupplies = 4;   // IN EN OUT VCC VEE
// The layout whose pin names the part's are, in order (case ignored); 0 when none.
int IbisPinLayout(const std::vector<std::string>& pinNames);

class CIbisSession {
public:
    CIbisSession() = default;
    CIbisSession(const CIbisSession&) = delete;
    CIbisSession& operator=(const CIbisSession&) = delete;
    ~CIbisSession();

    // Checks the file into the report file "$IBIS$.TMP" of the data folder and prepares what was
    // read; false when the check could not run or left nothing to translate (the report says why).
    bool Load(const std::string& path, bool showWarnings, bool repair);
    void Free();
    bool HasRoot() const { return root_ != nullptr; }
    // The last check found errors (or bugs): its report ends with "File Failed".
    bool CheckFailed() const { return checkFailed_; }
    // Some V-I table has a non-monotonic current column.
    bool RepairOffered() const;
    // The report of the last check; empty when there is none.
    static std::string ReportText();

    std::vector<std::string> ComponentNames() const;   // sorted
    bool SelectComponent(const std::string& name);
    const std::string& Component() const { return component_; }
    // The pin list by view (0 pins, 1 distinct signals, 2 distinct models) and the index of the
    // entry to select first (the first whose model drives, else 0).
    std::vector<std::string> Entries(int viewBy, int* first = nullptr) const;
    // The rows the selected entries stand for, in list order.
    std::vector<IbisPinRow> Rows(int viewBy, const std::vector<std::string>& selected) const;
    IbisModelPreview Preview(const std::string& modelName) const;

    // Model Creator: only pins whose model's direction fits the layout are offered (a driving one
    // for the output layouts, a non-driving one for the input layouts); 0 offers every pin.
    void SetPinLayout(int layout) { pinLayout_ = layout; }
    // Model Creator: the row's buffer at the one corner (1 typical, 2 minimum, 4 maximum); the names
    // of the shared subcircuits written go to names. False, with what the translation wrote in
    // made->shared, when no buffer subcircuit could be made.
    bool CreateModel(const IbisPinRow& row, int corner, int points, std::vector<std::string>* names,
                     IbisCreatedModel* made);

    // Translates the rows (golden or standard) into the library at output (through a temporary
    // file); 0, or the status of what failed (reported). Each model's name goes to progress.
    int Translate(const std::vector<IbisPinRow>& rows, bool golden, int points, const std::string& output);

private:
    struct Pin {
        std::string pin, signal, model;
        const void* record;
    };
    std::vector<Pin> Pins() const;
    std::vector<IbisPinRow> RowsOfPin(const Pin& pin) const;
    bool ModelDrives(const std::string& name) const;
    bool Offered(const Pin& pin) const;
    const CMPNT* CurrentComponent() const;

    struct IBIS* root_ = nullptr;
    std::string component_;
    int pinLayout_ = 0;
    bool checkFailed_ = false;
};
