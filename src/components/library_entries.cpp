/*
 * Edits SPICE library files and the master index as plain text. AddPathToNomLib follows the
 * index's .lib lines and appends a missing one; CopyFileToLibraryFolder first settles where the
 * file lies and how its entry is spelled, then calls it. The index is read from disk on each call,
 * so no state is kept in between. AppendSubcktSuffix splits a library into statements and walks
 * them twice, first to collect the defined names and then to insert the suffix, so calls that
 * stand before a definition are renamed too.
 */
#include "components/library_entries.h"

#include "models/library_path.h"
#include "support/status_codes.h"

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Longest suffix kept, in characters; AppendSubcktSuffix cuts a longer one down to this.
constexpr int kMaxSuffix = 49;

// The results serve as set keys, so that set lookups ignore case as strcasecmp does. The cast to
// unsigned char is needed because std::tolower is undefined for negative char values.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Binary mode keeps carriage returns, so text that is written back keeps its line ends. A file
// that does not open gives an empty text, which only *ok tells apart from an empty file.
std::string ReadWhole(const std::string& path, bool* ok)
{
    std::ifstream in(path, std::ios::binary);
    *ok = static_cast<bool>(in);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// Resolves links and dot segments so that two spellings of one path compare equal. The weak form
// also takes a path whose last part does not exist, as a copy target may not. On an error the path
// is used as given.
std::string Canonical(const std::string& path)
{
    std::error_code error;
    const fs::path made = fs::weakly_canonical(path, error);
    return error ? path : made.string();
}

// The library files the index reaches, following its ".lib" lines through every file they name.
void CollectReached(const std::string& path, std::set<std::string>& reached)
{
    // Entering the path before reading ends the recursion when library files name each other in a
    // circle, and a file named twice is read once.
    if (!reached.insert(Lower(Canonical(path))).second)
        return;
    bool ok = false;
    const std::string text = ReadWhole(path, &ok);
    // A file that cannot be opened still counts as reached, since its path is already in the set.
    if (!ok)
        return;
    const std::string folder = fs::path(path).parent_path().string();
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || strncasecmp(line.c_str() + at, ".lib", 4) != 0)
            continue;
        at += 4;
        // Only a blank, a quote or the line's end may follow the keyword: .library is passed over,
        // while .lib"a.lib" is taken.
        if (at < line.size() && !std::isspace(static_cast<unsigned char>(line[at])) && line[at] != '"')
            continue;
        const std::string named = KeepQuotedText(line.c_str() + at);
        std::string target;
        if (!named.empty() && GetLibraryPath(target, named.c_str(), folder.c_str()) == kStatusOk)
            CollectReached(target, reached);
    }
}

// A character outside this set ends the name in NameAfter: ".SUBCKT AMP(1 2)" defines AMP.
bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("$%*+-/_.#'?", c);
}

// The name must be longer than the suffix: with the suffix "_A", the name "X1_a" counts as having
// it, but a name that is just "_A" does not.
bool EndsWithSuffix(const std::string& name, const std::string& suffix)
{
    return name.size() > suffix.size() &&
           strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) == 0;
}

// The statement's first word (its keyword), upper-cased.
std::string Keyword(const std::string& statement, size_t* end)
{
    // For "  .ends AMP" the result is ".ENDS" and *end is 7, the place from which NameAfter goes
    // on.
    size_t at = statement.find_first_not_of(" \t");
    if (at == std::string::npos) {
        *end = statement.size();
        return "";
    }
    size_t stop = at;
    while (stop < statement.size() && !std::isspace(static_cast<unsigned char>(statement[stop])))
        ++stop;
    *end = stop;
    std::string word = statement.substr(at, stop - at);
    for (char& c : word)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return word;
}

// The name after a .SUBCKT or .ENDS keyword: its start and end.
void NameAfter(const std::string& statement, size_t keywordEnd, size_t* begin, size_t* end)
{
    size_t at = keywordEnd;
    // Line breaks are not skipped, so a bare .ENDS gives an empty range, which callers must
    // expect.
    while (at < statement.size() && (statement[at] == ' ' || statement[at] == '\t'))
        ++at;
    *begin = at;
    while (at < statement.size() && IsNameCharacter(statement[at]))
        ++at;
    *end = at;
}

// Where the called name of an instance statement ends, and where it begins; npos when none.
void CalledName(const std::string& statement, size_t* begin, size_t* end)
{
    *begin = *end = std::string::npos;
    size_t at = 0;
    bool first = true;
    while (at < statement.size()) {
        // A "+" right after a line break counts as blank, so "+AMP" on a continuation line gives
        // the token AMP.
        while (at < statement.size() &&
               (std::isspace(static_cast<unsigned char>(statement[at])) || (statement[at] == '+' && at > 0 && statement[at - 1] == '\n')))
            ++at;
        if (at >= statement.size() || statement[at] == ';')
            break;
        size_t stop = at;
        while (stop < statement.size() && !std::isspace(static_cast<unsigned char>(statement[stop])) && statement[stop] != ';')
            ++stop;
        const std::string token = statement.substr(at, stop - at);
        if (strncasecmp(token.c_str(), "PARAMS:", 7) == 0 || strncasecmp(token.c_str(), "TEXT:", 5) == 0)
            break;
        // Each later token overwrites the range, so the last one before a comment, PARAMS: or
        // TEXT: remains: "X1 in out AMP PARAMS: G=2" gives AMP. The first token is the instance's
        // own name and never counts.
        if (!first) {
            *begin = at;
            *end = stop;
        }
        first = false;
        at = stop;
    }
}

