// The "Watch" and "Breakpoint" sections of a schematic circuit file: the Watch window's expressions,
// its column width, number format and shown flags, and the breakpoints with their enabled flags,
// one section of each per analysis kind. The file's sections are carried as read; they are read
// into the analysis documents when the circuit opens and written anew only after one of them was
// edited, so a circuit whose watch lists were not edited is written back byte for byte.
#pragma once
#include <vector>

class CCTDoc;
struct CKeptSection;

// Reads the carried sections into the analysis documents (kinds 0 to 5).
void ApplyWatchSections(CCTDoc& doc);
// When a document's watch settings were edited: the carried Watch and Breakpoint sections replaced
// by those of the documents.
void StoreWatchSections(const CCTDoc& doc, std::vector<CKeptSection>& sections);
