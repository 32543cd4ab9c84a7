// The "AObject" sections of a circuit file and the graphic objects of the analysis documents: when
// a document opens, the sections carried by the reader become objects of the analysis document of
// the window section they follow (or of the kind their "Analysis" key names); a save writes each
// section from its object again, drops the sections of deleted objects and adds sections for the
// objects made since. Sections that follow no 2D analysis window stay carried as read.
#pragma once
#include "circuit/circuit_doc.h"

#include <string>
#include <vector>

// Checks the lines of one section as it is read; false with the index of the refused line and the
// reason.
bool CheckAObjectSection(const std::vector<std::string>& lines, uint32_t version, int* line, std::string* reason);

// Reads the carried sections into the documents' object lists (documents made by
// CreateAnalysisDocs); each section read is marked, so that a save writes it from its object.
void ApplyAObjectSections(CCTDoc& doc);

// The carried sections as a save writes them: a section read into a document becomes its
// object's section (the file's lines while the object writes what it did when read), or goes
// when its object is gone; each object made since gets a section after its document's last one,
// else after the document's window section. Objects the file version does not know are left out.
void UpdateAObjectSections(const CCTDoc& doc, std::vector<CKeptSection>& sections, uint32_t version);
