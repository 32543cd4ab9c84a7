/*
 * Turns status codes, errno values, table ids and caught exceptions into message text and puts the
 * severity word in front of it. The severity travels inside the text as a two-character prefix, E
 * or W after % or #, until StripMessagePrefix removes it and yields the caption word. LoadIdText
 * hands text and caption back separately, while LoadMessageText and the AddMessageCaption
 * functions can join them as "Error: ...". The caption words are shared globals that
 * LoadMessageCaptions fills.
 */
#include "support/message_text.h"

#include "platform/file_names.h"
#include "support/current_run.h"
#include "support/char_class.h"
#include "support/file_utils.h"
#include "support/math_error.h"
#include "support/message_table.h"
#include "support/owned_string.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

class CWnd;

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <sys/stat.h>

// A caption pointer returned by the functions below may point into these strings, so it holds only
// until they are next changed.
std::string ErrorCaption;
std::string WarningCaption;

namespace {

constexpr size_t kExceptionTextRoom = 253;

// strerror_r comes in two forms (GNU: returns the text; POSIX: fills the buffer); both are thread-safe.
[[maybe_unused]] const char* StrerrorText(const char* gnuResult, const char*) { return gnuResult; }
[[maybe_unused]] const char* StrerrorText(int posixResult, const char* buffer)
{
    return posixResult == 0 ? buffer : "";
}

std::string CLibraryText(int err)
{
    char buffer[256] = {};
    // The return type of strerror_r selects the StrerrorText overload, so this line compiles with
    // either form.
    return StrerrorText(strerror_r(err, buffer, sizeof buffer), buffer);
}

bool IsCLibraryCode(int code)
{
    // The base itself is excluded because errno 0 is no error.
    return code > kStatusCLibraryBase && code < kStatusCLibraryBase + kCLibraryMessageCount;
}

const char* ErrorWord() { return ErrorCaption.empty() ? "Error" : ErrorCaption.c_str(); }
const char* WarningWord() { return ErrorCaption.empty() ? "Warning" : WarningCaption.c_str(); }

bool HasPrefix(const char* text)
{
    return text && (text[0] == '#' || text[0] == '%') && (text[1] == 'E' || text[1] == 'W');
}

// Appends src to the text in buffer, cut to size bytes.
void AppendCut(char* buffer, int size, const char* src)
{
    const size_t used = std::strlen(buffer);
    // Needs used < size, or the unsigned subtraction wraps. With size 10 and 4 characters present,
    // 5 more fit beside the terminator.
    const size_t room = static_cast<size_t>(size) - 1 - used;
    std::strncat(buffer + used, src, room);
}

void CopyCut(char* buffer, int size, const char* src)
{
    buffer[0] = 0;
    AppendCut(buffer, size, src);
}

bool EqualNoCase(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (ToUpperMap(*a) != ToUpperMap(*b))
            return false;
    // At least one text has ended here; they match only if both have, so "Err" differs from
    // "Error".
    return *a == *b;
}

// "<caption word>: <text without prefix>"; false when the text has no prefix and only a prefixed
// text is to be captioned.
bool Captioned(std::string text, int onlyWhenPrefixed, std::string& out)
{
    const char* caption = nullptr;
    StripMessagePrefix(text.data(), &caption);
    if (!caption && onlyWhenPrefixed)
        return false;
    // Stripping shifts the characters but leaves the string's length unchanged, so c_str() is
    // needed to stop at the new terminator.
    out = std::string(caption ? caption : ErrorWord()) + ": " + text.c_str();
    return true;
}

} // namespace

void LoadMessageCaptions()
{
    char word[50];
    // A word that cannot be loaded keeps its previous value.
    if (GetResString(word, sizeof word, kMsgWarningCaption) > 0)
        WarningCaption = word;
    if (GetResString(word, sizeof word, kMsgErrorCaption) > 0)
        ErrorCaption = word;
}

int ErrnoToCode(int err)
{
    if (err == 0)
        return kStatusOk;
    if (err == -1)
        return kStatusWriteFailedMinusOne;
    if (err < 0)
        return kStatusWriteFailedNegative;
    return kStatusCLibraryBase + err;
}

// code is read and may be replaced: when the text comes from the math error slot, the caller gets
// the code stored with it. The returned caption is null for a text without severity.
const char* LoadIdText(char* buffer, int size, int& code)
{
    if (!buffer || size <= 0)
        return nullptr;
    buffer[0] = 0;
    const char* caption = nullptr;
    CMathErrorSlot* slot = GetMathErrorSlot();

    if (code == kStatusTextStoredAside || code == kStatusTextAndCodeStored) {
        // Only kStatusTextStoredAside looks at the run's text first; the slot serves the other
        // code and an empty run text.
        const std::string* runText = code == kStatusTextStoredAside ? GetCurrentRunErrorText() : nullptr;
        if (runText && !runText->empty()) {
            CopyCut(buffer, size, runText->c_str());
        } else if (slot) {
            CopyCut(buffer, size, slot->text ? slot->text : "");
            // Reading consumes the slot: text and code are cleared, so a second call finds an
            // empty text.
            str_free(&slot->text);
            code = slot->textCode;
            slot->textCode = 0;
        }
    } else if (IsCLibraryCode(code)) {
        CopyCut(buffer, size, CLibraryText(code - kStatusCLibraryBase).c_str());
        caption = ErrorWord();
        // The placeholder stays in the buffer as a format for the caller to fill, whereas
        // LoadMessageText inserts its argument directly.
        AppendCut(buffer, size, " '%s'");
    } else {
        GetResStringRaw(buffer, size, code);
    }
    buffer[size - 1] = 0;
    // Sets caption only when a prefix is found, so the word chosen for a C library text survives.
    StripMessagePrefix(buffer, &caption);
    return caption;
}

