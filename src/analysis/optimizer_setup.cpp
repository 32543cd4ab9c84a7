/*
 * Turns the key lines of "Optimize" sections into a COptimizeData and back, and keeps the row
 * lists and method settings. ReadOptimizeSections walks the lines with a little state: an
 * "Analysis" line switches collecting on or off, and the keys behind it fill rows, goals and
 * settings, growing the lists as the indexes demand. WriteOptimizeSection emits the keys in an
 * order the reader accepts, chosen by file version. Settings travel as texts both ways; their
 * numbers follow only when ParseValues is called.
 */
#include "analysis/optimizer_setup.h"

#include "run/value_eval.h"
#include "support/number_text.h"
#include "support/text_copy.h"
#include "support/value_text.h"

#include <cstdlib>
#include <iterator>
#include <strings.h>

namespace {

bool OptSame(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// The settings texts by key, in the order the file writes them.
struct OptCSettingsKey {
    const char* key;
    // A pointer to member, so one loop can reach the text of each table row in whichever settings
    // object it is given.
    std::string COptimizerSettings::*text;
    const char* defaultText;
};
// SetDefaults, ReadKey and WriteOptimizeSection all loop over this table, so a new row gets its
// default, is read and is written without more code. ParseValues names its fields one by one and
// needs a line of its own for a new text.
constexpr OptCSettingsKey kOptSettingsKeys[] = {
    {"POWELL_TOL", &COptimizerSettings::powellTolText, "1e-4"},
    {"POWELL_RelPercentTol", &COptimizerSettings::powellRelPercentTolText, ".1"},
    {"POWELL_PercentTol", &COptimizerSettings::powellPercentTolText, "1m"},
    {"HOOKE_TOL", &COptimizerSettings::hookeTolText, "1e-4"},
    {"HOOKE_PercentTol", &COptimizerSettings::hookePercentTolText, "1m"},
    {"HOOKE_RHO", &COptimizerSettings::hookeRhoText, ".3"},
    {"HOOKE_EPSILON", &COptimizerSettings::hookeEpsilonText, "1e-9"},
    {"HOOKE_ITERMAX", &COptimizerSettings::hookeIterMaxText, "1000"},
    {"DE_MAXITER", &COptimizerSettings::deMaxIterText, "200"},
    {"DE_IPRINT", &COptimizerSettings::deIPrintText, "50"},
    {"DE_PCROS", &COptimizerSettings::dePCrosText, ".9"},
    {"DE_FACT", &COptimizerSettings::deFactText, ".5"},
    {"DE_MULTIPLIER", &COptimizerSettings::deMultiplierText, "5"},
    {"InitialRangeFactor", &COptimizerSettings::initialRangeFactorText, "2"},
};

double OptParseSetting(const std::string& text)
{
    // The evaluator may hand back an allocated message. It is freed and dropped, so the caller
    // sees just the number; free accepts null.
    char* message = nullptr;
    const double value = EvalValueDefault(text.c_str(), &message);
    std::free(message);
    return value;
}

// "Find[3]" -> name "Find", index 3; a key without "[n]" has index -1.
void OptSplitIndexedKey(const std::string& key, std::string& name, int& index)
{
    index = -1;
    name = TrimmedCopy(key);
    const size_t open = name.find('[');
    // The bracket must close the key. "Branch[0]TempCase" ends in another character, so it stays
    // whole with index -1 and is left to OptReadBranchKey.
    if (open == std::string::npos || name.back() != ']')
        return;
    index = std::atoi(name.c_str() + open + 1);
    name = TrimmedCopy(name.substr(0, open));
}

// The position is the analysis kind, for reading and writing alike, so the order must not change.
const char* const kOptAnalysisNames[] = {"Transient", "AC", "DC", "HmDistortion", "ImDistortion",
                                      "Stability", "DynamicAC", "DynamicDC"};

int OptAnalysisOfName(const std::string& name)
{
    for (int kind = 0; kind < 8; ++kind)
        if (OptSame(name, kOptAnalysisNames[kind]))
            return kind;
    // The writer calls kind 3 "Distortion" below 10.0, so that name is accepted besides
    // "HmDistortion".
    return OptSame(name, "Distortion") ? 3 : -1;
}

// The case-selection keys of a goal behind its prefix "Branch[n]": the temperature, Monte Carlo,
// DC Variable 2 and run choices, then "SteppingCase k" for each stepped quantity.
constexpr const char* kOptBranchFixedKeys[] = {"TempCase", "MCCase", "DCVar2Case", "Run"};
// Parallel to kOptBranchFixedKeys: entry i is the dimension code of key i, so both arrays change
// together.
constexpr int kOptBranchFixedCodes[] = {kDimensionTemperature, kDimensionCase, kDimensionDcVariable2, kDimensionRun};

void OptWriteBranchKeys(std::vector<std::string>& lines, int goal, const CBranchChoice& choice)
{
    // The same case a new COptGoal starts with, so a goal that writes no keys here reads back
    // unchanged.
    const CBranchChoice first = OptFirstCase();
    bool differs = false;
    for (const int code : kOptBranchFixedCodes)
        differs = differs || choice.Of(code) != first.Of(code);
    differs = differs || choice.parameters != first.parameters;
    if (!differs)
        return;
    const std::string prefix = "Branch[" + std::to_string(goal) + "]";
    // Once one choice differs, the fixed keys are written together, even those still at the first
    // case.
    for (size_t i = 0; i < std::size(kOptBranchFixedKeys); ++i)
        lines.push_back(prefix + kOptBranchFixedKeys[i] + "=" + std::to_string(choice.Of(kOptBranchFixedCodes[i])));
    // Stepped quantities at 0 are left out: goal 1 with parameters 0 and 2 gets the one line
    // "Branch[1]SteppingCase 1=2".
    for (size_t k = 0; k < choice.parameters.size(); ++k)
        if (choice.parameters[k] != 0)
            lines.push_back(prefix + "SteppingCase " + std::to_string(k) + "=" + std::to_string(choice.parameters[k]));
}

// A "Branch[n]..." key into goal n's case choice; false for a key that is none.
bool OptReadBranchKey(const std::string& key, const std::string& value, COptimizeData& data)
{
    if (strncasecmp(key.c_str(), "Branch[", 7) != 0)
        return false;
    // From here on the key counts as a branch key, so a malformed one is swallowed and not tried
    // as something else.
    const size_t close = key.find(']');
    if (close == std::string::npos)
        return true;
    const int index = std::atoi(key.c_str() + 7);
    // "Branch[2]SteppingCase 1" gives index 2 and the rest "SteppingCase 1"; atoi behind those 12
    // letters skips the blank and gives k = 1.
    const std::string rest = TrimmedCopy(key.substr(close + 1));
    if (index < 0)
        return true;
    data.EnsureGoal(index);
    CBranchChoice& choice = data.goals[static_cast<size_t>(index)].caseChoice;
    const int number = std::atoi(value.c_str());
    // On a non-const choice Of yields a pointer to write through; OptWriteBranchKeys gets plain
    // values from its const one.
    for (size_t i = 0; i < std::size(kOptBranchFixedKeys); ++i)
        if (OptSame(rest, kOptBranchFixedKeys[i]))
            *choice.Of(kOptBranchFixedCodes[i]) = number;
    if (strncasecmp(rest.c_str(), "SteppingCase", 12) == 0) {
        const int k = std::atoi(rest.c_str() + 12);
        if (k >= 0 && k < kChoiceSteppedCount)
            choice.parameters[static_cast<size_t>(k)] = number;
    }
    return true;
}

} // namespace

const char* OptMethodShortName(int id)
{
    // The position is the method id. These are also the words of the "Method" lines, written by
    // WriteOptimizeSection and matched by ReadKey, so a changed word would no longer match
    // existing files.
    static const char* const kNames[] = {"Powell", "Hooke", "LM", "DE"};
    return id >= 0 && id < 4 ? kNames[id] : "";
}

const char* OptMethodLongName(int id)
{
    static const char* const kNames[] = {"Powell", "Hooke", "Levenberg-Marquardt", "Differential Evolution"};
    return id >= 0 && id < 4 ? kNames[id] : "";
}

void COptimizerSettings::SetDefaults(bool allowLM, bool allowDE)
{
    for (const OptCSettingsKey& row : kOptSettingsKeys)
        this->*row.text = row.defaultText;
    // The numbers are zeroed, not computed; they agree with the texts after ParseValues.
    powellTol = powellRelPercentTol = powellPercentTol = 0.0;
    hookeTol = hookePercentTol = hookeRho = hookeEpsilon = 0.0;
    hookeIterMax = 0;
    deMaxIter = deIPrint = dePCros = deFact = 0.0;
    deMultiplier = 0;
    initialRangeFactor = 0.0;
    initializeEach = 0;
    BuildDefaultMethodList(allowLM, allowDE);
}

void COptimizerSettings::BuildDefaultMethodList(bool allowLM, bool allowDE)
{
    // Emptied first, so a "Method=Default" line replaces the methods listed before it.
    methods.clear();
    AddMethod(kOptPowell);
    AddMethod(kOptHooke);
    if (allowLM)
        AddMethod(kOptLevenbergMarquardt);
    if (allowDE)
        AddMethod(kOptDifferentialEvolution);
}

// Appends without a check for duplicates or for kOptMaxMethods; ReadKey tests that limit before it
// calls.
void COptimizerSettings::AddMethod(int id)
{
    COptMethodRun entry;
    entry.id = id;
    methods.push_back(entry);
}

// Neither SetDefaults nor ReadKey evaluates a text, so this has to run after them and before a
// number is used.
void COptimizerSettings::ParseValues()
{
    powellTol = OptParseSetting(powellTolText);
    powellRelPercentTol = OptParseSetting(powellRelPercentTolText);
    powellPercentTol = OptParseSetting(powellPercentTolText);
    hookeTol = OptParseSetting(hookeTolText);
    hookePercentTol = OptParseSetting(hookePercentTolText);
    hookeRho = OptParseSetting(hookeRhoText);
    hookeEpsilon = OptParseSetting(hookeEpsilonText);
    hookeIterMax = DoubleToInt(OptParseSetting(hookeIterMaxText));
    deMaxIter = OptParseSetting(deMaxIterText);
    deIPrint = OptParseSetting(deIPrintText);
    dePCros = OptParseSetting(dePCrosText);
    deFact = OptParseSetting(deFactText);
    deMultiplier = DoubleToInt(OptParseSetting(deMultiplierText));
    initialRangeFactor = OptParseSetting(initialRangeFactorText);
}

void COptimizerSettings::ClearMethodResults()
{
    for (COptMethodRun& entry : methods)
        entry.percentError = 0.0;
}

bool COptimizerSettings::ReadKey(const std::string& key, const std::string& value)
{
    // With 20 methods listed, or with an unknown method name, the line matches nothing further
    // down either and the result is false.
    if (OptSame(key, "Method") && methods.size() < kOptMaxMethods) {
        if (OptSame(value, "Default")) {
            BuildDefaultMethodList(true, true);
            return true;
        }
        for (int id = 0; id < 4; ++id)
            if (OptSame(value, OptMethodShortName(id))) {
                AddMethod(id);
                return true;
            }
    }
    for (const OptCSettingsKey& row : kOptSettingsKeys)
        if (OptSame(key, row.key)) {
            // Kept as text and not evaluated, so WriteOptimizeSection gives back the same
            // characters.
            this->*row.text = value;
            return true;
        }
    if (OptSame(key, "InitializeEach")) {
        initializeEach = IsTrueText(value.c_str()) ? 1 : 0;
        return true;
    }
    return false;
}

COptimizeData::COptimizeData()
{
    // Inserting a blank row into an empty list also fills it up, so a new set-up has four
    // parameter rows and four goals.
    InsertParam(0);
    InsertGoal(0, true);
}

void COptimizeData::InsertParam(int index)
{
    if (params.size() >= kOptMaxParams)
        return;
    // Clamped to the list: with 4 rows, -1 inserts at the front and 9 at the end.
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), params.size());
    params.insert(params.begin() + static_cast<std::ptrdiff_t>(at), COptParam{});
    while (params.size() < 4)
        params.emplace_back();
}

