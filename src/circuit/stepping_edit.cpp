/*
 * Reads, checks, estimates and stores the rows that step an analysis, and turns them into single
 * cases for a run. Editing works on the copy ReadSteppingRows returns; CheckSteppingRows tests it
 * against the circuit and its run, and ApplySteppingRows writes it back, leaving the old rows in
 * an undo record for ExchangeSteppingRows to swap. A walk starts from the same kind of copy:
 * PlanSteppingWalk checks the rows and computes their values, then SteppingCaseOf picks one value
 * per walked row. ApplySteppingRows does no checking of its own, so the check has to come first.
 */
#include "circuit/stepping_edit.h"

#include "circuit/cir_doc.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "engine/sweep_values.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "plots/g2d_doc.h"
#include "plots/step_sequence.h"
#include "plots/stepping_plan.h"
#include "run/device_instance.h"
#include "run/value_eval.h"
#include "support/cir_object.h"
#include "support/doc_change.h"
#include "support/message_table.h"
#include "support/number_text.h"
#include "support/status_codes.h"
#include "support/text_copy.h"

#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The rows say the same in the file: their flags and their five texts.
bool SameRow(const CStepParam& a, const CStepParam& b)
{
    // The comparison is exact, so a change of case or of blanks counts as an edit. The methodTexts
    // are left out on purpose: ApplySteppingRows takes them over without an undo step.
    return a.flags == b.flags && a.name == b.name && a.parameter == b.parameter && a.from == b.from &&
           a.to == b.to && a.step == b.step;
}

bool SameText(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool Contains(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& item) { return SameText(item, name); });
}

// The index of the analysis document among the circuit's; -1 when it is none of them.
int KindOf(const CCTDoc& circuit, const CG2DDoc& analysis)
{
    // The match is by address, so the analysis has to be the circuit's own object and not a copy
    // of it.
    for (int kind = 0; kind < CCTDoc::kAnalysisKinds; ++kind)
        if (circuit.AnalysisDoc(kind) == &analysis)
            return kind;
    return -1;
}

// The message text of the id without its severity, its "%s" filled with the arguments in order.
std::string MessageOf(int id, const std::string& first = {}, const std::string& second = {})
{
    const char* table = FindMessageText(id);
    std::string text = table ? table : "";
    // Only a leading "%E" or "%W" is the severity mark; it has to go before the search below,
    // which treats "%s" as the place for an argument.
    if (text.size() >= 2 && text[0] == '%' && (text[1] == 'E' || text[1] == 'W'))
        text.erase(0, 2);
    const std::string* arguments[] = {&first, &second};
    size_t at = 0;
    for (const std::string* argument : arguments) {
        at = text.find("%s", at);
        if (at == std::string::npos)
            break;
        text.replace(at, 2, *argument);
        // The search goes on behind the inserted text, so a part name that itself contains "%s" is
        // not taken for the next placeholder.
        at += argument->size();
    }
    return text;
}

// A value text computed in the run; false when it does not compute.
bool Compute(CThread* run, const std::string& text, double* value)
{
    const std::string trimmed = TrimmedCopy(text);
    if (trimmed.empty())
        return false;
    char* error = nullptr;
    *value = EvalValueReport(trimmed.c_str(), &error, run, -1, 1, false);
    if (!error)
        return true;
    // The evaluator hands over the error text, which is released here; callers report their own
    // message for the field instead.
    std::free(error);
    return false;
}

CSteppingFault Fault(int row, CSteppingField field, int id, const std::string& first = {},
                     const std::string& second = {})
{
    return {row, field, id, MessageOf(id, first, second)};
}

