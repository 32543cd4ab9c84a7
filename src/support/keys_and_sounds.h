// The keyboard poll of long operations and the sounds the user can switch off.
#pragma once

constexpr int kKeyEscape = 27;

// Sound kinds of BeepIfEnabled.
constexpr int kSoundErrors = 0;             // errors and warnings ("Sound")
constexpr int kSoundIllegalOperation = 1;   // illegal operations that show no dialog
constexpr int kSoundFinishedRun = 2;        // a finished simulation run

// The virtual-key code of the first key press waiting, or 0. The key press is consumed; other
// waiting events are handled on the way.
int PeekKeyMessages();
// 15056 (stopped by the user) when the first waiting key press is Esc, else 0.
int CheckEscapeKey();
// Sounds the beep of the type when the user's preference for the kind is on (always while no main
// frame exists); returns the beep's result, 0 for an unknown kind or a switched-off sound.
int BeepIfEnabled(int kind, int beepType);
