// The one routine through which every message passes, and the wrappers other subsystems call
// instead of writing a code string.
//
// WaitDialog (run, flags, codes, ...): each letter of codes takes its arguments, in order, from the
// arguments that follow:
//   A  -                      parent = the active window
//   B  const char*            box title (replaces the composed title)
//   C  int*                   warn-again flag: the box shows its check box; receives 1 unchecked,
//                             0 checked
//   D  void* handle           parent = the window of the handle
//   E  int                    message id; the table text is formatted with the remaining arguments
//   F  const char*            printf format of the text, formatted with the remaining arguments
//   H  int                    help id
//   K  std::string*           text target: the composed text goes there, nothing is shown
//   L  int                    level
//   M  const char*, const char*   info line (label, value); nothing for a null label
//   N  CCirObject*            part (its level becomes the level)
//   O  int, int               position offsets
//   P  CWnd*                  parent
//   R  const char*, int, int  extra text with its selection
//   S  int                    box style (replaces the style of the severity)
//   T  CCirText*              grid text: its level and its text as the statement
//   W  CMessageSource*        message source: its file and level
//   Z  CMessageContext*       context record
//   a  CCirAttr               "Attribute:" line of the part given before (once a call)
//   d  CMDIView*              parent = the view; its document's path as file; recorded for "e"
//   e  int                    store the text in the recorded document's run
//   f  const char*            file name
//   l  const std::vector<std::string>*   every element an info line
//   m  const char*            info line with an empty value
//   n  -                      info lines are appended to the text
//   o  CMessageDlg**          modeless box; the dialog object is stored through the pointer
//   p  CFrameWnd*             parent = the frame; its active document's path as file
//   r  const char*            extra text
//   s  int (a character)      'E' / 'W': severity of a text that has none
//   t  const char*            statement text
//   w  -                      suppressible: the box counts down (a second "w": at least 10 s)
//   %CT const char*           check-box caption
//   %ME CMeasureRec*          expression-error record
//   %OE const char*, const char*  "Orignal Text:" and "Expanded Text:" lines
//   %SZ const char*           the message text itself (never a format)
//   %WI CWnd*                 "Window:" line with the window's title
// Other characters take no argument. A '%' not followed by a sub-code skips itself and the next
// character. Flags: kMsgNoAnalysisChecks, kMsgNoBoxWhileRunning, kMsgNoErrorWindow, kMsgNoBox.
//
// Returns the pressed button, what the delivery returns when no box is shown, or 0 when the message
// was dropped (ids 0, 15055, 15056). An exception inside the routine is logged (and written to the
// batch report when one is written) and never ends the program; the result recorded before it is
// returned.
#pragma once
#include "support/cir_object.h"
#include "support/message_info.h"

#include <exception>

class CMDIView;
class CThread;
struct CMeasureRec;

// 1 while the message routine runs.
extern int InMessageRoutine;

int WaitDialog(CThread* run, int flags, const char* codes, ...);

// Formats the text with a format of the program and shows it ("%SZ"); a null format returns 0.
int MessagePrintf(CThread* run, int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The same about a part ("N%SZ").
int MessagePrintfPart(CThread* run, int flags, CCirObject* part, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
// The same over a view, about a part ("dN%SZ").
int MessagePrintfAt(CThread* run, int flags, CMDIView* view, CCirObject* part, const char* format, ...)
    __attribute__((format(printf, 5, 6)));

// An error of an expression record, shown over the window of the run's circuit document.
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id);
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id, const char* argument);
int ReportExprError(CThread* run, int flags, CMeasureRec* record, int id, const char* argument1,
                    const char* argument2);

// An error of a part's attribute, with its value as written and as expanded by the run.
int ReportExpansionError(CThread* run, int flags, CMDIView* view, CCirObject* part, CCirAttr attr, int id,
                         const char* argument1 = "", const char* argument2 = "");

// Stores a message in the run's error text instead of showing it (the text and the info lines of
// the element, if any); a later WaitDialog with "E" and 15060 shows it. Returns 15060. Without any
// run the text waits in the math-error slot.
int ReportErrorText(CThread* run, CMDIView* view, const char* text, CCirObject* element);
// The same with the text of a caught exception.
int ReportException(CThread* run, CMDIView* view, std::exception_ptr exception, CCirObject* element);