// The keyword of the model type a row's model parameter belongs to ("NMOS"); empty for none.
std::string ModelKeywordOf(CThread* run, const CStepParam& entry)
{
    // A model row's name is "TYPE NAME", so the keyword is the part before the first blank: "nmos
    // M1" gives "NMOS". Without a blank the whole name is taken.
    const std::string name = TrimmedCopy(entry.name);
    if (entry.flags & kStepModelParam)
        return UpperCopy(name.substr(0, name.find(' ')));
    CDeviceInstance* device = run ? run->FindPartDevice(name.c_str(), 1) : nullptr;
    // The type number indexes ModelTypeTable below, so a device without a model or with a number
    // outside the table yields no keyword.
    if (!device || !device->model || device->model->modelType < 0 || device->model->modelType >= kModelTypeCount)
        return {};
    const char* keyword = ModelTypeTable[device->model->modelType].keyword;
    return keyword ? keyword : "";
}

// Whether the run finds what the row steps without a message.
bool TargetFound(CCTDoc& circuit, const CG2DDoc& analysis, CThread& run, const CStepParam& entry)
{
    const std::string name = TrimmedCopy(entry.name);
    if (name.empty())
        return false;
    if (entry.flags & kStepSymbolic)
        return Contains(SteppingNames(circuit, kStepSymbolic), name);
    if (entry.flags & kStepModelParam) {
        const size_t blank = name.find(' ');
        const int type = FindModelType(UpperCopy(name.substr(0, blank)).c_str());
        // The order of the tests matters: the name behind the blank is cut out only once a blank
        // is known to exist, and the run is asked only for a known type.
        if (type < 0 || blank == std::string::npos || run.ModelsNamed(type, TrimmedCopy(name.substr(blank + 1))).empty())
            return false;
        return FindModelParameter(type, UpperCopy(TrimmedCopy(entry.parameter)).c_str()) >= 0;
    }
    if (!run.FindPartDevice(name.c_str(), 1))
        return false;
    const std::string parameter = TrimmedCopy(entry.parameter);
    // An empty parameter stands for the part's main value, just as "Value" does; other parameters
    // have to be among those SteppingParameters offers.
    return parameter.empty() || SameText(parameter, "Value") ||
           Contains(SteppingParameters(circuit, analysis, kStepComponent, name), parameter);
}

std::string NumberText(double value)
{
    char buffer[64];
    FormatValueToRead(buffer, sizeof buffer, value, 10, 0, kFmtNoBlankSuffix);
    return TrimmedCopy(buffer);
}

} // namespace

CSteppingRows ReadSteppingRows(const CG2DDoc& analysis)
{
    CSteppingRows rows;
    rows.rows = analysis.stepEntries;
    rows.simultaneous = analysis.steppingSimultaneous;
    return rows;
}

int ApplySteppingRows(CCTDoc& circuit, CG2DDoc& analysis, const CSteppingRows& rows)
{
    // The flag is compared as a truth value, so 1 and another nonzero number count as the same way
    // of stepping.
    bool same = (rows.simultaneous != 0) == (analysis.steppingSimultaneous != 0);
    for (size_t i = 0; same && i < rows.rows.size(); ++i)
        same = SameRow(rows.rows[i], analysis.stepEntries[i]);
    if (same) {
        // These texts are kept even though nothing else differs, and the circuit is neither marked
        // changed nor told.
        for (size_t i = 0; i < rows.rows.size(); ++i)
            analysis.stepEntries[i].methodTexts = rows.rows[i].methodTexts;
        return 0;
    }
    // A schematic keeps the rows in its file: the change is an undo step. A text circuit's text
    // does not change (its statements give the rows when its analysis starts).
    const bool schematic = dynamic_cast<CCirDoc*>(&circuit) != nullptr;
    // Asked before SaveUndo, because the answer decides whether the record fetched afterwards may
    // receive the old rows.
    const bool recorded = schematic && circuit.CanRecordUndo();
    // The undo step is saved before the document is touched, so returning on a failure leaves the
    // rows as they were.
    if (schematic)
        if (const int status = circuit.SaveUndo(kSteppingUndoName))
            return status;
    if (auto* record = recorded ? dynamic_cast<CCirUndoRecord*>(circuit.UndoRecord()) : nullptr) {
        auto held = std::make_shared<CSteppingHeld>();
        held->kind = KindOf(circuit, analysis);
        // The old rows have to be copied here, ahead of the assignments below; later the record
        // would hold the new rows and Undo would restore nothing.
        held->rows = ReadSteppingRows(analysis);
        record->stepping = std::move(held);
    }
    analysis.stepEntries = rows.rows;
    analysis.steppingSimultaneous = rows.simultaneous != 0 ? 1 : 0;
    // The count belongs to runs made with the old rows, so it starts again at 0 along with the new
    // ones.
    analysis.accumulatedRuns = 0;
    circuit.MarkChanged();
    circuit.NotifyChanged();
    circuit.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return 0;
}

