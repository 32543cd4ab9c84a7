// The translation run: one model library from the rows of the list, with a test circuit at its end
// that drives every translated buffer with a pulse.
#include "tools/ibis_translate.h"

#include "platform/presenter.h"
#include "support/status_codes.h"
#include "support/text_file.h"
#include "support/wait_dialog.h"
#include "tools/ibis_common.h"
#include "tools/ibis_component.h"
#include "tools/ibis_curve.h"
#include "tools/ibis_model.h"
#include "tools/ibis_pin.h"
#include "tools/ibis_root.h"
#include "tools/ibis_selector.h"
#include "tools/ibis_vi.h"

#include <algorithm>
#include <cstdio>

namespace {

// Corner codes are single bits (1, 2, 4), so a set of corners fits in one mask. This order decides
// the order of the subcircuits and of the test circuits in the library.
constexpr int kCornerOrder[3] = {kCornerTyp, kCornerMin, kCornerMax};

// Works by exclusion: a type that is not named here passes as translatable.
bool SupportedType(int type)
{
    return type != kTypeInputEcl && type != kTypeTerminator && type != kTypeSeries && type != kTypeSeriesSwitch &&
           type != kType3StateEcl && type != kTypeNotGiven && type != kTypeInvalid;
}

const char* TypeName(const MODEL& model)
{
    const char* name = MDL2_ModelTypeName(model.modelType);
    return name ? name : "";
}

// Looks at the first row alone and takes it as the sign that the whole table covers the corner. A
// missing or empty table gives false.
bool FirstRowHasNumber(const CRV* table, int corner)
{
    return table && table->rows && CornerCell(*table->rows, corner).IsNumber();
}

} // namespace

// Each side passes either because the model has no such side or because its table starts with a
// number in the corner. A model with noPullup set therefore passes on tables[0] alone.
bool CIBISDlg::HasDriveTablesAt(const MODEL& model, int corner) const
{
    const ModelTranslation& kind = model.translation;
    return (kind.noPulldown || FirstRowHasNumber(model.tables[0], corner)) &&
           (kind.noPullup || FirstRowHasNumber(model.tables[1], corner));
}

// Loads the members that depend on the corner. It reads currentCorner, so that must be set first,
// and the call has to be repeated for each model and corner before anything that uses cComp, vinh
// or vinl is written.
void CIBISDlg::TakeCornerValues(const MODEL& model)
{
    // Cleared first so that a model without a numeric capacitance doesn't inherit the previous
    // model's value.
    cComp = 0.0;
    if (model.cComp) {
        const IbisValue& cell = currentCorner == kCornerMin   ? model.cComp->min
                                : currentCorner == kCornerMax ? model.cComp->max
                                                              : model.cComp->typ;
        if (cell.IsNumber())
            cComp = cell.value;
    }
    // Models that state no thresholds get 2.0 V and 0.8 V.
    vinh = model.numbers[kVinh].value.value_or(2.0);
    vinl = model.numbers[kVinl].value.value_or(0.8);
}

// An empty onlyPin takes every pin of the component. The rows keep pointers to the PIN records, so
// they must be refilled when the component's data goes away.
void CIBISDlg::FillRows(const std::string& onlyPin)
{
    rows.clear();
    if (!component || !root)
        return;
    for (const PIN* pin = component->pins; pin; pin = pin->next) {
        if (!onlyPin.empty() && pin->pin != onlyPin)
            continue;
        // Selectors are searched before models, so a selector wins over a model of the same name.
        // Names are compared without regard to case.
        const MSEL* selector = root->selectors;
        while (selector && !CMN_StrEqualNoCase(selector->name.c_str(), pin->modelName.c_str()))
            selector = selector->next;
        if (selector) {
            // One row per entry. A selector without entries leaves its pin out of the list
            // altogether.
            for (const MSELENTRY* entry = selector->entries; entry; entry = entry->next)
                rows.push_back({pin->pin, pin->signalName, entry->modelName,
                                entry->model ? TypeName(*entry->model) : "", pin});
            continue;
        }
        std::string type;
        for (const MODEL* model = root->models; model; model = model->next)
            if (CMN_StrEqualNoCase(model->name.c_str(), pin->modelName.c_str()))
                type = TypeName(*model);
        // A pin whose model name matches nothing still gets a row, with an empty type. That row is
        // what WriteMissingModels later reports.
        rows.push_back({pin->pin, pin->signalName, pin->modelName, type, pin});
    }
}

