// The main frame's settings and switches that window-free code reads. The window layer owns the
// main frame and registers it here once it exists; before that (early start-up, batch runs) there
// is none.
#pragma once

class CMainFrame {
public:
    double countDownSeconds = 0;   // count-down of suppressible messages; 0: they are not shown
    int helpTextInErrors = 0;      // error-window entries get the message's help text
    int quietSwitch1 = 0;          // no box while set (not tested for messages with flag 0x01)
    int quietSwitch2 = 0;          // no box while set
    // Sound preferences ("Sound", "SoundIllegalOperation", "SoundFinishedRun").
    int soundErrors = 1;
    int soundIllegalOperation = 1;
    int soundFinishedRun = 1;
};

CMainFrame* GetMainFrame();
void SetMainFrame(CMainFrame* frame);
