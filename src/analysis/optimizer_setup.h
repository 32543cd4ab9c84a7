// What the optimizer of one analysis is set up with: the quantities it may vary (parameter rows),
// the goals it must reach, up to four constraints, where it starts and which methods run with which
// settings. The circuit file keeps one "Optimize" section per analysis that used the optimizer:
//   Analysis=AC
//   Find[0]=R1        Low[0]=100   Initial[0]=1k   High[0]=10k     ("*R1": the row is disabled)
//   That[0]=Equates   Function[0]=X_LEVEL(DB(V(OUT)),1,1,-3)   To[0]=1k
//   Branch[0]TempCase=1 ...   the case a goal is measured in, when it is not the first one
//   Constraint[0]=...   the method settings (POWELL_TOL=1e-4 ..., Method=Powell, one line each)
#pragma once
#include "plots/branch_choice.h"

#include <string>
#include <vector>

// Method ids of the method list.
constexpr int kOptPowell = 0;
constexpr int kOptHooke = 1;
constexpr int kOptLevenbergMarquardt = 2;
constexpr int kOptDifferentialEvolution = 3;
constexpr int kOptMaxMethods = 20;
constexpr int kOptMaxParams = 50;

// Goal kinds.
constexpr int kGoalMinimizes = 0;
constexpr int kGoalMaximizes = 1;
constexpr int kGoalEquates = 2;
constexpr int kGoalNone = 3;

// "Powell", "Hooke", "LM", "DE"; "" for another id.
const char* OptMethodShortName(int id);
// "Powell", "Hooke", "Levenberg-Marquardt", "Differential Evolution"; "" for another id.
const char* OptMethodLongName(int id);

// One parameter row: a quantity in the text form of a stepped quantity ("R1", "D1(IS)",
// "D DMOD(N)", "PARAM RVAL"), its range and start texts, and what the run found.
struct COptParam {
    int enabled = 1;
    std::string name;
    std::string low, initial, high;
    double currentValue = 0.0;
    double optimizedValue = 0.0;
    std::string currentText, optimizedText;
    int active = 0;   // set by the validation: the row takes part in the run
    double lowValue = 0.0, initialValue = 0.0, highValue = 0.0;
};

// The case a new goal is measured in: the first value of every stepping dimension.
inline CBranchChoice OptFirstCase()
{
    CBranchChoice choice;
    choice.Clear();
    return choice;
}

// One goal row.
struct COptGoal {
    int kind = kGoalNone;
    std::string expression;
    std::string to;   // the target of an Equates goal
    double optimizedValue = 0.0;
    double currentValue = 0.0;
    double errorValue = 0.0;
    double targetValue = 0.0;
    int hasExpression = 0;
    // The case (branch) of a run of several cases in which the goal is measured.
    CBranchChoice caseChoice = OptFirstCase();
};

// One entry of the method list with what its last run achieved.
struct COptMethodRun {
    int id = kOptPowell;
    double percentError = 0.0;
    int status = 0;
    int evaluations = 0;
};

// The method settings: the texts as the file keeps them and their parsed values.
struct COptimizerSettings {
    COptimizerSettings() { SetDefaults(true, true); }

    std::string powellTolText, powellRelPercentTolText, powellPercentTolText;
    double powellTol = 0.0, powellRelPercentTol = 0.0, powellPercentTol = 0.0;
    std::string hookeTolText, hookePercentTolText, hookeRhoText, hookeEpsilonText, hookeIterMaxText;
    double hookeTol = 0.0, hookePercentTol = 0.0, hookeRho = 0.0, hookeEpsilon = 0.0;
    int hookeIterMax = 0;
    std::string deMaxIterText, deIPrintText, dePCrosText, deFactText, deMultiplierText;
    double deMaxIter = 0.0, deIPrint = 0.0, dePCros = 0.0, deFact = 0.0;
    int deMultiplier = 0;
    std::string initialRangeFactorText;
    double initialRangeFactor = 0.0;
    int initializeEach = 0;
    std::vector<COptMethodRun> methods;

    // The default texts, every parsed value 0, InitializeEach 0 and the default method list.
    void SetDefaults(bool allowLM, bool allowDE);
    // Powell and Hooke-Jeeves, then LM when allowed, then DE when allowed.
    void BuildDefaultMethodList(bool allowLM, bool allowDE);
    void AddMethod(int id);
    // Evaluates every text into its value (the two whole numbers saturated and truncated).
    void ParseValues();
    void ClearMethodResults();
    // A key of the "Optimize" section that is no key of the set-up's own: a settings text,
    // "InitializeEach" or a "Method" line. Whether the key was taken.
    bool ReadKey(const std::string& key, const std::string& value);
};

struct COptimizeData {
    COptimizeData();

    std::vector<COptParam> params;   // at least 4 rows
    std::vector<COptGoal> goals;     // at least 4 rows
    std::string constraints[4];
    int useInitialValue = 0;         // "Value to Start With": 1 Initial, 0 Existing
    COptimizerSettings settings;
    int updatePlot = 0;
    int minimizeDialog = 0;
    std::string format;              // the section's optimizer number format; empty: the preference's

    // A blank row at index (at the end when index is past the rows), filled up to 4; nothing at 50.
    void InsertParam(int index);
    void InsertGoal(int index, bool atLeastFour);
    // Removes the row; a blank one is appended when fewer than 4 remain.
    void RemoveParam(int index);
    void RemoveGoal(int index);
    // Grows the list to hold the index (4 rows when the index is below 3).
    void EnsureParam(int index);
    void EnsureGoal(int index);
    // Every goal that is not None Equates, there is one, an enabled row names a quantity, and the
    // goals are at least as many as those rows.
    bool IsLeastSquares() const;
};

// Reads the circuit file's "Optimize" sections (each its key lines) into the set-up of the
// analysis named (analysis kinds 0 to 7: "Transient", "AC", "DC", "HmDistortion" or
// "Distortion", "ImDistortion", "Stability", "DynamicAC", "DynamicDC"). Files below 10.0 give
// Powell alone with InitializeEach; later files without a "Method" key the four-method list.
// Whether a section named the analysis.
bool ReadOptimizeSections(const std::vector<std::vector<std::string>>& sections, unsigned version, int analysisKind,
                          COptimizeData& data);
// The key lines of the analysis's "Optimize" section for a file of the version (7.0 and later), in
// the order the file keeps them: "Analysis", "Format", the parameter rows ("Find", "Low", "Initial",
// "High"), the constraints, "ThatCnt", the goals ("That", "Function", "To", and from 10.0 the
// "Branch" keys of a goal measured in another case than the first), the method settings
// and the three switches. Indexed keys are "Key[n]" from 0; empty texts are left out.
std::vector<std::string> WriteOptimizeSection(const COptimizeData& data, unsigned version, int analysisKind,
                                              const std::string& format);
