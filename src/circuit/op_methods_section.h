// The "OPMethods" sections of a circuit file: for each analysis kind and dynamic mode, the order in
// which the operating point tries its methods, with the time and iteration count of each method in
// its last test. A section names its list with its "Analysis" key; every further key that is a
// method's name takes the next place of the order, its value "time,iterations".
#pragma once
#include "circuit/circuit_doc.h"

#include <string>
#include <vector>

// The method's code (0 "Standard Newton-Raphson" ... 4 "Pseudo Transient") by its name in any
// case; -1 for any other text.
int OPMethodCodeFromName(const std::string& text);
// The name of a method code as shown and stored; "" for a code outside 0 to 4.
const char* OPMethodName(int code);

// Reads one kept section into the document's list of the kind it names (a kind it does not name
// leaves every list as it was).
void ApplyOPMethodsSection(CCTDoc& doc, const CKeptSection& section);

// The sections of the document's lists in list order, as this program's file version writes them:
// the lists the file held and those that are no longer the default order.
std::vector<CKeptSection> MakeOPMethodsSections(const CCTDoc& doc, int slot);
