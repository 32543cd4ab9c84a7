// Owned strings.
//
// An owned string is a char* field in one of three states: null (no text), a heap block from the
// checked allocator holding a zero-terminated text, or EmptyString, the one shared empty text that
// is never freed nor written. Routines that free an owned string leave EmptyString alone; routines
// that grow one treat EmptyString like null. The source text of a copy or append may be (part of) the
// destination's own text.
#pragma once
#include "support/allocation.h"

#include <cstdarg>
#include <cstddef>
#include <string>

// ---- owned strings: the first argument is the address of the owned char* ----

// Frees unless EmptyString; *s becomes null.
void str_free(char** s);
// Frees unless EmptyString; *s becomes EmptyString.
void str_clear(char** s);
// Frees the old text; a non-empty src is duplicated, an empty or null-free empty src gives EmptyString.
// Returns *s (null when the copy failed or src was null).
char* str_pcpy(char** s, const char* src);
// With a text: str_pcpy; with null: frees *s and leaves it null. 0, or 15002 when the copy failed.
int str_pset(char** s, const char* src);
// A new block from MyMalloc holding a copy of src; null when out of memory.
char* str_dup(const char* src);
// A new block of max(n, 0) + 1 bytes holding at most n characters of src, always terminated.
char* str_ndup(const char* src, int n);
// A copy in a new[] block, for owners that release with delete[]; null when out of memory.
char* str_dupnew(const char* src);
// Makes room for n more characters (strlen + n + 1 bytes); null or EmptyString becomes a zeroed block
// of n + 1 bytes. On failure the old text is freed, *s becomes null and null is returned.
char* str_prealloc(char** s, size_t n);
// Appends t (or the character c); on failure the string is lost as with str_prealloc.
char* str_pcat(char** s, const char* t);
char* str_pcatc(char** s, char c);
// Formats into *s (the arguments may refer to the old text of *s). Returns *s, null on failure.
char* str_psprintf(char** s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats and appends. Returns *s, null on failure.
char* str_pcatf(char** s, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Inserts t at pos (at most the length); the inserted text in *s, null when out of memory.
char* str_pinsert(char** s, size_t pos, const char* t);
// Replaces every c by t (an empty t deletes it); scanning goes on after the inserted text. A '^' is
// not replaced at all when the text begins with '^'. Whether anything was replaced.
bool str_pexpandchr(char** s, char c, const char* t);
// Replaces every case-insensitive match of find (optionally whole words only) by repl. Whether
// anything was replaced; false for an empty find or an empty text.
bool str_preplace(char** s, const char* find, const char* repl, bool wholeWord);
// Replaces every case-insensitive whole-word occurrence of name by newname.
bool str_preplaceword(char** s, const char* name, const char* newname);
// Reallocates *s to exactly size bytes (EmptyString counts as no block; a new block starts empty).
// On failure *s keeps its old block and null is returned. A size of 0 frees *s (null result).
char* str_presize(char** s, size_t size);
// The allocated size of the block; 2 for EmptyString, 0 for null.
size_t str_msize(const char* s);
// Unbounded copy; dst.
char* copy_string(char* dst, const char* src);

// A text field with room for short texts inline: null, the inline buffer (up to 7 characters) or an
// owned heap block for longer texts.
struct SmallString {
    char* text = nullptr;
    char inlineText[8] = {};

    SmallString() = default;
    SmallString(const SmallString&) = delete;
    SmallString& operator=(const SmallString&) = delete;
    ~SmallString();
};
void SetSmallString(SmallString* field, const char* text);

// ---- in-place edits and searches (all return their text argument unless said otherwise) ----

// Leading and trailing blanks (the blank character only).
char* str_trim(char* s);
char* str_ltrim(char* s);
char* str_rtrim(char* s);
// Leading and trailing white space.
char* str_trimws(char* s);
// Each run of blanks becomes one blank.
char* str_squeeze(char* s);
// Removes every white-space character.
char* str_delws(char* s);
// Removes every c.
char* str_delchr(char* s, char c);
// Replaces every a by b.
char* str_replchr(char* s, char a, char b);
// Replaces every a by b; whether any was replaced.
bool str_subchr(char* s, char a, char b);
// Removes a trailing run of c; whether any was removed.
bool str_rtrimchr(char* s, char c);
// Removes one trailing c; whether it did.
bool str_rtrim1(char* s, char c);
// Removes a leading double quote and then a final one.
char* str_unquote(char* s);
void CStrUnquote(std::string& s);
// Cuts s at its first c; the text after it, or null.
char* str_split(char* s, char c);
int str_countchr(const char* s, char c);
// Line feeds plus one.
int str_countlines(const char* s);
// Index where the trailing run of digits begins (the length when there is none).
size_t str_digitsuffix(const char* s);
// First position where t matches without regard to case; null when none.
const char* str_stristr(const char* s, const char* t);
// First position of t in s without regard to case; null when none.
const char* str_findi(const char* s, const char* t);
// First character equal to c without regard to case; null when none.
const char* str_strchri(const char* s, char c);
// Upper-cases the text and drops every blank outside double quotes except one between two identifier
// characters.
char* compact_expression_text(char* s);
// Compares two statement texts without regard to case, each taken up to its first ';' outside
// double quotes: equal lengths compare the whole texts, different lengths the larger length.
int compare_text_no_comment(const char* a, const char* b);
// Appends delimiter and token to list unless the token is already one of its delimited items.
void AddDelimitedToken(std::string& list, const std::string& token, const std::string& delimiter);
// Turns every lone CR and every lone LF into a CR LF pair.
void NormalizeLineBreaks(std::string& text);
