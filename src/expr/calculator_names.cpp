#include "expr/calculator_names.h"

#include "support/char_class.h"
#include "support/owned_string.h"

namespace {

bool SameNameNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (ToUpperMap(*a) != ToUpperMap(*b))
            return false;
    return *a == *b;
}

} // namespace

CCalculatorNames::CCalculatorNames()
{
    Reset();
}

CCalculatorNames::~CCalculatorNames()
{
    for (char*& name : names)
        str_free(&name);
}

void CCalculatorNames::Reset()
{
    count = kSlots;
    for (int i = 0; i < kSlots; ++i) {
        str_free(&names[i]);
        kinds[i] = kAnalogKind;
        values[i] = 0.0;
    }
}

int CCalculatorNames::Find(const char* name) const
{
    if (!name)
        return -1;
    for (int i = 0; i < count && i < kSlots; ++i)
        if (names[i] && SameNameNoCase(names[i], name))
            return i;
    return -1;
}

const char* CCalculatorNames::FirstName() const
{
    for (int i = 0; i < count && i < kSlots; ++i)
        if (names[i])
            return names[i];
    return nullptr;
}
