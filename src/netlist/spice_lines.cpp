#include "netlist/spice_lines.h"

#include "support/page_source.h"
#include "netlist/define_table.h"
#include "netlist/if_stack.h"
#include "netlist/netlist_keywords.h"
#include "netlist/space_scan.h"
#include "support/allocation.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/text_file.h"
#include "support/text_switches.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

int VerbatimCopy = 0;
int ParametersDialogOpen = 0;

namespace {

SourcePlaceRoutine g_sourcePlace = nullptr;

constexpr char kMarkedComment[] = ";$OXE";
constexpr size_t kMarkedCommentLength = sizeof kMarkedComment - 1;

bool IsBlankOrTab(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineEndChar(char c)
{
    return c == '\r' || c == '\n';
}

// A carriage return not followed by a line feed ends a physical line as a line feed does (texts
// written with CR-only line ends); the CR of a CR LF pair does not.
bool IsLoneCR(const char* text, int i, int end)
{
    return text[i] == '\r' && (i + 1 >= end || text[i + 1] != '\n');
}

bool StartsMarkedComment(const char* p, const char* end)
{
    return static_cast<size_t>(end - p) >= kMarkedCommentLength &&
           strncasecmp(p, kMarkedComment, kMarkedCommentLength) == 0;
}

// A physical line continues the logical line before it when it begins with one of these.
bool ContinuesLine(char c)
{
    return c == '+' || c == ';' || c == '*' || IsLineEndChar(c);
}

bool BeginsWithWord(const char* text, const char* word, bool needDot)
{
    if (!text || (needDot && text[0] != '.'))
        return false;
    const size_t n = std::strlen(word);
    if (strncasecmp(text, word, n) != 0)
        return false;
    const char next = text[n];
    return next == 0 || next == ';' || HasClass(next, CC_SPACE);
}

// The keywords whose lines define symbols: an .IF right after such a line may use the new symbol, so
// its condition is left until the line is through. A .SUBCKT line binds its call's parameters.
bool IsDefiningLine(const char* p)
{
    if (*p != '.')
        return false;
    if (IsSubcktLine(p))
        return true;
    for (const int keyword : {kKwParam, kKwFunc, kKwParameters, kKwDefine, kKwArray, kKwInclude})
        if (IsKeyword(p, keyword))
            return true;
    return false;
}

// Activity of the physical lines of one logical line; only kept once some line was inactive.
class LineMask {
public:
    void Set(size_t line, bool activeLine)
    {
        if (!exists_) {
            if (activeLine)
                return;
            exists_ = true;
        }
        if (entries_.size() <= line)
            entries_.resize(line + 1, 1);
        entries_[line] = activeLine ? 1 : 0;
    }
    bool Active(size_t line) const { return !exists_ || line >= entries_.size() || entries_[line]; }

private:
    bool exists_ = false;
    std::vector<char> entries_;
};

// Hands a physical line to the conditional blocks; true when the line is active (a directive line
// is not). A status the blocks set is kept unless errors are quiet.
bool FeedLine(CIfStack* ifStack, CTextFile* source, const char* line, int* status)
{
    int blockStatus = 0;
    int directive = 0;
    const int result = ifStack->ProcessLine(source, line, &blockStatus, &directive, 0);
    if (blockStatus && !ReadingMessagesSuppressed(ifStack->run) && *status == 0)
        *status = blockStatus;
    return result != 0 && !directive;
}

int SizeLine(CTextFile* source, char** line, size_t length, CIfStack* ifStack)
{
    if (str_presize(line, length + 1))
        return 0;
    source->Close();
    str_free(line);
    WaitDialog(ifStack ? ifStack->run : nullptr, 0, "E", kStatusOutOfMemory);
    return kStatusAlreadyReported;
}

int ReadFromMemory(CTextFile* source, char** line, int flags, CIfStack* ifStack)
{
    const bool pending = source->ownedText1 && *source->ownedText1;
    const char* text = pending ? source->ownedText1 : source->memText;
    const int begin = pending ? 0 : source->readPos;
    const int end = pending ? static_cast<int>(std::strlen(source->ownedText1)) : source->memLength;
    if (begin >= end) {
        str_free(line);
        return kStatusEndOfInput;
    }

    int status = 0;
    int first = begin;
    while (first < end && IsBlankOrTab(text[first]))
        ++first;
    // Only blanks left: the source is at its end.
    if (first >= end) {
        if (!pending)
            source->readPos = end;
        str_free(line);
        return kStatusEndOfInput;
    }
    const bool firstIsComment =
        (text[first] == ';' || text[first] == '*') && !StartsMarkedComment(text + first, text + end);

    LineMask mask;
    size_t physical = 0;
    if (ifStack) {
        ifStack->lineFromBlock = 0;
        ifStack->TakeStatement(text + first);
        const bool activeLine = FeedLine(ifStack, source, text + first, &status);
        mask.Set(0, activeLine);
        if (activeLine && ifStack->depth > 0)
            ifStack->lineFromBlock = 1;
    }
    if (!pending)
        source->lineNumber2 = source->lineNumber;
    const bool defining = IsDefiningLine(text + first);

    // A line whose directive failed is taken whole and ends the logical line, so that it is not
    // fed to the blocks a second time by the next read.
    // Protected sections are decoded with LF line ends; a CR there may be a masked character.
    const auto endsLine = [&](int i) { return text[i] == '\n' || (!pending && IsLoneCR(text, i, end)); };
    auto endOfPhysicalLine = [&](int from) {
        while (from < end && !endsLine(from))
            ++from;
        if (from < end) {
            if (!pending)
                ++source->lineNumber;
            ++from;
        }
        return from;
    };
    int stop = status ? endOfPhysicalLine(first) : end;
    // Flag 8: where the logical line ends when the lines after its last text line are left for later.
    bool commentOrEmpty = firstIsComment || IsLineEndChar(text[first]);
    int keptCount = -1;
    int keptPos = -1;
    for (int i = first; status == 0 && i < end; ++i) {
        if (!endsLine(i))
            continue;
        if (!pending)
            ++source->lineNumber;
        int next = i + 1;
        while (next < end && IsBlankOrTab(text[next]))
            ++next;
        if (next >= end) {
            stop = end;
            break;
        }
        ++physical;
        bool activeLine = true;
        if (ifStack) {
            int ignored = 0;
            if (defining && ifStack->ProcessLine(source, text + next, &ignored, &ignored, 1))
                activeLine = true;
            else
                activeLine = FeedLine(ifStack, source, text + next, &status);
            mask.Set(physical, activeLine);
            if (status) {
                stop = endOfPhysicalLine(next);
                break;
            }
        }
        const char c = text[next];
        if (activeLine) {
            if (!ContinuesLine(c)) {
                stop = next;
                break;
            }
            if (!IsLineEndChar(c) && !pending)
                source->lineNumber2 = source->lineNumber;
        }
        if (flags & kReadLeaveTrailingComments) {
            if (!commentOrEmpty) {
                keptCount = source->lineNumber;
                keptPos = i + 1;
            }
            commentOrEmpty = c == ';' || c == '*' || IsLineEndChar(c);
        }
    }
    if ((flags & kReadLeaveTrailingComments) && !pending && commentOrEmpty && keptPos >= 0) {
        stop = keptPos;
        source->lineNumber = keptCount;
    }

    if (!pending)
        source->readPos = stop;
    if ((flags & kReadDotLinesOnly) && text[first] != '.') {
        str_free(line);
        return status;
    }
    const size_t length = static_cast<size_t>(stop - first);
    if (const int rc = SizeLine(source, line, length, ifStack))
        return rc;
    char* out = *line;
    size_t n = 0;
    if (status == 0) {
        physical = 0;
        for (int i = first; i < stop; ++i) {
            const char c = text[i];
            const bool lineEnd = endsLine(i);
            if (c == '\r' && !lineEnd) {
                if (!(flags & kReadDropCR))
                    out[n++] = ' ';
            } else if (lineEnd && !pending) {
                // A lone CR reads as a line feed. The line feed of an inactive line stays too, so
                // that a '+' after an inactive block is still a continuation mark to the comment
                // blanking (which then turns the line feed into a blank).
                out[n++] = '\n';
            } else if (!mask.Active(physical)) {
                out[n++] = c == '\n' ? '\n' : ' ';
            } else {
                out[n++] = pending && source->ownedText2 ? static_cast<char>(c ^ source->ownedText2[i]) : c;
            }
            if (lineEnd)
                ++physical;
        }
    }
    out[n] = 0;

    if (pending) {
        const size_t rest = std::strlen(source->ownedText1 + stop);
        if (rest == 0) {
            str_free(&source->ownedText1);
            str_free(&source->ownedText2);
        } else {
            std::memmove(source->ownedText1, source->ownedText1 + stop, rest + 1);
            // The mask has the pending text's length (it may hold zero bytes, so its own length
            // is not what strlen says).
            if (source->ownedText2)
                std::memmove(source->ownedText2, source->ownedText2 + stop, rest + 1);
        }
    }
    return status;
}

int ReadFromStream(CTextFile* source, char** line, CIfStack* ifStack)
{
    std::FILE* f = source->stream;
    if (!f) {
        str_free(line);
        return kStatusEndOfInput;
    }
    const long start = std::ftell(f);
    long leading = 0;
    int c = std::getc(f);
    while (c == ' ' || c == '\t') {
        ++leading;
        c = std::getc(f);
    }
    long length = 0;  // bytes of the logical line after its leading blanks
    while (c != EOF) {
        ++length;
        if (c == '\r') {
            // The CR of a CR LF pair belongs to the line; a lone CR ends it.
            c = std::getc(f);
            if (c == '\n' || c == EOF)
                continue;
            std::ungetc(c, f);
        } else if (c != '\n') {
            c = std::getc(f);
            continue;
        }
        ++source->lineNumber;
        long blanks = 0;
        c = std::getc(f);
        while (c == ' ' || c == '\t') {
            ++blanks;
            c = std::getc(f);
        }
        if (c == EOF || !ContinuesLine(static_cast<char>(c)))
            break;
        length += blanks;
    }
    if (length == 0) {
        str_free(line);
        return kStatusEndOfInput;
    }
    if (const int rc = SizeLine(source, line, static_cast<size_t>(length), ifStack))
        return rc;
    std::fseek(f, start + leading, SEEK_SET);
    const size_t got = std::fread(*line, 1, static_cast<size_t>(length), f);
    (*line)[got] = 0;
    for (size_t i = 0; i < got; ++i)
        if ((*line)[i] == '\r' && (*line)[i + 1] != '\n')
            (*line)[i] = '\n';
    // Leave the stream at the first character of the next logical line.
    while ((c = std::getc(f)) == ' ' || c == '\t') {
    }
    if (c != EOF)
        std::ungetc(c, f);
    return got == static_cast<size_t>(length) ? 0 : kStatusEndOfInput;
}

void Normalise(char* text, int flags)
{
    const bool raw = (flags & kReadRaw) != 0;
    if (!(raw && VerbatimCopy))
        BlankComments(text, static_cast<int>(std::strlen(text)), raw ? 1 : 0, 1, (flags & kReadKeepStarLines) ? 1 : 0);
    size_t n = std::strlen(text);
    if (!(flags & kReadKeepTail)) {
        while (n > 0 && HasClass(text[n - 1], CC_SPACE))
            --n;
        text[n] = 0;
    }
    if (raw)
        return;
    if (!ParametersDialogOpen || (flags & kReadForceUpper)) {
        // A .WARNING keeps the case of its message; only the keyword is upper-cased.
        const size_t upTo = IsKeyword(text, kKwWarning) ? std::strlen(".WARNING") : n;
        for (size_t i = 0; i < upTo; ++i)
            text[i] = ToUpperMap(text[i]);
    }
    size_t from = 0;
    while (from < n && HasClass(text[from], CC_SPACE))
        ++from;
    size_t out = 0;
    for (size_t i = from; i < n; ++i) {
        // The micro sign after a number is the scale suffix U: "1µ" (UTF-8 micro sign or Greek mu,
        // or the Latin-1 byte) reads as "1U".
        const auto byte = [&](size_t k) { return k < n ? static_cast<unsigned char>(text[k]) : 0u; };
        if (out > 0 && std::isdigit(static_cast<unsigned char>(text[out - 1]))) {
            const bool utf8 = (byte(i) == 0xC2 && byte(i + 1) == 0xB5) || (byte(i) == 0xCE && byte(i + 1) == 0xBC);
            if (utf8 || byte(i) == 0xB5) {
                text[out++] = 'U';
                i += utf8 ? 1 : 0;
                continue;
            }
        }
        text[out++] = HasClass(text[i], CC_SPACE) ? ' ' : text[i];
    }
    while (out > 0 && text[out - 1] == ' ')
        --out;
    text[out] = 0;
}

} // namespace

int ReadSpiceLine(CTextFile* source, char** line, int flags, CIfStack* ifStack)
{
    source->statementLine = source->lineNumber;
    source->statementPos = source->Tell();
    // The buffer of the last line is kept for this one (SizeLine sizes it): a hierarchy reads its
    // definitions once per instance, and a line per allocation was a good part of that.
    if (*line && *line != EmptyString)
        **line = 0;
    else
        *line = EmptyString;
    // A pending text is read only in front of a buffer.
    const int status = source->memText ? ReadFromMemory(source, line, flags, ifStack)
                                       : ReadFromStream(source, line, ifStack);
    if (*line)
        Normalise(*line, flags);
    return status;
}

void BlankComments(char* text, int length, int raw, int keepMarked, int keepStarLines)
{
    if (!text)
        return;
    const char* end = text + length;
    bool lineStart = true;
    int i = 0;
    while (i < length) {
        const char c = text[i];
        if (IsBlankOrTab(c)) {
            text[i++] = ' ';
        } else if (c == '\n') {
            if (!raw)
                text[i] = ' ';
            ++i;
            while (i < length && IsBlankOrTab(text[i])) {
                if (!raw)
                    text[i] = ' ';
                ++i;
            }
            if (i < length && text[i] == '+') {
                if (!raw)
                    text[i] = ' ';
                ++i;
                lineStart = false;
            } else {
                lineStart = true;
            }
        } else if (c == '*' && lineStart) {
            if (keepStarLines) {
                ++i;
            } else {
                while (i < length && !IsLineEndChar(text[i]))
                    text[i++] = ' ';
            }
        } else if (c == ';' && !raw && !(keepMarked && StartsMarkedComment(text + i, end))) {
            while (i < length && text[i] != '\n')
                text[i++] = ' ';
        } else {
            lineStart = false;
            ++i;
        }
    }
}

void BlankTextComments(char* text, int commentsToo)
{
    if (!text)
        return;
    for (char* p = text; *p;) {
        const int skip = commentsToo ? SkipSpace(p, 1) : 0;
        if (skip > 0) {
            std::memset(p, ' ', static_cast<size_t>(skip));
            p += skip;
            continue;
        }
        if (HasClass(*p, CC_SPACE))
            *p = ' ';
        ++p;
    }
}

bool IsSubcktLine(const char* text) { return BeginsWithWord(text, ".SUBCKT", true); }
bool IsEndsLine(const char* text) { return BeginsWithWord(text, ".ENDS", true); }
bool IsSpiceLine(const char* text) { return BeginsWithWord(text, ".SPICE", true); }
bool IsEndSpiceLine(const char* text) { return BeginsWithWord(text, ".ENDSPICE", true); }
bool IsModelLine(const char* text) { return BeginsWithWord(text, ".MODEL", true); }
bool IsIncludeLine(const char* text) { return BeginsWithWord(text, ".INC", true) || BeginsWithWord(text, ".INCLUDE", true); }
bool IsLibraryLine(const char* text) { return BeginsWithWord(text, ".LIB", true) || BeginsWithWord(text, ".LIBRARY", true); }
bool IsEncryptedStartLine(const char* text) { return BeginsWithWord(text, "$ENCRYPTED_START", false); }
bool IsEncryptedEndLine(const char* text) { return BeginsWithWord(text, "$ENCRYPTED_END", false); }

int IsPageCodeLine(CTextEditor* pageWindow, int lineIndex)
{
    if (!pageWindow)
        return 1;
    const char* text = pageWindow->GetTextBuffer();
    const int length = pageWindow->GetTextLength();
    const int start = pageWindow->LineIndex(lineIndex);
    if (!text || start < 0 || start >= length)
        return 1;
    constexpr int kMaxLine = 2048;
    for (int i = start; i < length && i - start < kMaxLine && !IsLineEndChar(text[i]); ++i) {
        if (HasClass(text[i], CC_SPACE))
            continue;
        return text[i] == '*' || text[i] == ';' ? 0 : 1;
    }
    return 1;
}

int CountBareLineEnds(const char* text)
{
    if (!text)
        return 0;
    int count = 0;
    for (const char* p = text; *p; ++p) {
        if (*p == '\r' && p[1] != '\n')
            ++count;
        else if (*p == '\n' && (p == text || p[-1] != '\r'))
            ++count;
    }
    return count;
}

void SetSourcePlaceRoutine(SourcePlaceRoutine routine)
{
    g_sourcePlace = routine;
}

CSourcePlace GetSourcePlace(const CTextFile& source)
{
    CSourcePlace place;
    if (g_sourcePlace && source.run && !g_sourcePlace(source.run, source.section, source.page, &place))
        place = CSourcePlace{};
    return place;
}
