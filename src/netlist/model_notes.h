// Notes of edited model parameters and the model warnings of a run: CThread::AddModelNote
// (netlist/run_object.h) and AddModelWarning record them in the analysis document of the run, which
// keeps their lists (CAnalysisSite::ModelNotes and AnalysisWarnings).
#pragma once
#include <cstdint>
#include <string>
// A note of a model parameter edited while the analysis was open. Kinds 1 to 3 refer to a model of
// the run section's model list and carry a copy of what identifies it there.
struct CModelNote {
    std::string text;
    int32_t modelIndex = 0;
    int32_t kind = 0;
    std::string modelName;       // kinds 1 to 3
    int32_t modelType = -1;
    int32_t modelListIndex = -1;
    int32_t valuesIndex = -1;
};

// A warning of an analysis run, listed in the "Warnings" section of its numeric output.
struct CAnalysisWarning {
    std::string name;            // the parameter or option (kinds 1, 2, 4; the parameter of 5, 6)
    int32_t kind = 0;
    int32_t originSource = -1;   // source-file index of the statement it comes from, -1 none
    std::string originText;      // the statement
    std::string modelName;       // kinds 1, 2, 3, 5, 6
    double value = 0.0;          // kinds 5, 6: the value; kind 3: the temperature in degrees Celsius
    double limit = 0.0;          // kinds 5, 6: the limit it passed
    std::string sourceFileName;  // kinds 5, 6: the file the model came from, "" none
};

// Kinds of the model warnings.
constexpr int32_t kWarningUnknownParameter = 1;     // a model parameter the model type does not have
constexpr int32_t kWarningDuplicatedParameter = 2;  // a model parameter given twice in one statement
constexpr int32_t kWarningNegativePotential = 3;    // a junction potential went negative with temperature
constexpr int32_t kWarningUnknownOption = 4;        // an .OPTIONS keyword that is not recognised
constexpr int32_t kWarningBelowMinimum = 5;         // a model parameter below its limits
constexpr int32_t kWarningAboveMaximum = 6;         // a model parameter above its limits

class CThread;
struct CModel;

// The model at an index of the run section's model lists, or null when there is none.
const CModel* FindRunSectionModel(CThread* run, int modelIndex);

// Records a model warning of the run (CAnalysisWarning, kinds 1 to 6) in its analysis document, for
// the "Warnings" section of the numeric output (a model of a protected level named by its call only);
// only the main run records, and only with an analysis document behind it. 0 or 15002.
int AddModelWarning(CThread& run, int kind, const std::string& name, const std::string& modelName, int level,
                    double value = 0.0, double limit = 0.0, const std::string& sourceFile = {});
// After the model check: every given real parameter of a model a device uses that lies outside the
// low and high reference values of its record (when the record sets both) is a warning.
void NoteModelLimitWarnings(CThread& run);
// After the temperature update to celsius: a diode or bipolar model whose built-in potentials came
// out negative at its device temperature is a warning, once per model.
void NoteNegativePotentials(CThread& run);
