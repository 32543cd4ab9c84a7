// The Limits entries of the clipboard list: a copy of the limits of one analysis document (its
// range fields, the sweep choices of its kind, the temperature method, run options and analysis
// options), kept in the list as a "Limits" section with the circuit file's keys, and written back
// into an analysis document of the same kind.
//
//   CClipLimits record;
//   record.LoadFromDocument(transient);
//   ClipboardList().push_back(LimitsClipItem("Limit", record));
//   CClipLimits read;
//   if (ClipLimitsOf(ClipboardList().back(), &read)) read.StoreInDocument(otherTransient);
#pragma once
#include "app/clipboard_list.h"

#include <array>
#include <string>

class CG2DDoc;

constexpr int kClipLimitTexts = 14;

struct CClipLimits {
    int kind = -1;                                  // the analysis kind 0 to 5
    std::array<std::string, kClipLimitTexts> ranges;   // the range fields' texts
    int temperatureMethod = 0;                      // 0 linear, 1 list, 2 log
    int frequencySweep = 2;                         // AC and stability: 1 linear, 2 log, 3 list
    int sweep1 = 0;                                 // DC variable 1: 0 auto, 1 linear, 2 log, 3 list
    int sweep2 = 0;                                 // DC variable 2: 0 none, 1 linear, 2 log, 3 list
    int runOption = 0;                              // 0 normal, 1 save, 2 retrieve
    int saveMode = 2;                               // 1 voltages and currents, 2 all
    int stateVariables = 0;                         // 0 zero, 1 read, 2 leave, 3 retrace
    bool operatingPoint = false;
    bool operatingPointOnly = false;
    bool autoScaleRanges = false;
    bool accumulatePlots = false;
    bool fixedTimeStep = false;
    bool periodicSteadyState = false;
    bool ignoreExpressionErrors = false;

    // Field by field from and into the document (its kind included; StoreInDocument leaves a
    // document of another kind as it was and says so by false).
    void LoadFromDocument(const CG2DDoc& doc);
    bool StoreInDocument(CG2DDoc& doc) const;
    bool operator==(const CClipLimits&) const = default;
};

// The Limits kind bit of an analysis kind 0 to 5; 0 for any other.
uint32_t ClipKindFromAnalysis(int kind);
// A Limits entry of the record: its "Data" section and the "Limits" section of its keys.
CClipItem LimitsClipItem(const std::string& name, const CClipLimits& limits);
// The record of a Limits entry; false for an entry of another kind.
bool ClipLimitsOf(const CClipItem& item, CClipLimits* limits);
// What the record sets, one line per field and option as the numeric output prints the run
// options (lines ended by LF).
std::string ClipLimitsText(const CClipLimits& limits);
