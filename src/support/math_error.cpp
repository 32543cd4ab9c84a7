#include "support/math_error.h"

#include "support/owned_string.h"

namespace {
CMathErrorSlot g_uiSlot;
} // namespace

CMathErrorSlot* GetMathErrorSlot()
{
    return &g_uiSlot;
}

const char* SetMathErrorText(const char* text)
{
    CMathErrorSlot* slot = GetMathErrorSlot();
    if (!slot)
        return nullptr;
    str_pcpy(&slot->text, text);
    slot->textCode = 0;
    return slot->text;
}
