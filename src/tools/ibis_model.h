// The [Model] record: its name, its sub-parameters (Model_type, Polarity, Enable, the thresholds
// and test-load values, C_comp), its ranges and references, TTgnd and TTpower, its V-I tables,
// its ramp and waveforms, its [Model Spec], its [Add Submodel] lines and its [Driver Schedule]
// (tools/ibis_schedule.h) and its series states (tools/ibis_series.h) are read and checked here,
// and the model is checked when it ends.
#pragma once

#include "tools/ibis_parse.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct CRV;
struct DRVSH;
struct MSPEC;
struct RAMP;
struct RNG;
struct SINFO;
struct SUBMDL;
struct WVFRM;

// One [Add Submodel] line: the submodel and its mode (0 Driving, 1 Non-Driving, 2 All, 3 not
// given or not valid).
struct ADDSUBMDL {
    std::string name;  // up to 20 characters
    int mode = 3;
};

// The model's triples read from keyword lines, in the order [Temperature Range], [Voltage Range],
// [Pullup Reference], [Pulldown Reference], [POWER Clamp Reference], [GND Clamp Reference],
// [Rgnd], [Rpower], [Rac], [Cac], [TTgnd], [TTpower].
constexpr int kModelRanges = 12;
constexpr int kRangeVoltage = 1;
constexpr int kRangePullupReference = 2;
constexpr int kRangePulldownReference = 3;
constexpr int kRangePowerClampReference = 4;
constexpr int kRangeGndClampReference = 5;
constexpr int kRangeRgnd = 6;
constexpr int kRangeRac = 8;
constexpr int kRangeCac = 9;

// The Model_type codes: 0 not given, 1 given but not valid.
enum IbisModelType : int {
    kTypeNotGiven = 0,
    kTypeInvalid = 1,
    kTypeInput = 2,
    kTypeOutput,
    kTypeIO,
    kType3State,
    kTypeOpenDrain,
    kTypeIOOpenDrain,
    kTypeOpenSink,
    kTypeIOOpenSink,
    kTypeOpenSource,
    kTypeIOOpenSource,
    kTypeInputEcl,
    kTypeOutputEcl,
    kTypeIOEcl,
    kTypeTerminator,
    kTypeSeries,
    kTypeSeriesSwitch,
    kType3StateEcl,
};

// The codes of Polarity and Enable: 0 not given, 1 given but not valid, then the values.
constexpr int kPolarityNonInverting = 2;
constexpr int kPolarityInverting = 3;
constexpr int kEnableActiveHigh = 2;
constexpr int kEnableActiveLow = 3;

// A number of a [Model] sub-parameter line: given once a line named it (a bad value leaves the
// number unset).
struct ModelNumber {
    bool given = false;
    std::optional<double> value;
};
enum IbisModelNumber : int { kVinl, kVinh, kVmeas, kCref, kRref, kVref, kModelNumbers };

// What the translator keeps with a model (tools/ibis_tables.h, tools/ibis_translate.h): its kind
// from the Model_type and the state of one translation run.
struct ModelTranslation {
    bool open = false;        // an open-drain, open-sink or open-source type
    bool noPullup = false;    // open drain or sink
    bool noPulldown = false;  // open source
    bool drives = false;
    bool incomplete = false;
    bool missingRamp = false;
    bool waveformsFromRamp = false;
    bool processed = false;
    double longestWaveformTime = 0.0;
    int goldenCheckCorners = 0;  // corner codes with golden check subcircuits
};

struct MODEL {
    MODEL();
    MODEL(const MODEL&) = delete;
    MODEL& operator=(const MODEL&) = delete;
    ~MODEL();

    MODEL* next = nullptr;
    std::string name;  // up to 20 characters
    // The V-I tables in the order [Pulldown], [Pullup], [GND Clamp], [POWER Clamp].
    CRV* tables[4] = {};
    std::unique_ptr<RNG> ranges[kModelRanges];
    int modelType = kTypeNotGiven;
    int polarity = 0;
    int enable = 0;
    // Vinl, Vinh, Vmeas, Cref, Rref, Vref.
    ModelNumber numbers[kModelNumbers];
    std::unique_ptr<RNG> cComp;
    std::unique_ptr<MSPEC> modelSpec;
    RAMP* ramp = nullptr;
    WVFRM* risingWaveforms = nullptr;  // in file order
    WVFRM* fallingWaveforms = nullptr;
    std::vector<ADDSUBMDL> addSubmodels;  // in file order
    DRVSH* schedule = nullptr;            // [Driver Schedule]
    // The series states: a Series model keeps its only one in on.
    std::unique_ptr<SINFO> on;
    std::unique_ptr<SINFO> off;
    // Named by a [Pin], a [Model Selector] or another record that uses the model.
    bool referenced = false;
    ModelTranslation translation;
};

// The name of a Model_type code; null for the codes of an unset or invalid type.
const char* MDL2_ModelTypeName(int code);
// After reading: every submodel is named by some model's [Add Submodel] (a warning otherwise), and
// every name there is a submodel of the file.
void MDL2_CheckSubmodelsUsed(const MODEL* models, const SUBMDL* submodels);
void MDL2_CheckSubmodelsDefined(const MODEL* models, const SUBMDL* submodels);
// 1 when a model of the list has exactly the name; that model is marked as referenced.
int MDL2_FindAndMark(MODEL* head, const std::string& name);

// The model start, its lines and its close (with the keyword that follows).
void MDL2_Init();
void MDL2_Line(int lineKind, KEYWORD_ID keyword, const std::string& text);
void MDL2_Close(KEYWORD_ID next);
// The start of a file: no model is open.
void MDL2_StartFile();
// Frees a model and what it owns.
void MDL2_Free(MODEL* model);
