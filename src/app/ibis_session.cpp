/*
 * Holds one checked IBIS file for the translator's dialog and answers its questions from the
 * checker's record lists. Load runs the check, prepares the tables and keeps the root;
 * SelectComponent then picks the component whose pins feed the lists, rows and translations. Pins
 * filters by the pin layout, and Entries and Rows build on its result, so both see the same pins.
 * The root belongs to the checker, which has one current root at a time, so loading or freeing
 * invalidates the records reached through it. The settings live apart from any session.
 */
#include "app/ibis_session.h"

#include "app/ibis_batch.h"
#include "support/text_file.h"
#include "tools/ibis_check_run.h"
#include "tools/ibis_common.h"
#include "tools/ibis_component.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_log.h"
#include "tools/ibis_model.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_ramp.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_translate.h"
#include "tools/ibis_vi.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The order fixes the second index of the preview's curves: 0 typical, 1 minimum, 2 maximum.
constexpr int kCorners[3] = {kCornerTyp, kCornerMin, kCornerMax};

// Takes the first model whose name matches without case; a null root gives null, so callers need
// not test for a loaded file.
const MODEL* FindModel(const IBIS* root, const std::string& name)
{
    for (const MODEL* model = root ? root->models : nullptr; model; model = model->next)
        if (CMN_StrEqualNoCase(model->name.c_str(), name.c_str()))
            return model;
    return nullptr;
}

const MSEL* FindSelector(const IBIS* root, const std::string& name)
{
    for (const MSEL* selector = root ? root->selectors : nullptr; selector; selector = selector->next)
        if (CMN_StrEqualNoCase(selector->name.c_str(), name.c_str()))
            return selector;
    return nullptr;
}

// Turns a missing model or an unnamed type into "", because the result goes into a std::string,
// which must not be built from null.
const char* TypeName(const MODEL* model)
{
    const char* name = model ? MDL2_ModelTypeName(model->modelType) : nullptr;
    return name ? name : "";
}

// The first row decides whether the corner has a curve at all. Later rows without a number at this
// corner are skipped whole, which keeps x and y the same length.
void FillCurve(IbisPreviewCurve& curve, const RNGP* rows, int corner)
{
    if (!rows || !CornerCell(*rows, corner).IsNumber())
        return;
    curve.present = true;
    for (const RNGP* row = rows; row; row = row->next) {
        const IbisValue& cell = CornerCell(*row, corner);
        if (!cell.IsNumber())
            continue;
        curve.x.push_back(row->first.value);
        curve.y.push_back(cell.value);
    }
}

} // namespace

int IbisPinLayout(const std::vector<std::string>& pinNames)
{
    // The pin names of layouts 1 to 4; a null ends a shorter list.
    static constexpr const char* kLayouts[4][5] = {{"IN"},
                                                   {"IN", "VCC", "VEE"},
                                                   {"IN", "EN", "OUT"},
                                                   {"IN", "EN", "OUT", "VCC", "VEE"}};
    for (int layout = 0; layout < 4; ++layout) {
        // The fifth layout column is filled only in the last list, which has no null to end it;
        // the bound of 5 stops the count there.
        size_t count = 0;
        while (count < 5 && kLayouts[layout][count])
            ++count;
        // Lengths must agree before names are compared, so {"in", "vcc", "vee"} passes over layout
        // 1 and returns 2, while {"IN", "VCC"} fits none and returns 0.
        if (count != pinNames.size())
            continue;
        bool same = true;
        for (size_t pin = 0; pin < count && same; ++pin)
            same = strcasecmp(kLayouts[layout][pin], pinNames[pin].c_str()) == 0;
        if (same)
            return layout + 1;
    }
    return 0;
}

IbisSettings& TheIbisSettings()
{
    // Created at the first call and kept until the program ends, so the references handed out stay
    // valid.
    static IbisSettings settings;
    return settings;
}

