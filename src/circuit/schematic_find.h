// Find and replace in the drawing of a schematic circuit, without windows: a word looked for in one
// of five places (part names, node names, attribute values, component types, grid texts, or all of
// them), the matches counted, Find Next stepping from match to match across the pages of the visible
// sections, and Replace All changing every match of the part names, attribute values and grid texts
// as one undo step "Replace All". The search state (the last text, scope, whole-word flag and where
// each category goes on) is the program's, shared by the Find dialog and Repeat Last Find.
//
// What takes part: the circuit's own drawn objects and grid texts (level 1) of the visible sections
// (circuit/section_panes.h); components are objects of kind 0 with a definition.
#pragma once
#include <string>
#include <vector>

class CCTDoc;
class CCirRecord;
class CCirText;
class CRecentList;

// The scopes, by the radio buttons of the Find dialog.
constexpr int kFindScopePartName = 5700;
constexpr int kFindScopeNodeName = 5701;
constexpr int kFindScopeAttribute = 5702;
constexpr int kFindScopeComponentType = 5703;
constexpr int kFindScopeGridText = 5704;
constexpr int kFindScopeAll = 5705;

constexpr int kMsgNoItemsFound = 15049;   // "%WNo items found matching '%s'."

// The history letter of a scope ('P', 'N', 'A', 'C', 'G', 'a'), and the scope of a letter (All for
// any other letter).
char ScopeLetter(int scope);
int ScopeOfLetter(int letter);

// 0 when the word matches the value (without case; with wholeWord only where the match stands as
// a word of its own), else 1. An empty word matches nothing.
int MatchText(const std::string& value, const std::string& word, bool wholeWord);
// The value with every match of the word replaced (whole words when asked).
std::string ReplaceInText(const std::string& value, const std::string& word, const std::string& replacement,
                          bool wholeWord);
// Whether the text with its matches replaced holds nothing but line breaks, tabs and blanks.
bool ReplaceLeavesEmpty(const std::string& text, const std::string& word, const std::string& replacement,
                        bool wholeWord);
// "No Matches Found", "1 Match" or "%d Matches".
std::string MatchCountText(int count);
// "%WNo items found matching '%s'." with the text.
void ReportNoMatch(const std::string& text);

// One match: the component or object (with the attribute's index for an attribute text), the grid
// text, or the node (section, node number) and the page it lies on.
struct CFindMatch {
    CCirRecord* object = nullptr;
    int attribute = -1;
    CCirText* text = nullptr;
    int node = -1;
    int section = -1;
    int page = -1;
    bool Found() const { return section >= 0; }
};

// The program's search (kept while it runs; the histories are saved in the settings).
struct CSchematicSearch {
    std::string text;
    int scope = kFindScopeComponentType;
    bool wholeWord = false;
    // For All: the category searched last (0 component types, 1 attribute texts, 2 node names,
    // 3 grid texts; grid texts before the first search). Part names are category 4.
    int lastCategory = 3;
    int next[5] = {0, 0, 0, 0, 0};   // where each category goes on, as an index of its items
    const CCTDoc* document = nullptr; // the circuit the positions belong to
};
CSchematicSearch& SchematicSearch();
// The search texts ("SEARCHTEXT_", each with its scope letter as value) and replacement texts
// ("REPLACETEXT_"), newest first.
CRecentList& SchematicSearchHistory();
CRecentList& SchematicReplaceHistory();
// The default settings empty both histories.
void ResetSearchHistories();

// Counts the matches of the search's text and scope: grid texts, components by definition name,
// attributes (each once), components by part name, nodes by number. 0 for an empty text.
int CountSchematicMatches(CCTDoc& doc);
// The distinct values of the scope, sorted, each with the scope it came from.
std::vector<std::pair<std::string, int>> SchematicMatchList(CCTDoc& doc, int scope);
// Find Next: the next match of the text in the scope after where the category stopped last, round
// to its first item; with All the categories in turn (component types, attribute texts, node
// names, grid texts). Without a match, unless silent, ReportNoMatch. The search state takes the
// text, scope and whole-word flag.
CFindMatch FindInSchematic(CCTDoc& doc, const std::string& text, int scope, bool silent, bool wholeWord);
// Replace All: every match of the text in the replaceable categories of the scope (part names,
// attribute texts, grid texts) replaced, one undo step "Replace All"; a grid text left with nothing
// but blanks is deleted. Nothing replaced reports ReportNoMatch. The number of items changed, or -1
// after a reported failure (nothing changed).
int ReplaceAllInSchematic(CCTDoc& doc, const std::string& text, int scope, bool wholeWord,
                          const std::string& replacement);
// Replace of the one selected item: the grid text (under Node Name only a node label) or the
// attribute (the match's, else the object's first matching one of the scope) replaced as one undo
// step "Replace" ("Delete" for a grid text left empty). Whether it replaced.
bool ReplaceSelectedItem(CCTDoc& doc, CCirRecord* object, CCirText* text, const std::string& search, int scope,
                         bool wholeWord, const std::string& replacement);
