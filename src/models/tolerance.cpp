#include "models/tolerance.h"

#include "support/char_class.h"
#include "support/number_text.h"
#include "support/status_codes.h"

#include <strings.h>

int ParseTolerance(const char* text, CToleranceKeyword& keyword)
{
    keyword = CToleranceKeyword{};
    if (!text)
        return 0;
    const char* p = text;
    while (HasClass(*p, CC_SPACE))
        ++p;
    if (strncasecmp(p, "LOT", 3) == 0)
        keyword.kind = ToleranceKind::Lot;
    else if (strncasecmp(p, "DEV", 3) == 0)
        keyword.kind = ToleranceKind::Dev;
    else
        return 0;
    p += 3;
    if (*p == '/') {
        static const struct {
            const char* name;
            ToleranceDistribution distribution;
        } kDistributions[] = {{"GAUSS", ToleranceDistribution::Gauss},
                              {"UNIFORM", ToleranceDistribution::Uniform},
                              {"WCASE", ToleranceDistribution::WorstCase}};
        for (const auto& entry : kDistributions) {
            const size_t length = std::char_traits<char>::length(entry.name);
            if (strncasecmp(p + 1, entry.name, length) == 0) {
                keyword.distribution = entry.distribution;
                p += 1 + length;
                break;
            }
        }
    }
    return static_cast<int>(p - text);
}

int CTolerance::Parse(CThread*, double nominalValue, const char* valueToken, const CToleranceKeyword& keyword,
                      std::string& errorText)
{
    std::string token = valueToken ? valueToken : "";
    const bool percent = !token.empty() && token.back() == '%';
    if (percent)
        token.pop_back();
    int syntaxError = 0;
    const double value = token.empty() ? 0.0 : StrToValue(token.c_str(), &syntaxError, nullptr, nullptr);
    if (token.empty() || syntaxError || value < 0) {
        errorText = "Illegal tolerance value '" + std::string(valueToken ? valueToken : "") + "'.";
        return kStatusAlreadyReported;
    }
    nominal = nominalValue;
    lot = keyword;
    lotValue = value;
    lotPercent = percent;
    return kStatusOk;
}
