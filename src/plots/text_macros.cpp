/*
 * Builds titles, captions, run labels and branch headers as texts with $ macros, then replaces the
 * macros with the values of a run. BuildRunLabel and BuildDefaultTitle choose the macros from what
 * the document steps or repeats; GetTitleText and FormatPlotText pass the text with a request to
 * CG2DDoc::ExpandTextMacros. That makes one CMacroSource, which settles whether a stored branch
 * record or the live run supplies the values, and sends the text through the Replace functions in
 * turn. Macros are matched as plain substrings, so a longer name has to be replaced before a
 * shorter one that begins it.
 */
#include "plots/text_macros.h"

#include "circuit/circuit_doc.h"
#include "engine/newton.h"
#include "netlist/define_table.h"
#include "netlist/run_object.h"
#include "plots/document_macros.h"
#include "plots/g2d_doc.h"
#include "results/numeric_output.h"
#include "support/owned_string.h"
#include "support/small_conversions.h"
#include "support/text_copy.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace {

// The sizes of the texts a macro value is kept in (a text holds one character less).
constexpr size_t kValueTextSize = 350;   // the low, high and current temperatures, a step's low and high
constexpr size_t kShortTextSize = 50;    // the combined temperature, the case number, a step's value and name
// Applied to the label while it still holds macro names; the values put in later have their own
// limits.
constexpr size_t kRunLabelSize = 200;

const char* const kTemperatureLabel = "Temperature";
const char* const kCaseLabel = "Case";
const char* const kRunLabel = "Run";
// Shown for a value that no run or record supplies, while the combined macros such as $Temperature
// become empty instead.
const char* const kNotAvailable = "NA";

// The size counts a terminating character, so 50 keeps 49 characters. It must be at least 1,
// because size - 1 would wrap at 0.
std::string Bounded(std::string text, size_t size)
{
    if (text.size() >= size)
        text.resize(size - 1);
    return text;
}

std::string ShortNumber(double value)
{
    char text[64];
    format_value_short(text, sizeof text, value);
    return text;
}

std::string Assignment(const std::string& name, const std::string& value)
{
    return name + "=" + value;
}

// A range as summaries show it: R1 with 1K and 2K gives "R1=1K...2K".
std::string RangeText(const std::string& name, const std::string& low, const std::string& high)
{
    return name + "=" + low + "..." + high;
}

// The words in their order, each once, joined by ",".
std::string DistinctJoined(const std::vector<std::string>& words)
{
    // A linear search is used because the order of first appearance has to be kept, which sorting
    // would lose: 27, 50, 27 gives "27,50".
    std::vector<std::string> seen;
    std::string text;
    for (const std::string& word : words) {
        if (std::find(seen.begin(), seen.end(), word) != seen.end())
            continue;
        text += seen.empty() ? word : "," + word;
        seen.push_back(word);
    }
    return text;
}

// The run used when a caller passes none; null without a circuit document, so users of the result
// have to test it.
CThread* MainRun(const CANDoc& doc)
{
    return doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
}

// "$NAME$" becomes the value text of every .DEFINE symbol without parameters of the run's section.
void ReplaceDefineMacros(CThread* run, std::string& text)
{
    if (!run || text.find('$') == std::string::npos)
        return;
    const CDefineTable* table = run->RunDefineTable();
    if (!table)
        return;
    // The first level that holds a name replaces its occurrences, so the same name in a later
    // level normally finds nothing left. A value that itself contains another symbol's macro is
    // expanded only if that symbol comes later in this walk. The text as written is preferred to
    // the stored value when there is one.
    for (const auto& level : table->levels)
        for (const CDefineEntry& entry : level.Get())
            if (entry.kind == kDefineKindDefine && entry.paramCount == 0 && !entry.emptyParamList &&
                !entry.name.empty())
                ReplaceAllNoCase(text, "$" + entry.name + "$",
                                 entry.valueAsWritten.empty() ? entry.value : entry.valueAsWritten);
}

std::string WithDocumentMacros(const std::string& text, CCTDoc* document)
{
    // ExpandDocumentMacros works on an owned C string and may exchange the pointer, so it gets a
    // copy, and the result is taken over before that copy is freed. If the pointer ends up null,
    // the text is returned unexpanded.
    char* owned = str_dup(text.c_str());
    ExpandDocumentMacros(&owned, document);
    const std::string expanded = owned ? owned : text;
    str_free(&owned);
    return expanded;
}

