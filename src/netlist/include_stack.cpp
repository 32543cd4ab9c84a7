/*
 * Moves the reader between nested text sources. Files are opened and checked before the stack's
 * top moves, texts in memory are borrowed by pointer, and PopIncludeAtEnd drops exhausted entries
 * so that the one below goes on. SetIncludeBase lends a caller's source to entry 0 through
 * TakeOver, and DiscardIncludeStack can hand it back with the position it has reached. A failed
 * include is reported at the place of the including source.
 */
#include "netlist/include_stack.h"

#include "support/page_source.h"
#include "support/message_source.h"
#include "netlist/run_object.h"
#include "support/source_files.h"
#include "netlist/spice_lines.h"
#include "platform/path_resolve.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

void CTextFile::TakeOver(CTextFile& other)
{
    // Taking over from itself would reset the very state that is to be kept.
    if (&other == this)
        return;
    // Has to come first, because the copies below overwrite this object's own stream and text
    // pointers.
    Reset();
    // The stream and the owned texts are copied as bare pointers, so until the Init at the end
    // both objects refer to them. A field added to the class needs a line here too, or its value
    // is lost in the move.
    stream = other.stream;
    status = other.status;
    owner = other.owner;
    progressTime = other.progressTime;
    fileLength = other.fileLength;
    progressShown = other.progressShown;
    mode = other.mode;
    update = other.update;
    sourceIndex = other.sourceIndex;
    ownsText = other.ownsText;
    lineNumber = other.lineNumber;
    lineNumber2 = other.lineNumber2;
    lineCount = other.lineCount;
    statementLine = other.statementLine;
    statementPos = other.statementPos;
    run = other.run;
    editor = other.editor;
    outString = other.outString;
    memText = other.memText;
    memOffset = other.memOffset;
    readPos = other.readPos;
    memLength = other.memLength;
    section = other.section;
    page = other.page;
    wholeLine = other.wholeLine;
    ownedText1 = other.ownedText1;
    ownedText2 = other.ownedText2;
    spiceType = other.spiceType;
    textMode_ = other.textMode_;
    lastWasCR_ = other.lastWasCR_;
    savePath_ = std::move(other.savePath_);
    tempPath_ = std::move(other.tempPath_);
    // Init forgets without freeing: everything it held is ours now.
    other.Init();
}

