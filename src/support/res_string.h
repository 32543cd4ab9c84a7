// The string loader: texts of the message table by id, as the program's language texts. The table is
// compiled in (message_table.h); there is no separate language module to load.
#pragma once
#include <string>

// Copies the text of id into buffer (size bytes, cut and terminated) as the table holds it, severity
// prefix included. Returns the number of characters copied; 0 and an empty buffer when the table has
// no text for id.
int GetResStringRaw(char* buffer, int size, int id);

// The same for a text that is used as a finished text: a leading "%E" or "%W" becomes "#E" or "#W".
int GetResString(char* buffer, int size, int id);

// A finished message-table text with one text argument (only the table's text is a format).
std::string MessageWithName(int id, const char* name);