// Whether the document holds the records of runs: stored branches, or a case that runs now (a run
// that prints its points as tables stores no branches).
bool HasRunRecords(const CG2DDoc& doc)
{
    return !doc.waveforms.branchRecords.empty() || doc.caseInProgress;
}

// The temperature list of the runs: the outermost stepped quantity, null when there is none.
const CBoundStep* TemperatureList(const CG2DDoc& doc)
{
    // A negative entry marks a quantity that belongs to none of the stepping entries; SteppingOn
    // looks for the others. A list with one value does not count, so it does not by itself put a
    // temperature into the run label. The result points into the document's list and must not be
    // kept after that changes.
    for (const CBoundStep& step : SteppedQuantities(doc))
        if (step.entry < 0 && step.kind == StepTargetKind::kTemperature && step.values.size() > 1)
            return &step;
    return nullptr;
}

bool SteppingOn(const CG2DDoc& doc)
{
    const std::vector<CBoundStep>& steps = SteppedQuantities(doc);
    return std::any_of(steps.begin(), steps.end(), [](const CBoundStep& step) { return step.entry >= 0; });
}

// Whether the run sweeps a second DC variable.
bool HasSecondDcSource(const CThread* run)
{
    return run && run->dcRun.target[2].address;
}

// Six significant digits in %g form: 1000 stays "1000" and 1234567 becomes "1.23457e+06". The DC
// values use this, the temperatures ShortNumber.
std::string PrintedNumber(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The value text of a stepped quantity at a position of its value list ("" beyond it).
std::string ValueWord(const CBoundStep& step, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= step.texts.size())
        return {};
    return step.texts[static_cast<size_t>(position)];
}

// Where the values of one expansion come from: the live run object, or the record of a stored run.
struct CMacroSource {
    CMacroSource(const CG2DDoc& document, CThread* given, const CTextMacroRequest& request)
        : doc(document), run(given ? given : MainRun(document))
    {
        const std::vector<CBranchRecord>& records = doc.waveforms.branchRecords;
        hasRecords = HasRunRecords(doc);
        // The branch count and the records may differ in number, so the smaller one limits what is
        // read.
        const int count = std::clamp<int>(doc.waveforms.branchCount, 0, static_cast<int>(records.size()));
        for (int b = 0; b < count; ++b)
            finished.push_back(&records[static_cast<size_t>(b)]);
        // A paused run counts as not running, so a request without a run index then shows the last
        // stored branch if there is one.
        const bool running = doc.caseInProgress && !WorkspaceState().runPaused;
        // A negative runIndex means the current run: the live object while a case runs, else the
        // last record. With three finished branches and no running case, -1 gives record 2. An
        // index past the end is cut back, so 7 also gives record 2. An explicit index takes a
        // record even while a case runs.
        if (!finished.empty() && !(request.runIndex < 0 && running)) {
            const int index = request.runIndex < 0 ? count - 1 : std::min(request.runIndex, count - 1);
            record = finished[static_cast<size_t>(index)];
        }
        // The run objects of the current run, each once.
        if (running || finished.empty())
            for (int position = 0; position < std::max(doc.slotsUsed, 1); ++position)
                if (CThread* slotRun = doc.RunAtBatchPosition(position);
                    slotRun && std::find(activeRuns.begin(), activeRuns.end(), slotRun) == activeRuns.end())
                    activeRuns.push_back(slotRun);
    }
    // Without a record the values come from run, which can still be null; the accessors below then
    // give "NA" or 0.
    bool Live() const { return record == nullptr; }
    std::string Temperature() const
    {
        if (record)
            return ShortNumber(record->temperature);
        return run ? ShortNumber(run->temperature) : kNotAvailable;
    }
    int CaseNumber() const { return record ? record->monteCarloCase : run ? run->monteCarloCase : 0; }
    // The position of the quantity's value in its value list for the shown run; -1 unknown.
    int StepPosition(const CBoundStep& step) const
    {
        // A record keeps positions by stepping entry, so a quantity with a negative entry, such as
        // the temperature list, has none here.
        if (record)
            return step.entry >= 0 && step.entry < kSteppedQuantityCount ? record->steppedIndexes[step.entry] : -1;
        const CSteppingPlan& plan = doc.stepping;
        if (!plan.Active() || doc.steppedCase < 0 || doc.steppedCase >= plan.caseCount)
            return -1;
        const std::vector<int> positions = plan.Positions(doc.steppedCase);
        // The quantity is recognised by its address, so callers must pass the element of the
        // document's list itself. A copy with equal contents would match nothing and give -1.
        for (size_t i = 0; i < plan.steps.size(); ++i)
            if (&plan.steps[i] == &step)
                return positions[i];
        return -1;
    }

