// Where a composed message goes: the error window, the log, the worst-case and model-check reports,
// the batch report, a skipped-case line of a multi-case analysis, a caller's string, the run of a
// document, the analysis window during a dynamic update, or the message dialog.
#pragma once
#include <string>

class CCirText;
class CMessageInfo;

// Grows by one for every delivered message.
extern int MessageCounter;
// While set no box is shown (set around work that may raise messages, e.g. by the component
// parameters dialog and the clipboard and undo commands).
extern int QuietSwitch;
// Set while the Dynamic AC or Dynamic DC display recomputes after an edit.
extern int DynamicUpdateSwitch;
// Set to 1 when a message arrives while the dynamic-update switch is set (its owner clears it).
extern int DynamicMessageMarker;
// Set when a dynamic-update error is shown on the analysis window (the analysis document clears it
// when it runs again).
extern int DynamicErrorSwitch;

// Command id of Undo.
constexpr int kUndoCommandId = 57643;

// Routes the message; returns the pressed button, 0 when no box was shown (1 for a message shown on
// the analysis window).
int DeliverMessage(CMessageInfo& info, CCirText* gridText);
// Shows the message dialog (or a plain box) and returns the pressed button.
int ShowMessageBox(CMessageInfo& info);
// The hint that tells how to undo the last edit; with windowsLineEnds in CR LF form.
void UndoHintText(std::string* out, int windowsLineEnds);