int OpenNetlistFile(CTextFile& source, const char* path)
{
    if (const int rc = CheckPath(path)) {
        // The source may still hold an earlier text, so it is closed on a refusal too. The status
        // is written after Close, so that the reason is what remains.
        source.Close();
        source.status = rc;
        return rc;
    }
    struct stat st {};
    // stat follows symbolic links, so a link is judged by its target. A name that stat cannot find
    // goes on to OpenSource.
    if (::stat(ResolvePath(path).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        source.Close();
        source.status = kStatusBadFileName;
        return kStatusBadFileName;
    }
    if (const int rc = source.OpenSource(path, kRangeWholeFile))
        return rc;
    if (const int rc = CheckSourceEncoding(source)) {
        source.Close();
        source.status = rc;
        return rc;
    }
    return 0;
}

namespace {

// UTF-16 begins with a byte-order mark or holds a zero byte beside nearly every ASCII character;
// netlist text never holds a zero byte.
bool LooksUnreadable(const unsigned char* bytes, size_t n)
{
    if (n >= 2 && ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        return true;
    // The letters "R1" in little-endian UTF-16 are the bytes 52 00 31 00, so the zero byte gives
    // the encoding away even without a mark. An empty text has no zero byte and passes.
    return std::memchr(bytes, 0, n) != nullptr;
}

} // namespace

int CheckSourceEncoding(CTextFile& source)
{
    // The first few kilobytes decide; a zero byte further on is not looked for.
    constexpr size_t kProbe = 4096;
    if (source.memText) {
        // A negative length counts as 0 here; cast to size_t directly it would become huge and the
        // probe would run past the text.
        const size_t n = std::min(static_cast<size_t>(source.memLength > 0 ? source.memLength : 0), kProbe);
        const auto* bytes = reinterpret_cast<const unsigned char*>(source.memText);
        if (LooksUnreadable(bytes, n))
            return kMsgTextNotReadable;
        source.SkipUtf8Mark();
        return 0;
    }
    std::FILE* f = source.stream;
    // A source with neither a buffer nor a stream has no bytes to probe and is accepted.
    if (!f)
        return 0;
    const long start = std::ftell(f);
    unsigned char bytes[kProbe];
    const size_t n = std::fread(bytes, 1, sizeof bytes, f);
    // The stream is left where the probe stopped; OpenNetlistFile closes the source on this
    // result.
    if (LooksUnreadable(bytes, n))
        return kMsgTextNotReadable;
    // A file shorter than the probe has met its end, so the stream's flags are cleared and the
    // position put back. This must precede SkipUtf8Mark, which looks for the mark at the start.
    std::clearerr(f);
    std::fseek(f, start, SEEK_SET);
    source.SkipUtf8Mark();
    return 0;
}

int CIncludeStack::PushFile(const char* path)
{
    // With top at 13 the push fills entry 14, the last one; with top at 14 it is refused.
    if (top + 1 >= kIncludeStackSize)
        return kMsgTooManyIncludes;
    CTextFile& entry = entries[top + 1];
    // The entry is opened above the current one while top still has its old value, so after a
    // failure the including source is still current.
    if (const int rc = OpenNetlistFile(entry, path)) {
        entry.Close();
        return rc;
    }
    // Entry 0 was opened here rather than lent, so no owner may be left for DiscardIncludeStack to
    // give it to.
    if (++top == 0)
        baseOwner = nullptr;
    return 0;
}

void CIncludeStack::Pop()
{
    if (top < 0)
        return;
    // Popping a lent entry 0 closes it for good; it does not go back to its base owner.
    entries[top].Close();
    if (top == 0)
        baseOwner = nullptr;
    --top;
}

void CIncludeStack::CloseAll()
{
    while (top >= 0)
        Pop();
}

namespace {

void ReadFromText(CTextFile& entry, const std::string& text, int section, int page, int sourceIndex, int spiceType)
{
    // Close must come before Init, which forgets what the entry holds without freeing it.
    entry.Close();
    entry.Init();
    // The string's buffer is borrowed, so changing the string while it is being read is as harmful
    // as destroying it.
    entry.memText = text.c_str();
    entry.memLength = static_cast<int>(text.size());
    entry.mode = kStreamRead;
    entry.section = section;
    entry.page = page;
    entry.sourceIndex = sourceIndex;
    entry.spiceType = spiceType;
}

} // namespace

CTextFile& CIncludeStack::OpenText(const std::string& text, int section, int page, int sourceIndex, int spiceType)
{
    // Popping entry 0 also clears baseOwner, so the text opened next is not mistaken for a lent
    // source.
    CloseAll();
    ReadFromText(entries[0], text, section, page, sourceIndex, spiceType);
    top = 0;
    return entries[0];
}

int CIncludeStack::PushText(const std::string& text, int section, int page, int sourceIndex, int spiceType)
{
    if (top + 1 >= kIncludeStackSize)
        return kMsgTooManyIncludes;
    ReadFromText(entries[top + 1], text, section, page, sourceIndex, spiceType);
    if (++top == 0)
        baseOwner = nullptr;
    return 0;
}

int MoreText(CTextFile* source)
{
    if (!source || source->status)
        return 0;
    // Pending text comes before the other tests, since it can remain when the underlying buffer or
    // stream is used up.
    if (source->ownedText1 && *source->ownedText1)
        return 1;
    if (source->memText)
        return source->readPos < source->memLength ? 1 : 0;
    if (source->editor) {
        // The editor is asked for its line count while the stored count is 0; after that the
        // stored value is used.
        if (source->lineCount == 0)
            source->lineCount = source->editor->GetLineCount();
        return source->lineNumber < source->lineCount ? 1 : 0;
    }
    if (source->stream) {
        struct stat st {};
        const bool device = fstat(fileno(source->stream), &st) == 0 && S_ISCHR(st.st_mode);
        // A character device has no meaningful length, so it skips this test and is probed by
        // reading. Any other stream of length 0 is at its end at once.
        if (!device && source->fileLength <= 0)
            return 0;
        // End of file shows itself just after a read has failed, so one character is read and
        // pushed back. On an interactive device this read can wait for input.
        const int c = std::getc(source->stream);
        if (c == EOF)
            return 0;
        std::ungetc(c, source->stream);
        return 1;
    }
    return 0;
}

int PopIncludeAtEnd(CTextFile* source, CIncludeStack* stack)
{
    while (!MoreText(source)) {
        if (!stack || stack->top <= 0)
            return 0;
        stack->Pop();
        // The popped entry is closed, so the test must go on with the new top. With entries 2 and
        // 1 both used up, the loop pops twice and ends at entry 0.
        source = stack->Current();
    }
    return 1;
}

// ---- the run's include stack ----

void CThread::SetIncludeBase(CTextFile* source)
{
    // CloseAll has to run before the new owner is stored, because popping entry 0 clears
    // baseOwner.
    includeStack.CloseAll();
    includeStack.top = 0;
    includeStack.baseOwner = source;
    if (source)
        includeStack.entries[0].TakeOver(*source);
}

// A lent base returns with its current read position and line numbers, so its owner goes on where
// the run stopped.
void CThread::DiscardIncludeStack()
{
    if (CTextFile* current = includeStack.Current()) {
        // The base entry goes back to the source it was taken from; anything else is ours to close.
        if (includeStack.top == 0 && includeStack.baseOwner)
            includeStack.baseOwner->TakeOver(*current);
        else
            current->Close();
    }
    includeStack.baseOwner = nullptr;
    includeStack.top = -1;
}

namespace {

// The including source's place as message lines.
struct SourceLines {
    std::string file;
    std::string line;
};

SourceLines LinesOf(const CTextFile& source)
{
    return {SourceFileName(source.sourceIndex), std::to_string(source.statementLine + 1)};
}

void RecordTextSource(CThread* run, const CTextFile& source)
{
    CMessageSource origin;
    origin.kind = 2;
    origin.level = 1;
    origin.sourceIndex = source.sourceIndex;
    origin.line = source.statementLine + 1;
    if (CRunMessageSite* site = RunMessageSite(run))
        site->SetMessageSource(&origin);
}

} // namespace

int CThread::PushIncludeFile(const char* path)
{
    // Taken before the push, because a successful push makes the new file current.
    CTextFile* including = includeStack.Current();
    const int rc = includeStack.PushFile(path);
    if (rc == 0)
        return 0;
    // Without an including source the strings are empty and the labels null, but the arguments
    // still match the format.
    const SourceLines at = including ? LinesOf(*including) : SourceLines{};
    const char* fileLabel = including ? "File:" : nullptr;
    const char* lineLabel = including ? "Line:" : nullptr;
    if (rc == kMsgTooManyIncludes)
        WaitDialog(this, 0, "MME", fileLabel, at.file.c_str(), lineLabel, at.line.c_str(), rc);
    else
        WaitDialog(this, 0, "MME", fileLabel, at.file.c_str(), lineLabel, at.line.c_str(), rc, path ? path : "");
    if (including)
        RecordTextSource(this, *including);
    return kStatusAlreadyReported;
}

void CThread::ReportStrayEnds(CTextFile* source, const char* lineText)
{
    std::string text = lineText ? lineText : "";
    // Keeps just the first line when the statement spans several.
    if (const size_t lf = text.find('\n'); lf != std::string::npos)
        text.resize(lf);
    // With no source there is no place to name or to record.
    if (!source) {
        WaitDialog(this, 0, "ME", "Text:", text.c_str(), kMsgStrayEnds);
        return;
    }
    const SourceLines at = LinesOf(*source);
    if (source->run) {
        const CSourcePlace place = GetSourcePlace(*source);
        const bool named = place.sectionCount > 1;
        WaitDialog(this, 0, "MMMMME", "Text:", text.c_str(), "File:", at.file.c_str(),
                   named ? "Section:" : nullptr, place.sectionName.c_str(), "Page:", place.pageName.c_str(),
                   "Line:", at.line.c_str(), kMsgStrayEnds);
    } else {
        WaitDialog(this, 0, "MMME", "Text:", text.c_str(), "File:", at.file.c_str(), "Line:", at.line.c_str(),
                   kMsgStrayEnds);
    }
    RecordTextSource(this, *source);
}
