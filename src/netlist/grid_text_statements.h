// The statement grid texts of a schematic level: which texts take part and which statements each of
// the two passes of CThread::ReadGridTextStatements reads.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class CThread;
class CCirText;

// Text flag (CCirText::flags) of a grid text that is hidden: it is neither shown nor netlisted.
constexpr int kTextHidden = 0x200;

// The two passes: the definitions and the files they name, then what is read against them.
constexpr int kGridPassDefinitions = 1;
constexpr int kGridPassStatements = 2;

// The byte that separates statements written on one line of a grid text.
constexpr char kGridStatementSeparator = '\xFE';

// The statements of a grid text's text, split at each separator (one piece when it has none), each
// without the blanks and tabs before it.
std::vector<std::string> GridTextStatements(const std::string& text);

// The pass (1 or 2) in which a grid text's statement is read; 0 when it is none of the statements
// the passes read. Leading blanks are skipped and the keyword is compared without case.
int GridStatementPass(const char* text);

// Whether a grid text counts as shown: not disabled nor hidden, and one of the circuit itself
// (level 1) only on an in-use schematic page of the section (-1: of any section).
bool IsTextOnSchematicPage(const CThread& run, const CCirText& text, int section);

// True when a grid text of the level takes part in the run: not disabled, not hidden, no node name,
// and for the circuit itself (level 1 of a schematic) placed on a page in use of the run section.
bool IsActiveStatementText(const CThread& run, const CCirText& text, int level);

// While the statements of a level are read: the run reads at that level, and the grid text (null for
// a line of a text page) is the origin of the statements' messages; both are given back at the end.
class CStatementOriginScope {
public:
    CStatementOriginScope(CThread& run, const CCirText* text, int level);
    ~CStatementOriginScope();
    CStatementOriginScope(const CStatementOriginScope&) = delete;
    CStatementOriginScope& operator=(const CStatementOriginScope&) = delete;

private:
    CThread& run_;
    const CCirText* savedText_;
    int32_t savedLevel_;
};