// The file's statements: a line with the continuation lines ("+...") after it, line ends kept.
std::vector<std::string> Statements(const std::string& text)
{
    std::vector<std::string> statements;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The line end stays with its line, so joining the unchanged statements gives back the
        // text byte for byte.
        end = end == std::string::npos ? text.size() : end + 1;
        std::string line = text.substr(at, end - at);
        const size_t first = line.find_first_not_of(" \t");
        if (!statements.empty() && first != std::string::npos && line[first] == '+')
            statements.back() += line;
        else
            statements.push_back(line);
        at = end;
    }
    return statements;
}

} // namespace

int AddPathToNomLib(const std::string& name, int* status, int flags)
{
    if (status)
        *status = kStatusOk;
    std::string target;
    std::string index;
    GetLibraryPath(target, name.c_str());
    GetLibraryPath(index, kDefaultLibraryName);
    // A .lib line that names the index would make it include itself, so the call ends here
    // whatever the flags are.
    if (strcasecmp(Canonical(target).c_str(), Canonical(index).c_str()) == 0)
        return 0;
    bool found = false;
    if (flags & 1) {
        std::set<std::string> reached;
        CollectReached(index, reached);
        // CollectReached also enters the file it starts from, which is not one that the index
        // names.
        reached.erase(Lower(Canonical(index)));
        found = reached.count(Lower(Canonical(target))) > 0;
    }
    // Without bit 0 found is still false here, so flags 2 appends without looking, while flags 3
    // appends only when the index does not reach the file.
    if ((flags & 2) && !found) {
        if (name.find_first_of("\"\r\n") != std::string::npos) {
            if (status)
                *status = kMsgInjectedLibraryName;
            return 0;
        }
        bool ok = false;
        // The old text only shows whether the last line is ended. An index that does not exist
        // reads as empty and is created by the append.
        const std::string text = ReadWhole(index, &ok);
        std::ofstream out(index, std::ios::binary | std::ios::app);
        if (out) {
            if (!text.empty() && text.back() != '\n')
                out << '\n';
            out << ".lib \"" << name << "\"\n";
            // Closing before the test below lets a failed write of buffered data show in the
            // stream's state.
            out.close();
        }
        if (!out && status)
            *status = kMsgIndexNotWritten;
    }
    // A line appended just now does not count: the result tells what the index reached before.
    return found ? 1 : 0;
}

int CopyFileToLibraryFolder(const std::string& path, bool copy, int* status)
{
    if (status)
        *status = kStatusOk;
    std::string existing;
    GetLibraryPath(existing, path.c_str());
    const std::string bare = fs::path(existing).filename().string();
    const std::vector<std::string>& folders = LibraryFolders();
    // Without any library folder the current folder takes its place.
    const std::string target = (folders.empty() ? std::string(".") : folders.front()) + "/" + bare;
    std::string entry = path;
    // The file already lies in the first library folder, so there is nothing to copy even when
    // copy is set.
    if (strcasecmp(Canonical(target).c_str(), Canonical(existing).c_str()) == 0) {
        entry = bare;
    } else if (copy) {
        entry = bare;
        std::error_code error;
        // A file of the same content already in the folder counts as copied. Otherwise copy_file
        // stands before the status test in its condition, so the copy is made even when the caller
        // passes no status.
        if (fs::exists(target, error)) {
            bool sameA = false;
            bool sameB = false;
            if (ReadWhole(target, &sameA) != ReadWhole(existing, &sameB) && status)
                *status = kMsgCopyRefused;
        } else if (!fs::copy_file(existing, target, fs::copy_options::none, error) && status) {
            *status = kMsgCopyRefused;
        }
    }
    // AddPathToNomLib resets the status it is given, so it gets one of its own; otherwise it would
    // wipe out kMsgCopyRefused. A copy failure takes precedence over an index failure.
    int entryStatus = kStatusOk;
    const int found = AddPathToNomLib(entry, &entryStatus, 3);
    if (entryStatus != kStatusOk && status && *status == kStatusOk)
        *status = entryStatus;
    return found;
}

