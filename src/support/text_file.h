// Text streams. Every text file of the program is read or written through CTextFile: a file read line
// by line, a file or a byte range of it read whole into memory, a text page of an open circuit read
// in place (so netlisting sees the text in the editor), or a string that collects what is written.
//
// A stream keeps the first failure it meets as its status (0 or a message id). Callers run a series
// of reads or writes and test the status once, normally as the result of Close. Later successful
// calls never clear it; only the next open does.
//
// Files are read as bytes: CR LF and LF both end lines. Streams opened for writing in text mode (a
// mode without 'b') write each line end as CR LF. A text stream opened with "w" writes to a temporary
// file in the same folder that replaces the named file only when Close finds the whole write
// succeeded, so a failed save leaves the old file as it was.
#pragma once
#include "support/virtual_object.h"
#include "support/status_codes.h"

#include <cstdio>
#include <string>

class CTextPageRun;
class CTextEditor;

// Path faults, found before the file system is touched: 15038 null or empty; 10960 a '<' (an
// unresolved path-group prefix such as "<LIBRARY>\x.lib"); 15010 any of * ? " > |. Both '/' and '\\'
// separate folders.
int CheckPath(const char* path);

// Writes the text as the whole of the file, byte for byte, through a temporary file that replaces
// the file only when all of it was written. 0, or the stream's status code.
int WriteWholeFile(const char* path, const std::string& text);

constexpr int kStreamClosed = 0;
constexpr int kStreamWrite = 1;
constexpr int kStreamRead = 2;

constexpr int kFieldLast = 0x80;       // positional fields: the last field of its line

constexpr int kRangeWholeFile = -999;  // SetPage / OpenSource: read the whole file
constexpr int kRangeOpenOnly = -2;     // OpenPageOrFile: open, do not position

class CTextFile : public CVirtualObject {
public:
    CTextFile();
    // Closes what is still open without committing it: an unfinished write never replaces a file.
    ~CTextFile() override;
    CTextFile(const CTextFile&) = delete;
    CTextFile& operator=(const CTextFile&) = delete;

    // Resets every field except the quiet flag. Frees nothing (the open operations close what is
    // still open before they call it).
    void Init();

    // Records a failure. The first failure stays: a later call never replaces or clears it.
    void RecordFailure(int code)
    {
        if (status == 0)
            status = code;
    }

    // ---- opening ----
    int OpenRead(const char* path, const char* mode);
    int OpenInput(const char* path) { return OpenRead(path, "r"); }
    int OpenWrite(const char* path, const char* mode);
    int OpenOutput(const char* path) { return OpenWrite(path, "wt+"); }
    // Everything written is appended to *out (no line-end translation).
    int OpenString(std::string* out);
    // Opens the text of a path for reading: from the open circuit that shows it when there is one,
    // else from the file; then, unless end is kRangeOpenOnly, positions on it with SetPage.
    int OpenPageOrFile(const char* path, int line, int start, int end, int section, int page);
    int OpenSource(const char* path, int end) { return OpenPageOrFile(path, 0, 0, end, -1, -1); }
    int OpenPage(CTextPageRun* pageRun, int section, int page, int line, int start);
    // Positions reading on a page of the run, or on the byte range start..end (inclusive) of the open
    // file (kRangeWholeFile: all of it, after which a ";$SpiceType=" last line is taken off).
    void SetPage(int line, int start, int end, int section, int page);
    int ReopenPage(int section, int page);

    // ---- reading text ----
    // One physical line, at most size - 1 characters, line end and trailing white space removed; in
    // comma mode a ',' also ends the field. 0, kStatusEndOfInput (nothing left; empty buffer) or the
    // stream status (empty buffer).
    int ReadTextLine(char* buffer, unsigned size, int commaMode);
    // The next line that is neither empty nor a ';' comment; the end of input gives 0 and "".
    int ReadDataLine(char* buffer, int size, int trim);
    // The next key line: upper-cased key before '=', value after it, white space trimmed.
    int ReadKeyValue(char* key, int keySize, char* value, int valueSize);
    int Tell();
    void Seek(int position);
    // Reads a whole file into the stream's memory text (CR LF become LF) and closes the file.
    int LoadWholeFile(const char* path);
    // The next "key=value" line of the memory text; the value ends at white space. Both empty at the end.
    int ReadBufferKeyValue(char* key, int keySize, char* value, int valueSize);
    void ReleaseText();

    // ---- writing text ----
    int Write(const char* text);
    int WriteRaw(const char* text);
    int Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Centres the formatted text (at most 1,999 characters) in a line of the given width.
    void PrintCentered(int width, const char* format, ...) __attribute__((format(printf, 3, 4)));