// Serves both directions with the same four keys; a key renamed on one side must be renamed on the
// other, or the saved value is not read back.
int ExchangeIbis(CSettingsFile* file)
{
    IbisSettings& settings = TheIbisSettings();
    if (file->mode == kStreamWrite) {
        file->WriteKey("Input File", settings.inputFile.c_str(), 0);
        file->WriteKey("Output File", settings.outputFile.c_str(), 0);
        file->WriteKey("ShowWarnings", settings.showWarnings ? "1" : "0", 0);
        file->WriteKey("RepairNonMono", settings.repairNonMonotonic ? "1" : "0", 0);
        return file->status;
    }
    // A key that is not among the four is ignored, and a setting whose key is absent keeps its
    // present value. Flags go through atoi, so text that is not a number reads as off.
    return ReadKeyLines(file, [&](const char* name, const char* value) {
        // Paths of up to 260 characters.
        if (strcasecmp(name, "Input File") == 0)
            settings.inputFile = std::string(value).substr(0, 260);
        else if (strcasecmp(name, "Output File") == 0)
            settings.outputFile = std::string(value).substr(0, 260);
        else if (strcasecmp(name, "ShowWarnings") == 0)
            settings.showWarnings = std::atoi(value) != 0;
        else if (strcasecmp(name, "RepairNonMono") == 0)
            settings.repairNonMonotonic = std::atoi(value) != 0;
    });
}

CIbisSession::~CIbisSession()
{
    Free();
}

void CIbisSession::Free()
{
    // A session without a root leaves the checker's current root alone, since it may belong to
    // another user of the checker such as the batch translation.
    if (root_)
        IBIS_FreeCurrent();
    root_ = nullptr;
    component_.clear();
}

// The old root goes first and root_ is set last, so every failing return leaves the session empty.
// Success does not mean a clean check: a file with errors can still leave a root, and then this
// returns true with checkFailed_ set.
bool CIbisSession::Load(const std::string& path, bool showWarnings, bool repair)
{
    IBIS_FreeCurrent();
    root_ = nullptr;
    component_.clear();
    LOG_SetWarningsOff(showWarnings ? 0 : 1);
    // Stays false when the check could not run, so CheckFailed alone does not tell that a load
    // went wrong.
    checkFailed_ = false;
    if (path.empty() || IBIS_RunCheck(path, IbisReportPath()) != 0)
        return false;
    checkFailed_ = LOG_ErrorCount() + LOG_BugCount() > 0;
    IBIS* root = nullptr;
    CMPNT* components = nullptr;
    // The order of the tests counts: the components are asked for only once a root was delivered.
    // A root without components is freed again, as there would be nothing to choose from.
    if (IBIS_GetCurrent(&root) != 1 || IBIS_GetComponents(root, &components) != 1 || !components) {
        IBIS_FreeCurrent();
        return false;
    }
    // This translator serves the preparation alone and ends with the function, while the root
    // lives on. The repair choice and the root must be set before PrepareTables uses them.
    CIBISDlg translator;
    translator.repairNonMonotonic = repair;
    translator.root = root;
    translator.PrepareTables();
    translator.ClassifyModels();
    root_ = root;
    return true;
}

// One marked column in one table of any model is enough. A model may lack tables, hence the null
// test; flag 0 is not consulted.
bool CIbisSession::RepairOffered() const
{
    for (const MODEL* model = root_ ? root_->models : nullptr; model; model = model->next)
        for (const CRV* table : model->tables)
            if (table && (table->nonMonotonic[1] || table->nonMonotonic[2] || table->nonMonotonic[3]))
                return true;
    return false;
}