// Walks models on the outside and rows on the inside, so that all buffers of a model follow its
// shared subcircuits. With write set, the result has one flag per row, true when a model claimed
// the row. Without write the result is empty and must not be indexed by row.
std::vector<bool> CIBISDlg::ProcessModels(CTextFile& out, bool write)
{
    std::vector<bool> handled(write ? rows.size() : 0, false);
    if (!root)
        return handled;
    // The walk can run more than once on the same models. A mark left from an earlier walk would
    // make a golden run skip the model.
    for (MODEL* model = root->models; model; model = model->next)
        model->translation.processed = false;
    for (MODEL* model = root->models; model; model = model->next) {
        ModelTranslation& kind = model->translation;
        bool firstRow = true;
        // Starts again for each walk; WriteHarness later derives its pulse period from this time.
        kind.longestWaveformTime = 0.0;
        for (size_t r = 0; r < rows.size(); ++r) {
            const IbisRow& row = rows[r];
            if (!CMN_StrEqualNoCase(row.model.c_str(), model->name.c_str()) || !row.record)
                continue;
            // Golden buffers belong to the model and not to the pin, so one row is enough and
            // further rows only count as handled. Models that don't drive are passed over in
            // golden mode.
            if (golden && (kind.processed || !kind.drives)) {
                if (write)
                    handled[r] = true;
                continue;
            }
            // Set before the checks below, so a refused row gets its own message here and isn't
            // also listed as having no model.
            if (write)
                handled[r] = true;
            // Marking the model incomplete also keeps it out of the test circuit in CreateModels.
            // A missing ramp is reported ahead of an unsupported type, and the general message
            // covers the rest.
            if (!SupportedType(model->modelType) || kind.incomplete || kind.missingRamp) {
                kind.incomplete = true;
                if (kind.missingRamp)
                    out.Printf("*** Incomplete Model=%s type=%s pin=%s. Missing Ramp\n", model->name.c_str(),
                               TypeName(*model), row.pin.c_str());
                else if (!SupportedType(model->modelType))
                    out.Printf("*** Unsupported model type %s, instantance %s pin=%s\n", TypeName(*model),
                               model->name.c_str(), row.pin.c_str());
                else
                    out.Printf("*** Incomplete Model=%s type=%s pin=%s\n", model->name.c_str(), TypeName(*model),
                               row.pin.c_str());
                continue;
            }
            for (const int corner : kCornerOrder) {
                if (modelCreator && corner != cornerToAdd)
                    continue;
                // Must precede TakeCornerValues, which picks its cells by this member.
                currentCorner = corner;
                if (write) {
                    char status[96];
                    std::snprintf(status, sizeof status, "Processing Model %s\n", model->name.c_str());
                    GetPresenter().SetStatusText(status);
                }
                // Leaves before processed is set, so a model with no usable corner stays
                // unprocessed.
                if (golden && !HasDriveTablesAt(*model, corner))
                    continue;
                TakeCornerValues(*model);
                // Runs once per corner, on the model's first accepted row. Buffers of later pins
                // share what that row wrote, which is why firstRow is cleared only after the
                // corner loop.
                if (write && firstRow)
                    ExtractCoefficients(out, *model);
                // A golden driver gets two buffer variants per corner, others a single variant 0.
                if (golden && kind.drives) {
                    WriteBufferSubckt(out, *row.record, *model, write, 1);
                    WriteBufferSubckt(out, *row.record, *model, write, 2);
                } else {
                    WriteBufferSubckt(out, *row.record, *model, write, 0);
                }
                kind.processed = true;
            }
            firstRow = false;
        }
    }
    return handled;
}

