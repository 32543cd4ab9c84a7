#include "models/tolerance.h"

#include "support/status_codes.h"

int ParseTolerance(const char*, CToleranceKeyword& keyword)
{
    keyword = CToleranceKeyword{};
    return 0;
}

int CTolerance::Parse(CThread*, double nominalValue, const char*, const CToleranceKeyword& keyword, std::string&)
{
    nominal = nominalValue;
    lot = keyword;
    return kStatusOk;
}
