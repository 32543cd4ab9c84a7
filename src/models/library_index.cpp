#include "models/library_index.h"
#include "models/library_items.h"

#include "models/library_path.h"
#include "support/protected_text.h"
#include "netlist/spice_lines.h"
#include "support/owned_string.h"
#include "support/bin_file.h"
#include "support/file_header.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_file.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kIndexTag = "INX";
constexpr uint32_t kIndexVersion = MakeVersion(10, 0);
constexpr int32_t kMaxIndexItems = 10'000'000;

bool IsIndexBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

// One physical line: [begin, end) without its line end; next is where the following line begins.
struct PhysicalLine {
    size_t begin = 0;
    size_t end = 0;
    size_t next = 0;
};

bool NextLine(std::string_view text, size_t from, PhysicalLine& line)
{
    if (from >= text.size())
        return false;
    size_t end = from;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r')
        ++end;
    size_t next = end;
    if (next < text.size() && text[next] == '\r') {
        ++next;
        if (next < text.size() && text[next] == '\n')
            ++next;
    } else if (next < text.size()) {
        ++next;  // '\n'
    }
    line = {from, end, next};
    return true;
}

// The first character of a line that is not blank, or 0 for a blank line.
char FirstChar(std::string_view text, const PhysicalLine& line)
{
    for (size_t i = line.begin; i < line.end; ++i)
        if (!IsIndexBlank(text[i]))
            return text[i];
    return '\0';
}

// The line without a ';' comment.
std::string_view Uncommented(std::string_view text, const PhysicalLine& line)
{
    std::string_view part = text.substr(line.begin, line.end - line.begin);
    const size_t semicolon = part.find(';');
    return semicolon == std::string_view::npos ? part : part.substr(0, semicolon);
}

// Words of a statement: runs of characters between blanks, '(', ')', '=' and ','.
std::vector<std::string_view> Words(std::string_view text, size_t limit)
{
    std::vector<std::string_view> words;
    size_t pos = 0;
    auto separator = [](char c) { return IsIndexBlank(c) || c == '\n' || c == '(' || c == ')' || c == '=' || c == ','; };
    while (pos < text.size() && words.size() < limit) {
        while (pos < text.size() && separator(text[pos]))
            ++pos;
        const size_t start = pos;
        while (pos < text.size() && !separator(text[pos]))
            ++pos;
        if (pos > start)
            words.push_back(text.substr(start, pos - start));
    }
    return words;
}

// The text after the first word, for the file argument of .LIB and .INC.
std::string RestAfterKeyword(std::string_view statement)
{
    size_t pos = 0;
    while (pos < statement.size() && IsIndexBlank(statement[pos]))
        ++pos;
    while (pos < statement.size() && !IsIndexBlank(statement[pos]))
        ++pos;
    return KeepQuotedText(std::string(statement.substr(pos)).c_str());
}

// The model item of a .MODEL statement (name, keyword or "AKO:" parent); false when the statement
// names no model.
bool ModelItem(std::string_view statement, CLibraryItem& item)
{
    const std::vector<std::string_view> words = Words(statement, 4);
    if (words.size() < 3)
        return false;
    item.name = UpperCopy(words[1]);
    const std::string third = UpperCopy(words[2]);
    if (third.rfind("AKO:", 0) == 0) {
        std::string parent = third.substr(4);
        if (parent.empty() && words.size() > 3)
            parent = UpperCopy(words[3]);
        item.keyword = "AKO:" + parent;
    } else {
        item.keyword = third;
    }
    return true;
}

