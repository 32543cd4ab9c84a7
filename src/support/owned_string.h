// Owned strings and checked allocation.
//
// An owned string is a char* field in one of three states: null (no text), a heap block from the
// checked allocator holding a zero-terminated text, or EmptyString, the one shared empty text that
// is never freed nor written. Routines that free an owned string leave EmptyString alone; routines
// that grow one treat EmptyString like null.
#pragma once
#include <cstddef>

extern char EmptyString[2];

// Checked allocation: null on failure (after giving memory back and releasing the reserve); never throws.
void* MyMalloc(size_t n);
void* MyCalloc(size_t n);
void* MyRealloc(void* block, size_t n);

// Frees unless EmptyString; *s becomes null.
void str_free(char** s);
// Frees the old text; a non-empty src is duplicated, an empty or null-free empty src gives EmptyString.
// Returns *s (null when the copy failed or src was null).
char* str_pcpy(char** s, const char* src);
// A new block from MyMalloc holding a copy of src; null when out of memory.
char* str_dup(const char* src);
// First position of t in s without regard to case; null when none.
const char* str_findi(const char* s, const char* t);
// Removes leading and trailing blanks (the blank character only), in place; returns s.
char* str_trim(char* s);
