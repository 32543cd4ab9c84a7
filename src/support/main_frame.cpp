/*
 * Holds the registered frame's pointer without owning it; null means none.
 */
#include "support/main_frame.h"

namespace {
CMainFrame* g_mainFrame = nullptr;
} // namespace

CMainFrame* GetMainFrame()
{
    return g_mainFrame;
}

void SetMainFrame(CMainFrame* frame)
{
    g_mainFrame = frame;
}
