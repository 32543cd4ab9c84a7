// The edits of an operating-point method list that the Operating Point Methods dialog makes: the
// methods in use in their order (the free slots -1 at the end) and the methods left available;
// each slot's time and iteration count are those the last test measured for the method now there.
//
//   COPMethodList* list = OPMethodListOf(doc);          // the list the document's runs use
//   OPMethodAdd(*list, kOpMethodPseudoTransient, measured);
//   OPMethodLine(*list, 0);                             // "Standard Newton-Raphson\t0\t0"
#pragma once
#include <string>
#include <vector>

class CG2DDoc;
struct COPMethodList;

// The list the runs of the document use (its circuit's list of the analysis kind or of the
// dynamic mode); null when there is none.
COPMethodList* OPMethodListOf(CG2DDoc& doc);

// The name of a method code ("" outside 0 to 4).
std::string OPMethodText(int code);
// The number of methods in use (the slots before the first free one).
int OPMethodCount(const COPMethodList& list);
// The methods not in use, in code order.
std::vector<int> OPMethodsAvailable(const COPMethodList& list);
// Every slot in use takes the time and iteration count measured for its method; free slots 0.
void OPMethodRecompute(COPMethodList& list, const COPMethodList& measured);
// The method goes into the first free slot.
void OPMethodAdd(COPMethodList& list, int code, const COPMethodList& measured);
// The method of the slot leaves the order; the later ones move up.
void OPMethodRemove(COPMethodList& list, int slot, const COPMethodList& measured);
// The order becomes the codes given (the rest of the slots free).
void OPMethodSetOrder(COPMethodList& list, const std::vector<int>& codes, const COPMethodList& measured);
// The order 0 to 4 with no times and iterations.
void OPMethodDefault(COPMethodList& list);
// The used list's line of a slot: the name, the time in seconds ("%g") or "Fail", the iterations,
// separated by tabs.
std::string OPMethodLine(const COPMethodList& list, int slot);
