#include "support/char_class.h"

#include <cstring>

uint32_t CharClass[256];
unsigned char UpperMap[256];
unsigned char LowerMap[256];

namespace {

void AddClass(const char* members, uint32_t bits, bool withZeroByte = false)
{
    for (const char* p = members; *p; ++p)
        CharClass[static_cast<unsigned char>(*p)] |= bits;
    if (withZeroByte)
        CharClass[0] |= bits;
}

struct TablesBuilder {
    TablesBuilder() { InitCharClasses(); }
};
// The tables are ready before main() so that static initialisers and tests may scan text too.
TablesBuilder tables_builder;

} // namespace

void InitCharClasses()
{
    std::memset(CharClass, 0, sizeof CharClass);
    for (int c = 0; c < 256; ++c) {
        UpperMap[c] = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        LowerMap[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        uint32_t& k = CharClass[c];
        const bool lower = c >= 'a' && c <= 'z';
        const bool upper = c >= 'A' && c <= 'Z';
        const bool letter = lower || upper;
        const bool digit = c >= '0' && c <= '9';
        if (letter || digit)
            k |= CC_WORD | CC_IDENT | CC_WORDDOT | CC_ALNUM;
        if (letter)
            k |= CC_IDSTART;
        if (lower)
            k |= CC_LOWER;
        if (upper)
            k |= CC_UPPER;
        if (digit)
            k |= CC_DIGIT | CC_NUMSTART | CC_NUMBER;
        if (digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            k |= CC_XDIGIT;
        if (c >= '0' && c <= '7')
            k |= CC_OCTAL;
        if ((c >= 9 && c <= 13) || c == ' ')
            k |= CC_SPACE | CC_NAMEEND | CC_EXPRDELIM;
        if (c >= 32)
            k |= CC_PRINT;
    }
    AddClass("$%*+-/", CC_WORD | CC_WORDDOT);
    AddClass("_", CC_WORD | CC_IDENT | CC_IDSTART | CC_WORDDOT);
    AddClass(".", CC_WORDDOT | CC_DOT | CC_NUMSTART | CC_NUMBER);
    AddClass("+-", CC_NUMSTART | CC_NUMBER);
    AddClass("eE", CC_NUMBER);
    AddClass("(", CC_NAMEEND | CC_LPAREN);
    CharClass[0] |= CC_NAMEEND | CC_NUL;
    AddClass(" ,=()\"{|}", CC_SEPARATOR);
    AddClass("*/+-~&^|", CC_OPERATOR);
    AddClass("<>=!", CC_COMPARE);
    AddClass("01RFX", CC_LOGICSTATE);
    AddClass(")", CC_RPAREN);
    AddClass(",=()[]<>", CC_DELIM, true);
    AddClass(",=()[]<>% ", CC_DELIM2, true);
    AddClass(" ,=()[]<>^~*/+-='!|&", CC_EXPRDELIM, true);
    AddClass("\x01\x02", CC_EXPRDELIM);
    AddClass(" ", CC_BLANK);
    AddClass(",", CC_COMMA);
    AddClass("=", CC_EQUALS);
    AddClass("{", CC_LBRACE);
    AddClass("}", CC_RBRACE);
}
