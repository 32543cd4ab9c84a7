// The document macros of texts: "$date", "$time", "$datesaved", "$timesaved", "$path", "$ox",
// "$user", "$company" (the settings' user and company names), "$nameext" and "$name" become what
// they name for a document (or, without one, for no file). Headers of reports, formula texts and
// printed titles use them.
#pragma once
#include <string>

class CCTDoc;

// The text with every macro replaced (case-insensitive, every occurrence); document may be null.
std::string ExpandDocumentMacroText(const std::string& text, const CCTDoc* document);
// Installs the expansion as the program's document macro routine (start-up).
void InstallDocumentMacros();
