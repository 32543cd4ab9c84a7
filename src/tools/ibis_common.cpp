#include "tools/ibis_common.h"

#include "tools/ibis_log.h"
#include "tools/ibis_parse.h"

#include <cctype>
#include <cstring>
#include <strings.h>

namespace {

// The folder part (with its separator) of the last IBIS-family path that held a folder.
std::string g_currentDirectory;

constexpr const char* kReservedWords[] = {"GND", "NC", "POWER", "NA"};
constexpr int kCtrlZ = 26;

bool IsWhite(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// The kind of an illegal character, or null for one that may stand in a line.
const char* IllegalKind(int c)
{
    if (c == 0)
        return "NUL";
    if (c > 127)
        return "non-7-bit ASCII";
    if (c < 32 && c != '\t' && c != '\n')
        return "control";
    return nullptr;
}

std::string Lowered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string Uppered(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int CMN_StrEqualNoCase(const char* a, const char* b)
{
    return strcasecmp(a, b) == 0 ? 1 : 0;
}

int CMN_StrEqualNoCaseN(const char* a, const char* b, size_t n)
{
    return strncasecmp(a, b, n) == 0 ? 1 : 0;
}

int CMN_KeywordEqual(const char* tableName, std::string& written)
{
    for (char& c : written)
        if (c == ' ')
            c = '_';
    return CMN_StrEqualNoCase(tableName, written.c_str());
}

const char* CMN_SkipBlanks(const char* cursor)
{
    while (*cursor && IsWhite(*cursor))
        ++cursor;
    return cursor;
}

int CMN_SkipKeyword(const char*& cursor)
{
    const char* close = std::strchr(cursor, ']');
    if (!close) {
        cursor += std::strlen(cursor);
        return 0;
    }
    cursor = CMN_SkipBlanks(close + 1);
    return 1;
}

void CMN_TrimRight(std::string& text)
{
    size_t end = text.size();
    while (end > 0 && IsWhite(text[end - 1]))
        --end;
    text.resize(end);
}

void CMN_SetString(std::string& field, const std::string& text, size_t maxLength, const char* keywordName)
{
    if (text.size() > maxLength) {
        if (maxLength > kIbisStringCap)
            maxLength = kIbisStringCap;
        LOG_ErrorAtLine("%s string '%s' is too long, truncating to %u characters.", keywordName, text.c_str(),
                        static_cast<unsigned>(maxLength));
    }
    if (text.empty())
        LOG_ErrorAtLine("Zero length value for keyword '%s'.", keywordName);
    field = text.substr(0, maxLength);
}

int CMN_SetStringOnce(std::string& field, const std::string& text, size_t maxLength, const char* keywordName)
{
    if (!field.empty()) {
        LOG_ErrorAtLine("Duplicate '%s' keyword.", keywordName);
        return 0;
    }
    CMN_SetString(field, text, maxLength, keywordName);
    return 1;
}

int CMN_IsReservedWord(const char* name)
{
    for (const char* word : kReservedWords)
        if (CMN_StrEqualNoCase(word, name))
            return 0;
    return 1;
}

void CMN_CheckReservedWord(const char* name)
{
    if (CMN_IsReservedWord(name) == 0)
        LOG_ErrorAtLine("Illegal use of Reserved Word '%s'.", name);
}

void CMN_CheckRequiredKeyword(const char* keywordName, int present)
{
    if (present == 0)
        LOG_Error("Required keyword '%s' not found in file '%s'.", keywordName, PARSE_GetFileName().c_str());
}

bool CMN_ReadLine(std::string& line, size_t n, FILE* file, bool report)
{
    line.clear();
    if (!file || n == 0)
        return false;
    int c = getc(file);
    if (c == EOF)
        return false;
    const size_t keep = n - 1;
    while (c != EOF) {
        const int next = c == '\n' ? EOF : getc(file);
        if (c == '\n') {
            if (line.size() < keep)
                line += '\n';
            break;
        }
        const bool dropped = (c == '\r' && next == '\n') || (c == kCtrlZ && next == EOF);
        if (!dropped) {
            const bool fits = line.size() < keep;
            const char* kind = IllegalKind(c);
            if (kind) {
                if (report)
                    LOG_ErrorAtLine("Found illegal %s character (code %x).%s", kind, static_cast<unsigned>(c),
                                    fits ? "  Converting to space." : "");
                c = ' ';
            }
            if (fits)
                line += static_cast<char>(c);
        }
        c = next;
    }
    return true;
}

int CMN_OpenFile(const std::string& path, int kind, FILE** file, std::string& bareName, bool report)
{
    *file = nullptr;
    const auto fail = [report](const std::string& message) {
        if (report)
            LOG_Error("%s", message.c_str());
        return 0;
    };
    // Both separators name folders: files written on other systems use backslashes.
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        bareName = path.substr(0, kIbisPathMax);
    } else {
        bareName = path.substr(slash + 1, kIbisPathMax);
        g_currentDirectory = path.substr(0, slash + 1);
    }
    const char* extension = kind == kIbisFileIbs ? ".ibs" : kind == kIbisFileEbd ? ".ebd" : ".pkg";
    const size_t dot = bareName.rfind('.');
    if (dot != std::string::npos) {
        if (!CMN_StrEqualNoCase(bareName.c_str() + dot, extension)) {
            return fail(std::string("File Name Requires '") + extension + "' Extension.");
        }
    } else if (bareName.size() + 4 > kIbisPathMax) {
        return fail("Unable to append filename extension.");
    } else {
        bareName += extension;
    }
    if (g_currentDirectory.size() + bareName.size() > kIbisPathMax) {
        return fail("Unable to assemble filename.");
    }
    const std::string whole = g_currentDirectory + bareName;
    *file = fopen(whole.c_str(), "rb");
    if (!*file) {
        *file = fopen(Lowered(whole).c_str(), "rb");
        if (*file) {
            g_currentDirectory = Lowered(g_currentDirectory);
        } else {
            *file = fopen(Uppered(whole).c_str(), "rb");
            if (*file)
                g_currentDirectory = Uppered(g_currentDirectory);
        }
    }
    if (!*file)
        return fail("Unable To Open File '" + g_currentDirectory + bareName + "'");
    return 1;
}

int IBIS_Ver(const std::string& path, unsigned long* lineCount, int kind)
{
    FILE* file = nullptr;
    std::string bareName;
    if (CMN_OpenFile(path.substr(0, kIbisPathMax), kind, &file, bareName, false) == 0)
        return 0;
    int version = 0;
    std::string line;
    // Lines of at most 80 characters; their faults are the reader's to report, once.
    while (CMN_ReadLine(line, 81, file, false)) {
        ++*lineCount;
        const char* text = CMN_SkipBlanks(line.c_str());
        if (*text != '[')
            continue;
        if (CMN_StrEqualNoCaseN(text, "[IBIS Ver]", 10) || CMN_StrEqualNoCaseN(text, "[IBIS_Ver]", 10)) {
            const char* cursor = text;
            CMN_SkipKeyword(cursor);
            if (*cursor >= '1' && *cursor <= '3')
                version = *cursor - '0';
            else if (*cursor >= '4' && *cursor <= '9')
                version = 3;
        }
        break;
    }
    fclose(file);
    return version;
}