void ExchangeSteppingRows(CCTDoc& circuit, CSteppingHeld& held)
{
    CG2DDoc* analysis = circuit.AnalysisDoc(held.kind);
    if (!analysis)
        return;
    // Swapping makes the call its own inverse: the first call puts the old rows into the document
    // and keeps the new ones in held, and the next call, for Redo, reverses that. No change events
    // are sent from here.
    std::swap(analysis->stepEntries, held.rows.rows);
    std::swap(analysis->steppingSimultaneous, held.rows.simultaneous);
    analysis->accumulatedRuns = 0;
}

std::string SteppingTabText(int row, const CStepParam& entry)
{
    std::string name = TrimmedCopy(entry.name);
    const std::string parameter = TrimmedCopy(entry.parameter);
    // The main value adds nothing to the label: row 0 with "R1" and "Value" becomes "1:R1", while
    // "R1" and "TC1" becomes "1:R1.TC1".
    if (!name.empty() && !parameter.empty() && !SameText(parameter, "Value") && !SameText(parameter, "DC.Value"))
        name += "." + parameter;
    // Drops a trailing ".value" from the joined text as well: "V1" with "AC.Value" is first
    // "V1.AC.Value" and then "V1.AC". The length test keeps size() - 6 from wrapping round on
    // short names.
    if (name.size() >= 6 && SameText(name.substr(name.size() - 6), ".value"))
        name.erase(name.size() - 6);
    std::string text = std::to_string(row + 1) + ":" + name;
    // The limit counts the row number and the colon too, so a long name is cut a little earlier in
    // row 10 than in row 9.
    if (text.size() > 99)
        text.resize(99);
    return text;
}

// Parts are read from the drawing and need no run, whereas models and symbols come from the run,
// so without one their list is empty. The flags are tested in a fixed order and the first match
// decides.
std::vector<std::string> SteppingNames(CCTDoc& circuit, uint32_t typeFlag)
{
    std::vector<std::string> names;
    CThread* run = circuit.GetThread();
    // The dynamic modes' temperature row steps the one quantity.
    if (typeFlag & kStepVariable)
        return {"Temperature"};
    if (typeFlag & kStepComponent) {
        for (CLinkNode* node = circuit.circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            // Nodes that are no component or are not drawn are passed over, and so are parts whose
            // name is blank after trimming.
            if (!object || object->kind != kObjComponent || !object->Drawn())
                continue;
            const std::string name = TrimmedCopy(object->GetAttrValue(CirAttr(kAttrPart)));
            if (!name.empty())
                names.push_back(name);
        }
    } else if ((typeFlag & kStepModelParam) && run) {
        // The number indexes both the run's model lists and ModelTypeTable, so it has to stay
        // below both limits.
        for (int type = 0; type < kSearchableModelTypes && type < kModelTypeCount; ++type)
            for (const std::unique_ptr<CModel>& model : run->modelLists[static_cast<size_t>(type)])
                if (model && !model->name.empty() && ModelTypeTable[type].keyword)
                    names.push_back(std::string(ModelTypeTable[type].keyword) + " " + model->name);
    } else if ((typeFlag & kStepSymbolic) && run) {
        if (CDefineTable* table = run->RunDefineTable())
            for (const int level : {1, 0})
                if (const std::vector<CDefineEntry>* entries = table->Level(level))
                    for (const CDefineEntry& entry : *entries)
                        if (!entry.name.empty())
                            names.push_back(entry.name);
    }
    // Sorting ignores case just as SameText does. That brings equal names side by side, which
    // std::unique needs: "r1" and "R1" end up as one entry. Sorting by exact case could leave them
    // apart.
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        return strcasecmp(a.c_str(), b.c_str()) < 0;
    });
    names.erase(std::unique(names.begin(), names.end(), SameText), names.end());
    return names;
}

