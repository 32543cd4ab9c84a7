// Help and File Link modes of a schematic on the item clicked.
//
// Help mode: a part opens the help topic of its component kind (components/comp_kind_table.h
// CompKindHelpId), a grid text that begins with a dot command the topic of that command.
//
// File Link mode and the component parameters dialog's "File Link" open an item's link: a part's is
// its component definition's own link text, else the "DefaulFileLink" address (a template with one
// "%s") composed of the part's text; a grid text's is its text. A link is a web address ("http:",
// "https:" or "www." in any case) or a file, looked up beside the circuit and in the document
// folders.
//
//   click in Help mode      -> HelpOnObject     -> the presenter's help at the topic
//   click in File Link mode -> FileLinkOnObject -> BuildFileLink / GridTextLink -> OpenFileLink
#pragma once
#include <string>

class CCTDoc;
class CCirRecord;
class CCirText;

// A link as it is opened.
struct CFileLink {
    std::string address;    // a web address, or the path of a file
    // Why it cannot be opened ("" when it can): no link at all, a template without its "%s", a file
    // that cannot be found.
    std::string problem;
};

// At most 259 characters of a web address or a file name.
constexpr size_t kLinkLimit = 259;

// "http:", "https:" or "www." at the start, in any case.
bool IsWebAddress(const std::string& text);
// The link text as it is opened: at most 259 characters, trimmed; a web address as it is; a file as
// its path when it exists, beside the circuit or in the document folders, else as written (found
// false).
std::string ResolveLinkText(const std::string& link, const std::string& circuitPath, bool* found = nullptr);
// The link of a part: its definition's own link (resolved), else the template with the part's text
// (a Subckt's NAME, a Macro's FILE, a digital primitive's TIMING MODEL, else MODEL, with the
// circuit's defines expanded; without one the kind's name), '%', '+', ',' and blanks of the whole
// address written %25, %2B, %2C and %20.
CFileLink BuildFileLink(const CCTDoc& doc, CCirRecord& part);
// The link of a grid text (a flag has none): its text resolved.
CFileLink GridTextLink(const CCTDoc& doc, const std::string& text, bool flag);
// The message when an item that is neither a part nor a grid text is clicked.
std::string NoLinkMessage();
// Hands the link to the desktop (the presenter's ShellOpen); its problem, or "The link '%s' cannot
// be opened." when the desktop opened nothing, goes to a message box. 0 or kStatusAlreadyReported.
int OpenFileLink(const CFileLink& link);
// File Link mode on the item clicked (a part, else a grid text, else neither: "The item clicked has
// no linked file."). 0 or kStatusAlreadyReported.
int FileLinkOnObject(const CCTDoc& doc, CCirRecord* part, const CCirText* text);

// The help topic of the dot command that begins the text (blanks before it skipped; its keyword in
// any case, followed by a blank, the end or "("), among the commands of schematic documents or of
// text documents; 0 when the text begins with none.
int SpiceHelpId(const std::string& text, bool schematic);
// Help mode on the item clicked: the topic of a part's component kind, of a grid text's dot command.
// Whether a topic was opened (the presenter's ShowHelpContext); false for any other item.
bool HelpOnObject(const CCirRecord* part, const CCirText* text);
// The help topic of a line of a text window: the topic of the dot command that begins it (among
// the commands of text documents), else of the component kind whose SPICE letter begins it; 0 none.
int TextLineHelpId(const std::string& line);
// Help mode on a line of a text window: its topic (TextLineHelpId) opened. Whether one was.
bool ShowTextLineHelp(const std::string& line);
// The help page of a component kind's topic (the parts page's section of the first kind of that
// topic) or of a dot command's (its entry on the dot commands page, by its first keyword):
// "components.html#passive", "dot_commands.html#define"; "" for any other topic.
std::string HelpTopicPage(int topic);
