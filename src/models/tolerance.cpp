/*
 * Reads a tolerance in two steps joined by a CToleranceItem. ParseTolerance scans the keyword part
 * and returns where it ended; CTolerance::Parse takes that item with the value token, turns the
 * value into an absolute tolerance and stores it in the LOT or DEV half of the record. The
 * number's range is checked in the second step, which can return an error text.
 */
#include "models/tolerance.h"

#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "run/value_eval.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

bool IsWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of word at text when text begins with it (any case) and no word character follows.
size_t MatchWord(const char* text, const char* word)
{
    const size_t length = std::strlen(word);
    // An equal comparison means that text has at least length characters, so text[length] is at
    // worst the terminator. LOTUS does not match LOT, because U is a word character.
    if (strncasecmp(text, word, length) != 0 || IsWordChar(text[length]))
        return 0;
    return length;
}

std::string TableText(int id)
{
    char buffer[256];
    GetResStringRaw(buffer, sizeof buffer, id);
    return buffer;
}

} // namespace

int ParseTolerance(const char* text, CToleranceItem& toleranceItem)
{
    toleranceItem = {};
    if (!text)
        return 0;
    size_t pos = 0;
    if (const size_t n = MatchWord(text, "LOT")) {
        toleranceItem.kind = kToleranceLot;
        pos = n;
    } else if (const size_t m = MatchWord(text, "DEV")) {
        toleranceItem.kind = kToleranceDev;
        pos = m;
    } else {
        return 0;
    }

    // "/number", then "/distribution"; each part is optional, the number comes first.
    if (text[pos] == '/' && std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
        size_t end = pos + 1;
        long number = 0;
        while (std::isdigit(static_cast<unsigned char>(text[end]))) {
            if (number < 1000)  // enough to tell a number above 99; no overflow on long digit runs
                number = number * 10 + (text[end] - '0');
            ++end;
        }
        // A number that runs into a letter or '_' is not taken: for LOT/3X pos stays at the slash,
        // and the result is 3 with number still -1.
        if (!IsWordChar(text[end])) {
            toleranceItem.number = static_cast<int>(number);
            pos = end;
        }
    }
    // Without a number this is still the first slash, so DEV/GAUSS works too. LOT/3/GAUSS arrives
    // here with pos 5 and leaves with 11.
    if (text[pos] == '/') {
        static constexpr struct {
            const char* word;
            uint8_t code;
        } kDistributions[] = {
            {"GAUSS", kDistributionGauss},
            {"UNIFORM", kDistributionUniform},
            {"WCASE", kDistributionWorstCase},
        };
        for (const auto& d : kDistributions) {
            if (const size_t n = MatchWord(text + pos + 1, d.word)) {
                toleranceItem.distribution = d.code;
                pos += 1 + n;
                break;
            }
        }
    }
    return static_cast<int>(pos);
}

std::optional<std::string> CTolerance::Parse(CThread* run, double nominal, const char* valueToken,
                                             const CToleranceItem& toleranceItem)
{
    if (toleranceItem.kind == kToleranceNone)
        return std::nullopt;
    const char* keyword = toleranceItem.kind == kToleranceLot ? "LOT" : "DEV";
    if (toleranceItem.number > 99) {
        // The severity prefix stays as it is; only the rest of the table text is a format.
        const std::string format = TableText(kMsgToleranceNumberRange);
        const size_t prefix = format.rfind("%E", 0) == 0 ? 2 : 0;
        char buffer[256];
        std::snprintf(buffer, sizeof buffer, format.c_str() + prefix, keyword);
        return format.substr(0, prefix) + buffer;
    }

    std::string value = valueToken ? valueToken : "";
    while (!value.empty() && std::isspace(static_cast<unsigned char>(value.back())))
        value.pop_back();
    // The sign has to go before the evaluation; a lone '%' leaves an empty value and ends as a
    // missing parameter below.
    const bool percent = !value.empty() && value.back() == '%';
    if (percent)
        value.pop_back();
    // "10%%": one '%' makes a percentage, a second one is no part of a number.
    if (percent && !value.empty() && value.back() == '%')
        return std::string("%EA percentage takes one '%' after its value.");
    if (value.find_first_not_of(" \t") == std::string::npos)
        return TableText(kStatusMissingParameter);

    char* message = nullptr;
    double tolerance = EvalValueErr(value.c_str(), &message, run, false);
    if (message) {
        std::string text = message;
        str_free(&message);
        return text;
    }
    // The magnitude keeps the tolerance free of the nominal's sign: 5% of -200 gives 10.
    if (percent)
        tolerance = std::fabs(nominal) * tolerance / 100.0;

    // Numbers above 99 have returned by now, so the cast loses nothing; -1 for no number passes
    // through.
    const int8_t number = static_cast<int8_t>(toleranceItem.number);
    // The record is first touched here, after the last error return. The other half stays as it
    // is, so one record can collect a LOT and a DEV tolerance from two calls.
    if (toleranceItem.kind == kToleranceLot) {
        lot = tolerance;
        lotNumber = number;
        lotDistribution = toleranceItem.distribution;
    } else {
        dev = tolerance;
        devNumber = number;
        devDistribution = toleranceItem.distribution;
    }
    return std::nullopt;
}
