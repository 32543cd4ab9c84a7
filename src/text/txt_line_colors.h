// The syntax colours of a text page, without a window: the colour class of every line (comment,
// inactive in a conditional block, error, protected), the parts of one line that paint in the
// keyword, text and comment colours, and the hits of a search word in a line.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CTxtEditText;
class CTxtDoc;
class CThread;

enum TxtLineClass : uint8_t {
    kTxtLineNormal = 0,
    kTxtLineComment = 1,            // first non-blank character '*', or ';' not starting ";$OXE"
    kTxtLineInactive = 2,           // excluded by a conditional block, or every line of a page not in use
    kTxtLineError = 3,              // the conditional-block reader failed on the line
    kTxtLineEncrypted = 4,          // from a "$ENCRYPTED_START" line up to its "$ENCRYPTED_END" line
};

// What the classes of a page depend on besides its text.
struct CTxtColorContext {
    bool plainText = false;         // the dialect none: no classes, no keywords
    bool pageInUse = true;
    CThread* run = nullptr;         // whose symbols the conditions see (null: plain numbers only)
    int section = -1;
};
// The context of a text document's text page.
CTxtColorContext TextColorContextOf(CTxtDoc& document);

// True when the line's first character that is not a blank or a tab is '*', or is ';' and the text
// from there does not begin with ";$OXE".
bool IsTxtCommentLine(std::string_view line);
// The length of the dot-command keyword the text begins with (the full stop counted), 0 when none;
// plain text knows only the conditional keywords.
int TxtKeywordLength(std::string_view text, bool plainText);
// The column of the first ';' at or after from that does not begin ";$OXE"; npos when none.
size_t FindInlineComment(std::string_view line, size_t from);

// The classes of every line, and for each line the state it is read in (whether a conditional
// block switched it off, whether it lies in a protected block), so that an edit of lines that hold
// no conditional or protection marker reclasses only the edited lines.
struct CTxtLineClasses {
    std::vector<uint8_t> classes;   // one TxtLineClass per line
    std::vector<uint8_t> states;    // bit 0: inside an inactive branch, bit 1: inside a protected block
};
// All lines from the start (all normal for plain text).
void ComputeLineClasses(const CTxtEditText& text, const CTxtColorContext& context, CTxtLineClasses& out);
// Whether the line may change the classes of other lines: its first character that is not a blank
// or a tab is '.' (a conditional statement) or '$' (a protection marker).
bool IsClassMarkerLine(std::string_view line);
// After an edit that replaced removedLines lines after line by addedLines lines, none of them a
// marker line before or after the edit: the new lines are read in the state of line and reclassed,
// every other line keeps its class. False when the classes do not fit the text (compute them anew).
bool ReclassEditedLines(const CTxtEditText& text, const CTxtColorContext& context, CTxtLineClasses& classes,
                        int line, int removedLines, int addedLines);

// Which colour of the page a part of a line paints in.
enum class TxtColorRole : uint8_t { kText, kComment, kKeyword, kError, kDisabled, kEncrypted };
struct CTxtColorRun {
    int begin = 0;                  // columns of the expanded line, end excluded
    int end = 0;
    TxtColorRole role = TxtColorRole::kText;
    bool operator==(const CTxtColorRun&) const = default;
};
// The coloured parts of a line (tabs expanded) of the class, in order and covering the whole line;
// none for an empty line.
std::vector<CTxtColorRun> LineColorRuns(std::string_view expandedLine, uint8_t lineClass,
                                        const CTxtColorContext& context);

// The columns [begin, end) where the word occurs in the line, left to right without overlaps;
// with wholeWord a hit must not have a word character just before or after it.
std::vector<CTxtColorRun> FindSearchHits(std::string_view expandedLine, std::string_view word, bool matchCase,
                                         bool wholeWord);
