// Numbers in files always use the "C" locale ('.' as decimal point, no grouping), whatever locale the
// user interface has set. CLocaleScope switches the calling thread to it for its lifetime.
#pragma once
#include <locale.h>

class CLocaleScope {
public:
    CLocaleScope();
    ~CLocaleScope();
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t previous_ = nullptr;
};
