// The values a title block shows: its field attributes ("#TITLE" ... "#SECTION", ids 114 to 126)
// with their text macros expanded for the page and the sheet it is drawn on ("$page", "$maxpage",
// "$pagename", "$section", "$maxsection", "$sectionname", the document macros, then "$sheet" and
// "$maxsheet", which read "NA" for a title block drawn once on a page of several sheets). The
// values are computed for each drawing and kept nowhere, so that drawing never changes the
// circuit or what is saved of it.
#pragma once
#include <string>
#include <utility>
#include <vector>

class CCTDoc;
class CCircuit;
class CCirRecord;

// The page a title block is drawn on.
struct CTitleBlockPlace {
    int section = 0;
    int page = 0;
};

// The macros of the page and sheet in the text (any case), then the document macros; document may
// be null.
std::string ExpandSheetMacros(const CCTDoc* document, const CCircuit& circuit, const std::string& text, int section,
                              int page, int sheet, int maxSheet, bool oneTitle);
// Nothing for an empty text; a text with "$" and a page is expanded; otherwise the text itself.
std::string ExpandTitleBlockValue(const CCTDoc* document, const CCircuit& circuit, const CTitleBlockPlace* page,
                                  const std::string& text, int sheet, int maxSheet, bool oneTitle);
// The title block drawn once, not on every sheet ("OneTitle" of its circuit file).
bool IsOneTitleBlock(const CCirRecord& titleBlock);
// The title block's shape name (its NAME attribute).
std::string TitleBlockShapeName(const CCirRecord& titleBlock);
// (expanded attribute name, value) of every field the title block has: "# TITLE" and the like, as
// the shape painter substitutes them into the shape's texts.
std::vector<std::pair<std::string, std::string>> TitleBlockValues(const CCTDoc* document, const CCircuit& circuit,
                                                                  const CCirRecord& titleBlock,
                                                                  const CTitleBlockPlace* page, int sheet, int maxSheet);