// The names a definition statement defines, upper-cased and joined by blanks: the name of .DEFINE
// (after an optional braced tolerance) and .FUNC, every name before a top-level '=' of .PARAM.
std::string DefinedSymbols(const std::string& keyword, std::string_view statement)
{
    size_t pos = keyword.size();
    auto skipBlanks = [&] {
        while (pos < statement.size() && IsIndexBlank(statement[pos]))
            ++pos;
    };
    auto word = [&] {
        const size_t start = pos;
        while (pos < statement.size() && !IsIndexBlank(statement[pos]) && statement[pos] != '=' &&
               statement[pos] != '(' && statement[pos] != ',')
            ++pos;
        return UpperCopy(statement.substr(start, pos - start));
    };
    skipBlanks();
    if (keyword != ".PARAM") {
        if (pos < statement.size() && statement[pos] == '{') {
            pos = statement.find('}', pos);
            pos = pos == std::string_view::npos ? statement.size() : pos + 1;
            skipBlanks();
        }
        return word();
    }
    std::string names;
    int depth = 0;
    while (pos < statement.size()) {
        const char c = statement[pos];
        if (c == '(' || c == '{') {
            ++depth;
            ++pos;
        } else if (c == ')' || c == '}') {
            depth = std::max(0, depth - 1);
            ++pos;
        } else if (depth == 0 && (std::isalpha(static_cast<unsigned char>(c)) || c == '_')) {
            const std::string name = word();
            skipBlanks();
            if (pos < statement.size() && statement[pos] == '=')
                names += (names.empty() ? "" : " ") + name;
        } else {
            ++pos;
        }
    }
    return names;
}

struct FileStamp {
    int64_t size = 0;
    int64_t modified = 0;
};

int StampOf(const std::string& path, FileStamp& stamp)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return kStatusLibraryNotFound;
    if (!S_ISREG(info.st_mode))
        return kStatusCannotAccess;
    stamp.size = static_cast<int64_t>(info.st_size);
    stamp.modified = static_cast<int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    return kStatusOk;
}

// Reads the whole text of a regular file that is no binary model library; a protected file gives
// its plain text (its items stand at places of that text).
int ReadLibraryFile(const std::string& path, std::string& text)
{
    std::FILE* stream = std::fopen(path.c_str(), "rb");
    if (!stream)
        return kStatusLibraryNotFound;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> closer(stream, std::fclose);
    // The name may have been replaced by something else since it was checked.
    struct stat info {};
    if (::fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode))
        return kStatusCannotAccess;
    const bool isProtected = IsEncryptedFile(stream) != 0;
    unsigned char header[kBinaryHeaderSize] = {};
    if (std::fread(header, 1, sizeof header, stream) == sizeof header && std::memcmp(header, "LBR", 4) == 0 &&
        std::memcmp(header + 8, kProgramName, std::strlen(kProgramName)) == 0)
        return kMsgBinaryLibrary;
    std::rewind(stream);
    try {
        text.clear();
        char buffer[65536];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, stream)) > 0)
            text.append(buffer, n);
        if (std::ferror(stream))
            return kStatusEndOfInput;
        std::string byProduct;
        if (isProtected)
            return DecodeProtectedText(stream, text, byProduct);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void WriteInt64(CBinFile& file, int64_t value)
{
    const uint64_t bits = static_cast<uint64_t>(value);
    file.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(bits & 0xFFFFFFFFu)));
    file.WriteInt(static_cast<int32_t>(static_cast<uint32_t>(bits >> 32)));
}

int64_t ReadInt64(CBinFile& file)
{
    const uint64_t low = static_cast<uint32_t>(file.ReadInt());
    const uint64_t high = static_cast<uint32_t>(file.ReadInt());
    return static_cast<int64_t>(high << 32 | low);
}

void WriteIndexFile(const CLibraryIndex& index)
{
    const std::string indexPath = LibraryIndexPath(index.path);
    std::error_code ec;
    fs::create_directories(fs::path(indexPath).parent_path(), ec);
    CBinFile file;
    if (file.OpenWrite(indexPath.c_str()) != 0)
        return;
    file.WriteHeader(kIndexTag, kIndexVersion);
    file.WriteString(index.path.c_str());
    WriteInt64(file, index.size);
    WriteInt64(file, index.modified);
    file.WriteInt(static_cast<int32_t>(index.items.size()));
    for (const CLibraryItem& item : index.items) {
        file.WriteInt(static_cast<int32_t>(item.kind));
        file.WriteString(item.name.c_str());
        file.WriteString(item.keyword.c_str());
        WriteInt64(file, item.offset);
        WriteInt64(file, item.length);
        file.WriteInt(item.line);
    }
    file.Close();
}

