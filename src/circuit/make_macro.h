// Make Macro, without windows: the selected items of a boxed part of a schematic page move into a
// circuit of their own (the macro file), the places where wires and pins meet the box edge become
// the macro's pins (grid texts named after the node-name texts of their nodes, else "Pin1",
// "Pin2"...), a component definition of kind Macro with the automatic shape is entered into
// "Macro.cmp" (group "Macros"), and one instance of it (FILE = the macro file) takes the place of the
// moved circuitry. The source's change is one undo step named after the command; a command that
// stops leaves the source as it was and enters no new definition.
#pragma once
#include "cirdata/circuit_records.h"

#include <functional>
#include <string>
#include <vector>

class CCircuit;
class CCTDoc;
struct CPageItems;

constexpr int kMsgMacroWireOnBoxEdge = 12501;   // "%ECircuit wire can't be coincident with a macro box boundary."
constexpr int kMsgMacroBoxTooSmall = 12502;     // "%ESelect Box to Small."
constexpr int kMsgMacroNameInOpenCircuit = 12504;
constexpr int kMsgMacroNameInLibrary = 12505;   // the overwrite question
constexpr int kMsgMacroFileExists = 12506;      // the overwrite question of an existing macro file
constexpr int kMsgMacroSameAsSource = 12516;
constexpr int kMsgMacroBadExtension = 12517;
constexpr int kMsgMacroNoBox = 12518;           // the command without a box or a selection

constexpr const char* kMacroLibraryName = "Macro.cmp";
constexpr const char* kMacroGroupName = "Macros";
constexpr const char* kMakeMacroAction = "Make Macro";

// The box of a page, in pixels; left -1: none.
struct CMacroBox {
    int left = -1, top = 0, right = 0, bottom = 0;
    bool Exists() const { return left >= 0; }
};

// The wire from a to b cut at the box (its edges snapped to the nearest grid line): 0 when it lies
// inside (edges included), -1 when it does not cross an edge, else the number of crossings (1 or 2).
// segments receives the pieces start -> crossing 1 (-> crossing 2) -> end in wire order; with one
// crossing the piece outside the box is segment 0.
int ClipWireToBox(const CMacroBox& box, CPixelPoint a, CPixelPoint b, CPixelPoint segments[3][2]);

// The macro file a circuit proposes: its path with the extension ".MAC".
std::string DefaultMacroFileName(const CCTDoc& doc);
// The file name as the command takes it: ".MAC" added when it has no extension.
std::string MacroFileWithExtension(const std::string& path);

// The checks before anything changes, each failure shown with its message: the extension (MAC or
// CIR), a name other than the source's, and a definition of the base name that is placed in one of
// the open circuits (refused) or held by a library (the overwrite question; No stops). 0, or 15055.
int CheckMacroName(const CCTDoc& source, const std::string& macroPath, const std::vector<const CCircuit*>& openCircuits);

// Chooses the name of a pin whose node several node-name texts of the page name: the index of the
// text chosen, or -1 for none (the pin then gets a "Pin<n>" name).
using CPinNameChooser = std::function<int(const std::vector<std::string>& names)>;

// The command on the page's selection inside the box: the items move into the macro document (a new
// schematic named by the macro file), the definition is entered and saved with its library, the
// instance is placed and the macro file written. One undo step of the source; 0, or the reported
// status with the source as it was. Without a chooser the first text names the pin.
int MakeMacro(CCTDoc& source, int section, int page, const CMacroBox& box, const CPageItems& selected,
              CCTDoc& macro, const std::string& macroPath, const CPinNameChooser& choosePinName = nullptr);
