#include "support/keys_and_sounds.h"

#include "support/main_frame.h"
#include "platform/presenter.h"
#include "support/status_codes.h"
#include "support/temp_file_cleanup.h"

int PeekKeyMessages()
{
    // A signal that asked the run to stop reads as Esc at every poll, so that each loop stops.
    if (StopSignal())
        return kKeyEscape;
    return GetPresenter().PeekKey();
}

int CheckEscapeKey()
{
    return PeekKeyMessages() == kKeyEscape ? kStatusStoppedByUser : 0;
}

int BeepIfEnabled(int kind, int beepType)
{
    const CMainFrame* frame = GetMainFrame();
    int enabled = 1;
    switch (kind) {
    case kSoundErrors: enabled = frame ? frame->soundErrors : 1; break;
    case kSoundIllegalOperation: enabled = frame ? frame->soundIllegalOperation : 1; break;
    case kSoundFinishedRun: enabled = frame ? frame->soundFinishedRun : 1; break;
    default: return 0;
    }
    return enabled ? GetPresenter().Beep(beepType) : 0;
}
