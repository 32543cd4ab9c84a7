// Conditional blocks of netlist text: .IF, .ELIF, .ELSE and .ENDIF, nested up to 49 deep. One stack
// follows one text line by line and tells the reader which physical lines are active. Conditions are
// numbers or expressions over the run's .DEFINE and .PARAM symbols of the stack's section, so the
// answer depends on what was defined above the block.
#pragma once
#include "support/status_codes.h"

#include <cstdint>
#include <string>

class CThread;
class CTextFile;

constexpr int kIfStackLevels = 50;           // level 0 (outside any block) and 49 nested blocks

class CIfStack {
public:
    CIfStack(int contextKind, CThread* run, int discardErrors, int section);
    // Starts a new text: outside any block, nothing taken, no failed evaluation.
    void Init(int contextKind, CThread* run, int discardErrors, int section);

    // Feeds one physical line (the text from its first character; only that line is looked at).
    // Normal mode: updates the blocks and returns the activity that applies to the line; isDirective
    // receives 1 for an .IF, .ELIF, .ELSE or .ENDIF line. A failure is reported (unless quiet or no
    // source) and *status becomes 15055. Look-ahead mode: returns IsUnresolvedCondition and changes
    // nothing.
    int ProcessLine(CTextFile* source, const char* line, int* status, int* isDirective, int lookAhead);
    // Called by the reader with the first physical line of each statement, before ProcessLine: a
    // .SUBCKT or .ENDS line there opens or closes a definition (see CDefinitionBlocks). The reader
    // may feed a line to ProcessLine twice (first while it looks for continuation lines), so the
    // definitions are counted here, once a statement.
    void TakeStatement(const char* line);
    // 1 when the line is an .IF or .ELIF that would be evaluated now and whose condition does not
    // evaluate without an error (it may use a symbol that is only being defined).
    int IsUnresolvedCondition(const char* line);
    // The truth of a condition text (cut at its first CR, LF or ';'): 1 for a value other than 0.
    // With *errorText already set nothing is evaluated and the answer is 0. A failed evaluation
    // leaves its message in *errorText (owned) unless discard-errors is set.
    int EvaluateCondition(const char* text, char** errorText);
    // 1 when the line (from its first character) begins with the .IF keyword and its condition (up
    // to the first CR, LF or ';') is not a plain number: what the line selects depends on the
    // definitions. The blocks are not followed (an .ELIF line gives 0).
    int CheckConditionLine(const char* line) const;

    int32_t active[kIfStackLevels] = {};      // activity of the branch being read at each depth
    int32_t branch[kIfStackLevels] = {};      // 0 nothing taken yet, 1 a branch taken, -1 .ELSE seen
    int32_t depth = 0;
    int32_t contextKind = 0;                  // the kind of text the conditions are evaluated as
    CThread* run = nullptr;                   // whose symbols the conditions see; may be null
    int32_t discardErrors = 0;
    int32_t evaluationFailed = 0;             // a condition needed more than a plain number
    int32_t section = -1;                     // -1: conditions see no symbols
    int32_t level = 1;                        // the circuit level whose symbols the conditions see
    int32_t spare = 1;
    int32_t lineFromBlock = 0;                // set by the reader: the last line came from a block
    // The blocks inside a .SUBCKT ... .ENDS definition are decided by each call's own reading of it,
    // with the call's parameters. A reader of a whole text (the circuit's own text, a search for a
    // definition) takes them as ordinary lines of the definition, their conditions not evaluated;
    // a call's reading, which starts at the definition's .SUBCKT line, takes the lines after the
    // definition's .ENDS (read while it looks for continuation lines) as ordinary lines too.
    enum class CDefinitionBlocks { kEverywhere, kOutsideDefinitions, kOfOneDefinition };
    CDefinitionBlocks definitionBlocks = CDefinitionBlocks::kEverywhere;
    int32_t definitionDepth = 0;              // the definitions open at the statement being read
    bool definitionEnded = false;             // kOfOneDefinition: its .ENDS was read
    // The last line's failure: its message id (0 none) and the text of a condition that did not
    // evaluate (empty none); kept for a reader that reports the failure at its own place.
    int32_t lastFailure = 0;
    std::string lastErrorText;

private:
    // Whether directives are ordinary lines here (see definitionBlocks).
    bool DirectivesAreOrdinary() const;
    void Report(CTextFile* source, const char* line, int status, const char* errorText);
};

// Marks the text pages that hold conditional statements decided by the definitions (the page's
// hasConditionals): for every section of the run's circuit that is in use (or the one given), each
// enabled text page (or the one given; -1 for all) whose text contains ".if" in any case is read line
// by line, leading blanks skipped, and marked by its first line that CheckConditionLine accepts. The
// flag of every page looked at is computed anew from its text.
void MarkConditionalPages(CThread& run, int section, int page);