std::vector<std::string> SteppingParameters(CCTDoc& circuit, const CG2DDoc& analysis, uint32_t typeFlag,
                                            const std::string& name)
{
    const std::string trimmed = TrimmedCopy(name);
    if (trimmed.empty() || (typeFlag & kStepVariable))
        return {};
    if (typeFlag & kStepModelParam) {
        // Only the type word counts here, so models of one type are offered the same parameters
        // whatever their names.
        const int type = FindModelType(UpperCopy(trimmed.substr(0, trimmed.find(' '))).c_str());
        return SteppableModelParameters(type, false);
    }
    if (typeFlag & kStepComponent) {
        CThread* run = circuit.GetThread();
        std::vector<std::string> names =
            run ? SteppableAttributes(*run, trimmed, analysis.analysisKind == kAnalysisAc) : std::vector<std::string>{};
        // Without a run, or when the run knows no attributes of the part, the main value is still
        // on offer, so the list for a named part is never empty.
        if (names.empty())
            names.emplace_back("Value");
        return names;
    }
    return {"Value"};
}

// The tests go from the name through the parameter to the values, and the first failure is
// returned, so a row with several mistakes shows them one at a time. A default fault, with row -1,
// means the row passes.
CSteppingFault CheckSteppingRow(CCTDoc& circuit, int row, const CStepParam& entry)
{
    const std::string name = TrimmedCopy(entry.name);
    if (!entry.InUse() || name.empty())
        return {};
    CThread* run = circuit.GetThread();
    if (entry.flags & kStepSymbolic) {
        if (!Contains(SteppingNames(circuit, kStepSymbolic), name))
            return Fault(row, CSteppingField::kStepWhat, kMsgStepDefineNotFound, name);
    } else if (entry.flags & kStepModelParam) {
        const size_t blank = name.find(' ');
        const int type = FindModelType(UpperCopy(name.substr(0, blank)).c_str());
        // The models are known once the run's netlist is made (its solution vector is there).
        const bool known = run && run->realSolution;
        if (type < 0 || blank == std::string::npos || (known && !Contains(SteppingNames(circuit, kStepModelParam), name)))
            return Fault(row, CSteppingField::kStepWhat, kMsgStepModelNotFound, name);
        if (TrimmedCopy(entry.parameter).empty())
            return Fault(row, CSteppingField::kParameter, kMsgStepParameterMissing);
        if (FindModelParameter(type, UpperCopy(TrimmedCopy(entry.parameter)).c_str()) < 0)
            return Fault(row, CSteppingField::kParameter, kMsgStepParameterNotFound, TrimmedCopy(entry.parameter));
    } else if (entry.flags & kStepComponent) {
        // A part passes when either the drawing or the run has it, so one that is found only in
        // the run's netlist can be stepped too.
        if (!Contains(SteppingNames(circuit, kStepComponent), name) && !(run && run->FindComponent(name.c_str(), 1)))
            return Fault(row, CSteppingField::kStepWhat, kMsgStepPartNotFound, name);
    }

    if (entry.flags & kStepList) {
        size_t items = 0;
        for (const std::string& item : entry.ListValues()) {
            // Empty items are neither evaluated nor counted, so a list made of nothing else ends
            // as an empty list below.
            if (item.empty())
                continue;
            ++items;
            double value = 0.0;
            // A symbol's items are accepted without being computed, whereas items for a part or a
            // model have to give a number.
            if (!(entry.flags & kStepSymbolic) && !Compute(run, item, &value))
                return Fault(row, CSteppingField::kFrom, kMsgStepIllegalFrom);
        }
        if (items == 0)
            return Fault(row, CSteppingField::kFrom, kMsgStepListEmpty);
        return {};
    }
    double from = 0.0, to = 0.0, step = 0.0;
    if (!Compute(run, entry.from, &from))
        return Fault(row, CSteppingField::kFrom, kMsgStepIllegalFrom);
    if (!Compute(run, entry.to, &to))
        return Fault(row, CSteppingField::kTo, kMsgStepIllegalTo);
    if (!Compute(run, entry.step, &step))
        return Fault(row, CSteppingField::kStepValue, kMsgStepIllegalStep);
    if (entry.flags & kStepLog) {
        // The range itself first (from or to 0, across 0), then the step as the run takes it.
        int message = CheckLogStep(from, to, step);
        // The second pass is needed because the run works with the clamped step, which can differ
        // from the one typed in.
        if (message == 0)
            message = CheckLogStep(from, to, ClampStep(true, from, to, step));
        if (message)
            return Fault(row, message == kMsgLogStep ? CSteppingField::kStepValue : CSteppingField::kFrom, message);
    } else if (step == 0.0 && to != from) {
        return Fault(row, CSteppingField::kStepValue, kMsgStepIllegalStep);
    }
    return {};
}