    // The source holds a reference to the document and pointers to its records, so it may serve
    // one expansion only and must not outlive a change of the branch records.
    const CG2DDoc& doc;
    CThread* run;
    bool hasRecords = false;
    std::vector<const CBranchRecord*> finished;   // the records of the finished branches
    const CBranchRecord* record = nullptr;        // the shown stored run; null: the live run object
    std::vector<CThread*> activeRuns;
};

// Ends a macro's value with a line break on request; BranchHeaderText splits the expanded label at
// these breaks.
void AppendNewline(std::string& text, bool newlines)
{
    if (newlines)
        text += "\n";
}

void ReplaceTemperatureMacros(const CMacroSource& source, const CTextMacroRequest& request, std::string& text)
{
    const CG2DDoc& doc = source.doc;
    std::string low = kNotAvailable;
    std::string high = kNotAvailable;
    std::string current = source.run ? ShortNumber(source.run->temperature) : kNotAvailable;
    std::string combined;
    const bool sweepsTemperature = doc.runSizing.dcSweep && doc.runSizing.dcSweepsTemperature;
    // The extremes are found by number and then turned into text. When the temperature is the
    // swept variable, one value per branch would not describe the run, so both stay "NA".
    if (source.hasRecords && !sweepsTemperature && !source.finished.empty()) {
        const auto [lowest, highest] = std::minmax_element(
            source.finished.begin(), source.finished.end(),
            [](const CBranchRecord* a, const CBranchRecord* b) { return a->temperature < b->temperature; });
        low = ShortNumber((*lowest)->temperature);
        high = ShortNumber((*highest)->temperature);
    }
    if (source.hasRecords) {
        // The texts are compared, so temperatures that print alike count as one, and two "NA"
        // texts are equal as well. A summary of stored runs at 27, -10 and 50 skips this block and
        // gets the range from -10 to 50.
        if (low == high || !request.summary) {
            if (request.useStepEnds) {
                // The ends are the first and last values as listed, not the smallest and largest,
                // and include values not run yet. Without a list, the range keeps the texts found
                // above.
                if (const CBoundStep* list = TemperatureList(doc)) {
                    low = ShortNumber(list->values.front());
                    high = ShortNumber(list->values.back());
                }
                combined = RangeText(kTemperatureLabel, low, high);
            } else if (request.listRuns && source.Live() && !source.activeRuns.empty()) {
                std::vector<std::string> temperatures;
                for (const CThread* run : source.activeRuns)
                    temperatures.push_back(ShortNumber(run->temperature));
                current = DistinctJoined(temperatures);
                combined = Assignment(kTemperatureLabel, current);
            } else {
                current = source.Temperature();
                combined = Assignment(kTemperatureLabel, current);
            }
        } else {
            combined = RangeText(kTemperatureLabel, low, high);
        }
    }
    // Line breaks are added after the texts are cut, so a long value cannot lose its break.
    // Without run records the combined text is still empty here, and $Temperature disappears apart
    // from a requested break.
    std::string texts[4] = {Bounded(low, kValueTextSize), Bounded(high, kValueTextSize),
                            Bounded(current, kValueTextSize), Bounded(combined, kShortTextSize)};
    static constexpr const char* kMacros[4] = {"$TempLow", "$TempHigh", "$TempCurrent", "$Temperature"};
    for (int i = 0; i < 4; ++i) {
        AppendNewline(texts[i], request.newlines);
        ReplaceAllNoCase(text, kMacros[i], texts[i]);
    }
}

