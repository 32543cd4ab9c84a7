// The one routine through which every message is shown. This is its first, small form: it understands
// the code letters "P" (parent window) and "E" (message id, followed by the arguments of the message
// text) and hands the composed message to a hook; the full code language comes with the message
// routine itself.
#pragma once
#include <string>

class CThread;

struct WaitDialogCall {
    const char* codes = nullptr;
    void* parent = nullptr;          // the parent window given with "P"
    int id = 0;                      // the message id (after a stored text replaced it)
    const char* argument = nullptr;  // the first argument when the text's first directive is %s
    const char* caption = nullptr;   // the caption word; null for a message without severity
    std::string title;               // "OX11 <caption word>", or "Ondrix" without severity
    std::string text;                // the formatted text without its severity prefix
};

// Receives every message that would be shown and returns the pressed button. Without a hook the
// message goes to stderr and the answer is 1 (OK).
using WaitDialogHook = int (*)(const WaitDialogCall& call);
extern WaitDialogHook g_waitDialogHook;

// run: the simulation run the message belongs to, or null. flags: delivery bits (unused here).
// Ids 0, 15055 (already reported) and 15056 (stopped by the user) show nothing and return 0.
int WaitDialog(CThread* run, int flags, const char* codes, ...);
