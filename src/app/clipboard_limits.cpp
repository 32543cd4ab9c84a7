/*
 * Carries the limits of an analysis between an analysis document, a CClipLimits value and the key
 * lines of a clipboard item. LoadFromDocument and StoreInDocument move the settings between
 * document and value, while LimitsClipItem and ClipLimitsOf write and read them as "key=value"
 * lines under "[Limits]". Both directions share the name tables below, where the position of a
 * name is the code it stands for. The analysis kind decides which range fields and options take
 * part, so it has to be known before anything else is read or written.
 */
#include "app/clipboard_limits.h"

#include "circuit/cir_file.h"
#include "engine/sim_state.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "results/numeric_output.h"
#include "support/value_text.h"

#include <strings.h>

#include <algorithm>
#include <iterator>

namespace clipboard_limits {

// The order of each table is part of the format: inserting or moving a name changes the code that
// existing clipboard text reads back as. The same word may have different codes, as "List" does: 3
// in the sweep tables, 1 in kTemperatureTypes.
constexpr const char* kSweeps[] = {"Auto", "Linear", "Log", "List"};
constexpr const char* kSecondSweeps[] = {"None", "Linear", "Log", "List"};
constexpr const char* kStateVariables[] = {"Zero", "Read", "Leave", "Retrace"};
constexpr const char* kRunOptions[] = {"Normal", "Save", "Retrieve"};
constexpr const char* kTemperatureTypes[] = {"Linear", "List", "Log"};

bool Named(const std::string& key, const char* name)
{
    return strcasecmp(key.c_str(), name) == 0;
}

// Returns the index of the name, ignoring case, so "log" in kSweeps gives 2. A value not in the
// table gives otherwise, which most callers set to the current setting so that an unknown word
// changes nothing.
template <size_t N>
int CodeOf(const char* const (&names)[N], const std::string& value, int otherwise)
{
    for (size_t code = 0; code < N; ++code)
        if (strcasecmp(value.c_str(), names[code]) == 0)
            return static_cast<int>(code);
    return otherwise;
}

// The reverse of CodeOf. A code outside the table is written as its first name: 7 in kSweeps
// becomes "Auto".
template <size_t N>
const char* NameOf(const char* const (&names)[N], int code)
{
    return code >= 0 && code < static_cast<int>(N) ? names[code] : names[0];
}

const char* TrueFalse(bool on)
{
    return on ? "True" : "False";
}

// The settings name of a kind as the clipboard file's "Type" and "Analysis" keys give it.
const char* SettingsName(int kind)
{
    // Indexed by analysis kind, 0 to 5, the same range that ClipKindFromAnalysis accepts.
    static constexpr const char* kNames[] = {"Transient", "AC", "DC", "HmDistortion", "ImDistortion", "Stability"};
    return kind >= 0 && kind < static_cast<int>(std::size(kNames)) ? kNames[kind] : "";
}

} // namespace clipboard_limits

void CClipLimits::LoadFromDocument(const CG2DDoc& doc)
{
    kind = doc.analysisKind;
    // Fields are limited by both the kind's own count and the room in ranges, so neither side is
    // indexed past its end.
    const int count = std::min(GetLimitFieldCount(kind), kClipLimitTexts);
    // Runs over every slot, not just count, so that texts left from an earlier load of a kind with
    // more fields are cleared.
    for (int field = 0; field < kClipLimitTexts; ++field)
        ranges[static_cast<size_t>(field)] = field < count ? doc.limits.Text(field) : std::string();
    temperatureMethod = doc.temperatureMethod;
    // The sweep choices of the kinds that have them; the others keep their defaults.
    const CClipLimits defaults;
    frequencySweep = kind == 1 || kind == 5 ? doc.acSweepMethod : defaults.frequencySweep;
    sweep1 = kind == 2 ? doc.dcSweepMethod[0] : defaults.sweep1;
    sweep2 = kind == 2 ? doc.dcSweepMethod[1] : defaults.sweep2;
    runOption = doc.runOption;
    saveMode = doc.saveContent;
    stateVariables = doc.stateVariablesOption;
    // The analysis options as far as they apply to the kind.
    operatingPoint = kind != 2 && doc.operPointOption;
    operatingPointOnly = kind == 0 && doc.operPointOnlyOption;
    autoScaleRanges = doc.autoScaleRanges;
    accumulatePlots = doc.accumulatePlots != 0;
    fixedTimeStep = kind == 0 && doc.fixedTimeStepOption != 0;
    periodicSteadyState = kind == 0 && doc.doPssOption;
    ignoreExpressionErrors = doc.ignoreExpressionErrors != 0;
}