void ReplaceCaseMacros(const CMacroSource& source, const CTextMacroRequest& request, std::string& text)
{
    const CG2DDoc& doc = source.doc;
    std::string number;
    // A summary shows the document's case counter, a list shows the cases running now, and
    // otherwise the shown run's case is used, which is 0 when there is neither a record nor a run.
    if (request.summary) {
        number = std::to_string(doc.caseCounter);
    } else if (request.listRuns && source.Live() && !source.activeRuns.empty()) {
        std::vector<std::string> cases;
        for (const CThread* run : source.activeRuns)
            cases.push_back(std::to_string(run->monteCarloCase));
        number = DistinctJoined(cases);
    } else {
        number = std::to_string(source.CaseNumber());
    }
    // Cut before it is used twice: $mccase gets the bare number, and $case gets "Case=3" if Monte
    // Carlo is enabled, else nothing.
    number = Bounded(number, kShortTextSize);
    std::string mcCase = number;
    AppendNewline(mcCase, request.newlines);
    ReplaceAllNoCase(text, "$mccase", mcCase);

    std::string caseText;
    if (doc.monteCarloEnabled) {
        caseText = Assignment(kCaseLabel, number);
        AppendNewline(caseText, request.newlines);
    }
    ReplaceAllNoCase(text, "$case", caseText);
}

// The second variable of a DC sweep: its lowest and highest value over the stored runs, the shown
// run's value, its name, and "RC=1000" (a range in summaries); "NA" when the run has none.
void ReplaceDcSourceMacros(const CMacroSource& source, const CTextMacroRequest& request, std::string& text)
{
    constexpr size_t kDcTextSize = 101;
    // The last text starts empty rather than "NA", so a label with $DCSource2 shows nothing at all
    // for a run without a second variable.
    std::string texts[5] = {kNotAvailable, kNotAvailable, kNotAvailable, kNotAvailable, ""};
    if (HasSecondDcSource(source.run)) {
        std::string& low = texts[0];
        std::string& high = texts[1];
        std::string& current = texts[2];
        std::string& name = texts[3];
        if (!source.finished.empty()) {
            const auto [lowest, highest] = std::minmax_element(
                source.finished.begin(), source.finished.end(),
                [](const CBranchRecord* a, const CBranchRecord* b) { return a->dcOuterValue < b->dcOuterValue; });
            low = PrintedNumber((*lowest)->dcOuterValue);
            high = PrintedNumber((*highest)->dcOuterValue);
        }
        // This needs more than one active run; with a single one the value is printed by
        // PrintedNumber below, like the low and high ones. Reading source.run there is allowed
        // because HasSecondDcSource has already ruled out null.
        if (request.listRuns && source.Live() && source.activeRuns.size() > 1) {
            std::vector<std::string> values;
            for (const CThread* run : source.activeRuns)
                values.push_back(ShortNumber(run->dcRun.value[2]));
            current = DistinctJoined(values);
        } else {
            current = PrintedNumber(source.record ? source.record->dcOuterValue : source.run->dcRun.value[2]);
        }
        name = TrimmedCopy(source.doc.limits.Text(kDcName2));
        // Stored values 1000 and 2000 give "RC=1000...2000" in a summary. If no branch is stored,
        // both limits are "NA" and equal, so the current value is shown instead of a range.
        texts[4] = request.summary && low != high ? RangeText(name, low, high) : Assignment(name, current);
    }
    // $DCSource2 begins the other four names and therefore comes last; replaced earlier, it would
    // leave "Low" or "Name" behind in the text.
    static constexpr const char* kMacros[5] = {"$DCSource2Low", "$DCSource2High", "$DCSource2Current",
                                               "$DCSource2Name", "$DCSource2"};
    for (int i = 0; i < 5; ++i) {
        std::string value = Bounded(texts[i], kDcTextSize);
        if (!value.empty())
            AppendNewline(value, request.newlines);
        ReplaceAllNoCase(text, kMacros[i], value);
    }
}

void ReplaceAccumulatedMacro(const CMacroSource& source, const CTextMacroRequest& request, std::string& text)
{
    const int count = source.doc.accumulatedRuns;
    std::string accumulated;
    // With a count of 4, a summary gives "Run=1...4" and a stored run that was the second gives
    // "Run=2". A summary of a single run gives "Run=1", not a range. At 0 the macro is removed.
    if (count != 0) {
        if ((request.summary && count != 1) || request.useStepEnds)
            accumulated = std::string(kRunLabel) + "=1..." + std::to_string(count);
        else
            accumulated = Assignment(kRunLabel, std::to_string(source.record && !request.summary
                                                                   ? source.record->accumulatedRuns
                                                                   : count));
        AppendNewline(accumulated, request.newlines);
    }
    ReplaceAllNoCase(text, "$accumulated", accumulated);
}

