#include "support/wait_dialog.h"

#include "support/message_text.h"
#include "support/status_codes.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

WaitDialogHook g_waitDialogHook = nullptr;

namespace {

// True when the first conversion of a format is %s (flags, width and precision allowed).
bool FirstDirectiveIsString(const char* format)
{
    for (const char* p = format; (p = std::strchr(p, '%')) != nullptr;) {
        ++p;
        if (*p == '%') {
            ++p;
            continue;
        }
        p += std::strspn(p, "-+ #0123456789.");
        return *p == 's';
    }
    return false;
}

} // namespace

int WaitDialog(CThread* run, int flags, const char* codes, ...)
{
    WaitDialogCall call;
    call.codes = codes;
    bool haveId = false;

    va_list args;
    va_start(args, codes);
    for (const char* c = codes; c && *c; ++c) {
        if (*c == 'P') {
            call.parent = va_arg(args, void*);
        } else if (*c == 'E') {
            call.id = va_arg(args, int);
            haveId = true;
        } else {
            break;  // letters of the full code language are not read here
        }
    }
    if (!haveId || call.id == 0 || call.id == kStatusAlreadyReported || call.id == kStatusStoppedByUser) {
        va_end(args);
        return 0;
    }

    // A stored text (15060, 15061) is a finished text that may hold a user's words: it is shown as it
    // is. Every other text comes from the message table and is a format for the arguments.
    const bool storedText = call.id == kStatusTextStoredAside || call.id == kStatusTextAndCodeStored;
    char format[1371];
    call.caption = LoadIdText(format, sizeof format, call.id);
    if (!format[0]) {
        std::snprintf(format, sizeof format, "Unknown error %d", call.id);
        call.caption = ErrorCaption.empty() ? "Error" : ErrorCaption.c_str();
    }
    if (storedText) {
        call.text = format;
    } else if (FirstDirectiveIsString(format)) {
        va_list peek;
        va_copy(peek, args);
        call.argument = va_arg(peek, const char*);
        va_end(peek);
    }
    if (!storedText) {
        va_list sizing;
        va_copy(sizing, args);
        const int length = std::vsnprintf(nullptr, 0, format, sizing);
        va_end(sizing);
        if (length > 0) {
            call.text.resize(static_cast<size_t>(length) + 1);
            std::vsnprintf(call.text.data(), call.text.size(), format, args);
            call.text.resize(static_cast<size_t>(length));
        }
    }
    va_end(args);

    call.title = call.caption ? std::string("OX11 ") + call.caption : std::string("Ondrix");
    if (g_waitDialogHook)
        return g_waitDialogHook(call);
    std::fprintf(stderr, "%s: %s\n", call.title.c_str(), call.text.c_str());
    return 1;
}
