#include "support/text_file.h"

#include "support/file_utils.h"
#include "support/message_text.h"

#include "support/spice_dialect.h"
#include "support/status_pane.h"
#include "platform/temp_folder.h"
#include "support/temp_file_cleanup.h"
#include "support/page_source.h"
#include "support/protected_text.h"
#include "support/line_reader.h"
#include "support/source_files.h"
#include "platform/path_resolve.h"
#include "support/c_locale.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/verbose_log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {


// A failure whose errno may be 0 still records a failure: the fallback code.
int FailureCode(int err, int fallback)
{
    const int code = ErrnoToCode(err);
    return code ? code : fallback;
}

// Seconds since the system started, as the progress messages of a text source count them. A source
// is reset for every subcircuit call a netlist expands: the clock that ticks with the scheduler is
// read without the time counter (the messages need no finer steps than its few milliseconds).
double SecondsNow()
{
#ifdef CLOCK_MONOTONIC_COARSE
    timespec now {};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &now) == 0)
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
#endif
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

int ClampToInt(long long v)
{
    return v > INT_MAX ? INT_MAX : (v < 0 ? 0 : static_cast<int>(v));
}

int StreamSize(std::FILE* f)
{
    struct stat st {};
    return fstat(fileno(f), &st) == 0 ? ClampToInt(st.st_size) : 0;
}

mode_t CurrentUmask()
{
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

bool IsWhite(char c)
{
    return HasClass(c, CC_SPACE);
}

// Copies [begin, end) into out (size bytes), upper-cased when asked, cut to size - 1, trailing white
// space removed.
void CopyField(char* out, int size, const char* begin, const char* end, bool upper)
{
    if (size <= 0)
        return;
    int n = 0;
    for (const char* p = begin; p < end && n < size - 1; ++p)
        out[n++] = upper ? ToUpperMap(*p) : *p;
    while (n > 0 && IsWhite(out[n - 1]))
        --n;
    out[n] = 0;
}

} // namespace

int CheckPath(const char* path)
{
    if (!path || !*path)
        return kStatusEmptyFileName;
    if (std::strchr(path, '<'))
        return kStatusPathGroup;
    if (std::strpbrk(path, "*?\"<>|"))
        return kStatusBadFileName;
    return kStatusOk;
}

CTextFile::CTextFile()
{
    Init();
}

CTextFile::~CTextFile()
{
    FinishStream(false);
    FreeBuffers();
}

void CTextFile::Init()
{
    stream = nullptr;
    status = 0;
    owner = nullptr;
    progressTime = SecondsNow();
    fileLength = 0;
    progressShown = 0;
    mode = kStreamClosed;
    update = 0;
    sourceIndex = -1;
    ownsText = 0;
    lineNumber = 0;
    lineNumber2 = 0;
    lineCount = 0;
    statementLine = 0;
    statementPos = 0;
    run = nullptr;
    editor = nullptr;
    outString = nullptr;
    memText = nullptr;
    memOffset = 0;
    readPos = 0;
    memLength = 0;
    section = 0;
    page = 0;
    wholeLine = 0;
    ownedText1 = nullptr;
    ownedText2 = nullptr;
    spiceType = kDialectNone;
    textMode_ = false;
    lastWasCR_ = false;
    savePath_.clear();
    tempPath_.clear();
}

void CTextFile::Reset()
{
    FinishStream(false);
    FreeBuffers();
    Init();
}