// The texts of one stepping entry.
struct CStepTexts {
    // The defaults are what an entry that is not stepped shows: "NA" in the single texts and
    // nothing in the combined one, by which ReplaceSteppingMacros tells that the entry is to be
    // left out.
    std::string low = kNotAvailable;
    std::string high = kNotAvailable;
    std::string current = kNotAvailable;
    std::string name = kNotAvailable;
    std::string stepping;
};

CStepTexts EntryTexts(const CMacroSource& source, const CTextMacroRequest& request, int entryIndex,
                      bool analysisCurrent)
{
    CStepTexts texts;
    const CStepParam& entry = source.doc.stepEntries[static_cast<size_t>(entryIndex)];
    const std::vector<CBoundStep>& steps = SteppedQuantities(source.doc);
    const auto bound = std::find_if(steps.begin(), steps.end(),
                                    [entryIndex](const CBoundStep& step) { return step.entry == entryIndex; });
    // An entry in use is not enough: it must also be bound to a quantity of the current plan,
    // since the labels and value texts come from there.
    if (!analysisCurrent || !entry.InUse() || bound == steps.end())
        return texts;
    const CBoundStep& step = *bound;
    texts.name = Bounded(step.label, kShortTextSize);
    // From here on the entry is stepped, so with no finished run its limits are empty rather than
    // "NA".
    texts.low.clear();
    texts.high.clear();
    if (!source.finished.empty()) {
        // For a list, the limits are the value texts of the first and last finished runs, in run
        // order. Otherwise they are the smallest and largest values.
        if (entry.flags & kStepList) {
            texts.low = ValueWord(step, source.finished.front()->steppedIndexes[entryIndex]);
            texts.high = ValueWord(step, source.finished.back()->steppedIndexes[entryIndex]);
        } else {
            const auto [lowest, highest] =
                std::minmax_element(source.finished.begin(), source.finished.end(),
                                    [entryIndex](const CBranchRecord* a, const CBranchRecord* b) {
                                        return a->steppedValues[entryIndex] < b->steppedValues[entryIndex];
                                    });
            const double low = (*lowest)->steppedValues[entryIndex];
            const double high = (*highest)->steppedValues[entryIndex];
            texts.low = ShortNumber(low);
            // Equal limits leave high empty, which keeps the combined text below from becoming a
            // range with two equal ends.
            texts.high = high == low ? std::string() : ShortNumber(high);
        }
    }
    texts.low = Bounded(texts.low, kValueTextSize);
    texts.high = Bounded(texts.high, kValueTextSize);
    const int position = source.StepPosition(step);
    // An unknown position shows "NA", while a position beyond the value list gives an empty text.
    texts.current = Bounded(position < 0 ? std::string(kNotAvailable) : ValueWord(step, position), kShortTextSize);
    // A summary takes the range of what has finished, and useStepEnds the first and last planned
    // values. If neither applies, the shown run's value is used, as in "R1=2K".
    if (request.summary && texts.low != texts.high && !texts.high.empty())
        texts.stepping = RangeText(texts.name, texts.low, texts.high);
    else if (request.useStepEnds && !step.values.empty())
        texts.stepping = RangeText(texts.name, ShortNumber(step.values.front()), ShortNumber(step.values.back()));
    else
        texts.stepping = Assignment(texts.name, texts.current);
    return texts;
}