// Writes only into a document of the same analysis kind and otherwise returns false before
// changing anything, because field numbers mean different things from kind to kind. Options that
// don't apply to the kind are left as the document has them.
bool CClipLimits::StoreInDocument(CG2DDoc& doc) const
{
    if (kind < 0 || doc.analysisKind != kind)
        return false;
    const int count = std::min(GetLimitFieldCount(kind), kClipLimitTexts);
    for (int field = 0; field < count; ++field)
        doc.limits.SetText(field, ranges[static_cast<size_t>(field)]);
    doc.temperatureMethod = temperatureMethod;
    if (kind == 1 || kind == 5)
        doc.acSweepMethod = frequencySweep;
    if (kind == 2) {
        doc.dcSweepMethod[0] = sweep1;
        doc.dcSweepMethod[1] = sweep2;
    }
    doc.runOption = runOption;
    doc.saveContent = saveMode;
    // Both the option and the mode are set, though LoadFromDocument reads only the option, so the
    // two agree after a store.
    doc.stateVariablesOption = doc.stateVariablesMode = stateVariables;
    if (kind != 2)
        doc.operPointOption = operatingPoint;
    if (kind == 0) {
        doc.operPointOnlyOption = operatingPointOnly;
        doc.fixedTimeStepOption = fixedTimeStep ? 1 : 0;
        doc.doPssOption = periodicSteadyState;
    }
    doc.autoScaleRanges = autoScaleRanges;
    doc.accumulatePlots = accumulatePlots ? 1 : 0;
    doc.ignoreExpressionErrors = ignoreExpressionErrors ? 1 : 0;
    return true;
}

uint32_t ClipKindFromAnalysis(int kind)
{
    // One bit for each kind, starting at 8: kind 0 gives 8, kind 2 gives 32 and kind 5 gives 256.
    // Any other kind gives 0.
    return kind >= 0 && kind <= 5 ? 8u << kind : 0;
}

CClipItem LimitsClipItem(const std::string& name, const CClipLimits& limits)
{
    using namespace clipboard_limits;
    // Starts as a text item to get its name set up, then has its kind replaced and its text
    // emptied; the settings travel in carriedLines alone.
    CClipItem item = TextClipItem(name, "");
    item.kind = ClipKindFromAnalysis(limits.kind);
    item.text.clear();
    const int kind = limits.kind;
    std::vector<std::string>& lines = item.carriedLines;
    lines = {"[Data]", std::string("Type=Limits ") + SettingsName(kind), "Name=\"" + item.name + "\"", "[Limits]",
             std::string("Analysis=") + SettingsName(kind)};
    // The same bound as in the document transfers; each field is written under its key for this
    // kind, even when its text is empty.
    const int count = std::min(GetLimitFieldCount(kind), kClipLimitTexts);
    for (int field = 0; field < count; ++field)
        lines.push_back(std::string(GetLimitFieldKey(kind, field)) + "=" + limits.ranges[static_cast<size_t>(field)]);
    if (kind == 1 || kind == 5)
        lines.push_back(std::string("Sweep type=") + NameOf(kSweeps, limits.frequencySweep));
    if (kind == 2) {
        lines.push_back(std::string("Sweep1 type=") + NameOf(kSweeps, limits.sweep1));
        lines.push_back(std::string("Sweep2 type=") + NameOf(kSecondSweeps, limits.sweep2));
    }
    lines.push_back(std::string("StateVar=") + NameOf(kStateVariables, limits.stateVariables));
    lines.push_back(std::string("RunOption=") + NameOf(kRunOptions, limits.runOption));
    // Any save mode other than kSnapshotLevelVI is written as "SaveAll", and the reader likewise
    // takes any word but "SaveVandI" as saving all.
    lines.push_back(std::string("SaveMode=") + (limits.saveMode == kSnapshotLevelVI ? "SaveVandI" : "SaveAll"));
    lines.push_back(std::string("Temperature Type=") + NameOf(kTemperatureTypes, limits.temperatureMethod));
    lines.push_back(std::string("Accumulate Plots=") + TrueFalse(limits.accumulatePlots));
    lines.push_back(std::string("IgnoreExprErrors=") + TrueFalse(limits.ignoreExpressionErrors));
    // The analysis options as far as they apply to the kind.
    if (kind != 2)
        lines.push_back(std::string("OperPoint=") + TrueFalse(limits.operatingPoint));
    if (kind == 0)
        lines.push_back(std::string("OperPointOnly=") + TrueFalse(limits.operatingPointOnly));
    lines.push_back(std::string("AutoScaleRanges=") + TrueFalse(limits.autoScaleRanges));
    if (kind == 0) {
        lines.push_back(std::string("FixedTimeStep=") + TrueFalse(limits.fixedTimeStep));
        lines.push_back(std::string("DoPSS=") + TrueFalse(limits.periodicSteadyState));
    }
    return item;
}

