// The DC transfer sweep: one or two swept quantities, an operating point at every value.
//
//   RunDCSweepAnalysis (engine/dc_sweep_analysis.h):  both variables prepared -> number of points
//       -> plot rows -> every slot set up (DCSetupCallback) -> stepping cases { Monte Carlo
//       cases { every value of variable 2: the value written into the circuit -> one run of
//       DCThread } } -> results collected; a failed point left over shows 14192
//   DCThread (one value of variable 2):  variable 2 applied -> DC matrix -> variable 1 at
//       its first value -> per point { value written (a PARAM or structural change regenerates the
//       netlist, other model changes re-check the models) -> dctran (the initial-point routine of
//       the transient analysis) from the previous point's solution -> a point that does not
//       converge is skipped with a warning -> the printed rows take the point -> Auto: the step
//       shrinks or grows by how far the first plot moved } -> the run's table in the numeric output
//
// Variables (index 1 and 2 as the limits name them): kind 1 a .PARAM symbol ("PARAM name"), 2 the
// temperature ("TEMP"), 3 a model parameter ("TYPE MODEL(PARAM)"), 4 a component value (its name).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CThread;
class CDCSweepSite;
struct CDeviceInstance;

// Kinds of a sweep variable.
enum : int32_t {
    kSweepKindUnresolved = 0,
    kSweepKindParam = 1,
    kSweepKindTemperature = 2,
    kSweepKindModelParameter = 3,
    kSweepKindComponent = 4,
};

// Step methods of a sweep variable (the same numbers as the limits' kSweep... methods).
enum : int32_t {
    kSweepMethodAuto = 0,    // variable 1; for variable 2 the same number means None
    kSweepMethodLinear = 1,
    kSweepMethodLog = 2,
    kSweepMethodList = 3,
};

// The sweep set-up of an analysis document: both variables' kinds, methods, ranges and lists.
// Index 0 of every pair is unused: the variables are numbered 1 and 2.
struct CDCSweepSettings {
    virtual ~CDCSweepSettings() = default;

    int32_t kind[3] = {0, 0, 0};
    int32_t method[3] = {0, 0, 0};
    double maximumChange = 0.0;       // limits field 6 × 0.01 (Auto step control)
    int32_t severalValues = 0;        // variable 2 has more than one value
    std::string paramName[3];         // the symbol of a PARAM variable
    double step[3] = {0.0, 0.0, 0.0}; // Linear: increment; Log: factor; Auto: the largest step
    int32_t variable2Index = 0;       // value number of variable 2 being run
    double variable2Value = 0.0;
    // List: the values; variable 2 with another method: the values run so far, one per index.
    std::vector<double> list[3];
    int32_t count[3] = {0, 0, 0};
    std::string modelName[3];
    int32_t parameterIndex[3] = {0, 0, 0};
    int32_t modelType[3] = {0, 0, 0};
    int32_t updateModels[3] = {0, 0, 0};   // PARAM, TEMP or model parameter: models are re-checked
    std::string variable2Name;             // copy of limits field 1
    double start[3] = {0.0, 0.0, 0.0};
    double end[3] = {0.0, 0.0, 0.0};
    double failureValue = 0.0;             // the variable-1 value at which a run failed to converge
};

// Where a sweep variable's value goes in a run.
struct CSweepTarget {
    double* address = nullptr;             // null: the variable is off (variable 2 with None)
    CDeviceInstance* device = nullptr;     // a component: the device whose value it is
    // A resistor's value is derived from the written nominal value (model factor, temperature).
    bool passive = false;
};

// The run's DC sweep fields (CThread::dcRun).
struct CDCRunState {
    double value[3] = {0.0, 0.0, 0.0};
    double runStep[3] = {0.0, 0.0, 0.0};
    int32_t pointIndex = 0;                // point of variable 1
    int32_t variable2Index = 0;            // value of variable 2 of this run
    int32_t variable2Applied = 0;
    CSweepTarget target[3];
    int32_t firstIteration = 0;
    int32_t pointIterations = 0;           // iterations of the last point
    int64_t totalIterations = 0;
    int32_t acceptedPoints = 0;
    int32_t skippedPoints = 0;
    int32_t regenerated = 0;               // the netlist of the run was generated again
    int32_t updateModels = 0;
    int32_t runFailed = 0;
    int32_t runStopped = 0;
    int32_t pointCounts[2] = {0, 0};
    // The main run's totals of a whole analysis: iterations and accepted points of every run.
    int64_t analysisIterations = 0;
    int64_t analysisPoints = 0;
    double predictor[2] = {1.0, 2.0};      // step ratio and ratio + 1
    // The symbols a PARAM variable sweeps, with the value each takes in a generation of the run
    // (empty name: none).
    std::string paramSymbol[3];
    double paramValue[3] = {0.0, 0.0, 0.0};

    // The value a swept .PARAM symbol of that name (any case) takes; false when none is swept.
    bool SweptParamValue(const char* name, double* result) const;
};

// The value field of a component that a sweep writes (V and I sources: the DC value; resistors: the
// nominal value; pulse, sine and file sources: their swept DC value). False when it has none.
bool ResolveComponentTarget(CDeviceInstance* device, CSweepTarget& target);
// Writes the value into the target (a resistor's value is derived again).
void WriteSweepTarget(CThread& run, const CSweepTarget& target, double value);

// The run routine of one value of variable 2: sweeps variable 1, asking the sweep's document
// through site (engine/dc_sweep_analysis.h). 0 or a status; a point that does not converge is
// skipped. An exception is traced and its text becomes the run's error text.
int DCThread(CThread& run, CDCSweepSite& site);

// The set-up of every run slot before the cases (GenerateThreads, plots/g2d_runs.h). 0 or a status.
int DCSetupCallback(CThread& run, CDCSweepSite& site);
