// Whether the desktop program's windows have a place to show: a display (DISPLAY or
// WAYLAND_DISPLAY), or a Qt platform named by QT_QPA_PLATFORM (offscreen runs them without one).
#pragma once

bool WindowPlatformAvailable();

// The message of a start without one, for stderr.
constexpr const char* kNoWindowPlatformMessage =
    "ondrix: the windows need a display (DISPLAY or WAYLAND_DISPLAY), or a Qt platform named by QT_QPA_PLATFORM "
    "such as offscreen; circuits run without windows in a batch file: ondrix @batchfile\n";