bool ClipLimitsOf(const CClipItem& item, CClipLimits* limits)
{
    using namespace clipboard_limits;
    int kind = -1;
    // Inverts ClipKindFromAnalysis by trying each kind. The match is exact, so an item with
    // several kind bits set is not taken as limits.
    for (int k = 0; k <= 5; ++k)
        if (item.kind == ClipKindFromAnalysis(k))
            kind = k;
    if (kind < 0)
        return false;
    // Lines are gathered in a fresh value, so missing keys keep their defaults and the caller's
    // limits stay untouched when the item is refused.
    CClipLimits read;
    read.kind = kind;
    bool inLimits = false;
    for (const std::string& line : item.carriedLines) {
        std::string key, value;
        // A bracketed line switches reading on or off, which keeps the "Type" and "Name" keys of
        // "[Data]" out of the settings.
        if (!line.empty() && line.front() == '[') {
            inLimits = strcasecmp(line.c_str(), "[Limits]") == 0;
            continue;
        }
        if (!inLimits || !SplitKeyLine(line, &key, &value))
            continue;
        // Range field keys are tried before the option names, and they depend on the kind, which
        // comes from item.kind and not from the "Analysis" line.
        if (const int field = FindLimitFieldByKey(kind, key); field >= 0 && field < kClipLimitTexts)
            read.ranges[static_cast<size_t>(field)] = value;
        else if (Named(key, "Sweep type"))
            read.frequencySweep = CodeOf(kSweeps, value, read.frequencySweep);
        else if (Named(key, "Sweep1 type"))
            read.sweep1 = CodeOf(kSweeps, value, read.sweep1);
        else if (Named(key, "Sweep2 type"))
            read.sweep2 = CodeOf(kSecondSweeps, value, read.sweep2);
        else if (Named(key, "StateVar"))
            read.stateVariables = CodeOf(kStateVariables, value, read.stateVariables);
        else if (Named(key, "RunOption"))
            read.runOption = CodeOf(kRunOptions, value, read.runOption);
        else if (Named(key, "SaveMode"))
            read.saveMode = strcasecmp(value.c_str(), "SaveVandI") == 0 ? kSnapshotLevelVI : kSnapshotLevelAll;
        else if (Named(key, "Temperature Type"))
            read.temperatureMethod = CodeOf(kTemperatureTypes, value, 1);
        else if (Named(key, "Accumulate Plots"))
            read.accumulatePlots = Named(value, "True");
        else if (Named(key, "IgnoreExprErrors"))
            read.ignoreExpressionErrors = Named(value, "True");
        else if (Named(key, "OperPoint"))
            read.operatingPoint = Named(value, "True");
        else if (Named(key, "OperPointOnly"))
            read.operatingPointOnly = Named(value, "True");
        else if (Named(key, "AutoScaleRanges"))
            read.autoScaleRanges = Named(value, "True");
        else if (Named(key, "FixedTimeStep"))
            read.fixedTimeStep = Named(value, "True");
        else if (Named(key, "DoPSS"))
            read.periodicSteadyState = Named(value, "True");
    }
    *limits = read;
    return true;
}

std::string ClipLimitsText(const CClipLimits& limits)
{
    // A temporary document lets PrintRunOptions do the formatting. Its kind must be set first, or
    // StoreInDocument could refuse the limits as belonging to another kind.
    CG2DDoc doc;
    doc.analysisKind = limits.kind;
    limits.StoreInDocument(doc);
    return PrintRunOptions(doc);
}