void LoadMessageText(std::string& out, int code, const char* argument, int withCaption)
{
    out.clear();
    if (code == kStatusAlreadyReported)
        return;
    if (IsCLibraryCode(code)) {
        out = CLibraryText(code - kStatusCLibraryBase) + " '" + (argument ? argument : "") + "'";
    } else if (code != 0) {
        // Table texts keep their conversions unfilled, and argument is not used for them; an
        // unknown code leaves out empty and therefore without a caption.
        if (const char* text = FindMessageText(code))
            out = text;
        if (out.size() >= 2 && out[0] == '%' && (out[1] == 'E' || out[1] == 'W'))
            out[0] = '#';
    }
    if (withCaption)
        AddMessageCaptionStr(out, 0);
}

void StripMessagePrefix(char* text, const char** caption)
{
    if (!HasPrefix(text))
        return;
    if (caption)
        *caption = text[1] == 'E' ? ErrorWord() : WarningWord();
    // The regions overlap, hence memmove; the + 1 carries the terminator along.
    std::memmove(text, text + 2, std::strlen(text + 2) + 1);
}

const char* GetMessageCaption(const char* title)
{
    if (!title)
        return title;
    char errorTitle[60];
    char warningTitle[60];
    // At most 5 + 49 characters and the terminator, which fits the 60 bytes. The title "OX11
    // Error" thus gives back "Error".
    std::snprintf(errorTitle, sizeof errorTitle, "OX11 %.49s", ErrorWord());
    std::snprintf(warningTitle, sizeof warningTitle, "OX11 %.49s", WarningWord());
    if (EqualNoCase(title, errorTitle))
        return ErrorWord();
    if (EqualNoCase(title, warningTitle))
        return WarningWord();
    return title;
}

void AddMessageCaption(char** ownedText, int onlyWhenPrefixed)
{
    if (!ownedText || !*ownedText)
        return;
    std::string result;
    if (Captioned(*ownedText, onlyWhenPrefixed, result))
        str_pcpy(ownedText, result.c_str());
}

void AddMessageCaptionStr(std::string& text, int onlyWhenPrefixed)
{
    if (text.empty())
        return;
    std::string result;
    if (Captioned(text, onlyWhenPrefixed, result))
        text = std::move(result);
}

char* LoadStringDup(int id)
{
    char text[200];
    GetResString(text, sizeof text, id);
    char* copy = nullptr;
    str_pcpy(&copy, text);
    return copy;
}

void FormatSystemMessage(std::string& out, unsigned code)
{
    out = CLibraryText(static_cast<int>(code));
}

int GetExceptionText(std::string& out, std::exception_ptr e)
{
    // A null exception pointer throws nothing and leaves just this prefix.
    out = "#E";
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const CMathErrorStr& m) {
        // Replaces the prefix too, so the severity is whatever the stored text carries.
        out = m.Text();
    } catch (const std::bad_alloc&) {
        // This handler must precede std::exception, the base class of bad_alloc, to be reached.
        out += "Insufficient memory.";
    } catch (const std::exception& x) {
        out.append(x.what(), std::min(std::strlen(x.what()), kExceptionTextRoom));
    } catch (...) {
        // No kind the program knows: the text of an unknown structured exception.
        char text[100];
        GetResString(text, sizeof text, kStatusFpUnknown);
        out = text;
    }
    e = nullptr;  // the last reference goes: the exception object is released here
    return kStatusTextStoredAside;
}

int CheckFileWritable(void* parent, const char* path)
{
    if (!path || !*path || GetFileBaseName(path).empty()) {
        WaitDialog(nullptr, 0, "PE", static_cast<CWnd*>(parent), kStatusMissingFileName);
        return 1;
    }
    std::string folder = NativePath(GetFileFolder(path));
    if (folder.empty())
        folder = ".";
    int id = 0;
    struct stat st {};
    // The folder is tested first, so a missing one is reported with its errno text instead of as
    // denied access.
    if (stat(folder.c_str(), &st) != 0)
        id = ErrnoToCode(errno);
    else if (!IsFileWritable(path))
        id = kStatusAccessDenied;
    if (id == 0)
        return 0;
    WaitDialog(nullptr, 0, "PE", static_cast<CWnd*>(parent), id, path);
    return 1;
}
