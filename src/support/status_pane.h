// The status pane of the main window as window-free code sees it: the window layer installs its
// routine; without one the calls do nothing.
#pragma once

using ClearStatusTextRoutine = void (*)();

// Installs the routine that empties the status pane (null removes it).
void SetClearStatusTextRoutine(ClearStatusTextRoutine routine);
// Empties the status pane.
void ClearStatusText();
