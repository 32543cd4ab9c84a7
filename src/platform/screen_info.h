// The screen metrics that the trace log's header records. Without a display (batch runs, tests) every
// value is 0; the window layer sets the real ones when it starts.
#pragma once

struct ScreenInfo {
    int monitors = 0;
    int virtualLeft = 0;
    int virtualTop = 0;
    int virtualWidth = 0;
    int virtualHeight = 0;
    int primaryWidth = 0;
    int primaryHeight = 0;
    int dpiX = 0;
    int dpiY = 0;
};

ScreenInfo GetScreenInfo();
void SetScreenInfo(const ScreenInfo& info);
