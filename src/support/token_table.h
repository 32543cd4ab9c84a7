// The statement tokenizer: one table of token slots, owned by a run, a dialog or a parser call and
// reused from statement to statement. Token buffers only grow; Reset trims the few that grew large.
//
// The tokens of the last statement are the slots from 0 up to the first slot whose text is empty;
// later slots hold stale texts.
#pragma once
#include <cstdint>

// One token slot: a text buffer (null when none) and its size in bytes.
struct CToken {
    char* text = nullptr;
    uint32_t capacity = 0;
    // Blanks (or a continued line) stood between this token and the one before it in the text;
    // false for the first token and for tokens inserted after tokenizing.
    bool afterBlank = false;

    // Copies text, growing the buffer to exactly strlen + 1 bytes when it is too small. Null when out
    // of memory.
    char* Set(const char* text);
    // Copies the first n characters of text (fewer when it ends before; a negative n counts as 1; a
    // null text gives the empty token). Null when out of memory.
    char* SetN(const char* text, int n);
    bool IsEmpty() const { return !text || !*text; }
};

// A text that grows by appending.
class CGrowText {
public:
    CGrowText() = default;
    CGrowText(const CGrowText&) = delete;
    CGrowText& operator=(const CGrowText&) = delete;
    ~CGrowText() { delete[] text; }

    // The buffer becomes exactly old text + appended text + terminator. On failure the text is lost
    // (null, capacity 0) and null is returned.
    char* Append(const char* more);

    char* text = nullptr;
    uint32_t capacity = 0;
};

// Tokenize options.
constexpr int kTokenNetlist = 0x1;  // ';' comments, '*' comment lines and '+' continuations are passed
constexpr int kTokenWords = 0x2;    // words such as R1, 10k, 1e-3 and U1: are single tokens

class CTokenTable {
public:
    CTokenTable() = default;
    CTokenTable(const CTokenTable&) = delete;
    CTokenTable& operator=(const CTokenTable&) = delete;
    ~CTokenTable() { Free(); }

    // Cuts one statement into tokens. 0, or 15002 when out of memory (the statement then has no
    // ending empty slot and must not be read).
    int Tokenize(const char* text, int options);
    struct CKeptTokens Keep(const char* source) const;   // the last statement's (support/kept_tokens.h)
    int Restore(const struct CKeptTokens& kept);   // puts them back as Tokenize leaves a table: 0 or 15002
    // Prepare, then Tokenize in word mode (wordMode non-zero) or not.
    int Split(const char* text, int wordMode);
    // At least 100 slots; the first ten hold the empty text.
    int Prepare();
    // At least n slots; the new ones have no buffer.
    int Reserve(uint32_t n);
    // Replaces every buffer larger than 100 bytes by an empty 1-byte one.
    void Reset();
    // Releases every buffer and the slots.
    void Free();
    // Inserts a copy of text as token index, moving the tokens from there (and the ending empty slot)
    // up by one. 0, or 15002 when out of memory.
    int InsertToken(uint32_t index, const char* text);
    // SetN on slot i; null when out of memory or when there is no slot i.
    char* SetToken(uint32_t i, const char* text, int n);

    // The text of slot i ("" for a slot without buffer).
    const char* Token(uint32_t i) const { return slots[i].text ? slots[i].text : ""; }
    // Whether blanks stood before token i in the tokenized text (false for a slot past the end).
    bool AfterBlank(uint32_t i) const { return i < count && slots[i].afterBlank; }

    uint32_t count = 0;         // slots allocated (not the tokens of the last statement)
    CToken* slots = nullptr;    // from the checked allocator

private:
    int ClearFirstSlots();
    int Emit(uint32_t& index, const char* text, int length);
};
