// What the define table and the substitution share inside the netlist code: the messages about a
// definition and the splitting of parameter and argument lists.
#pragma once
#include "support/message_source.h"
#include "cirdata/source_origin.h"
#include "support/wait_dialog.h"

#include <string>
#include <vector>

class CThread;

// True while messages of the definitions are not shown: the run's messagesSuppressed, or a caller
// that takes the failure quietly (defineMessagesElsewhere). A table without a run is never quiet.
bool DefineMessagesQuiet(const CThread* run);

CMessageSource MessageSourceOf(const CSourceOrigin& origin);

// Reports id with one argument (may be null) about a statement at its origin ("edWtE"); nothing
// while messages are quiet. Returns what the message routine returns.
int ReportDefinition(CThread* run, const CSourceOrigin& origin, const char* statement, int id, const char* argument);

// Splits a parameter or argument list ("(A, B=1)", with or without its parentheses) at the commas
// outside parentheses; the items are trimmed and upper-cased. An empty list has no items.
std::vector<std::string> SplitDefineArguments(const std::string& list);
