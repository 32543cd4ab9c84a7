// The "Add Parentheses To Define" preference. The application's preferences (app/preferences.h)
// set it; it lives here because the define substitution reads it.
#pragma once

// When on (the default), a symbol's value that is more than one name or number is wrapped in
// parentheses where it replaces the name.
extern int AddParenthesesToDefine;
