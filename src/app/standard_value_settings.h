// The settings of the standard-value series of resistors, inductors and capacitors (the series
// file and the limits used when a value is fitted with a combination of standard parts), the
// number format of combination results and the fitting choices; kept in the settings file's
// "Combinations" section and edited on the Combinations page of the Preferences.
#pragma once
#include "support/num_format.h"

#include <string>

class CSettingsFile;

constexpr int kSeriesResistor = 2;
constexpr int kSeriesInductor = 3;
constexpr int kSeriesCapacitor = 4;
constexpr int kFitCombinations = 1851;
constexpr int kFitSinglePart = 1852;

struct CStandardValueSettings {
    CStandardValueSettings() = default;
    explicit CStandardValueSettings(int seriesKind) : kind(seriesKind) {}

    int kind = 0;
    double maxError = 0.1;   // percent
    int maxElements = 2;     // in parallel (resistors, inductors) or in series (capacitors)
    int maxParts = 5;
    std::string fileName;

    // "standard.res", ".ind" or ".cap" in the first library folder; the three limits' defaults.
    void ResetToDefaults();
    // The limits kept in range: parts 1 to 10, elements 1 to 5, error 0 to 100 percent.
    void ClampSettings();
    // "Resistor", "Inductor", "Capacitor".
    const char* KindName() const;
    // The file dialog's filter of the kind's series files ("Resistor File (*.RES)|*.res|").
    const char* FileFilter() const;
};

// The three series, the format of combination results and the fitting choices (a record of the
// window settings, app/window_settings.h).
struct CCombinationSettings {
    CStandardValueSettings resistor{kSeriesResistor};
    CStandardValueSettings inductor{kSeriesInductor};
    CStandardValueSettings capacitor{kSeriesCapacitor};
    CNumFormat format;
    int fitMethod = kFitCombinations;
    int createReport = 1;
};

CStandardValueSettings& ResistorSeries();
CStandardValueSettings& InductorSeries();
CStandardValueSettings& CapacitorSeries();
CNumFormat& CombinationFormat();
int& FitMethod();
int& FitCreateReport();

// The three series to their defaults (resistor, inductor, capacitor) and the format to "3"; the
// fitting choices to Combinations with a report.
void ResetStandardValueSettings();

// The "Combinations" section routine.
int ExchangeCombinations(CSettingsFile* file);
