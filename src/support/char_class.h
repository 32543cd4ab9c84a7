// Character classes of every scanner: one 32-bit class word per byte value, and ASCII case maps.
// Letters are ASCII letters only; bytes 128..255 are only printable.
#pragma once
#include <cstdint>

constexpr uint32_t CC_WORD = 0x1;            // letters, digits and $ % * + - / _
constexpr uint32_t CC_IDENT = 0x2;           // letters, digits and _
constexpr uint32_t CC_IDSTART = 0x4;         // letters and _
constexpr uint32_t CC_WORDDOT = 0x8;         // CC_WORD and '.'
constexpr uint32_t CC_NUMBER = 0x10;         // CC_NUMSTART and e E
constexpr uint32_t CC_NAMEEND = 0x20;        // white space, the zero byte and '('
constexpr uint32_t CC_NUMSTART = 0x40;       // digits . + -
constexpr uint32_t CC_SEPARATOR = 0x80;      // blank , = ( ) " { | }
constexpr uint32_t CC_ALNUM = 0x100;         // letters and digits
constexpr uint32_t CC_DOT = 0x400;           // .
constexpr uint32_t CC_DIGIT = 0x800;         // 0..9
constexpr uint32_t CC_OPERATOR = 0x1000;     // * / + - ~ & ^ |
constexpr uint32_t CC_COMPARE = 0x2000;      // < > = !
constexpr uint32_t CC_LOGICSTATE = 0x4000;   // 0 1 R F X
constexpr uint32_t CC_RPAREN = 0x8000;       // )
constexpr uint32_t CC_DELIM = 0x10000;       // ,=()[]<> and the zero byte
constexpr uint32_t CC_DELIM2 = 0x20000;      // ,=()[]<>% blank and the zero byte
constexpr uint32_t CC_SPACE = 0x40000;       // bytes 9..13 and blank
constexpr uint32_t CC_NUL = 0x80000;         // the zero byte
constexpr uint32_t CC_XDIGIT = 0x100000;     // hexadecimal digits
constexpr uint32_t CC_LPAREN = 0x200000;     // (
constexpr uint32_t CC_EQUALS = 0x400000;     // =
constexpr uint32_t CC_LOWER = 0x800000;      // a..z
constexpr uint32_t CC_UPPER = 0x1000000;     // A..Z
constexpr uint32_t CC_PRINT = 0x2000000;     // bytes 32..255
constexpr uint32_t CC_EXPRDELIM = 0x4000000; // expression delimiters, bytes 1 and 2, white space, zero byte
constexpr uint32_t CC_BLANK = 0x8000000;     // blank
constexpr uint32_t CC_COMMA = 0x10000000;    // ,
constexpr uint32_t CC_LBRACE = 0x20000000;   // {
constexpr uint32_t CC_RBRACE = 0x40000000;   // }
constexpr uint32_t CC_OCTAL = 0x80000000;    // 0..7

extern uint32_t CharClass[256];
extern unsigned char UpperMap[256];
extern unsigned char LowerMap[256];

// Fills the three tables; called once at start-up before any scanner runs. Idempotent.
void InitCharClasses();

inline uint32_t ClassOf(char c) { return CharClass[static_cast<unsigned char>(c)]; }
inline bool HasClass(char c, uint32_t mask) { return (ClassOf(c) & mask) != 0; }
inline char ToUpperMap(char c) { return static_cast<char>(UpperMap[static_cast<unsigned char>(c)]); }
inline char ToLowerMap(char c) { return static_cast<char>(LowerMap[static_cast<unsigned char>(c)]); }
