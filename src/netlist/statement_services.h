// Services on statement text (the .PARAM reader and the grid texts of statements are operations of
// CThread, netlist/run_object.h).
#pragma once
#include <string>

class CThread;
class CTokenTable;

// Reads one output item of a .PLOT or .PRINT statement from the token at first: a noise output
// ("ONOISE(X)": converted "X(ONOISE)", raw "ONOISE(X)"), or a name with its parenthesised group.
// converted drops the "[" and "]" of a bracketed name (V([OUT]) -> V(OUT)) and keeps those of an
// expansion list (V([OUT@@]), I([R1,R2]), V([1:3])), which the plot rows expand; unless the run
// reads the program's own dialect, it has suffixed node functions rewritten (VDB(2) -> DB(V(2)));
// raw (may be null) keeps the tokens as written; the tokens of an IMPORT group stay as they are.
// Returns the index of the token after the item.
int ReadPlotItem(CThread* run, CTokenTable& tokens, std::string& converted, std::string* raw, int first);