// Has no upper limit, unlike InsertParam, and fills up to four rows only when asked.
void COptimizeData::InsertGoal(int index, bool atLeastFour)
{
    const size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), goals.size());
    goals.insert(goals.begin() + static_cast<std::ptrdiff_t>(at), COptGoal{});
    while (atLeastFour && goals.size() < 4)
        goals.emplace_back();
}

void COptimizeData::RemoveParam(int index)
{
    // Taking row 1 of 4 moves the old rows 2 and 3 to 1 and 2, and a blank row 3 is appended. An
    // index outside the list removes nothing.
    if (index >= 0 && static_cast<size_t>(index) < params.size())
        params.erase(params.begin() + index);
    while (params.size() < 4)
        params.emplace_back();
}

void COptimizeData::RemoveGoal(int index)
{
    if (index >= 0 && static_cast<size_t>(index) < goals.size())
        goals.erase(goals.begin() + index);
    while (goals.size() < 4)
        goals.emplace_back();
}

void COptimizeData::EnsureParam(int index)
{
    // Grows and never shrinks: on an empty list index 1 gives 4 rows and index 6 gives 7. A
    // negative index does nothing, so callers test for it before they use the row.
    if (index >= 0 && static_cast<size_t>(index) >= params.size())
        params.resize(std::max(static_cast<size_t>(index) + 1, size_t{4}));
}