    // ---- positional fields (positional_fields.cpp) ----
    // Old file versions store records as values in a fixed order, each followed by ',' (or, with the
    // flag kFieldLast, by a line end). Each call writes its variable when the stream is open for
    // writing and reads it back into the same variable when it is open for reading, so one routine
    // per record serves both directions. Writing returns the stream status, reading the line
    // reader's result (0, kStatusEndOfInput or the stream status); a failed read leaves the variable
    // as it was.
    int ExchangeInt(int* value, int flags);
    int ExchangeUInt(unsigned* value, int flags);
    int ExchangeLong(long* value, int flags);
    int ExchangeShort(short* value, int flags);
    int ExchangeUShort(unsigned short* value, int flags);
    int ExchangeByte(unsigned char* value, int flags);
    int ExchangeDouble(double* value, int flags);  // six significant digits
    int ExchangeColor(int* color, int flags);      // as the nearest palette index
    // A text is the last field of its line: read to the line end, cut to size - 1 characters.
    int ExchangeText(char* buffer, int size, int flags);
    // The same into an owned string (at most 90 characters); returns 0.
    int ExchangeOwnedText(char** text, int flags);
    // Writing sets *field to value and writes it as the last field; reading reads *field.
    int ExchangeIntNL(int value, int* field);
    int ExchangePair(long pair[2], int flags);
    int ExchangeRect(long rect[4]);
    // A point in pixels stored in grid units of 8 pixels: truncated toward zero, or rounded.
    int ExchangeGridPoint(int point[2], int flags);
    int ExchangeGridPointRounded(int point[2], int flags);
    // Ends a record: writes a line end; reads one field and drops it.
    int ExchangeNewLine();
    int ExchangeSkipLines(int count);
    int WriteField(const char* text, int flags);
    // The line ":**** <name in lower case> ****"; reading gives kStatusBadFormat for another line.
    int ExchangeBanner(const char* name);
    // A whole line of any length in an owned string (see ReadLongLine for the one-line option).
    int ExchangeLine(char** text);
    // Reads one line of any length into a growing block: 0, kStatusOutOfMemory or kStatusEndOfInput.
    int ReadLongLine(char** text, int* capacity, int* length);

    // ---- closing ----
    // Clears the status pane when the progress flag is set, closes the file (committing a save) and
    // frees the buffers; returns the status, which is the first failure met since the open.
    int Close();
    // Closes (and commits) the file only; the C library's close result, 0 when none was open.
    int CloseStream();
    void FreeBuffers();
    // Takes a ";$SpiceType=<name>" last line off an owned memory text of n bytes and sets the dialect.
    void TakeSpiceTypeTag(int n);
    // Closes this stream and takes over everything the other one holds (stream, buffers, reading
    // position, counters, names); the other is left closed and owns nothing.
    void TakeOver(CTextFile& other);

    // ---- fields (the netlist statement reader and the owners use them directly) ----
    std::FILE* stream = nullptr;
    int status = 0;
    void* owner = nullptr;
    double progressTime = 0;       // seconds on the steady clock, set on every reset
    int fileLength = 0;
    int progressShown = 0;         // set by owners that show a loading percentage
    int mode = kStreamClosed;
    int update = 0;                // the open mode held '+'
    int sourceIndex = -1;
    int ownsText = 0;
    int lineNumber = 0;            // physical lines read so far
    int lineNumber2 = 0;           // the netlist reader's last content line of the logical line
    int lineCount = 0;             // lines of the page or memory text, 0 = not counted
    int statementLine = 0;         // where the netlist reader's current logical line starts: its
    int statementPos = 0;          // physical line (from 0) and its position (Tell)
    CTextPageRun* run = nullptr;
    CTextEditor* editor = nullptr;
    std::string* outString = nullptr;
    const char* memText = nullptr; // zero-terminated; freed by the stream when ownsText
    int memOffset = 0;             // file offset of memText[0]
    int readPos = 0;
    int memLength = 0;
    int section = 0;
    int page = 0;
    int wholeLine = 0;             // 0: the blanks after a cut overlong line are skipped
    int quiet = 0;                 // no log lines; survives resets
    char* ownedText1 = nullptr;    // the netlist reader's pending text (decoded protected text),
    char* ownedText2 = nullptr;    // read before the buffer, and its mask of the same length
    int spiceType = kDialectNone;

    // At the start of the input: steps over a UTF-8 byte-order mark, else leaves the input as it is.
    void SkipUtf8Mark();

protected:
    // Closes what is open and resets the fields, for the open operations.
    void Reset();
    // Opens the C stream for a native path; returns errno (0 on success). Write modes of text
    // streams go through a temporary file when atomic is set.
    int OpenStream(const char* path, const char* mode, bool atomic);
    // Writes bytes to the C stream, turning LF into CR LF in text mode; 0 or a status.
    int PutBytes(const char* data, size_t n);
    // Closes the C stream; commits or discards a pending save. 0 or a status.
    int FinishStream(bool commit);
    // One byte of the current source for the line readers (the memory text when there is one, else
    // the C stream), EOF at the end; UngetByte puts the last one back.
    int GetByte();
    void UngetByte(int c);
    // The next byte of the current line; kLineEndByte at a line end (LF, CR LF or a lone CR, consumed
    // whole), EOF at the end of the input.
    static constexpr int kLineEndByte = -2;
    int GetLineByte();
    // One positional field (comma mode) or the rest of the line, read whole and then cut to
    // maxLength, line end and trailing white space removed; the result as ReadTextLine gives it (the
    // stream status when the stream is not open for reading).
    int ReadFieldText(std::string* out, int commaMode, size_t maxLength);
    // Characters of a numeric field or an owned text read by the positional exchange.
    static constexpr size_t kNumberFieldLength = 90;
    // Reads the next numeric field and, when it was read, hands its text to store.
    template <class Store>
    int ReadNumberField(Store store)
    {
        std::string field;
        const int rc = ReadFieldText(&field, 1, kNumberFieldLength);
        if (rc == 0 && mode == kStreamRead)
            store(field.c_str());
        return rc;
    }

    bool textMode_ = false;        // translate LF to CR LF on writing
    bool lastWasCR_ = false;
    std::string savePath_;         // the file a pending save replaces
    std::string tempPath_;         // the temporary file written meanwhile
    int tempSlot_ = -1;            // its entry in the list a signal cleans up
};
