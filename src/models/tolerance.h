// The tolerance of a defined symbol or a model parameter: the LOT and DEV parts with their
// distributions, as written between braces before a symbol's name ({LOT=5%}).
#pragma once
#include <string>

class CThread;

enum class ToleranceKind { None = 0, Lot = 1, Dev = 2 };
enum class ToleranceDistribution { Uniform = 0, Gauss = 1, WorstCase = 2 };

// The keyword part of one tolerance item: LOT or DEV, then optionally '/' and a distribution.
struct CToleranceKeyword {
    ToleranceKind kind = ToleranceKind::None;
    ToleranceDistribution distribution = ToleranceDistribution::Uniform;
    int lotNumber = 0;
};

// Reads the keyword part at text into keyword; returns the number of characters read (0 when the
// text does not begin with LOT or DEV).
int ParseTolerance(const char* text, CToleranceKeyword& keyword);

struct CTolerance {
    CToleranceKeyword lot;      // the LOT part (kind None when absent)
    double lotValue = 0.0;      // absolute value, or percent when lotPercent
    bool lotPercent = false;
    double nominal = 0.0;

    // Reads the value token ("5%", "0.1") of the keyword's part. 0, or a status with the error text
    // in errorText.
    int Parse(CThread* run, double nominalValue, const char* valueToken, const CToleranceKeyword& keyword,
              std::string& errorText);
};