int AppendSubcktSuffix(const std::string& path, const std::string& givenSuffix, std::vector<std::string>* report)
{
    auto say = [report](const std::string& line) {
        if (report)
            report->push_back(line);
    };
    std::string suffix = givenSuffix;
    const size_t first = suffix.find_first_not_of(" \t");
    // For " _A " first is 1 and the last non-blank is at 2, so two characters, "_A", remain. A
    // suffix of blanks alone becomes empty and is refused below.
    suffix = first == std::string::npos ? "" : suffix.substr(first, suffix.find_last_not_of(" \t") - first + 1);
    if (suffix.size() > static_cast<size_t>(kMaxSuffix))
        suffix.resize(static_cast<size_t>(kMaxSuffix));
    if (suffix.empty()) {
        say("Missing Suffix.");
        return kStatusAlreadyReported;
    }
    bool ok = false;
    const std::string text = ReadWhole(path, &ok);
    if (!ok) {
        say(std::string(std::strerror(ENOENT)) + " " + path);
        return kStatusFileNotFound;
    }
    std::vector<std::string> statements = Statements(text);

    // The names the file defines at its outer level: only those are renamed, wherever they are used.
    std::set<std::string> defined;
    // Counts the open .SUBCKT blocks; only a step from 0 to 1 defines an outer name. A .ENDS at
    // depth 0 is passed over here, which keeps the count from going negative.
    int depth = 0;
    for (const std::string& statement : statements) {
        size_t keywordEnd = 0;
        const std::string keyword = Keyword(statement, &keywordEnd);
        if (keyword == ".SUBCKT") {
            if (depth++ == 0) {
                size_t begin = 0, end = 0;
                NameAfter(statement, keywordEnd, &begin, &end);
                if (end > begin)
                    defined.insert(Lower(statement.substr(begin, end - begin)));
            }
        } else if (keyword == ".ENDS" && depth > 0) {
            --depth;
        }
    }

    int subckts = 0;
    int appended = 0;
    bool endsOutside = false;
    depth = 0;
    std::string out;
    auto insertAfter = [&](std::string& statement, size_t begin, size_t end) {
        const std::string name = statement.substr(begin, end - begin);
        // All renaming goes through this test. Running the function again with the same suffix
        // therefore changes no name that already carries it.
        if (name.empty() || EndsWithSuffix(name, suffix) || !defined.count(Lower(name)))
            return false;
        statement.insert(end, suffix);
        return true;
    };
    for (std::string statement : statements) {
        size_t keywordEnd = 0;
        const std::string keyword = Keyword(statement, &keywordEnd);
        size_t begin = 0, end = 0;
        if (keyword == ".SUBCKT") {
            if (depth++ == 0) {
                ++subckts;
                NameAfter(statement, keywordEnd, &begin, &end);
                // Only definitions are counted for the report; suffixes put on .ENDS and instance
                // lines are not.
                appended += insertAfter(statement, begin, end) ? 1 : 0;
            }
        } else if (keyword == ".ENDS") {
            // The depth is lowered further down, so it is still 1 on the .ENDS that closes an
            // outer block.
            if (depth == 1) {
                NameAfter(statement, keywordEnd, &begin, &end);
                insertAfter(statement, begin, end);
            }
            if (depth == 0) {
                // Only the first stray .ENDS is reported, with at most 50 characters of its first
                // line.
                if (!endsOutside) {
                    std::string cut = statement.substr(0, statement.find_first_of("\r\n"));
                    say("Error .Ends statement Found outside of a .Subckt. '" + cut.substr(0, 50) + "'.");
                }
                endsOutside = true;
            } else {
                --depth;
            }
        } else if (!statement.empty() && (statement[0] == 'X' || statement[0] == 'x')) {
            // The depth plays no part here, because bodies of subcircuits, nested ones included,
            // may call the outer names.
            CalledName(statement, &begin, &end);
            if (begin != std::string::npos)
                insertAfter(statement, begin, end);
        }
        out += statement;
    }
    // An unclosed block is reported but does not stop the file from being rewritten.
    if (depth > 0)
        say("Missing .End.");
    const std::string fileName = fs::path(path).filename().string();
    say(subckts == 1 ? "Library " + fileName + " contains 1 Subckt."
                     : "Library " + fileName + " contains " + std::to_string(subckts) + " Subckts.");
    say(appended == 1 ? std::string("1 suffix appended.") : std::to_string(appended) + " suffixes appended.");

    // A new file beside the library, renamed over it in one step.
    std::string fresh;
    // For amp.lib this tries amp.lib1, then amp.lib2, until a name is free. Staying in the same
    // folder lets the rename replace the library without copying data.
    for (int n = 1;; ++n) {
        fresh = path + std::to_string(n);
        std::error_code error;
        if (!fs::exists(fresh, error))
            break;
    }
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream file(fresh, std::ios::binary | std::ios::trunc);
        if (!file) {
            say(std::string(std::strerror(errno)) + " " + fresh);
            return kStatusCLibraryBase + errno;
        }
        file << out;
        // The flush brings out write errors while the library itself is still untouched.
        file.flush();
        if (!file) {
            file.close();
            std::remove(fresh.c_str());
            say("The file " + fresh + " could not be written.");
            return kStatusWriteFailed;
        }
    }
    std::error_code error;
    fs::rename(fresh, path, error);
    // When the rename fails, the new file is removed and the library keeps its old content.
    if (error) {
        std::remove(fresh.c_str());
        return kStatusCLibraryBase + error.value();
    }
    return kStatusOk;
}
