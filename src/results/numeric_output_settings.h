// The numeric-output settings of an analysis document: which sections the report holds, its
// file name and table layout, and the report's delimiter and header templates.
#pragma once
#include <cstdint>
#include <string>

struct CNumericOutputSettings {
    std::string userFileName;        // "" means the automatic name
    int32_t includeNumericOutput = 1;
    int32_t includeMainHeader = 1;
    int32_t includeAnalysisLimits = 1;
    int32_t includeBranchHeader = 1;
    int32_t includeModelParameters = 0;
    int32_t includeZeroParameters = 0;
    int32_t includeUndefinedParameters = 0;
    int32_t includeOperatingPoint = 0;
    int32_t includeMeasurementValues = 1;
    int32_t includeNoise = 0;
    int32_t includeWaveformValues = 1;
    int32_t includeWaveformHeaders = 1;
    int32_t hideNonSelected = 0;
    int32_t tableLayout = 0;         // 0 Horizontal, 1 Vertical, 2 Vertical X,Y Alternate, 3 Pairs
    std::string beginPrintingAt;
    std::string endPrintingAt;
    int32_t allowDuplicateY = 0;
    char delimiter = ' ';            // a zero character is stored as a blank
    // The format of the values of the device, model-parameter and noise tables (CNumFormat text).
    std::string otherValuesFormat = "9E";
    // Left, Center, Right: the main header's title lines (document macros and "$analysis").
    std::string headerTemplates[3] = {"$nameext", "$analysis", "$date $time"};
};