void COptimizeData::EnsureGoal(int index)
{
    if (index >= 0 && static_cast<size_t>(index) >= goals.size())
        goals.resize(std::max(static_cast<size_t>(index) + 1, size_t{4}));
}

bool COptimizeData::IsLeastSquares() const
{
    size_t equates = 0;
    for (const COptGoal& goal : goals) {
        if (goal.kind == kGoalNone)
            continue;
        if (goal.kind != kGoalEquates)
            return false;
        ++equates;
    }
    size_t rows = 0;
    for (const COptParam& param : params)
        if (param.enabled && !param.name.empty())
            ++rows;
    // With 2 enabled, named rows, 2 equated goals suffice and 1 does not. Without the test of
    // rows, goals with nothing to vary would pass.
    return equates > 0 && rows > 0 && equates >= rows;
}

// The data is not reset here: absent keys keep what the caller passed in, and a later line for the
// same kind overwrites an earlier one. LoadOptimizeSetUp therefore hands in a fresh COptimizeData.
bool ReadOptimizeSections(const std::vector<std::vector<std::string>>& sections, unsigned version, int analysisKind,
                          COptimizeData& data)
{
    constexpr unsigned kVersion10 = 0xA0000;
    bool found = false;
    for (const std::vector<std::string>& lines : sections) {
        // target tells whether the current lines belong to the wanted kind and is set anew at each
        // "Analysis" line; selected stays true for the rest of the section once the kind was
        // named.
        bool target = false;
        bool selected = false;
        bool named = false;   // an "Analysis" key came before
        for (const std::string& line : lines) {
            const size_t equal = line.find('=');
            if (equal == std::string::npos)
                continue;
            std::string key;
            int index = -1;
            OptSplitIndexedKey(line.substr(0, equal), key, index);
            const std::string value = TrimmedCopy(line.substr(equal + 1));
            // Comes first because key still holds the bracket and the words behind it, which no
            // comparison below would match.
            if (target && OptReadBranchKey(key, value, data))
                continue;
            // With the lines Format=A, Analysis=AC, Format=B, Analysis=DC, asking for DC gives A
            // in a 9.0 file and B in an older one.
            if (OptSame(key, "Format")) {
                // Before any "Analysis", or in a file below 9.0, it holds for every analysis.
                if (target || !named || version < 0x90000)
                    data.format = value;
                continue;
            }
            if (OptSame(key, "Analysis")) {
                named = true;
                target = OptAnalysisOfName(value) == analysisKind;
                if (target) {
                    selected = found = true;
                    // Drops the default list so that the "Method" lines that follow define it; if
                    // none follow, it is filled again after the section's last line.
                    data.settings.methods.clear();
                }
                continue;
            }
            if (!target)
                continue;
            // Brings back trailing blank goals, which have no keys of their own: a count of 6
            // grows the list to 6 rows. A smaller count removes nothing.
            if (OptSame(key, "ThatCnt")) {
                if (const int count = std::atoi(value.c_str()); count > 0)
                    data.EnsureGoal(count - 1);
            } else if (OptSame(key, "That") && index >= 0) {
                data.EnsureGoal(index);
                static const char* const kKinds[] = {"Minimizes", "Maximizes", "Equates", "None"};
                for (int kind = 0; kind < 4; ++kind)
                    if (OptSame(value, kKinds[kind]))
                        data.goals[static_cast<size_t>(index)].kind = kind;
            } else if ((OptSame(key, "Function") || OptSame(key, "To")) && index >= 0) {
                data.EnsureGoal(index);
                COptGoal& goal = data.goals[static_cast<size_t>(index)];
                (OptSame(key, "To") ? goal.to : goal.expression) = value;
            } else if (OptSame(key, "Update_Plot")) {
                data.updatePlot = IsTrueText(value.c_str()) ? 1 : 0;
            } else if (OptSame(key, "Minimize_Plot")) {
                data.minimizeDialog = IsTrueText(value.c_str()) ? 1 : 0;
            } else if (OptSame(key, "UseInitialValue")) {
                data.useInitialValue = IsTrueText(value.c_str()) ? 1 : 0;
            } else if (OptSame(key, "Method") && version < kVersion10) {
                // Below 10.0 the value is not looked at, so "Standard_Powell" means Powell. This
                // has to precede ReadKey, which does not know that name.
                data.settings.initializeEach = 1;
                data.settings.AddMethod(kOptPowell);
            } else if (OptSame(key, "Constraint")) {
                if (index >= 0 && index < 4)
                    data.constraints[index] = value;
            } else if (OptSame(key, "Find") && index >= 0) {
                data.EnsureParam(index);
                COptParam& param = data.params[static_cast<size_t>(index)];
                // "*R1" gives a disabled row named "R1"; an empty value gives an enabled row
                // without a name.
                param.enabled = value.empty() || value[0] != '*' ? 1 : 0;
                param.name = param.enabled ? value : value.substr(1);
            } else if ((OptSame(key, "Low") || OptSame(key, "Initial") || OptSame(key, "High")) && index >= 0) {
                data.EnsureParam(index);
                COptParam& param = data.params[static_cast<size_t>(index)];
                (OptSame(key, "Low") ? param.low : OptSame(key, "High") ? param.high : param.initial) = value;
            } else if (!OptSame(key, "Branch")) {
                // The result is ignored, so unknown keys are passed over.
                data.settings.ReadKey(key, value);
            }
        }
        if (selected && data.settings.methods.empty()) {
            if (version < kVersion10)
                data.settings.AddMethod(kOptPowell);
            else
                data.settings.BuildDefaultMethodList(true, true);
        }
    }
    return found;
}

