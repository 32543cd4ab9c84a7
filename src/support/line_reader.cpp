/*
 * Reads lines from a memory text or a stdio stream, the memory text taking precedence when both
 * are set. GetByte and UngetByte hide which source is in use, GetLineByte folds \n, \r and \r\n
 * into one kLineEndByte, and ReadTextLine gathers those bytes into bounded lines without trailing
 * blanks.
 */
#include "support/line_reader.h"

#include <cstring>

#include "support/char_class.h"

int CountTextLines(const char* text, int length)
{
    if (!text || length <= 0)
        return 0;
    int lines = 0;
    for (int i = 0; i < length; ++i) {
        // A \r before \n is passed over so that the pair counts once: "a\r\nb" counts the \n, then
        // the unfinished last line, giving 2.
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= length || text[i + 1] != '\n')))
            ++lines;
    }
    if (text[length - 1] != '\n' && text[length - 1] != '\r')
        ++lines;
    return lines;
}

void DropDosEndOfFile(std::string& bytes)
{
    if (!bytes.empty() && bytes.back() == static_cast<char>(kDosEndOfFile))
        bytes.pop_back();
}

int CTextFile::GetByte()
{
    if (memText)
        return readPos < memLength ? static_cast<unsigned char>(memText[readPos++]) : EOF;
    return stream ? std::getc(stream) : EOF;
}

void CTextFile::SkipUtf8Mark()
{
    static const char kMark[3] = {'\xEF', '\xBB', '\xBF'};
    if (memText) {
        if (readPos == 0 && memLength >= 3 && std::memcmp(memText, kMark, 3) == 0)
            readPos = 3;
        return;
    }
    // A stream that cannot tell its position reports -1 and is left untouched, since bytes read
    // from it could not be given back by seeking.
    if (!stream || std::ftell(stream) != 0)
        return;
    char bytes[3];
    if (std::fread(bytes, 1, 3, stream) == 3 && std::memcmp(bytes, kMark, 3) == 0)
        return;
    std::clearerr(stream);
    std::fseek(stream, 0, SEEK_SET);
}

void CTextFile::UngetByte(int c)
{
    if (c == EOF)
        return;
    if (memText) {
        if (readPos > 0)
            --readPos;
    } else if (stream) {
        std::ungetc(c, stream);
    }
}

int CTextFile::GetLineByte()
{
    const int c = GetByte();
    // The DOS end mark ends the input only as the very last byte; anywhere else it is passed on as
    // an ordinary byte.
    if (c == kDosEndOfFile) {
        const int next = GetByte();
        if (next == EOF)
            return EOF;
        UngetByte(next);
        return c;
    }
    if (c == '\n')
        return kLineEndByte;
    if (c == '\r') {
        const int next = GetByte();
        if (next != '\n')
            UngetByte(next);
        return kLineEndByte;
    }
    return c;
}

int CTextFile::ReadTextLine(char* buffer, unsigned size, int commaMode)
{
    if (size == 0)
        return status ? status : kStatusEndOfInput;
    buffer[0] = 0;
    if (status)
        return status;

    unsigned n = 0;
    bool any = false;      // something was taken from the input, even a bare line end
    bool lineEnd = false;  // the line ended at a line end (not at a comma, a cut or the end)
    bool cut = false;
    bool atEnd = false;
    for (;;) {
        const int c = GetLineByte();
        if (c == EOF) {
            atEnd = true;
            break;
        }
        any = true;
        if (c == kLineEndByte) {
            lineEnd = true;
            break;
        }
        if (commaMode && c == ',')
            break;
        // One place stays reserved for the terminating null. The byte goes back so that the next
        // call begins with it.
        if (n + 1 >= size) {
            UngetByte(c);
            cut = true;
            break;
        }
        buffer[n++] = static_cast<char>(c);
    }
    if (!any)
        return kStatusEndOfInput;
    // The rest of a cut line follows in the next call; on a file, its leading blanks are dropped.
    if (cut && !memText && stream && !wholeLine) {
        int c = GetByte();
        while (c == ' ')
            c = GetByte();
        UngetByte(c);
    }
    while (n > 0 && HasClass(buffer[n - 1], CC_SPACE))
        --n;
    buffer[n] = 0;
    // A last line without a line end is still a line.
    if (lineEnd || atEnd)
        ++lineNumber;
    return 0;
}
