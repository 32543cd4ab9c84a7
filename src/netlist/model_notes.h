// Notes of edited model parameters and the model warnings of a run: CThread::AddModelNote
// (netlist/run_object.h) and AddModelWarning record them in the analysis document of the run.
#pragma once
#include <cstdint>
#include <string>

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

// Records a model warning of the run (plots/analysis_doc.h: CAnalysisWarning, kinds 1 to 6) in its
// analysis document, for the "Warnings" section of the numeric output; only the main run records,
// and only when an analysis document stands behind it. 0 or 15002.
int AddModelWarning(CThread& run, int kind, const std::string& name, const std::string& modelName,
                    double value = 0.0, double limit = 0.0, const std::string& sourceFile = {});
// After the model check: every given real parameter of a model a device uses that lies outside the
// low and high reference values of its record (when the record sets both) is a warning.
void NoteModelLimitWarnings(CThread& run);
// After the temperature update to celsius: a diode or bipolar model whose built-in potentials came
// out negative at its device temperature is a warning, once per model.
void NoteNegativePotentials(CThread& run);