// Writes the sources, supplies and buffer call for one test, with index as the suffix that keeps
// element and node names apart. It relies on currentCorner and vinh being set for this model. The
// plot request goes to plotLines, because CreateModels writes those after the .TRAN line.
void CIBISDlg::WriteHarness(CTextFile& out, MODEL& model, const PIN& pin, int index, std::string& plotLines,
                            const std::string& suffix)
{
    const ModelTranslation& kind = model.translation;
    const int i = index;
    // Four times the longest waveform leaves each half of the pulse twice that time to settle. For
    // 3e-9 the period is 1.2e-8, which rounds to per 1e-8, td 1e-10, tr 2e-10 and pw 6e-9. Each
    // figure is rounded from the exact period, not from per.
    double period = 4.0 * kind.longestWaveformTime;
    // Without any waveform time the pulse would have zero width, so 10 ns is used.
    if (period == 0.0)
        period = 1e-8;
    const double per = RoundToOneDigit(period);
    const double td = RoundToOneDigit(0.01 * period);
    const double tr = RoundToOneDigit(0.02 * period);
    const double pw = RoundToOneDigit(0.5 * period);
    // One .TRAN serves all harnesses, so it must cover two periods of the slowest.
    simulationEnd = std::max(simulationEnd, 2.0 * per);
    // The low level is 90 % of a stated threshold and 0 V when none is stated; the 0.8 V default
    // isn't used here. The high level is 10 % above vinh, so 2.0 gives 2.2 V.
    const double v1 = model.numbers[kVinl].value ? 0.9 * *model.numbers[kVinl].value : 0.0;
    out.Printf("V%d IN%d 0 PULSE (%g %g %g %g %g %g %g)\n", i, i, v1, 1.1 * vinh, td, tr, tr, pw, per);
    std::string name;
    // Serves as both the output node and the name of the subcircuit called, so it has to match the
    // name under which the buffer was written. Golden names carry the fixture suffix in place of
    // the pin.
    if (golden)
        name = model.name + "_" + CornerName(currentCorner) + suffix;
    else
        name = model.name + "_" + pin.pin + "_" + CornerName(currentCorner);
    const std::string checkName = model.name + "_" + CornerName(currentCorner) + suffix;
    const std::string checkNode = checkName + "S";
    // An active-high enable is driven like a logic high; in other cases the enable node is held at
    // 0 V.
    out.Printf("VV%d EN%d 0 %g\n", i, i, model.enable == kEnableActiveHigh ? 1.1 * vinh : 0.0);
    const char* n = name.c_str();
    if (golden)
        out.Printf("X%d TRIG%d IN%d EN%d %s VCC%d VEE%d %s\n", i, i, i, i, n, i, i, n);
    else
        out.Printf("X%d IN%d EN%d %s VCC%d VEE%d %s\n", i, i, i, n, i, i, n);
    const IbisReferences references = VI_GetReferences(model, currentCorner);
    if (references.pullup == references.pulldown)
        out.Write("*** Warning, the ibis file has a probable error. The VE and VC power supply values should be "
                  "different.\n");
    out.Printf("VC%d VCC%d 0 %g\n", i, i, references.pullup);
    out.Printf("VE%d VEE%d 0 %g\n", i, i, references.pulldown);
    // An open output drives in one direction only and needs an outside load to return, which the
    // waveform's fixture supplies.
    if (!golden && kind.open) {
        if (const WVFRM* waveform = FindRisingWaveform(model, 1, currentCorner)) {
            const std::string number = std::to_string(i);
            WriteFixture(out, *waveform, number, name, "L_FIX" + number, "V_FIX" + number, model, "0" + number);
        }
    }
    // The mask holds corner codes: a value of 5 asks for the check at typical (1) and maximum (4).
    const bool check = golden && (kind.goldenCheckCorners & currentCorner) && kind.drives;
    bool second = false;
    if (check) {
        out.Printf("XP%d TRIG%d IN%d %s PWL_%s\n", i, i, i, checkNode.c_str(), checkName.c_str());
        // An open model needs just one rising waveform, others a second at another fixture
        // voltage. If it is absent the check is still plotted, followed by the warning below.
        second = FindRisingWaveform(model, kind.open ? 1 : 2, currentCorner) != nullptr;
    }
    char line[512];
    if (check && batch)
        std::snprintf(line, sizeof line, "TRAN V([IN%d]) V([%s]) V([%s]) DIFA(V([%s]),V([%s]),%s)\n", i, n,
                      checkNode.c_str(), n, checkNode.c_str(), errorTolerance.c_str());
    else if (check)
        std::snprintf(line, sizeof line, "TRAN V([IN%d]) V([%s]) V([%s])\n", i, n, checkNode.c_str());
    else
        std::snprintf(line, sizeof line, "TRAN V([IN%d]) V([%s])\n", i, n);
    // Indices 0 to 2 are plotted and later ones printed.
    plotLines += i <= 2 ? ".PLOT " : ".PRINT ";
    plotLines += line;
    out.Write("*\n");
    if (check && !second)
        out.Write("*Warning insufficient number of waveforms in IBIS file to assure good match to Golden "
                  "waveforms.\n");
}

