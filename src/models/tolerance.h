// Tolerances of toleranced quantities (model parameters, part values, symbols): the LOT or DEV
// tolerance item written before the tolerance value ("LOT/3/GAUSS=5%") and the record that the Monte
// Carlo and worst-case runs draw from.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

class CThread;

enum : int {
    kToleranceNone = 0,
    kToleranceLot = 1,
    kToleranceDev = 2,
};

// Distribution codes of a tolerance.
enum : uint8_t {
    kDistributionDefault = 0,  // the distribution of the Monte Carlo options
    kDistributionGauss = 1,
    kDistributionUniform = 2,
    kDistributionWorstCase = 3,
};

// What ParseTolerance read of a tolerance item's keyword part.
struct CToleranceItem {
    int kind = kToleranceNone;  // kToleranceLot, kToleranceDev, or none
    int number = -1;            // the number after the first '/', -1 when none (not range-checked)
    uint8_t distribution = kDistributionDefault;
};

// Reads a LOT or DEV tolerance item at the start of text: the keyword (any case, not followed by a
// letter, digit or '_'), then optionally '/' and a number, then optionally '/' and "GAUSS",
// "UNIFORM" or "WCASE" (any case). Returns the number of characters read (0 and kind none when the
// text holds no tolerance item); a '/' that is followed by neither is not read.
int ParseTolerance(const char* text, CToleranceItem& toleranceItem);

struct CTolerance {
    double lot = 0.0;           // absolute lot tolerance; 0 none
    double dev = -1.0;          // absolute device tolerance; -1 none
    int8_t lotNumber = -1;      // 0 to 99; equal numbers share one draw per case; -1 none
    int8_t devNumber = -1;
    uint8_t lotDistribution = kDistributionDefault;
    uint8_t devDistribution = kDistributionDefault;

    // Reads the tolerance value of the tolerance item into the LOT or DEV part of the record: the
    // value token is evaluated on the run; a trailing '%' makes it a percentage of the nominal value's
    // magnitude. Returns nullopt, or the error text (message text with its "%E" prefix): a number above
    // 99 (11863), a missing value (15040), the evaluator's own text. The record is unchanged on error.
    std::optional<std::string> Parse(CThread* run, double nominal, const char* valueToken,
                                     const CToleranceItem& toleranceItem);
};
