// Text helpers on caller buffers of a fixed size n (in bytes, at least 1). None allocates; texts
// that do not fit are cut silently (the formatting helpers report a cut through their result).
#pragma once
#include <cstdarg>
#include <cstddef>

// At most n - 1 characters, always terminated.
char* str_ncpy(char* dst, size_t n, const char* src);
// m = -1 means min(strlen(src), n - 1); copies min(n, m) characters (zero-padded like strncpy) and
// terminates at index min(n, m + 1) - 1.
char* str_ncpyn(char* dst, size_t n, const char* src, int m);
// min(n, m) characters like strncpy; adds no terminator.
char* str_ncpymin(char* dst, size_t n, const char* src, size_t m);
// As str_ncpy, upper-cased; a null or empty src gives the empty text.
char* str_ncpyupper(char* dst, size_t n, const char* src);
// As str_ncpyupper, but text between double quotes (quotes included) is copied unchanged.
char* str_ncpyupperq(char* dst, size_t n, const char* src);
// Copies up to the first stop character or the end, at most n - 1 characters, terminated.
char* str_ncpyto(char* dst, size_t n, const char* src, char stop);
// Copies up to the first blank.
char* str_ncpyword(char* dst, size_t n, const char* src);
// Appends at most n - strlen(dst) - 1 characters; nothing when dst already fills the buffer.
char* str_ncat(char* dst, size_t n, const char* src);
// Appends c when it fits with its terminator; a null dst does nothing.
char* str_ncatc(char* dst, size_t n, char c);
// Formats into dst, always terminated; min(length of the whole formatted text, n), so n tells of a cut.
int str_nprintf(char* dst, size_t n, const char* format, ...) __attribute__((format(printf, 3, 4)));
int str_vnprintf(char* dst, size_t n, const char* format, va_list args);
// Appends formatted text within n; min(appended length, n - strlen(dst)), 0 when dst is already full.
int str_ncatf(char* dst, size_t n, const char* format, ...) __attribute__((format(printf, 3, 4)));
// Pads s with blanks to n characters and ends it there (the buffer holds n + 1 bytes).
char* str_padright(char* s, size_t n);
// n - 1 characters c, terminated.
char* str_fill(char* s, size_t n, char c);
