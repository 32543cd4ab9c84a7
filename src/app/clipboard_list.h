// The clipboard list: the user's named snippets, kept from one run of the program to the next in
// the file "clipboardE.dat" in the root folder (a sectioned file whose "Main" section names the file
// type "clipboard.dat"). There is one list for the whole program. It is read on first use and the
// whole file is written again after every change.
//
// Text and rich-text (RTF) entries are held as their texts, Image entries as the bytes of their
// image file and its name. A schematic fragment (Circuit) is held as the lines of its "Data" section
// and of the circuit sections after it, and so are the analysis limits (Limits, app/clipboard_limits.h):
// written back line for line where they stood.
//
//   LoadClipboardList();
//   ClipboardList().push_back(TextClipItem("Gain note", "Gain = 20 dB"));
//   SaveClipboardList();
#pragma once
#include "support/picture_data.h"

#include <cstdint>
#include <string>
#include <vector>

// The kind bits of an entry; masks of several bits choose the kinds a list offers.
constexpr uint32_t kClipText = 1;
constexpr uint32_t kClipCircuit = 2;
constexpr uint32_t kClipRtf = 4;
constexpr uint32_t kClipLimitsMask = 0x1F8;
constexpr uint32_t kClipImage = 512;
// The kinds a text box offers: Text and RTF.
constexpr uint32_t kClipTextKinds = kClipText | kClipRtf;

struct CClipItem {
    uint32_t kind = 0;
    // Shown in lists and menus; never holds a line break.
    std::string name;
    // Text: the text, lines ended by CR LF. RTF: the rich-text source. Image: the bytes of the image
    // file (GIF, BMP, PNG, JPEG ...).
    std::string text;
    // Image: the name of the image's source file, with its extension.
    std::string sourceName;
    // A carried entry: the lines of its "Data" section and of the sections that follow it, headers
    // included, as the file held them.
    std::vector<std::string> carriedLines;
};

// The list, in list order (load it first).
std::vector<CClipItem>& ClipboardList();
// Reads the file on first use; a missing file gives an empty list. A file that cannot be read is
// reported with its path and leaves the list unloaded (tried again next time, nothing saved
// meanwhile): kStatusAlreadyReported, else 0.
int LoadClipboardList();
// Writes the whole list when it was loaded; a failed write is reported with the path (the old file
// then stays as it was): kStatusAlreadyReported, else 0.
int SaveClipboardList();
// Frees every entry and forgets that the file was read (the main frame's closing); the file keeps
// the last saved state.
void EmptyClipboardList();
std::string ClipboardListPath();

// The file's text of a list, and a list from a file's text (entries of no known kind dropped).
std::string WriteClipboardListText(const std::vector<CClipItem>& list);
std::vector<CClipItem> ReadClipboardListText(const std::string& text);

// "Text", "RTF", "Circuit", "Image" or "Limits <analysis>" of a file, without case; 0 for anything
// else.
uint32_t ClipItemKindFromName(const std::string& name);
// The type text of the Clipboard List dialog's list.
std::string ClipItemKindName(const CClipItem& item);

// An Image entry of an image file's bytes; and the format tag the dialog shows after "Image"
// ("<png>", "<bmp>" ...; "" for bytes of another format).
CClipItem ImageClipItem(const std::string& name, const std::string& sourceName, const std::string& bytes);
std::string ClipImageFormatTag(const std::string& bytes);
// The name proposed for a text: up to its first three words, line breaks as blanks.
std::string ClipNameFromText(const std::string& text);
CClipItem TextClipItem(const std::string& name, const std::string& text);
CClipItem RtfClipItem(const std::string& name, const std::string& rtf);
// A schematic fragment: the circuit file's sections of its items (circuit/clip_fragment.h), kept
// after the entry's "Data" section; and those sections of a Circuit entry.
CClipItem CircuitClipItem(const std::string& name, const std::vector<std::string>& sections);
std::vector<std::string> FragmentSectionsOf(const CClipItem& item);
// Lines ended by LF as the list keeps them (CR LF), and back.
std::string ToClipLineEnds(const std::string& text);
std::string FromClipLineEnds(const std::string& text);