void ReplaceSteppingMacros(const CMacroSource& source, const CTextMacroRequest& request, std::string& text)
{
    const CG2DDoc& doc = source.doc;
    std::string collected;
    // In optimizer and worst-case work the entries are not evaluated, and the collected text stays
    // empty.
    if (!doc.optimizerMode && !doc.optimizerRun && !doc.worstCaseDialogOpen) {
        const bool analysisCurrent = WorkspaceState().currentAnalysis != nullptr;
        std::vector<CStepTexts> entries;
        for (int entry = 0; entry < kStepEntryCount; ++entry) {
            entries.push_back(EntryTexts(source, request, entry, analysisCurrent));
            CStepTexts& texts = entries.back();
            // Has to be read before the line breaks are added, as a break would make the empty
            // text of an unused entry look like a value.
            const bool stepped = !texts.stepping.empty();
            for (std::string* part : {&texts.low, &texts.high, &texts.current, &texts.name, &texts.stepping})
                AppendNewline(*part, request.newlines);
            // With line breaks each text already ends its own line; otherwise a space separates
            // them, as in "R1=2K C1=1n".
            if (stepped)
                collected += collected.empty() || request.newlines ? texts.stepping : " " + texts.stepping;
        }
        // The highest entry first, so that "$StepName1" does not take the start of "$StepName12".
        for (int entry = kStepEntryCount; entry >= 1; --entry) {
            // Macros count from 1 and the vector from 0, so $StepLow12 takes entries[11].
            const CStepTexts& texts = entries[static_cast<size_t>(entry - 1)];
            const std::string number = std::to_string(entry);
            ReplaceAllNoCase(text, "$StepLow" + number, texts.low);
            ReplaceAllNoCase(text, "$StepHigh" + number, texts.high);
            ReplaceAllNoCase(text, "$StepCurrent" + number, texts.current);
            ReplaceAllNoCase(text, "$StepName" + number, texts.name);
            ReplaceAllNoCase(text, "$Stepping" + number, texts.stepping);
        }
    }
    // The plain name begins each numbered one, so it is replaced after them; before them it would
    // turn "$Stepping2" into the collected text followed by "2".
    ReplaceAllNoCase(text, "$Stepping", collected);
}

} // namespace

// The general form for documents without run macros: it handles the .DEFINE symbols and the
// document's own macros and ignores the request.
std::string CANDoc::ExpandTextMacros(CThread* run, const std::string& text, const CTextMacroRequest&) const
{
    std::string expanded = text;
    ReplaceDefineMacros(run ? run : MainRun(*this), expanded);
    return WithDocumentMacros(expanded, circuitDocument);
}

std::string CG2DDoc::ExpandTextMacros(CThread* run, const std::string& text, const CTextMacroRequest& request) const
{
    const CMacroSource source(*this, run, request);
    std::string expanded = text;
    // The symbols come first, so a run macro inside a .DEFINE value is still expanded by the steps
    // that follow.
    ReplaceDefineMacros(source.run, expanded);
    ReplaceTemperatureMacros(source, request, expanded);
    ReplaceDcSourceMacros(source, request, expanded);
    ReplaceCaseMacros(source, request, expanded);
    ReplaceAccumulatedMacro(source, request, expanded);
    ReplaceSteppingMacros(source, request, expanded);
    // Page -1 leaves $pagename in the text. Any other page replaces it, with an empty text when
    // there is one pane or the page does not exist.
    if (request.page != -1) {
        const bool split = paneCount > 1;
        const bool known = request.page >= 0 && static_cast<size_t>(request.page) < plotPages.size();
        ReplaceAllNoCase(expanded, "$pagename",
                         split && known ? plotPages[static_cast<size_t>(request.page)].name : "");
    }
    // Runs last, so document macros brought in by a .DEFINE value or a page name are expanded too.
    // $NAMEEXT of the default title also reaches this call unchanged.
    return WithDocumentMacros(expanded, circuitDocument);
}

// Returns macro names, not values, so the result has to go through ExpandTextMacros. The force
// argument adds the temperature even without a temperature list; forceSteps keeps the stepping and
// case parts in a summary that has counted no more than one of them.
std::string BuildRunLabel(const CG2DDoc& doc, CThread* run, bool summary, bool force, bool forceSteps)
{
    const int kind = doc.DocumentKind();
    const bool sweepDocument = kind == kDocKind2D || kind == kDocKindCharacteristic;
    const bool sweepsTemperature =
        sweepDocument && doc.analysisKind == kAnalysisDc && doc.runSizing.dcSweepsTemperature;
    std::string label;
    if ((kind == kDocKind2D || kind == kDocKindFourier) && doc.accumulatedRuns != 0)
        label += "$Accumulated ";
    // Left out when a DC analysis sweeps the temperature, because the branch then has no single
    // one to show.
    if (HasRunRecords(doc) && (TemperatureList(doc) || force) && !sweepsTemperature)
        label += "$Temperature ";
    if (sweepDocument || kind == kDocKindFourier) {
        // A summary of one step has nothing to sum up, so the part is dropped unless forced; a
        // label for a single run always names its step.
        if (SteppingOn(doc) && (doc.steppingCounter > 1 || !summary || forceSteps))
            label += "$Stepping ";
        if (doc.monteCarloEnabled && (doc.caseCounter > 1 || !summary || forceSteps))
            label += "$case ";
    }
    if (sweepDocument && doc.analysisKind == kAnalysisDc && HasSecondDcSource(run ? run : MainRun(doc)))
        label += "$DCSource2";
    label = Bounded(label, kRunLabelSize);
    // The parts end with a space, except the DC one. If the label is empty, find_last_not_of gives
    // npos, and npos + 1 is 0, so the erase is still valid.
    label.erase(label.find_last_not_of(' ') + 1);
    return label;
}

