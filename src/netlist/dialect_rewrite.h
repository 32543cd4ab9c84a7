// Expression texts between SPICE dialects. Statements such as .IC, .PRINT and .MEASURE write node
// functions with suffixes (VDB(2)) where this program writes functions of node functions (DB(V(2))),
// and name some functions differently (ATN for ATAN, LOG for LOG10). Texts are rewritten token by
// token: into this program's notation when read (CThread::NormalizeMeasureText; .PRINT and .PLOT
// items when they are applied, .MEASURE statements once the netlist is built), into the dialect
// being written when a circuit becomes SPICE text (CThread::TranslateExpressionTokens). Both use the
// tables below.
#pragma once
#include <cstdint>
#include <span>

class CThread;
class CTokenTable;

// A suffixed node function: VDB(2) is DB(V(2)), IP(R1) is PH(I(R1)).
struct SuffixFunction {
    const char* suffix;
    const char* function;
};
// R RE, I IM, M MAG, P PH, G GD, DB DB (in that order).
std::span<const SuffixFunction> SuffixFunctions();

// A function name of this program's notation (from) and the name written for a dialect (to).
struct FunctionRename {
    const char* from;
    const char* to;
};
// The names rewritten when writing the dialect: 10 pairs for SPICE3, 11 for every other dialect.
std::span<const FunctionRename> FunctionRenames(int dialect);

// Options of CThread::TranslateExpressionTokens: PSPICE node names go in square brackets.
constexpr int kTranslateBracketNodes = 4096;

// When token index is a suffixed node function (I or V with a suffix, then '(', one or two nodes,
// each maybe in square brackets, and ')'), rewrites it into the function of the plain node function:
// VM(3) becomes MAG ( V ( 3 ) ), a glued 'VM(3) or 2*VDB(3) keeps its front. 0 (also when nothing
// was rewritten, or past the statement's tokens), or 15002 when out of memory; reads a few tokens.
int ExpandSuffixFunction(CTokenTable& tokens, uint32_t index);

// True when token index begins a device variable of a part of the run, written as name '(' part ')':
// VPM(X1) of an op-amp, VDB(M1) of a MOSFET, VAM(T1) of a line, VR(TL1) and IR(TL1) of a traffic
// light. Its name is no suffixed node function (VP with M, V with DB, VA with M, V with R ...), which
// would read a function of a voltage the part does not have. The parts' kinds are those of the
// built netlist (an X line is an op-amp once its model is found).
bool NamesPartVariable(CThread* run, const CTokenTable& tokens, uint32_t index);

// A text of more than one character between single quotes gets braces instead: 'A+1' becomes {A+1}.
void BraceQuotedText(char* text);

// A new owned copy of text in which every line ends in CR LF; null when every line already does (or
// when out of memory).
char* NormalizeCrLf(const char* text);
// Replaces the owned text by its CR-LF copy; 1 when it was replaced.
int ReplaceWithCrLf(char** text);
// The same in a buffer of size bytes; 1 when it was rewritten. A copy that would not fit leaves the
// buffer as it is (0): no text is cut.
int CopyWithCrLf(char* buffer, int size);