// The three texts and the name are cleared before the test for rows, so an empty list leaves no
// output of an earlier run behind. One CTextFile serves two strings in turn and must be closed
// before it is opened on the next.
int CIBISDlg::CreateModel()
{
    headerText.clear();
    sharedText.clear();
    bufferText.clear();
    bufferName.clear();
    if (rows.empty())
        return 0;
    CTextFile out;
    out.OpenString(&headerText);
    WriteHeader(out);
    // The summary's walk names buffers without making them.
    bufferName.clear();
    out.Close();
    out.OpenString(&sharedText);
    WriteMissingModels(out, ProcessModels(out, true));
    GetPresenter().SetStatusText("");
    out.Close();
    return 0;
}

// Needs flags from a walk with write set. Neighbouring misses of the same model share one line:
// misses A, A, B, A give three lines.
void CIBISDlg::WriteMissingModels(CTextFile& out, const std::vector<bool>& handled)
{
    std::string lastMissing;
    bool anyMissing = false;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (handled[r])
            continue;
        if (!anyMissing || !CMN_StrEqualNoCase(lastMissing.c_str(), rows[r].model.c_str()))
            out.Printf("*** Did not find a Model for=%s\n", rows[r].model.c_str());
        anyMissing = true;
        lastMissing = rows[r].model;
    }
}

// The buffers have to be written before the test circuit, since that walk sets the incomplete
// marks and waveform times used here. Failures are shown to the user at once, hence the status
// that says they are already reported.
int CIBISDlg::CreateModels()
{
    if (rows.empty())
        return 0;
    simulationEnd = 0.0;
    CTextFile out;
    if (const int status = out.OpenOutput(outputPath.c_str()); status != 0) {
        WaitDialog(nullptr, 0, "PE", status, outputPath.c_str());
        return kStatusAlreadyReported;
    }
    WriteHeader(out);
    // The argument is evaluated first, so the buffers reach the file before the list of missing
    // models.
    WriteMissingModels(out, ProcessModels(out, true));
    GetPresenter().SetStatusText("");
    out.Write("*** TEST CIRCUIT FOR DRIVING THE BUFFER.\n");
    harnessIndex_ = 0;
    std::string plotLines;
    for (MODEL* model = root->models; model; model = model->next)
        model->translation.processed = false;
    for (MODEL* model = root->models; model; model = model->next) {
        if (model->translation.incomplete)
            continue;
        // Only the first row of a model is tested; its other pins would repeat the same circuit.
        const auto row = std::find_if(rows.begin(), rows.end(), [&](const IbisRow& r) {
            return r.record && CMN_StrEqualNoCase(r.model.c_str(), model->name.c_str());
        });
        if (row == rows.end())
            continue;
        for (const int corner : kCornerOrder) {
            currentCorner = corner;
            if (!HasDriveTablesAt(*model, corner))
                continue;
            // The members still hold the values of the last model and corner written, so they are
            // loaded again for the harness.
            TakeCornerValues(*model);
            if (!golden) {
                WriteHarness(out, *model, *row->record, harnessIndex_++, plotLines, "");
                continue;
            }
            // With two usable fixture voltages a golden model gets a low and a high harness. With
            // a single waveform only the low one is written, as choice 2 then finds nothing. An
            // open model skips the low one and runs its choice 1 waveform under the high suffix.
            int choice = 1;
            const WVFRM* lower = model->translation.open ? nullptr : FindRisingWaveform(*model, 1, corner);
            if (lower) {
                WriteHarness(out, *model, *row->record, harnessIndex_++, plotLines, "_LOWVFIX");
                choice = 2;
            }
            if (FindRisingWaveform(*model, choice, corner))
                WriteHarness(out, *model, *row->record, harnessIndex_++, plotLines, "_HIGHVFIX");
        }
    }
    out.Write("*\n");
    out.Write(".TEMP 27\n");
    // No harness means no end time, and 10 ns keeps the .TRAN line valid. Print step and largest
    // time step are a thousandth of the run: 2e-11 for an end at 2e-8.
    const double end = simulationEnd == 0.0 ? 1e-8 : simulationEnd;
    out.Printf(".TRAN %g %g 0 %g\n", 0.001 * end, end, 0.001 * end);
    out.Write(plotLines.c_str());
    out.Write(".END\n");
    // Close has a status of its own, so a library that opened but couldn't be completed is still
    // reported.
    if (const int status = out.Close(); status != 0) {
        WaitDialog(nullptr, 0, "PE", status, outputPath.c_str());
        return kStatusAlreadyReported;
    }
    return 0;
}
