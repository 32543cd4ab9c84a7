// .OPTIONS statements: reading the circuit's statements into the run's option slots, and writing one
// changed option back into the circuit's texts.
//
// The circuit's texts reach this code through COptionsCircuit, which the circuit subsystem
// implements for a run (CThread::optionsCircuit): the grid texts with where they lie, and the text
// pages of the run section as plain strings that are edited and handed back.
#pragma once
#include <string>
#include <vector>

class CCirText;
class CMDIView;
class CThread;

// Where a grid text lies, as far as the .OPTIONS reader asks.
struct COptionTextPlace {
    int level = 1;
    bool disabled = false;
    bool hidden = false;
    bool boundToPage = false;    // the text belongs to a page of the circuit
    int pageSection = 0;         // the section of that page
    bool pageExists = false;
    bool pageEnabled = false;
    bool pageIsSchematic = false;
};

struct COptionsGridText {
    CCirText* text = nullptr;
    COptionTextPlace place;
};

enum class OptionTextScope { kSkipped, kTopLevel, kMacroLevel };

// Which statements a grid text holds: skipped when disabled or hidden; top level on level 0, or on
// level 1 when it is bound to no page or to an existing, enabled schematic page of the run section
// (any section when runSection is -1); skipped on level 1 on any other page; macro and subcircuit
// levels above.
OptionTextScope ClassifyOptionText(const COptionTextPlace& place, int runSection);

class COptionsCircuit {
public:
    virtual ~COptionsCircuit() = default;
    // The run section (-1: every section).
    virtual int RunSection() = 0;
    virtual bool IsSchematic() = 0;
    // Every grid text of the run's circuit, in the circuit's order.
    virtual std::vector<COptionsGridText> GridTexts() = 0;
    // The active text pages of the run section.
    virtual int TextPageCount() = 0;
    virtual std::string TextPage(int index) = 0;
    // Hands a page's edited text back to its editor.
    virtual void ReplaceTextPage(int index, const std::string& text) = 0;
    // Adds the statement as a new line of the run section's text page; false when there is none.
    virtual bool AddStatement(const std::string& statement) = 0;
    // Brackets a write: the document is marked as being written and shows the wait cursor, and
    // refreshes its views at the end.
    virtual void BeginWrite() {}
    virtual void EndWrite() {}
    // The circuit document's view that messages are shown over (may be null).
    virtual CMDIView* View() { return nullptr; }
};

// Applies one .OPTIONS statement: text is what follows the keyword, already substituted. topLevel:
// the statement is on level 0 or 1; a statement of a macro or subcircuit level sets no table option.
// element: the grid text of the statement for the messages (may be null). Returns 0, or 15055 after
// the message of the first failing item (earlier items stay applied).
int ParseOptions(CThread* run, const char* text, bool topLevel, CCirText* element);

// Length of the .OPTIONS keyword (any spelling) that the statement begins with, after leading white
// space included; 0 when the statement is no .OPTIONS statement.
int OptionsKeywordLength(const char* statement);

// The text of a written option value: a real as "%g", anything else as a decimal integer.
std::string OptionValueText(double value, bool real);

// In a .OPTIONS statement, replaces the value of the keyword (any case, standing after white space
// and followed by white space or '=') by value: the old value is what follows the blanks and '=' up to
// the next white space. Every occurrence is replaced; a comment after ';' is left alone. Returns
// whether the statement changed.
bool ReplaceOptionValue(std::string& statement, const char* keyword, const char* value);

// In a page's text, the first line of a .OPTIONS statement (its first line or a '+' continuation
// line) that names the keyword gets the new value; the other lines and their line ends stay as they
// were. Returns whether a line changed.
bool WriteOptionIntoPage(std::string& page, const char* keyword, const char* value);

// Inserts a statement as a line of its own where a page takes new text: in a text circuit before
// its last ".END" line (the word alone: not ".ENDS" or ".ENDIF"), otherwise after the page's last
// line. The line end is the page's own (CR LF when its first line ends so, else LF).
void InsertAtTextInsertLine(std::string& page, const std::string& statement, bool textCircuit);