// Reads the file at the shared report path, not session data, so it also works after a failed
// Load. A missing or empty file gives an empty text.
std::string CIbisSession::ReportText()
{
    std::ifstream in(IbisReportPath(), std::ios::binary);
    if (!in)
        return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> CIbisSession::ComponentNames() const
{
    std::vector<std::string> names;
    for (const CMPNT* component = root_ ? root_->components : nullptr; component; component = component->next)
        names.push_back(component->name);
    // Sorts by character code, so upper-case names come before lower-case ones.
    std::sort(names.begin(), names.end());
    return names;
}

// An unknown name leaves the previous selection in place.
bool CIbisSession::SelectComponent(const std::string& name)
{
    if (!root_ || !CMPNT_Find(root_->components, name))
        return false;
    component_ = name;
    return true;
}

// Looks the component up by name at each call, so no pointer is kept that could outlive the root.
const CMPNT* CIbisSession::CurrentComponent() const
{
    return root_ ? CMPNT_Find(root_->components, component_) : nullptr;
}

bool CIbisSession::Offered(const Pin& pin) const
{
    // Without a layout even pins that name no model pass; with one, a pin whose name leads to no
    // model is dropped below.
    if (pinLayout_ == 0)
        return true;
    // A model selector counts by its first model.
    const MODEL* model = FindModel(root_, pin.model);
    if (!model)
        if (const MSEL* selector = FindSelector(root_, pin.model))
            model = selector->entries ? selector->entries->model : nullptr;
    if (!model)
        return false;
    // Layouts 3 and 4 want driving models, 1 and 2 the others: under layout 3 a pin whose model
    // does not drive is refused, under layout 1 it is offered.
    const bool outputs = pinLayout_ == kIbisLayoutOutput || pinLayout_ == kIbisLayoutOutputSupplies;
    return model->translation.drives == outputs;
}

// Keeps the order of the component's pin list, which Entries and Rows inherit; without a component
// the list is empty.
std::vector<CIbisSession::Pin> CIbisSession::Pins() const
{
    std::vector<Pin> pins;
    const CMPNT* component = CurrentComponent();
    for (const PIN* pin = component ? component->pins : nullptr; pin; pin = pin->next) {
        Pin entry{pin->pin, pin->signalName, pin->modelName, pin};
        if (Offered(entry))
            pins.push_back(std::move(entry));
    }
    return pins;
}

// For a selector one driving model among its entries is enough, where Offered looks at the first
// entry only.
bool CIbisSession::ModelDrives(const std::string& name) const
{
    if (const MODEL* model = FindModel(root_, name))
        return model->translation.drives;
    if (const MSEL* selector = FindSelector(root_, name))
        for (const MSELENTRY* entry = selector->entries; entry; entry = entry->next)
            if (entry->model && entry->model->translation.drives)
                return true;
    return false;
}

std::vector<std::string> CIbisSession::Entries(int viewBy, int* first) const
{
    std::vector<std::string> entries;
    std::vector<bool> drives;
    for (const Pin& pin : Pins()) {
        const std::string& text = viewBy == 1 ? pin.signal : viewBy == 2 ? pin.model : pin.pin;
        // Signals and models are listed once, pins as they come. The first pin with a given text
        // also supplies its drive flag, and later ones are not consulted.
        if (viewBy != 0 && std::find(entries.begin(), entries.end(), text) != entries.end())
            continue;
        entries.push_back(text);
        drives.push_back(ModelDrives(pin.model));
    }
    // The two lists grow together, so a position in drives is one in entries: flags false, false,
    // true give 2. With no driving entry the result is 0, also for an empty list, so check the
    // size before using it.
    if (first) {
        const auto driving = std::find(drives.begin(), drives.end(), true);
        *first = driving == drives.end() ? 0 : static_cast<int>(driving - drives.begin());
    }
    return entries;
}

// A pin that names a selector gives one row per selector entry, and none if it has no entries. Any
// other pin gives exactly one row, with an empty type and no drive when its model is unknown.
std::vector<IbisPinRow> CIbisSession::RowsOfPin(const Pin& pin) const
{
    if (const MSEL* selector = FindSelector(root_, pin.model)) {
        std::vector<IbisPinRow> rows;
        for (const MSELENTRY* entry = selector->entries; entry; entry = entry->next)
            rows.push_back({pin.pin, pin.signal, entry->modelName, TypeName(entry->model),
                            entry->model && entry->model->translation.drives});
        return rows;
    }
    const MODEL* model = FindModel(root_, pin.model);
    return {{pin.pin, pin.signal, pin.model, TypeName(model), model && model->translation.drives}};
}

std::vector<IbisPinRow> CIbisSession::Rows(int viewBy, const std::vector<std::string>& selected) const
{
    std::vector<IbisPinRow> rows;
    const std::vector<Pin> pins = Pins();
    // The order of the selection leads and pin order follows within it; an entry passed twice
    // yields its rows twice. In the signal and model views one entry can stand for several pins.
    for (const std::string& entry : selected)
        for (const Pin& pin : pins) {
            const std::string& text = viewBy == 1 ? pin.signal : viewBy == 2 ? pin.model : pin.pin;
            if (text != entry)
                continue;
            for (IbisPinRow& row : RowsOfPin(pin))
                rows.push_back(std::move(row));
        }
    return rows;
}

IbisModelPreview CIbisSession::Preview(const std::string& modelName) const
{
    IbisModelPreview preview;
    const MODEL* model = FindModel(root_, modelName);
    if (!model)
        return preview;
    preview.found = true;
    preview.drives = model->translation.drives;
    preview.open = model->translation.open;
    // Slots 0 to 3 take the model's first four tables and 4 to 7 the waveforms; a null slot means
    // the model has none. The order must match IbisPreviewSlot.
    const RNGP* rows[8] = {};
    for (int table = 0; table < 4; ++table)
        rows[table] = model->tables[table] ? model->tables[table]->rows : nullptr;
    // The waveforms are picked at the typical corner, and the curves of all three corners are then
    // read from those same tables.
    const WVFRM* waveforms[4] = {FindFallingWaveform(*model, 1, kCornerTyp), FindFallingWaveform(*model, 2, kCornerTyp),
                                 FindRisingWaveform(*model, 1, kCornerTyp), FindRisingWaveform(*model, 2, kCornerTyp)};
    for (int w = 0; w < 4; ++w) {
        rows[4 + w] = waveforms[w] ? waveforms[w]->rows : nullptr;
        // 0.0 also stands for a missing waveform; tablePresent tells the two apart.
        preview.waveformFixture[4 + w] = waveforms[w] ? WaveformFixtureVoltage(*waveforms[w], kCornerTyp) : 0.0;
    }
    for (int slot = 0; slot < 8; ++slot) {
        // Says that the table has rows, whereas a curve's own flag says that its corner has
        // values, so a table can be present with its minimum curve absent.
        preview.tablePresent[slot] = rows[slot] != nullptr;
        for (int c = 0; c < 3; ++c)
            FillCurve(preview.curves[slot][c], rows[slot], kCorners[c]);
    }
    return preview;
}

namespace {

// A row of the dialog as a row of the translator, with the component's record of its pin.
void AddTranslatorRow(CIBISDlg& translator, const CMPNT* component, const IbisPinRow& row)
{
    // The first pin of that name wins, and the record stays null when none matches. The component
    // must not be null; both callers test it first.
    const PIN* record = nullptr;
    for (const PIN* pin = component->pins; pin && !record; pin = pin->next)
        if (pin->pin == row.pin)
            record = pin;
    translator.rows.push_back({row.pin, row.signal, row.model, row.type, record});
}

} // namespace

bool CIbisSession::CreateModel(const IbisPinRow& row, int corner, int points, std::vector<std::string>* names,
                               IbisCreatedModel* made)
{
    *made = IbisCreatedModel{};
    const CMPNT* component = CurrentComponent();
    if (!component)
        return false;
    CIBISDlg translator;
    SetUpTranslator(translator, root_, component, points, TheIbisSettings().outputFile);
    AddTranslatorRow(translator, component, row);
    translator.modelCreator = true;
    // Layouts 1 and 3 have no VCC and VEE pins, which the translator must know; with layout 0 the
    // flag stays false.
    translator.noSupplyPins = pinLayout_ == kIbisLayoutInput || pinLayout_ == kIbisLayoutOutput;
    translator.cornerToAdd = corner;
    translator.generatedNames = names;
    translator.CreateModel();
    // The texts are handed over before success is judged, so the caller gets the translation's
    // messages even when false is returned. Moving is fine because the translator ends here.
    made->header = std::move(translator.headerText);
    made->shared = std::move(translator.sharedText);
    made->text = std::move(translator.bufferText);
    made->name = translator.bufferName;
    // The buffer's name is the sign of success: an empty one means no subcircuit was made.
    return !made->name.empty();
}

int CIbisSession::Translate(const std::vector<IbisPinRow>& rows, bool golden, int points, const std::string& output)
{
    const CMPNT* component = CurrentComponent();
    // Without a component or rows this returns 0 before a translator is set up, so 0 alone does
    // not prove that a library was written.
    if (!component || rows.empty())
        return 0;
    CIBISDlg translator;
    SetUpTranslator(translator, root_, component, points, output);
    // The rows keep the caller's order, and each gets its pin record from the current component,
    // so they should come from Rows for that same component.
    for (const IbisPinRow& row : rows)
        AddTranslatorRow(translator, component, row);
    translator.golden = golden;
    return translator.CreateModels();
}
