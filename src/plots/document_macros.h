// The document macros of texts ($date, $time, $datesaved, $timesaved, $path, $user, $company and the
// like). The application shell installs the routine that expands them; until it does, texts keep their
// macros as written.
#pragma once

class CCTDoc;

using DocumentMacroRoutine = void (*)(char** text, CCTDoc* document);
// Installs the expansion routine (null removes it).
void SetDocumentMacroRoutine(DocumentMacroRoutine routine);

// Expands the document macros of an owned text in place (document may be null).
void ExpandDocumentMacros(char** text, CCTDoc* document);
