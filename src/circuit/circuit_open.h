// Opening a circuit file as a document.
#pragma once
#include <string>

class CCTDoc;

// The open circuit document of the path, or the file opened as a new one: the document gets its
// analysis documents and joins the open documents. A file that begins with a "Main" section opens as
// a schematic circuit (circuit/cir_file.h; the transient, AC and DC range fields come from its Limits
// sections), every other file as a SPICE text circuit. Null after a failure, whose status
// goes to *status (15055: already reported with the file's name); the caller owns a new document
// (destroying it takes it out of the open documents).
CCTDoc* OpenCircuitFile(const char* path, int flags, int* status);

// A new schematic circuit named by the path (no file is read or written): one main section "Main"
// with the pages "Main" (a drawing page), "Text" and "Models" (text pages) and "Info" (an info
// page), only "Main" printed; with its analysis documents, it joins the open documents. Null after
// the reported failure (15055), the status in *status; the caller owns the document.
CCTDoc* NewSchematicCircuit(const std::string& path, int* status);