// The index file of the library when it matches the file's stamp.
bool ReadIndexFile(const std::string& path, const FileStamp& stamp, CLibraryIndex& index)
{
    CBinFile file;
    if (file.OpenRead(LibraryIndexPath(path).c_str()) != 0)
        return false;
    uint32_t version = 0;
    if (file.ReadHeader(kIndexTag, &version) != 0 || version != kIndexVersion)
        return false;
    std::string storedPath;
    file.ReadCString(storedPath);
    const int64_t size = ReadInt64(file);
    const int64_t modified = ReadInt64(file);
    const int32_t count = file.ReadInt();
    if (file.status || storedPath != path || size != stamp.size || modified != stamp.modified || count < 0 ||
        count > kMaxIndexItems || count > size)
        return false;
    index.path = path;
    index.size = size;
    index.modified = modified;
    index.items.clear();
    for (int32_t i = 0; i < count && !file.status; ++i) {
        CLibraryItem item;
        const int32_t kind = file.ReadInt();
        if (kind < static_cast<int32_t>(LibraryItemKind::kModel) || kind > static_cast<int32_t>(LibraryItemKind::kLibrary))
            return false;
        item.kind = static_cast<LibraryItemKind>(kind);
        file.ReadCString(item.name);
        file.ReadCString(item.keyword);
        item.offset = ReadInt64(file);
        item.length = ReadInt64(file);
        item.line = file.ReadInt();
        // Items stand in file order, one after the other, each of a line or more.
        const int64_t previousEnd = index.items.empty() ? 0 : index.items.back().offset + index.items.back().length;
        const int32_t previousLine = index.items.empty() ? 0 : index.items.back().line;
        if (item.offset < previousEnd || item.offset >= size || item.length <= 0 || item.length > size - item.offset ||
            item.line <= previousLine || item.line > item.offset + 1)
            return false;
        index.items.push_back(std::move(item));
    }
    return file.status == 0;
}

// Whether pos is where a line of the text begins (the text's end counts as one).
bool AtLineStart(std::string_view text, size_t pos)
{
    if (pos == 0 || pos >= text.size())
        return pos <= text.size();
    return text[pos - 1] == '\n' || (text[pos - 1] == '\r' && text[pos] != '\n');
}

