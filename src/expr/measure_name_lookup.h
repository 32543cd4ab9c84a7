// How the expression compiler reads a .MEASURE result by name, or the value of a measure-block call
// NAME(arguments): the analysis documents that keep measures install the lookup; without one no
// name is a measure.
#pragma once

class CANDoc;
class CExprRun;

// One name the compiler met in a text.
struct CMeasureNameQuery {
    CANDoc* document = nullptr;
    CExprRun* run = nullptr;
    const char* name = "";       // as the compile read it (upper case)
    const char* text = "";       // the compile's working text
    int end = 0;                 // the position just after the name; past a call's ')' when found
    int ownerRow = -1;           // the plot row whose expression is compiled (-1 none)
    int messageId = 0;           // set (with result -1) when the name is a measure but the call is wrong
};

// The measure entry the name reads (its index in the document's measurement results), or -1 when the
// name is no measure of the document (messageId then says when it is one but the call is wrong).
using MeasureNameLookup = int (*)(CMeasureNameQuery& query);
MeasureNameLookup SetMeasureNameLookup(MeasureNameLookup lookup);
int LookupMeasureName(CMeasureNameQuery& query);
