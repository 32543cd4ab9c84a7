// The documents the application works on now, as program-wide values that window-free code reads:
// the current circuit document, the current analysis document, the paused-run flag and the main
// frame's option that keeps compile errors as text. The window layer sets them; null or 0 when none.
#pragma once

class CANDoc;
class CCTDoc;

extern CCTDoc* CurrentCircuitDocument;
extern CANDoc* CurrentAnalysisDocument;
// Set while a run is paused.
extern int RunPausedFlag;
// The main frame's option: general compiles of run texts keep their errors as text instead of
// showing them.
extern int KeepCompileErrorsAsText;
