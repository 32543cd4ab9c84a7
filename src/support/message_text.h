// Message texts of status codes: the text of an id, the severity prefixes and caption words, the C
// library's error texts, deferred texts, texts of caught exceptions and the check before a file is
// written.
//
// Severity prefixes: a text of the message table begins with "%E" (error) or "%W" (warning) or with
// neither. A text loaded to be used as it is gets "#E" / "#W" instead; '#' is no printf directive, so
// such a text keeps its marker when it serves as a format itself. A prefix counts only at the very
// start of a text, and every routine here accepts all four.
#pragma once
#include <exception>
#include <string>

// Status codes 15950 + n carry the C library's text of errno n, for 1 <= n < kCLibraryMessageCount.
// Linux numbers its errors from 1 (EPERM) to 133 (EHWPOISON); numbers within that range that Linux
// leaves unused get the C library's "Unknown error n".
constexpr int kCLibraryMessageCount = 134;

// The caption words of the two severities, set by LoadMessageCaptions. While ErrorCaption is empty the
// words "Error" and "Warning" stand in for both.
extern std::string ErrorCaption;
extern std::string WarningCaption;

// Sets the caption words from the message table (ids 27 and 28), each only when the table has it.
void LoadMessageCaptions();

// errno as a status: 0 gives 0, -1 gives 15023, another negative value 15022, n > 0 gives 15950 + n.
int ErrnoToCode(int err);

// The text of a message id as the message routine needs it, in buffer (size bytes), without its
// severity prefix; returns the caption word, or null when the text has no severity.
// 15060: the current run's error text when it has one, else the text stored in the math-error slot;
// 15061: the slot's text. Reading the slot frees its text, and code becomes the slot's status code.
// 15950 + n: the C library's text for errno n followed by " '%s'" (for the file name), as an error.
const char* LoadIdText(char* buffer, int size, int& code);

// The text of a status for a caller that shows it itself, with "#E"/"#W" for "%E"/"%W".
// 15055 gives an empty text. 15950 + n gives "<C library text> '<argument>'". withCaption puts the
// caption word (the error word for a text without severity) and ": " in front.
void LoadMessageText(std::string& out, int code, const char* argument, int withCaption);

// Removes a leading severity prefix in place; caption (may be null) receives its caption word.
// Nothing happens, and caption is left as it is, for a text without prefix.
void StripMessagePrefix(char* text, const char** caption);

// The caption word of a box title "OX11 <word>" (any case); any other title is returned unchanged.
const char* GetMessageCaption(const char* title);

// Rewrites an owned text as "<caption word>: <text without prefix>". With onlyWhenPrefixed a text
// without prefix is left unchanged; without it such a text gets the error word.
void AddMessageCaption(char** ownedText, int onlyWhenPrefixed);
// The same on a string; an empty string stays empty.
void AddMessageCaptionStr(std::string& text, int onlyWhenPrefixed);

// A new owned copy of a table text (at most 199 characters, "#E"/"#W" for "%E"/"%W"); null when the
// copy cannot be made.
char* LoadStringDup(int id);

// The operating system's text for an error number (errno on this platform).
void FormatSystemMessage(std::string& out, unsigned code);

// The text of a caught exception, which the call releases: a CMathErrorStr gives its own text; any
// other exception "#E" and its message (at most 253 characters): "Insufficient memory." for a failed
// allocation, what() for a std::exception, the unknown-error text for anything else. Returns 15060.
int GetExceptionText(std::string& out, std::exception_ptr e);

// 0 when the file at path may be written. Otherwise the reason is shown through WaitDialog over parent
// ("Missing file name." for an empty path or name, the C library's text of a missing folder, or of a
// denied access) and the result is 1.
int CheckFileWritable(void* parent, const char* path);
