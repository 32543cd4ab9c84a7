#include "support/status_pane.h"

namespace {

ClearStatusTextRoutine g_clearStatusText = nullptr;

} // namespace

void SetClearStatusTextRoutine(ClearStatusTextRoutine routine)
{
    g_clearStatusText = routine;
}

void ClearStatusText()
{
    if (g_clearStatusText)
        g_clearStatusText();
}
