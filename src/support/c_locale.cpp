#include "support/c_locale.h"

namespace {

locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

} // namespace

CLocaleScope::CLocaleScope()
{
    if (CLocale())
        previous_ = uselocale(CLocale());
}

CLocaleScope::~CLocaleScope()
{
    if (previous_)
        uselocale(previous_);
}