std::string BuildDefaultTitle(const CG2DDoc& doc, bool summary, int page, bool forceSteps)
{
    std::string title = "$NAMEEXT";
    // The page name is requested for documents with several pages. The spelling differs from the
    // "$pagename" replaced later, which works because case is ignored.
    if (page != -1 && doc.plotPages.size() > 1)
        title += " $PAGENAME";
    // Retraced repetitions are numbered from 0 inside, so repetitionIndex 0 is shown as "Run=1". A
    // summary covers the repetitions together and names none.
    if (doc.analysisKind == kAnalysisTransient && !summary && doc.stateVariablesMode == kStateVariablesRetrace &&
        doc.repeatCount > 1)
        title += " " + Assignment(kRunLabel, std::to_string(doc.repetitionIndex + 1));
    if (const std::string label = BuildRunLabel(doc, nullptr, summary, false, forceSteps); !label.empty())
        title += " " + label;
    return title;
}

std::string GetTitleText(const CG2DDoc& doc, bool summary, int page, bool useStepEnds)
{
    CTextMacroRequest request;
    request.summary = summary;
    request.page = page;
    request.useStepEnds = useStepEnds;
    // Lets the title name the temperatures, cases and DC values of the runs that are active at the
    // same time, not just those of the main run.
    request.listRuns = true;
    const CPlotPage* own = page >= 0 && static_cast<size_t>(page) < doc.plotPages.size()
                               ? &doc.plotPages[static_cast<size_t>(page)] : nullptr;
    // A page's own title wins over the document's, and the default is built only if both are
    // automatic. An invalid page number is treated as having no title of its own.
    if (own && !own->autoTitle)
        return doc.ExpandTextMacros(nullptr, own->title, request);
    if (!doc.autoTitle)
        return doc.ExpandTextMacros(nullptr, doc.titleText, request);
    return doc.ExpandTextMacros(nullptr, BuildDefaultTitle(doc, summary, page, false), request);
}

std::string WindowCaption(const CG2DDoc& doc)
{
    const std::string analysis = AnalysisTitleName(doc.analysisKind, WorkspaceState().dynamicMode.mode);
    // The caption stands for the whole window, so it uses the summary form and no page.
    const std::string title = GetTitleText(doc, true, -1, false);
    return analysis.empty() ? title : title + " - " + analysis;
}

std::string FormatPlotText(const CG2DDoc& doc, CThread* run, bool summary, bool newlines, int runIndex)
{
    CTextMacroRequest request;
    request.summary = summary;
    request.newlines = newlines;
    request.runIndex = runIndex;
    // The same run goes to both calls, so the macros chosen for the label fit the run that
    // supplies their values. TagShownText passes a branch as runIndex to get the label of that
    // stored run.
    return doc.ExpandTextMacros(run, BuildRunLabel(doc, run, summary, false, false), request);
}

std::string BranchHeaderText(const CG2DDoc& doc, CThread* run, const std::string& analysisTitle, int runIndex)
{
    std::string text = analysisTitle;
    // The circuit's file name, without its folder, goes on the line above the analysis title.
    if (doc.circuitDocument)
        text = std::filesystem::path(doc.circuitDocument->path).filename().string() + "\n" + text;
    const std::string label = FormatPlotText(doc, run, false, true, runIndex);
    // The label's macros are joined by spaces and their values end in breaks, so " Case=3" has to
    // be trimmed after the split. Blank lines left by empty values are dropped. A last line
    // without a break runs to the end of the label, and start then passes the size and ends the
    // loop.
    for (size_t start = 0; start < label.size();) {
        size_t end = label.find('\n', start);
        if (end == std::string::npos)
            end = label.size();
        if (const std::string line = TrimmedCopy(label.substr(start, end - start)); !line.empty())
            text += "\n" + line;
        start = end + 1;
    }
    return text;
}
