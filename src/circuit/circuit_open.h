// Opening a circuit file as a document.
#pragma once

class CCTDoc;

// The open circuit document of the path, or the file opened as a new one: the document gets its
// analysis documents and joins the open documents. Every file opens as a SPICE text circuit (the
// schematic circuit-file reader is not part of the program yet). Null after a failure, whose status
// goes to *status (15055: already reported with the file's name); the caller owns a new document
// (destroying it takes it out of the open documents).
CCTDoc* OpenCircuitFile(const char* path, int flags, int* status);
