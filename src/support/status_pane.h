// The status pane of the main window as window-free code sees it: through the presenter, which a
// program without windows answers itself.
#pragma once

// Empties the status pane.
void ClearStatusText();