CSteppingFault CheckSteppingRows(CCTDoc& circuit, const CSteppingRows& rows)
{
    // Faults carry the row's index in the full array, counting rows that are off, so the caller
    // can go straight to that row.
    for (size_t i = 0; i < rows.rows.size(); ++i)
        if (CSteppingFault fault = CheckSteppingRow(circuit, static_cast<int>(i), rows.rows[i]); fault.row >= 0)
            return fault;
    return {};
}

namespace {

// The values a row steps through: a list's items, or the range from From to To by Step Value (log:
// the factor between values). 0 or the message id of the field that does not compute.
int SteppingRowValues(CCTDoc& circuit, const CStepParam& entry, std::vector<double>& values)
{
    values.clear();
    CThread* run = circuit.GetThread();
    if (entry.flags & kStepList) {
        for (const std::string& item : entry.ListValues()) {
            double value = 0.0;
            if (item.empty())
                continue;
            // Here a symbol's items have to compute as well, since the walk stores numbers; a
            // symbolic list that passed CheckSteppingRow can therefore still be refused at this
            // line.
            if (!Compute(run, item, &value))
                return kMsgStepIllegalFrom;
            values.push_back(value);
        }
        return values.empty() ? kMsgStepListEmpty : 0;
    }
    double from = 0.0, to = 0.0, step = 0.0;
    if (!Compute(run, entry.from, &from))
        return kMsgStepIllegalFrom;
    if (!Compute(run, entry.to, &to))
        return kMsgStepIllegalTo;
    if (!Compute(run, entry.step, &step))
        return kMsgStepIllegalStep;
    const bool log = (entry.flags & kStepLog) != 0;
    // The step is clamped exactly as CheckSteppingRow does it, so the values are built with the
    // step that was checked.
    return MakeStepValues(log, from, to, ClampStep(log, from, to, step), values);
}

std::string PrintNumber(const char* format, double value)
{
    char text[40];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

// The walk is to be used only when the returned fault has row -1. The vectors rows, counts and
// values run in parallel: index k means the k-th walked row, and rows[k] is its index among all
// rows.
CSteppingFault PlanSteppingWalk(CCTDoc& circuit, const CSteppingRows& rows, CSteppingWalk& walk)
{
    walk = CSteppingWalk{};
    if (CSteppingFault fault = CheckSteppingRows(circuit, rows); fault.row >= 0)
        return fault;
    walk.simultaneous = rows.simultaneous != 0;
    for (size_t i = 0; i < rows.rows.size(); ++i) {
        const CStepParam& entry = rows.rows[i];
        if (!entry.InUse() || TrimmedCopy(entry.name).empty())
            continue;
        std::vector<double> values;
        if (const int id = SteppingRowValues(circuit, entry, values); id != 0) {
            // Turns the message id back into the field to point at; ids other than those for To
            // and Step Value, such as an empty list, go to From.
            const CSteppingField field = id == kMsgStepIllegalTo     ? CSteppingField::kTo
                                         : id == kMsgStepIllegalStep ? CSteppingField::kStepValue
                                                                     : CSteppingField::kFrom;
            return Fault(static_cast<int>(i), field, id);
        }
        // Rows that step together share one position per case, so each has to have as many values
        // as the first: with 5 values in the first row, a second one with 4 is refused.
        if (walk.simultaneous && !walk.counts.empty() && walk.counts.front() != static_cast<int>(values.size()))
            return Fault(static_cast<int>(i), CSteppingField::kFrom, kMsgStepCountsDiffer);
        walk.rows.push_back(static_cast<int>(i));
        walk.counts.push_back(static_cast<int>(values.size()));
        walk.values.push_back(std::move(values));
    }
    walk.caseCount = walk.rows.empty() ? 0 : StepCaseCount(walk.counts, walk.simultaneous);
    if (walk.caseCount > kMaxSteppingCases) {
        // The fault is built before the walk is cleared because it reads the first walked row. A
        // case count above the limit implies that there is such a row.
        CSteppingFault fault = Fault(walk.rows.front(), CSteppingField::kFrom, kMsgStepTooManyCases);
        // MessageOf fills in "%s" only, so the number is put in here.
        if (const size_t at = fault.message.find("%d"); at != std::string::npos)
            fault.message.replace(at, 2, std::to_string(kMaxSteppingCases));
        walk = CSteppingWalk{};
        return fault;
    }
    return {};
}

CSteppingCase SteppingCaseOf(const CSteppingRows& rows, const CSteppingWalk& walk, int caseIndex)
{
    CSteppingCase result;
    result.rows = rows.rows;
    // All rows of the copy are switched off first and the walked ones switched on again below, so
    // what remains on is exactly this case. The caller's rows stay untouched.
    for (CStepParam& entry : result.rows)
        entry.flags &= ~kStepInUse;
    const std::vector<int> positions = StepPositions(walk.counts, walk.simultaneous, caseIndex);
    for (size_t k = 0; k < walk.rows.size() && k < positions.size(); ++k) {
        const int row = walk.rows[k];
        const double value = walk.values[k][static_cast<size_t>(positions[k])];
        CStepParam& entry = result.rows[static_cast<size_t>(row)];
        std::string name = SteppingTabText(row, entry);
        // Cuts the row number and the first colon off the tab text, "1:R1" becoming "R1"; a colon
        // inside the name itself survives.
        name.erase(0, name.find(':') + 1);
        if (!result.label.empty())
            result.label += " ";
        // The label is for reading and has six significant digits, while the run gets fifteen:
        // 1234567 shows as 1.23457e+06 but is stepped as 1234567.
        result.label += name + "=" + PrintNumber("%g", value);
        if (entry.flags & kStepVariable) {
            // The temperature is the run's own setting.
            result.temperature = PrintNumber("%.15g", value);
            // Leaving here keeps the temperature row switched off, so the run does not step it as
            // a part.
            continue;
        }
        // Log and linear have to be cleared along with setting the list flag, so that the single
        // value in From is read as a one-item list; To and Step Value no longer apply.
        entry.flags = (entry.flags & ~(kStepLog | kStepLinear)) | kStepList | kStepInUse;
        entry.from = PrintNumber("%.15g", value);
        entry.to.clear();
        entry.step.clear();
    }
    return result;
}

// Fills only fields that are blank, except that a value not given clears all three. True means the
// row was dealt with, even if no field had to change.
bool EstimateSteppingRange(CCTDoc& circuit, CG2DDoc& analysis, CStepParam& entry)
{
    CThread* run = circuit.GetThread();
    if (!run)
        return false;
    // A run whose netlist was freed (a dynamic mode frees it after each of its runs) is generated
    // again, without stepping, so that its parts and models can be found.
    if (!TargetFound(circuit, analysis, *run, entry) &&
        (run->realSolution || analysis.ReRunGenerate(run, 0) != kStatusOk || !TargetFound(circuit, analysis, *run, entry)))
        return false;
    const std::string parameter = UpperCopy(TrimmedCopy(entry.parameter));
    const std::string keyword = ModelKeywordOf(run, entry);
    struct CFixedRange {
        const char* keyword;
        const char* parameter;
        const char* to;
    };
    static constexpr CFixedRange kFixed[] = {{"OPA", "LEVEL", "3"},  {"NMOS", "LEVEL", "3"},   {"PMOS", "LEVEL", "3"},
                                             {"D", "LEVEL", "2"},    {"GASFET", "LEVEL", "4"}, {"OPA", "TYPE", "3"}};
    // A part row counts as well when its device has a model and the parameter is not its main
    // value: part "M1" on an NMOS model with "level" gets the fixed range 1 to 3. The rfind test
    // asks whether the text starts with "VALUE.".
    const bool modelParameter = (entry.flags & kStepModelParam) || (!keyword.empty() && !parameter.empty() &&
                                                                    parameter != "VALUE" && parameter.rfind("VALUE.", 0) != 0);
    if (modelParameter)
        for (const CFixedRange& fixed : kFixed)
            if (keyword == fixed.keyword && parameter == fixed.parameter) {
                if (entry.flags & kStepList) {
                    if (TrimmedCopy(entry.from).empty())
                        entry.from = std::string("1,") + fixed.to;
                    return true;
                }
                if (TrimmedCopy(entry.from).empty())
                    entry.from = "1";
                if (TrimmedCopy(entry.to).empty())
                    entry.to = fixed.to;
                if (TrimmedCopy(entry.step).empty())
                    entry.step = "1";
                return true;
            }
    double present = 0.0;
    // A value the run does not hold as a number (an instance parameter left unset reads as NaN)
    // gives no estimate: the fields stay as they are.
    if (ReadSteppedValue(analysis, *run, entry, &present) != 0 || !std::isfinite(present))
        return false;
    // Tested ahead of the arithmetic, since halving or doubling this marker would produce a
    // meaningless range.
    if (present == NOT_GIVEN) {
        entry.from.clear();
        entry.to.clear();
        entry.step.clear();
        return true;
    }
    if (entry.flags & kStepList) {
        if (TrimmedCopy(entry.from).empty())
            entry.from = NumberText(present * 0.5) + "," + NumberText(present) + "," + NumberText(present * 2.0);
        return true;
    }
    // For a present value of 10 this gives 5 to 20 and a linear step of (20 - 5) * 0.2 = 3. For
    // -10 it gives -5 to -20 with step -3, so the sign of the step follows the direction.
    double from = present * 0.5;
    double to = present * 2.0;
    // Text already in the field is kept and computed, so that the step below fits the user's own
    // range: From 10 with a blank To of 20 gives a step of 2.
    if (!TrimmedCopy(entry.from).empty())
        Compute(run, entry.from, &from);
    else
        entry.from = NumberText(from);
    if (!TrimmedCopy(entry.to).empty()) {
        Compute(run, entry.to, &to);
    } else {
        // A present value of 0 would give an empty range; with To set to 1 the linear step becomes
        // 0.2.
        if (to == 0.0 && from == 0.0)
            to = 1.0;
        entry.to = NumberText(to);
    }
    if (TrimmedCopy(entry.step).empty())
        entry.step = (entry.flags & kStepLog) ? std::string("2") : NumberText((to - from) * 0.2);
    return true;
}