// The line ends in [from, to) of the text, to being the start of a line.
int64_t LineEnds(std::string_view text, size_t from, size_t to)
{
    int64_t count = 0;
    for (size_t i = from; i < to; ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
            ++count;
    return count;
}

// Where the statement that begins at the line start begin ends: after its first line and the
// continuation lines that follow it.
size_t StatementEnd(std::string_view text, size_t begin)
{
    PhysicalLine line;
    NextLine(text, begin, line);
    size_t end = line.next;
    for (size_t from = end; NextLine(text, from, line); from = line.next) {
        const char first = FirstChar(text, line);
        if (first == '\0' || first == '*')
            continue;
        if (first != '+')
            break;
        end = line.next;
    }
    return end;
}

// Whether the last statement line of [begin, end) is an .ENDS line.
bool EndsWithEnds(std::string_view text, size_t begin, size_t end)
{
    std::string_view last;
    PhysicalLine line;
    for (size_t from = begin; from < end && NextLine(text, from, line); from = line.next) {
        const char first = FirstChar(text, line);
        if (first != '\0' && first != '*')
            last = Uncommented(text, line);
    }
    const std::vector<std::string_view> words = Words(last, 1);
    return !words.empty() && UpperCopy(words[0]) == ".ENDS";
}

// Whether every item of an index read from its file stands where the library text has it: at the
// start of its line number, a statement of its kind and name that the scan would give, ending at a
// line end (a subcircuit at its .ENDS line or at the end of the text).
bool IndexFitsLibrary(const CLibraryIndex& index, std::string_view text)
{
    if (static_cast<int64_t>(text.size()) != index.size)
        return false;
    size_t counted = 0;
    int64_t line = 1;
    for (const CLibraryItem& item : index.items) {
        const size_t begin = static_cast<size_t>(item.offset);
        const size_t end = begin + static_cast<size_t>(item.length);
        if (!AtLineStart(text, begin) || !AtLineStart(text, end))
            return false;
        line += LineEnds(text, counted, begin);
        counted = begin;
        if (item.line != line)
            return false;
        const size_t statementEnd = StatementEnd(text, begin);
        const std::vector<CLibraryItem> scanned = ScanLibraryText(text.substr(begin, statementEnd - begin));
        if (scanned.size() != 1 || scanned[0].kind != item.kind || scanned[0].name != item.name ||
            scanned[0].keyword != item.keyword)
            return false;
        const bool fits = item.kind == LibraryItemKind::kSubckt
                              ? end >= statementEnd && (end == text.size() || EndsWithEnds(text, statementEnd, end))
                              : end == statementEnd;
        if (!fits)
            return false;
    }
    return true;
}

struct CachedIndex {
    FileStamp stamp;
    std::shared_ptr<const CLibraryIndex> index;
};

std::map<std::string, CachedIndex>& IndexCache()
{
    static std::map<std::string, CachedIndex> cache;
    return cache;
}

uint64_t PathHash(const std::string& text)
{
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

} // namespace

bool ItemDefinesName(const CLibraryItem& item, std::string_view name)
{
    if (name.empty())
        return true;
    const std::string_view names = item.keyword;
    for (size_t pos = 0; pos < names.size();) {
        size_t end = names.find(' ', pos);
        if (end == std::string_view::npos)
            end = names.size();
        if (names.substr(pos, end - pos) == name)
            return true;
        pos = end + 1;
    }
    return false;
}

std::vector<CLibraryItem> ScanLibraryText(std::string_view text)
{
    std::vector<CLibraryItem> items;
    // The logical line being collected: its first physical line and where its last one ends.
    bool pending = false;
    size_t statementBegin = 0;
    size_t statementEnd = 0;
    int statementLine = 0;
    std::string statement;

    int depth = 0;               // .SUBCKT nesting
    size_t subcktItem = 0;       // the open subcircuit's item (valid while depth > 0)
    bool subcktIndexed = false;  // the outermost subcircuit got an item

    auto finish = [&]() {
        if (!pending)
            return;
        pending = false;
        const std::vector<std::string_view> words = Words(statement, 2);
        if (words.empty())
            return;
        const std::string keyword = UpperCopy(words[0]);
        CLibraryItem item;
        item.offset = static_cast<int64_t>(statementBegin);
        item.length = static_cast<int64_t>(statementEnd - statementBegin);
        item.line = statementLine;
        if (keyword == ".SUBCKT") {
            if (depth++ == 0) {
                subcktIndexed = words.size() > 1;
                if (subcktIndexed) {
                    item.kind = LibraryItemKind::kSubckt;
                    item.name = UpperCopy(words[1]);
                    subcktItem = items.size();
                    items.push_back(std::move(item));
                }
            }
            return;
        }
        if (keyword == ".ENDS") {
            if (depth > 0 && --depth == 0 && subcktIndexed)
                items[subcktItem].length = static_cast<int64_t>(statementEnd) - items[subcktItem].offset;
            return;
        }
        if (depth > 0)
            return;
        if (keyword == ".MODEL") {
            item.kind = LibraryItemKind::kModel;
            if (ModelItem(statement, item))
                items.push_back(std::move(item));
        } else if (keyword == ".MACRO") {
            if (words.size() > 1) {
                item.kind = LibraryItemKind::kMacro;
                item.name = UpperCopy(words[1]);
                items.push_back(std::move(item));
            }
        } else if (keyword == ".PARAM" || keyword == ".DEFINE" || keyword == ".FUNC") {
            item.kind = LibraryItemKind::kDefinition;
            item.name = keyword;
            item.keyword = DefinedSymbols(keyword, statement);
            items.push_back(std::move(item));
        } else if (keyword == ".LIB" || keyword == ".LIBRARY" || keyword == ".INC" || keyword == ".INCLUDE") {
            item.kind = LibraryItemKind::kLibrary;
            item.name = RestAfterKeyword(statement);
            items.push_back(std::move(item));
        }
    };

    PhysicalLine line;
    size_t from = 0;
    int number = 0;
    while (NextLine(text, from, line)) {
        ++number;
        from = line.next;
        const char first = FirstChar(text, line);
        if (first == '\0' || first == '*')
            continue;
        if (first == '+' && pending) {
            std::string_view part = Uncommented(text, line);
            part.remove_prefix(part.find('+') + 1);
            statement += ' ';
            statement += part;
            statementEnd = line.next;
            continue;
        }
        finish();
        pending = true;
        statementBegin = line.begin;
        statementEnd = line.next;
        statementLine = number;
        statement.assign(Uncommented(text, line));
    }
    finish();
    // A subcircuit without .ENDS runs to the end of the file.
    if (depth > 0 && subcktIndexed)
        items[subcktItem].length = static_cast<int64_t>(text.size()) - items[subcktItem].offset;
    return items;
}

std::string JoinStatementLines(std::string_view text)
{
    std::string joined;
    PhysicalLine line;
    size_t from = 0;
    while (NextLine(text, from, line)) {
        from = line.next;
        const char first = FirstChar(text, line);
        if (first == '\0' || first == '*')
            continue;
        std::string_view part = Uncommented(text, line);
        if (first == '+' && !joined.empty())
            part.remove_prefix(part.find('+') + 1);
        if (!joined.empty())
            joined += ' ';
        joined += part;
    }
    while (!joined.empty() && IsIndexBlank(joined.back()))
        joined.pop_back();
    return joined;
}

std::string LibraryIndexPath(const std::string& libraryPath)
{
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(PathHash(libraryPath)));
    return LibraryIndexFolder() + "/" + fs::path(libraryPath).filename().string() + "." + hash + ".inx";
}