int CTextFile::OpenStream(const char* path, const char* openMode, bool atomic)
{
    const char base = openMode && *openMode ? openMode[0] : 'r';
    const bool plus = openMode && std::strchr(openMode, '+');
    textMode_ = !(openMode && std::strchr(openMode, 'b'));
    lastWasCR_ = false;
    std::string cmode(1, base);
    if (plus)
        cmode += '+';
    cmode += "be";

    const std::string resolved = ResolvePath(path);
    if (atomic && base == 'w') {
        std::string target = resolved;
        struct stat st {};
        const bool exists = ::stat(target.c_str(), &st) == 0;
        if (exists) {
            // Replace the file a link points at, not the link.
            if (char* real = realpath(target.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
        if (!exists || S_ISREG(st.st_mode)) {
            const size_t slash = target.rfind('/');
            const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash == 0 ? 1 : slash);
            const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
            const std::string prefix = folder + (folder == "/" ? "" : "/");
            std::string temp = TemporaryFileTemplate(prefix, name);
            int slot = -1;
            const int fd = MakeListedTemporaryFile(temp, O_CLOEXEC, &slot);
            if (fd >= 0) {
                fchmod(fd, exists ? (st.st_mode & 07777) : (0666 & ~CurrentUmask()));
                stream = fdopen(fd, plus ? "w+b" : "wb");
                if (!stream) {
                    const int err = errno;
                    ::close(fd);
                    ::unlink(temp.c_str());
                    ForgetTemporaryFile(slot);
                    return err;
                }
                savePath_ = target;
                tempPath_ = temp;
                tempSlot_ = slot;
                return 0;
            }
            // No temporary file (a folder we may not write, a missing folder): the direct open
            // below reports the folder's own error, or writes in place.
        }
    }

    errno = 0;
    stream = std::fopen(resolved.c_str(), cmode.c_str());
    if (!stream)
        return errno;
    struct stat st {};
    if (fstat(fileno(stream), &st) == 0 && S_ISDIR(st.st_mode)) {
        std::fclose(stream);
        stream = nullptr;
        return EISDIR;
    }
    return 0;
}

int CTextFile::FinishStream(bool commit)
{
    if (!stream)
        return 0;
    int rc = 0;
    if (!tempPath_.empty()) {
        bool ok = commit && status == 0;
        // What is still buffered is written now: a failure is the system's reason (a full disk,
        // a file-size limit), not a guess.
        errno = 0;
        if (ok && (std::fflush(stream) != 0 || fsync(fileno(stream)) != 0)) {
            rc = FailureCode(errno, kStatusNoSpace);
            ok = false;
        }
        errno = 0;
        if (std::fclose(stream) != 0 && ok) {
            rc = FailureCode(errno, kStatusNoSpace);
            ok = false;
        }
        stream = nullptr;
        if (ok && std::rename(tempPath_.c_str(), savePath_.c_str()) != 0) {
            rc = FailureCode(errno, kStatusNoSpace);
            ok = false;
        }
        if (!ok)
            ::unlink(tempPath_.c_str());
        ForgetTemporaryFile(tempSlot_);
        tempSlot_ = -1;
        tempPath_.clear();
        savePath_.clear();
        return rc;
    }
    errno = 0;
    if (std::fclose(stream) != 0)
        rc = FailureCode(errno, kStatusNoSpace);
    stream = nullptr;
    return rc;
}

int CTextFile::OpenRead(const char* path, const char* openMode)
{
    Reset();
    update = openMode && std::strchr(openMode, '+') ? 1 : 0;
    if (const int rc = CheckPath(path)) {
        status = rc;
        return rc;
    }
    mode = kStreamRead;
    lineNumber = 0;
    sourceIndex = SourceFileIndex(path);
    if (LogLevel == 1 && !quiet)
        VerboseLog("Open '%s' for input %s.\n", path, openMode);
    const int err = CompareTempFolder(path) ? OpenStream(path, openMode, false) : errno;
    if (stream) {
        fileLength = StreamSize(stream);
        return 0;
    }
    int code = err ? ErrnoToCode(err) : kStatusOpenFailedNoErrno;
    if (code == kStatusInvalidArgument)
        code = kStatusBadFileName;
    mode = kStreamClosed;
    sourceIndex = -1;
    status = code;
    if (LogLevel != 0 && !quiet)
        VerboseLog("Failed to Open for Input '%s'.\n", path);
    return code;
}

int CTextFile::OpenWrite(const char* path, const char* openMode)
{
    Reset();
    update = openMode && std::strchr(openMode, '+') ? 1 : 0;
    if (const int rc = CheckPath(path)) {
        status = rc;
        return rc;
    }
    mode = kStreamWrite;
    sourceIndex = quiet ? -1 : SourceFileIndex(path);
    if (LogLevel == 1 && !quiet)
        VerboseLog("Open '%s' for output %s.\n", path, openMode);
    const int err = CompareTempFolder(path) ? OpenStream(path, openMode, true) : errno;
    if (stream)
        return 0;
    int code = err ? ErrnoToCode(err) : kStatusOpenFailedNoErrno;
    if (code == kStatusInvalidArgument)
        code = kStatusPathGroup;
    sourceIndex = -1;
    mode = kStreamClosed;
    status = code;
    if (LogLevel != 0 && !quiet)
        VerboseLog("Failed to Open for Output %s.\n", path);
    return code;
}

int CTextFile::OpenString(std::string* out)
{
    Reset();
    outString = out;
    status = 0;
    mode = kStreamWrite;
    return 0;
}

int CTextFile::OpenPageOrFile(const char* path, int line, int start, int end, int sectionIndex, int pageIndex)
{
    if (const int rc = CheckPath(path)) {
        Reset();
        status = rc;
        return rc;
    }
    const int index = SourceFileIndex(path);
    SetSourceFileProtected(index, 0);

    CTextPageRun* docRun = nullptr;
    if (COpenCircuits* circuits = GetOpenCircuits()) {
        // A file loaded as a level of the circuit in analysis is read from that circuit's document.
        if (CTextPageRun* analysisRun = circuits->GetCurrentAnalysisRun()) {
            const int levels = analysisRun->GetLevelCount();
            for (int level = 1; level <= levels; ++level) {
                const CircuitLevelRef ref = analysisRun->GetLevel(level);
                if (ref.sourceIndex != index || !ref.run)
                    continue;
                docRun = ref.run->GetDocumentRun();
                if (docRun && pageIndex == -1) {
                    sectionIndex = ref.section;
                    pageIndex = ref.page;
                    TextPageRef pageRef;
                    if (!docRun->GetShownPage(sectionIndex, pageIndex, &pageRef) ||
                        (pageRef.kind != kPageText && pageRef.kind != kPageInfo))
                        pageIndex = docRun->FindTextAreaPage(sectionIndex);
                }
                break;
            }
        }
        if (!docRun)
            docRun = circuits->FindOpenDocumentRun(path);
    }

    if (docRun) {
        if (pageIndex == -1) {
            sectionIndex = docRun->GetRunSection();
            pageIndex = docRun->FindTextAreaPage(sectionIndex);
        }
        Reset();
        run = docRun;
        status = 0;
        mode = kStreamRead;
        sourceIndex = index;
        TextPageRef pageRef;
        if (docRun->DocumentHasWindow() && docRun->GetShownPage(sectionIndex, pageIndex, &pageRef) &&
            pageRef.editor) {
            editor = pageRef.editor;
            int count = pageRef.cachedLineCount ? *pageRef.cachedLineCount : 0;
            if (count == 0) {
                count = editor->GetLineCount();
                if (pageRef.cachedLineCount)
                    *pageRef.cachedLineCount = count;
            }
            lineCount = count;
        }
    } else {
        if (const int rc = OpenRead(path, "r"))
            return rc;
        sectionIndex = 0;
        pageIndex = 0;
    }
    if (end != kRangeOpenOnly)
        SetPage(line, start, end, sectionIndex, pageIndex);
    return status;
}

int CTextFile::OpenPage(CTextPageRun* pageRun, int sectionIndex, int pageIndex, int line, int start)
{
    Reset();
    run = pageRun;
    mode = kStreamRead;
    sourceIndex = pageRun ? pageRun->GetOriginSourceIndex() : -1;
    SetSourceFileProtected(sourceIndex, 0);
    SetPage(line, start, 0, sectionIndex, pageIndex);
    return 1;
}

void CTextFile::SetPage(int line, int start, int end, int sectionIndex, int pageIndex)
{
    statementLine = 0;
    statementPos = 0;
    lineNumber = line == -1 ? 0 : line;
    section = sectionIndex;
    page = pageIndex;

    if (run) {
        spiceType = run->GetSpiceDialect();
        if (pageIndex == -1)
            return;
        TextPageRef ref;
        if (!run->GetShownPage(sectionIndex, pageIndex, &ref))
            return;
        if (ref.editor) {
            editor = ref.editor;
            memText = ref.editor->GetTextBuffer();
            memLength = memText ? ref.editor->GetTextLength() : 0;
            ownsText = 0;
            readPos = start < 0 ? 0 : (start > memLength ? memLength : start);
            if (line == -1)
                lineNumber = ref.editor->LineFromChar(readPos);
            int count = ref.cachedLineCount ? *ref.cachedLineCount : 0;
            if (count == 0) {
                count = ref.editor->GetLineCount();
                if (ref.cachedLineCount)
                    *ref.cachedLineCount = count;
            }
            lineCount = count;
        } else if (ref.text) {
            memText = ref.text;
            memLength = static_cast<int>(std::strlen(ref.text));
            ownsText = 0;
            readPos = start < 0 ? 0 : (start > memLength ? memLength : start);
        }
        return;
    }

    if (!stream)
        return;
    if (start < 0)
        start = 0;
    if (start != 0)
        std::fseek(stream, start, SEEK_SET);
    const bool whole = end == kRangeWholeFile;
    const bool isProtected = IsEncryptedFile(stream) != 0;
    // Bytes to load: the rest of the file, or the inclusive range start..end.
    long long count = 0;
    if (whole || isProtected)
        count = static_cast<long long>(fileLength) - start;
    else if (start < end)
        count = static_cast<long long>(end) - start + 1;
    if (count <= 0) {
        if (isProtected)
            SetSourceFileProtected(sourceIndex, 1);
        return;
    }

    if (isProtected) {
        SetSourceFileProtected(sourceIndex, 1);
        std::string bytes(static_cast<size_t>(fileLength), '\0');
        std::fseek(stream, 0, SEEK_SET);
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
        std::string byProduct;
        if (const int rc = DecodeProtectedText(stream, bytes, byProduct)) {
            RecordFailure(rc);
            return;
        }
        SetSourceFileData(sourceIndex, byProduct);
        if (static_cast<size_t>(start) >= bytes.size())
            return;
        const size_t n = std::min(static_cast<size_t>(count), bytes.size() - static_cast<size_t>(start));
        char* buffer = static_cast<char*>(MyMalloc(n + 2));
        if (!buffer) {
            RecordFailure(kStatusOutOfMemory);
            return;
        }
        std::memcpy(buffer, bytes.data() + start, n);
        buffer[n] = 0;
        memText = buffer;
        memLength = static_cast<int>(n);
    } else {
        char* buffer = static_cast<char*>(MyMalloc(static_cast<size_t>(count) + 2));
        if (!buffer) {
            RecordFailure(kStatusOutOfMemory);
            return;
        }
        std::fseek(stream, start, SEEK_SET);
        memOffset = start;
        const size_t n = std::fread(buffer, 1, static_cast<size_t>(count), stream);
        buffer[n] = 0;
        memText = buffer;
        memLength = static_cast<int>(n);
    }
    ownsText = 1;
    readPos = 0;
    if (whole)
        TakeSpiceTypeTag(memLength);
}

int CTextFile::ReopenPage(int sectionIndex, int pageIndex)
{
    FreeBuffers();
    SetPage(0, 0, 0, sectionIndex, pageIndex);
    return run ? 1 : 0;
}

void CTextFile::TakeSpiceTypeTag(int n)
{
    if (!memText || !ownsText || n <= 0)
        return;
    static const char kTag[] = ";$SpiceType=";
    constexpr int kTagLength = sizeof kTag - 1;
    int end = n;
    while (end > 0 && (memText[end - 1] == '\r' || memText[end - 1] == '\n'))
        --end;
    int lineStart = end;
    while (lineStart > 0 && memText[lineStart - 1] != '\n' && memText[lineStart - 1] != '\r')
        --lineStart;
    // A line that a lone CR (not CR LF or LF) starts is not a line of its own.
    if (lineStart > 0 && memText[lineStart - 1] == '\r')
        return;
    if (end - lineStart < kTagLength || std::strncmp(memText + lineStart, kTag, kTagLength) != 0)
        return;
    std::string name(memText + lineStart + kTagLength, static_cast<size_t>(end - lineStart - kTagLength));
    while (!name.empty() && IsWhite(name.back()))
        name.pop_back();
    spiceType = SpiceTypeFromName(name.c_str());
    char* text = const_cast<char*>(memText);
    text[lineStart] = 0;
    memLength = lineStart;
}

int CTextFile::ReadDataLine(char* buffer, int size, int trim)
{
    if (size <= 0)
        return status;
    for (;;) {
        const int rc = ReadTextLine(buffer, static_cast<unsigned>(size), 0);
        if (rc == kStatusEndOfInput) {
            buffer[0] = 0;
            return 0;
        }
        if (rc)
            return rc;
        if (buffer[0] && buffer[0] != ';')
            break;
    }
    if (trim)
        str_trim(buffer);
    return 0;
}

int CTextFile::ReadKeyValue(char* key, int keySize, char* value, int valueSize)
{
    if (keySize > 0)
        key[0] = 0;
    if (valueSize > 0)
        value[0] = 0;
    char line[400];
    const char* p = nullptr;
    for (;;) {
        const int rc = ReadTextLine(line, sizeof line, 0);
        if (rc == kStatusEndOfInput)
            return 0;
        if (rc)
            return rc;
        p = line;
        while (IsWhite(*p))
            ++p;
        if (*p && *p != ';')
            break;
    }
    const char* equals = std::strchr(p, '=');
    CopyField(key, keySize, p, equals ? equals : p + std::strlen(p), true);
    if (equals) {
        const char* v = equals + 1;
        while (IsWhite(*v))
            ++v;
        CopyField(value, valueSize, v, v + std::strlen(v), false);
    }
    return 0;
}

int CTextFile::Tell()
{
    if (memText)
        return memOffset + readPos;
    if (editor)
        return editor->LineIndex(lineNumber);
    if (stream) {
        const long position = std::ftell(stream);
        return ClampToInt(position);
    }
    if (outString)
        return ClampToInt(static_cast<long long>(outString->size()));
    return 0;
}

void CTextFile::Seek(int position)
{
    if (memText) {
        const int p = position - memOffset;
        readPos = p < 0 ? 0 : (p > memLength ? memLength : p);
    } else if (stream) {
        std::fseek(stream, position, SEEK_SET);
    }
}

int CTextFile::LoadWholeFile(const char* path)
{
    ReleaseText();
    status = 0;
    readPos = 0;
    memOffset = 0;
    const bool usable = CompareTempFolder(path);
    if (usable)
        errno = 0;
    std::FILE* f = usable ? std::fopen(ResolvePath(path).c_str(), "rbe") : nullptr;
    if (!f) {
        status = path && std::strchr(path, '<') ? kStatusPathGroup : FailureCode(errno, kStatusOpenFailedNoErrno);
        return status;
    }
    const int size = StreamSize(f);
    char* buffer = static_cast<char*>(MyMalloc(static_cast<size_t>(size) + 1));
    if (!buffer) {
        std::fclose(f);
        status = kStatusOutOfMemory;
        return status;
    }
    errno = 0;
    const size_t n = size > 0 ? std::fread(buffer, 1, static_cast<size_t>(size), f) : 0;
    if (n == 0) {
        status = std::ferror(f) ? FailureCode(errno, kStatusEndOfInput) : kStatusEndOfInput;
        std::free(buffer);
        std::fclose(f);
        return status;
    }
    size_t out = 0;
    for (size_t i = 0; i < n; ++i)
        if (!(buffer[i] == '\r' && i + 1 < n && buffer[i + 1] == '\n'))
            buffer[out++] = buffer[i];
    buffer[out] = 0;
    memText = buffer;
    memLength = static_cast<int>(out);
    ownsText = 1;
    std::fclose(f);
    return status;
}

int CTextFile::ReadBufferKeyValue(char* key, int keySize, char* value, int valueSize)
{
    if (keySize > 0)
        key[0] = 0;
    if (valueSize > 0)
        value[0] = 0;
    while (memText && readPos < memLength) {
        char line[400];
        int n = 0;
        while (readPos < memLength && memText[readPos] != '\n') {
            if (n < 399)
                line[n++] = memText[readPos];
            ++readPos;
        }
        if (readPos < memLength)
            ++readPos;
        while (n > 0 && IsWhite(line[n - 1]))
            --n;
        line[n] = 0;
        if (!line[0] || line[0] == ';')
            continue;
        const char* p = line;
        while (IsWhite(*p))
            ++p;
        const char* equals = std::strchr(p, '=');
        CopyField(key, keySize, p, equals ? equals : p + std::strlen(p), true);
        if (equals) {
            const char* v = equals + 1;
            while (IsWhite(*v))
                ++v;
            const char* e = v;
            while (*e && !IsWhite(*e))
                ++e;
            CopyField(value, valueSize, v, e, false);
        }
        return 0;
    }
    return 0;
}

void CTextFile::ReleaseText()
{
    if (ownsText && memText)
        std::free(const_cast<char*>(memText));
    memText = nullptr;
    ownsText = 0;
    memLength = 0;
    readPos = 0;
}

int CTextFile::PutBytes(const char* data, size_t n)
{
    if (!stream || n == 0)
        return 0;
    const char* out = data;
    size_t length = n;
    std::string translated;
    if (textMode_) {
        translated.reserve(n + n / 16 + 2);
        bool previousCR = lastWasCR_;
        for (size_t i = 0; i < n; ++i) {
            if (data[i] == '\n' && !previousCR)
                translated += '\r';
            translated += data[i];
            previousCR = data[i] == '\r';
        }
        out = translated.data();
        length = translated.size();
    }
    lastWasCR_ = data[n - 1] == '\r';
    errno = 0;
    if (std::fwrite(out, 1, length, stream) != length)
        return FailureCode(errno, kStatusNoSpace);
    return 0;
}

int CTextFile::Write(const char* text)
{
    if (!text)
        return status;
    if (outString)
        outString->append(text);
    else if (stream && *text)
        RecordFailure(PutBytes(text, std::strlen(text)));
    return status;
}

int CTextFile::WriteRaw(const char* text)
{
    if (!text || !*text)
        return status;
    if (outString)
        outString->append(text);
    else if (stream)
        RecordFailure(PutBytes(text, std::strlen(text)));
    return status;
}

int CTextFile::Printf(const char* format, ...)
{
    std::string text;
    {
        CLocaleScope cLocale;
        va_list args;
        va_start(args, format);
        va_list again;
        va_copy(again, args);
        const int n = std::vsnprintf(nullptr, 0, format, args);
        va_end(args);
        if (n < 0) {
            va_end(again);
            RecordFailure(FailureCode(errno, kStatusInvalidArgument));
            return status;
        }
        text.resize(static_cast<size_t>(n));
        std::vsnprintf(text.data(), text.size() + 1, format, again);
        va_end(again);
    }
    if (outString)
        outString->append(text);
    else if (stream)
        RecordFailure(PutBytes(text.data(), text.size()));
    return status;
}

void CTextFile::PrintCentered(int width, const char* format, ...)
{
    char text[2000];
    {
        CLocaleScope cLocale;
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
    }
    const int field = (width < 0 ? 0 : width / 2) + static_cast<int>(std::strlen(text)) / 2;
    Printf("%*s\n", field, text);
}

int WriteWholeFile(const char* path, const std::string& text)
{
    CTextFile file;
    int written = file.OpenWrite(path, "wb");
    if (written == 0)
        written = file.WriteRaw(text.c_str());
    if (written == 0)
        written = file.Close();
    return written;
}

int CTextFile::Close()
{
    if (progressShown)
        ClearStatusText();
    RecordFailure(FinishStream(true));
    FreeBuffers();
    run = nullptr;
    editor = nullptr;
    outString = nullptr;
    spiceType = kDialectNone;
    sourceIndex = -1;
    mode = kStreamClosed;
    return status;
}

int CTextFile::CloseStream()
{
    if (!stream)
        return 0;
    const int rc = FinishStream(true);
    RecordFailure(rc);
    return rc ? EOF : 0;
}

void CTextFile::FreeBuffers()
{
    ReleaseText();
    str_free(&ownedText1);
    str_free(&ownedText2);
    lineCount = 0;
}