std::vector<std::string> WriteOptimizeSection(const COptimizeData& data, unsigned version, int analysisKind,
                                              const std::string& format)
{
    constexpr unsigned kVersion8 = 0x80000, kVersion9 = 0x90000, kVersion10 = 0xA0000;
    std::vector<std::string> lines;
    // StoreOptimizeSetUp takes the empty list as nothing to store.
    if (analysisKind < 0 || analysisKind > 7)
        return lines;
    // A negative index means a plain key: "Low" with 2 and "100" gives "Low[2]=100", with -1 it
    // would give "Low=100".
    const auto key = [&lines](const char* name, int index, const std::string& value) {
        lines.push_back(std::string(name) + (index >= 0 ? "[" + std::to_string(index) + "]" : "") + "=" + value);
    };
    const auto truth = [](int flag) { return std::string(flag ? "True" : "False"); };
    // Has to come first, as the reader passes over row, goal and settings keys until the kind is
    // named.
    key("Analysis", -1, analysisKind == 3 && version < kVersion10 ? "Distortion" : kOptAnalysisNames[analysisKind]);
    // Written from the argument, not from data.format, so StoreOptimizeSetUp can write the old
    // set-up with the format in force.
    if (version >= kVersion9)
        key("Format", -1, format);
    for (size_t i = 0; i < data.params.size(); ++i) {
        const COptParam& row = data.params[i];
        const int n = static_cast<int>(i);
        if (!row.name.empty())
            key("Find", n, (row.enabled ? "" : "*") + row.name);
        if (!row.low.empty())
            key("Low", n, row.low);
        if (version >= kVersion10 && !row.initial.empty())
            key("Initial", n, row.initial);
        if (!row.high.empty())
            key("High", n, row.high);
    }
    for (int i = 0; i < 4; ++i)
        if (!data.constraints[i].empty())
            key("Constraint", i, data.constraints[i]);
    if (version >= kVersion10)
        key("ThatCnt", -1, std::to_string(data.goals.size()));
    static const char* const kKinds[] = {"Minimizes", "Maximizes", "Equates"};
    for (size_t i = 0; i < data.goals.size(); ++i) {
        const COptGoal& goal = data.goals[i];
        const int n = static_cast<int>(i);
        // A goal of kind kGoalNone gets no line, and a fresh goal already has that kind when read
        // back. The bounds also keep the index within the three words.
        if (goal.kind >= 0 && goal.kind < kGoalNone)
            key("That", n, kKinds[goal.kind]);
        if (!goal.expression.empty())
            key("Function", n, goal.expression);
        if (!goal.to.empty())
            key("To", n, goal.to);
        if (version >= kVersion10)
            OptWriteBranchKeys(lines, n, goal.caseChoice);
    }
    if (version >= kVersion10) {
        // Written even when empty, unlike the row texts; if the line were missing, reading would
        // leave the default text in place.
        for (const OptCSettingsKey& row : kOptSettingsKeys)
            key(row.key, -1, data.settings.*row.text);
        key("InitializeEach", -1, truth(data.settings.initializeEach));
        // The order of the list survives, because ReadKey appends methods as their lines come.
        for (const COptMethodRun& entry : data.settings.methods)
            key("Method", -1, OptMethodShortName(entry.id));
    } else {
        key("Method", -1, "Standard_Powell");
    }
    if (version >= kVersion8)
        key("Update_Plot", -1, truth(data.updatePlot));
    if (version >= kVersion10) {
        key("Minimize_Plot", -1, truth(data.minimizeDialog));
        key("UseInitialValue", -1, truth(data.useInitialValue));
    }
    return lines;
}