int LoadLibraryIndex(const std::string& path, std::shared_ptr<const CLibraryIndex>& out)
{
    out.reset();
    FileStamp stamp;
    if (const int status = StampOf(path, stamp))
        return status;
    auto& cache = IndexCache();
    if (auto it = cache.find(path); it != cache.end() && it->second.stamp.size == stamp.size &&
                                    it->second.stamp.modified == stamp.modified) {
        out = it->second.index;
        return kStatusOk;
    }
    try {
        auto index = std::make_shared<CLibraryIndex>();
        std::string text;
        if (const int status = ReadLibraryFile(path, text))
            return status;
        // An index file that does not fit the library (damaged, or of another text of the same
        // size and time) is replaced.
        if (!ReadIndexFile(path, stamp, *index) || !IndexFitsLibrary(*index, text)) {
            index->path = path;
            index->size = static_cast<int64_t>(text.size());
            index->modified = stamp.modified;
            index->items = ScanLibraryText(text);
            // Stamp what was read: a file that changed while it was read gets a new scan next time.
            if (index->size == stamp.size)
                WriteIndexFile(*index);
        }
        cache[path] = {stamp, index};
        out = std::move(index);
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void ClearLibraryIndexCache()
{
    IndexCache().clear();
}

int ReadLibraryItemText(const std::string& path, const CLibraryItem& item, std::string& text)
{
    text.clear();
    FileStamp stamp;
    if (StampOf(path, stamp) != kStatusOk || item.offset < 0 || item.length <= 0 || item.line < 1 ||
        item.offset > stamp.size || item.length > stamp.size - item.offset || item.offset + item.length > INT32_MAX)
        return kStatusEndOfInput;
    // The item's bytes become a text source of their own, read as the netlist reads any text.
    CTextFile source;
    const int first = static_cast<int>(item.offset);
    const int last = static_cast<int>(item.offset + item.length - 1);
    if (source.OpenPageOrFile(path.c_str(), item.line - 1, first, last, -1, -1) != 0 || !source.memText)
        return kStatusEndOfInput;
    // A protected file's text is given from the item's place to its end.
    if (item.kind == LibraryItemKind::kSubckt) {
        text.assign(source.memText, std::min(static_cast<size_t>(source.memLength), static_cast<size_t>(item.length)));
        return kStatusOk;
    }
    // A macro's definition names a file: its case is kept, file names being case-sensitive here.
    if (item.kind == LibraryItemKind::kMacro) {
        text = JoinStatementLines(std::string_view(source.memText, static_cast<size_t>(source.memLength)));
        return kStatusOk;
    }
    char* line = nullptr;
    const int status = ReadSpiceLine(&source, &line, 0, nullptr);
    if (status == kStatusOk && line)
        text = line;
    str_free(&line);
    return status == kStatusOk ? kStatusOk : (status == kStatusOutOfMemory ? status : kStatusEndOfInput);
}
