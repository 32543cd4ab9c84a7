/*
 * Holds the program's table of keyboard shortcuts and the live state beside it: two keys per row,
 * the picture each tool-bar button shows, and the names and pictures of the component buttons. The
 * table is constant. The state is built from its defaults, then changed by the edit functions or
 * by the settings-file routines, which both write and read. Rows are found by command id or by
 * name and then serve as indexes into the state's parallel vectors, so row order ties table and
 * state together. A picture override is one number that means either another row or a user image,
 * so loading or deleting user images has to be followed by repairing those numbers.
 */
#include "app/shortcut_table.h"
#include "support/command_table.h"

#include "app/settings_file.h"
#include "app/window_settings.h"
#include "platform/presenter.h"
#include "support/status_codes.h"

#include <strings.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The commands in table order: the listed rows, then the fixed keys and the alias rows. A listed
// row without a default key is carried by the frame's table. A row whose command the program does
// not have yet (id 0) keeps its keys in the settings file all the same.
const CShortcutRow kShortcutRows[] = {
    {"NEW", 11400, 0x1, 0x24e, 0x0},  // Ctrl+N
    {"OPENFILE", 57601, 0x1, 0x24f, 0x0},  // Ctrl+O
    {"SAVEFILE", 57603, 0x2, 0x253, 0x0},  // Ctrl+S
    {"FILESAVEAS", 57604, 0x1, 0x0, 0x0},
    {"FILEPROTECT", 18508, 0x1, 0x0, 0x0},
    {"FILEPATHS", 11100, 0x1, 0x0, 0x0},
    {"FILE.CLEANUP", 296, 0x1, 0x0, 0x0},
    {"FILEMIGRATE", 18505, 0x1, 0x0, 0x0},
    {"LBR2LIB", 0, 0x1, 0x0, 0x0},
    {"LIB2LBR", 0, 0x1, 0x0, 0x0},
    {"CIR2CKT", 0, 0x1, 0x0, 0x0},
    {"FILEPCB", 0, 0x1, 0x0, 0x0},
    {"FILESAVEASOLD", 0, 0x1, 0x0, 0x0},
    {"BOM", 0, 0x800000, 0x342, 0x0},  // Ctrl+Shift+B
    {"MDL_TOSPICE", 0, 0x1, 0x0, 0x0},
    {"IBIS", 18509, 0x1, 0x349, 0x0},  // Ctrl+Shift+I
    {"TOUCHSTONE", 0, 0x1, 0x0, 0x0},
    {"LOADMCFILE", 17051, 0x1, 0x0, 0x0},
    {"REVERT", 12506, 0x2, 0x652, 0x0},  // Ctrl+Alt+R
    {"FILECLOSE", 57602, 0x1, 0x273, 0x0},  // Ctrl+F4
    {"FILECLOSEALL", 18650, 0x1, 0x0, 0x0},
    {"PPREVIEW", 57609, 0x1, 0x0, 0x0},
    {"PRINT", 57607, 0x2, 0x250, 0x0},  // Ctrl+P
    {"PRINT_WINDOW", 18507, 0x2, 0x650, 0x0},  // Ctrl+Alt+P
    {"PRINT_SELBOX", 18512, 0x1, 0x0, 0x0},
    {"PRTSETUP", 57606, 0x1, 0x0, 0x0},
    {"UNDO", 57643, 0xa000, 0x25a, 0x408},  // Ctrl+Z and Alt+Backspace
    {"REDO", 57644, 0xa000, 0x259, 0x0},  // Ctrl+Y
    {"CUT", 57635, 0xa000, 0x258, 0x92e},  // Ctrl+X and Shift+Delete
    {"COPY", 57634, 0xa000, 0x243, 0xa2d},  // Ctrl+C and Ctrl+Insert
    {"PASTE", 57637, 0xa000, 0x256, 0x92d},  // Ctrl+V and Shift+Insert
    {"PASTEIMAGE", 12204, 0x1, 0x0, 0x0},
    {"CLEAR", 57632, 0xa000, 0x82e, 0x0},  // Delete
    {"CLEARCUTWIRE", 17215, 0x4, 0xa2e, 0x0},  // Ctrl+Delete
    {"SELECTAL", 57642, 0x4009514, 0x241, 0x0},  // Ctrl+A
    {"ENABLE", 17240, 0x1, 0x0, 0x0},
    {"DISABLE", 17239, 0x1, 0x0, 0x0},
    {"COPYCLIPB", 12205, 0x82000, 0x743, 0x0},  // Ctrl+Shift+Alt+C
    {"COPYIMAGECLIPB", 12189, 0x1, 0x0, 0x0},
    {"PASTECLIPB", 12151, 0x82000, 0x756, 0x0},  // Ctrl+Shift+Alt+V
    {"EDITCLIPB", 12174, 0x1, 0x0, 0x0},
    {"CLIPBOARDMDI2BM", 17206, 0x1, 0x0, 0x0},
    {"CLIPBOARDMDI2BMSELECT", 17219, 0x1, 0x0, 0x0},
    {"CLIPBOARDCIRPAGE2BMM", 0, 0x1, 0x0, 0x0},
    {"CLIPBOARDWMF", 17221, 0x1, 0x0, 0x0},
    {"CLIPBOARDEMF", 17223, 0x1, 0x0, 0x0},
    {"MDI2PICTUREFILE", 17222, 0x1, 0x0, 0x0},
    {"PAGEADD", 0, 0x1, 0x0, 0x0},
    {"PAGEADDTEXT", 0, 0x1, 0x0, 0x0},
    {"ADDSECTION", 0, 0x1, 0x0, 0x0},
    {"PAGEDEL", 0, 0x1, 0x0, 0x0},
    {"MODEL", 0, 0x1, 0x0, 0x0},
    {"STEP", 17207, 0x1, 0x0, 0x0},
    {"MIRROR", 17208, 0x1, 0x0, 0x0},
    {"ROTATE", 17209, 0x4, 0x252, 0x0},  // Ctrl+R
    {"FLIPY", 17211, 0x1, 0x0, 0x0},
    {"FLIPX", 17210, 0x1, 0x0, 0x0},
    {"CIR_MAKEMACRO", 17224, 0x4, 0x24d, 0x0},  // Ctrl+M
    {"PROPERTY", 15678, 0x1080802, 0x79, 0x0},  // F10
    {"GRAPHICPROP", 15679, 0x1, 0x0, 0x0},
    {"ATTDISP", 0, 0x24, 0x341, 0x0},  // Ctrl+Shift+A
    {"TOLERANCE", 12203, 0x800000, 0x354, 0x0},  // Ctrl+Shift+T
    {"ALIGNLEFT", 12190, 0x84, 0x74c, 0x0},  // Ctrl+Shift+Alt+L
    {"ALIGNRIGHT", 12191, 0x84, 0x752, 0x0},  // Ctrl+Shift+Alt+R
    {"ALIGNTOP", 12192, 0x84, 0x754, 0x0},  // Ctrl+Shift+Alt+T
    {"ALIGNBOTTOM", 12193, 0x84, 0x742, 0x0},  // Ctrl+Shift+Alt+B
    {"ATTALIGN", 0, 0x1, 0x0, 0x0},
    {"COLOR", 17450, 0x1, 0x0, 0x0},
    {"FONT", 17452, 0x1, 0x0, 0x0},
    {"RENAMECMP", 17454, 0x1, 0x0, 0x0},
    {"RENAMEDEFINE", 0, 0x1, 0x0, 0x0},
    {"RESETNODEPOS", 17456, 0x1, 0x0, 0x0},
    {"FIT2STANDARD", 0, 0x24, 0x353, 0x0},  // Ctrl+Shift+S
    {"TOFRONT", 0, 0x1, 0x0, 0x0},
    {"TOBACK", 0, 0x1, 0x0, 0x0},
    {"SELNEXT", 17621, 0x8084, 0x209, 0x0},  // Ctrl+Tab
    {"GOTOFLAG", 17317, 0x1, 0x0, 0x0},
    {"FIND", 17213, 0x844000, 0x246, 0x0},  // Ctrl+F
    {"REPEAT", 17217, 0x804000, 0x72, 0x0},  // F3
    {"REPLACE", 17218, 0x1, 0x0, 0x0},
    {"FINDINFILES", 1800, 0x1, 0x0, 0x0},
    {"MOVETEXT", 17670, 0x24, 0x242, 0x0},  // Ctrl+B
    {"NODESNAP", 0, 0x24, 0x64e, 0x0},  // Ctrl+Alt+N
    {"TEXTINC", 0, 0x24, 0x654, 0x0},  // Ctrl+Alt+T
    {"DYNAMICAUTORUN", 19732, 0x1, 0x0, 0x0},
    {"CASCADE", 57650, 0x1, 0x174, 0x0},  // Shift+F5
    {"TILEV", 57652, 0x1, 0x173, 0x0},  // Shift+F4
    {"TILEH", 57651, 0x1, 0x0, 0x0},
    {"MAKEQRT", 17304, 0x1, 0x0, 0x0},
    {"MAKEMAX", 17305, 0x1, 0x0, 0x0},
    {"MAKEMAXMULT", 17303, 0x1, 0x0, 0x0},
    {"ARRANGEICONS", 57649, 0x1, 0x0, 0x0},
    {"ZOOMIN", 17504, 0x9014, 0x26b, 0x0},  // Ctrl+Num +
    {"ZOOMOUT", 17505, 0x9014, 0x26d, 0x0},  // Ctrl+Num -
    {"AUTOSCALECIR", 17500, 0x4, 0x75, 0x0},  // F6
    {"TOGGLETEXT", 17669, 0x24, 0x247, 0x0},  // Ctrl+G
    {"SPLITCIRTEXTH", 17507, 0x1, 0x0, 0x0},
    {"SPLITCIRTEXTV", 17503, 0x1, 0x0, 0x0},
    {"SPACE_SPLITTERS_EVENLY", 17502, 0x1, 0x0, 0x0},
    {"NORMALCIR", 17501, 0x1, 0x0, 0x0},
    {"CMP_EDITOR", 12289, 0x1, 0x0, 0x0},
    {"SHAPE_EDITOR", 17309, 0x1, 0x0, 0x0},
    {"PACKAGE", 20400, 0x1, 0x0, 0x0},
    {"CALC", 17330, 0x1, 0x0, 0x0},
    {"SANITYCHECK", 17314, 0x1, 0x0, 0x0},
    {"WINDOWS", 17306, 0x1, 0x0, 0x0},
    {"TITLEBLOCKEDT", 17322, 0x1, 0x0, 0x0},
    {"MAINTOOLBAR", 18431, 0x1, 0x230, 0x0},  // Ctrl+0
    {"DEFAULTMAINTOOLBARS", 17302, 0x1, 0x0, 0x0},
    {"STATUSBAR", 18432, 0x1, 0x0, 0x0},
    {"PANELSCALE", 17508, 0x1, 0x358, 0x0},  // Ctrl+Shift+X
    {"PANEL", 17506, 0x1, 0x658, 0x0},  // Ctrl+Alt+X
    {"SHOWERROR", 17183, 0x1, 0x645, 0x0},  // Ctrl+Alt+E
    {"WINDOWTABS", 17509, 0x1, 0x0, 0x0},
    {"SELECT", 17561, 0x1534, 0x245, 0x0},  // Ctrl+E
    {"COMP", 0, 0x24, 0x244, 0x0},  // Ctrl+D
    {"TEXT", 17563, 0x1524, 0x254, 0x0},  // Ctrl+T
    {"WIRE", 17564, 0x24, 0x257, 0x0},  // Ctrl+W
    {"WIRED", 17565, 0x1, 0x0, 0x0},
    {"BUS", 17566, 0x1, 0x0, 0x0},
    {"LINE", 17568, 0x1, 0x0, 0x0},
    {"RECT", 17570, 0x1, 0x0, 0x0},
    {"DIAM", 17571, 0x1, 0x0, 0x0},
    {"ELLIPSE", 17569, 0x1, 0x0, 0x0},
    {"ARC", 17572, 0x1, 0x0, 0x0},
    {"PIE", 17578, 0x1, 0x0, 0x0},
    {"POLYCLOS", 17588, 0x1, 0x0, 0x0},
    {"LEFTBRK", 17573, 0x1, 0x0, 0x0},
    {"RIGHTBRK", 17574, 0x1, 0x0, 0x0},
    {"BOTHBRK", 17575, 0x1, 0x0, 0x0},
    {"FLAG", 0, 0x1, 0x0, 0x0},
    {"META", 0, 0x1, 0x0, 0x0},
    {"SCALE", 17576, 0x1000, 0x76, 0x0},  // F7
    {"CURSOR", 17577, 0x1100, 0x77, 0x0},  // F8
    {"TAG", 17591, 0x1, 0x0, 0x0},
    {"PTAG", 17583, 0x1, 0x0, 0x0},
    {"MEASUREH", 17581, 0x1, 0x0, 0x0},
    {"MEASUREV", 17582, 0x1, 0x0, 0x0},
    {"HELP", 17567, 0x34, 0x248, 0x0},  // Ctrl+H
    {"INFO", 17580, 0x34, 0x249, 0x0},  // Ctrl+I
    {"LINK", 17592, 0x1, 0x0, 0x0},
    {"REGION_ENABLE", 0, 0x1, 0x0, 0x0},
    {"TITLE_BLOCK", 0, 0x1, 0x0, 0x0},
    {"DIGTRC", 17584, 0x1, 0x0, 0x0},
    {"DIGTRC2", 17585, 0x1, 0x0, 0x0},
    {"PROBE", 17590, 0x1, 0x0, 0x0},
    {"RUBBER", 0, 0x24, 0x352, 0x0},  // Ctrl+Shift+R
    {"TOGGLEMODE", 17672, 0x9504, 0x20, 0x0},  // Space
    {"PROBETOGGLEMODE", 0, 0x24, 0x220, 0x0},  // Ctrl+Space
    {"COMPTEXT", 17400, 0x1, 0x0, 0x0},
    {"GRIDTEXT", 17402, 0x1, 0x0, 0x0},
    {"NODE", 17403, 0x1, 0x0, 0x0},
    {"DM_LAST", 17411, 0x1, 0x0, 0x0},
    {"DM_RMS", 17412, 0x1, 0x0, 0x0},
    {"DM_AVG", 17413, 0x1, 0x0, 0x0},
    {"DM_PEAK", 17414, 0x1, 0x0, 0x0},
    {"NODEV", 17404, 0x1, 0x0, 0x0},
    {"CURRENT", 219, 0x1, 0x0, 0x0},
    {"POWER", 220, 0x1, 0x0, 0x0},
    {"CONDITIN", 222, 0x1, 0x0, 0x0},
    {"PIN", 17405, 0x1, 0x0, 0x0},
    {"CONNWARN", 0, 0x1, 0x0, 0x0},
    {"GRID_NONE", 17421, 0x1, 0x0, 0x0},
    {"GRID_NORMAL", 17422, 0x1, 0x0, 0x0},
    {"GRID_BOLD_5", 17423, 0x1, 0x0, 0x0},
    {"GRID_BOLD_6", 17424, 0x1, 0x0, 0x0},
    {"GRID_BOLD_USER", 17425, 0x1, 0x0, 0x0},
    {"GRAPH_PAPER", 17426, 0x1, 0x0, 0x0},
    {"CROSS", 17408, 0x1, 0x0, 0x0},
    {"BORDER", 17406, 0x1, 0x0, 0x0},
    {"BORDERONE", 17409, 0x1, 0x0, 0x0},
    {"TITLE", 17407, 0x1, 0x0, 0x0},
    {"DIGALL", 17453, 0x1, 0x0, 0x0},
    {"PREF", 18411, 0x1, 0x350, 0x0},  // Ctrl+Shift+P
    {"DEFAULT_PREFERENCES", 18419, 0x1, 0x479, 0x0},  // Alt+F10
    {"GS", 18410, 0x1, 0x347, 0x0},  // Ctrl+Shift+G
    {"USERDEF", 18412, 0x1, 0x0, 0x0},
    {"MEASUREDEF", 18414, 0x1, 0x0, 0x0},
    {"SANITY", 20640, 0x1, 0x0, 0x0},
    {"CMP_TOOL1", 17541, 0x1, 0x231, 0x0},  // Ctrl+1
    {"CMP_TOOL2", 17542, 0x1, 0x232, 0x0},  // Ctrl+2
    {"CMP_TOOL3", 17543, 0x1, 0x233, 0x0},  // Ctrl+3
    {"CMP_TOOL4", 17544, 0x1, 0x234, 0x0},  // Ctrl+4
    {"CMP_TOOL5", 17545, 0x1, 0x235, 0x0},  // Ctrl+5
    {"CMP_TOOL6", 17546, 0x1, 0x236, 0x0},  // Ctrl+6
    {"CMP_TOOL7", 17547, 0x1, 0x237, 0x0},  // Ctrl+7
    {"CMP_TOOL8", 17548, 0x1, 0x238, 0x0},  // Ctrl+8
    {"CMP_TOOL9", 17549, 0x1, 0x239, 0x0},  // Ctrl+9
    {"TRANSIENT", 17622, 0x1, 0x431, 0x0},  // Alt+1
    {"AC", 17623, 0x1, 0x432, 0x0},  // Alt+2
    {"DC", 17624, 0x1, 0x433, 0x0},  // Alt+3
    {"DYNAMIC DC", 17629, 0x1, 0x434, 0x0},  // Alt+4
    {"DYNAMIC AC", 17628, 0x1, 0x435, 0x0},  // Alt+5
    {"WC", 16903, 0x1, 0x436, 0x0},  // Alt+6
    {"TF", 17230, 0x1, 0x437, 0x0},  // Alt+7
    {"HMDIST", 17630, 0x1, 0x438, 0x0},  // Alt+8
    {"IMDIST", 17631, 0x1, 0x439, 0x0},  // Alt+9
    {"STABILITY", 17632, 0x1, 0x430, 0x0},  // Alt+0
    {"PROBE TRANSIENT", 17625, 0x1, 0x631, 0x0},  // Ctrl+Alt+1
    {"PROBE AC", 17626, 0x1, 0x632, 0x0},  // Ctrl+Alt+2
    {"PROBE DC", 17627, 0x1, 0x633, 0x0},  // Ctrl+Alt+3
    {"SCRIPT", 17690, 0x1, 0x0, 0x0},
    {"FLT_ACTIVE", 16100, 0x1, 0x0, 0x0},
    {"FLT_PASSIVE", 16470, 0x1, 0x0, 0x0},
    {"MDL_NEW", 15317, 0x1, 0x0, 0x0},
    {"MDL_OPEN", 15318, 0x1, 0x0, 0x0},
    {"MDL_SORT", 0, 0x1, 0x0, 0x0},
    {"MDL_CHANGEPOLARITY", 0, 0x1, 0x0, 0x0},
    {"MDL_CHANGECOREUNITS", 0, 0x40000, 0x255, 0x0},  // Ctrl+U
    {"MDL_DELETEDATA", 0, 0x40000, 0x244, 0x0},  // Ctrl+D
    {"MDL_DIODE", 0, 0x1, 0x0, 0x0},
    {"MDL_NPN", 0, 0x1, 0x0, 0x0},
    {"MDL_PNP", 0, 0x1, 0x0, 0x0},
    {"MDL_NMOS", 0, 0x1, 0x0, 0x0},
    {"MDL_PMOS", 0, 0x1, 0x0, 0x0},
    {"MDL_NJFET", 0, 0x1, 0x0, 0x0},
    {"MDL_PJFET", 0, 0x1, 0x0, 0x0},
    {"MDL_OPAMP", 0, 0x1, 0x0, 0x0},
    {"MDL_CORE", 0, 0x1, 0x0, 0x0},
    {"MDL_USER", 0, 0x1, 0x0, 0x0},
    {"MDL_DELETEPART", 0, 0x1, 0x0, 0x0},
    {"MDL_SAVEPARTTO_TEMPLATE_LIB", 0, 0x1, 0x0, 0x0},
    {"MDL_TEMPLATE_LIB", 0, 0x1, 0x0, 0x0},
    {"MDL_EDIT_TEMPLATE_LIB", 0, 0x1, 0x0, 0x0},
    {"MDL_CREATE_PART", 0, 0x1, 0x0, 0x0},
    {"MDL_CREATE_ALL_PARTS", 0, 0x1, 0x0, 0x0},
    {"MDL_ADDGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_EDITDGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_ORDERGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_DELETEGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_SPECIAL_PASTE", 0, 0x1, 0x0, 0x0},
    {"MDL_GS", 0, 0x1, 0x0, 0x0},
    {"MDL_LS", 0, 0x1, 0x0, 0x0},
    {"MDL_DEFAULT", 0, 0x1, 0x0, 0x0},
    {"MDL_AUTOSCALE", 0, 0x40000, 0x75, 0x0},  // F6
    {"MDL_MANUALSCALE", 0, 0x40000, 0x78, 0x0},  // F9
    {"MDL_STEP", 0, 0x1, 0x0, 0x0},
    {"MDL_PARTSLIST", 0, 0x40000, 0x24c, 0x0},  // Ctrl+L
    {"MDL_PREVPART", 0, 0x40000, 0xa26, 0x0},  // Ctrl+Up
    {"MDL_NEXTPART", 0, 0x40000, 0xa28, 0x0},  // Ctrl+Down
    {"MDL_FIRSTPART", 0, 0x40000, 0xa24, 0x0},  // Ctrl+Home
    {"MDL_LASTPART", 0, 0x40000, 0xa23, 0x0},  // Ctrl+End
    {"MDL_PREVGRAPH", 0, 0x40000, 0xa25, 0x0},  // Ctrl+Left
    {"MDL_NEXTGRAPH", 0, 0x40000, 0xa27, 0x0},  // Ctrl+Right
    {"MDL_FIRSTGRAPH", 0, 0x40000, 0xb25, 0x0},  // Ctrl+Shift+Left
    {"MDL_LASTGRAPH", 0, 0x40000, 0xb27, 0x0},  // Ctrl+Shift+Right
    {"MDL_ALLGRAPHS", 0, 0x1, 0x0, 0x0},
    {"MDL_ONEATATIME", 0, 0x1, 0x0, 0x0},
    {"MDL_INITPART", 0, 0x40000, 0x249, 0x0},  // Ctrl+I
    {"MDL_OPTIMIZEPART", 0, 0x40000, 0x254, 0x0},  // Ctrl+T
    {"MDL_INITPART_ALLGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_OPTIMIZEPART_ALLGRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_FILLDATA", 0, 0x1, 0x0, 0x0},
    {"MDL_IMPORT", 0, 0x1, 0x0, 0x0},
    {"MDL_EXPORT", 0, 0x1, 0x0, 0x0},
    {"MDL_LOCAL_ALL_GRAPHS", 0, 0x1, 0x0, 0x0},
    {"MDL_LOCAL_SAME_GRAPH", 0, 0x1, 0x0, 0x0},
    {"MDL_LOG_ALL_GRAPHS", 0, 0x1, 0x0, 0x0},
    {"MDL_LOG_SAME_GRAPHS", 0, 0x1, 0x0, 0x0},
    {"MDL_INITOPTALL", 0, 0x1, 0x0, 0x0},
    {"MDL_OPTIMIZEALL", 0, 0x1, 0x0, 0x0},
    {"HELP_CONTENTS", 17751, 0x1, 0x70, 0x0},  // F1
    {"HELP_SEARCH", 17752, 0x1, 0x0, 0x0},
    {"HELP_SUPPORT", 17753, 0x1, 0x0, 0x0},
    {"HELP_USER_GUIDE", 17851, 0x1, 0x0, 0x0},
    {"HELP_REFERENCE_MANUAL", 17852, 0x1, 0x0, 0x0},
    {"HELP_TIPOFTHEDAY", 17754, 0x1, 0x0, 0x0},
    {"HELP_NEW_FEATURES", 17755, 0x1, 0x0, 0x0},
    {"HELP_DLG", 0, 0x300040, 0x70, 0x0},  // F1
    {"HELP_SPICE", 17757, 0x30, 0x470, 0x0},  // Alt+F1
    {"STATISTICS", 1121, 0x1, 0x45a, 0x0},  // Alt+Z
    {"HELP_CHECK_FOR_UPDATES", 17850, 0x1, 0x0, 0x0},
    {"HELP_WEB_PAGE", 17853, 0x1, 0x0, 0x0},
    {"DEMO_GENERAL", 17820, 0x1, 0x0, 0x0},
    {"DEMO_G3D", 17821, 0x1, 0x0, 0x0},
    {"DEMO_ADDPARTS", 17822, 0x1, 0x0, 0x0},
    {"DEMO_A_D", 17823, 0x1, 0x0, 0x0},
    {"DEMO_G2D", 17824, 0x1, 0x0, 0x0},
    {"DEMO_ANIMATION", 17825, 0x1, 0x0, 0x0},
    {"DEMO_DYNAMIC_AC", 17839, 0x1, 0x0, 0x0},
    {"DEMO_DYNAMIC_DC", 17826, 0x1, 0x0, 0x0},
    {"DEMO_FLT", 17827, 0x1, 0x0, 0x0},
    {"DEMO_FOURIER", 17828, 0x1, 0x0, 0x0},
    {"DEMO_IBIS", 17840, 0x1, 0x0, 0x0},
    {"DEMO_MCL", 17829, 0x1, 0x0, 0x0},
    {"DEMO_OPTIMIZER", 17837, 0x1, 0x0, 0x0},
    {"DEMO_PFM", 17830, 0x1, 0x0, 0x0},
    {"DEMO_PROBE", 17831, 0x1, 0x0, 0x0},
    {"DEMO_RF", 17838, 0x1, 0x0, 0x0},
    {"DEMO_CIR", 17832, 0x1, 0x0, 0x0},
    {"DEMO_WC", 17833, 0x1, 0x0, 0x0},
    {"DEMO_STEPPING", 17834, 0x1, 0x0, 0x0},
    {"DEMO_TF", 17836, 0x1, 0x0, 0x0},
    {"DEMO_STABILITY", 17841, 0x1, 0x0, 0x0},
    {"DEMO_MEASURE", 17842, 0x1, 0x0, 0x0},
    {"DEMO_ABOUT", 17756, 0x1, 0x0, 0x0},
    {"FINDCOMP", 12411, 0x41, 0x346, 0x0},  // Ctrl+Shift+F
    {"REMOVEALLTEXT", 17171, 0x1, 0x0, 0x0},
    {"AUTOSCALE", 17172, 0x21000, 0x75, 0x0},  // F6
    {"AUTOSCALEX", 17178, 0x1, 0x0, 0x0},
    {"RESTORESCALE", 17175, 0x1000, 0xa24, 0x0},  // Ctrl+Home
    {"UPLEVEL", 0, 0x800000, 0xc26, 0x0},  // Alt+Up
    {"DATAPTS", 18400, 0x1, 0x0, 0x0},
    {"TOKENS", 18402, 0x1, 0x0, 0x0},
    {"RULER", 18401, 0x1, 0x0, 0x0},
    {"PLUS", 18407, 0x1, 0x0, 0x0},
    {"XAXIS", 18403, 0x1, 0x0, 0x0},
    {"YAXIS", 18404, 0x1, 0x0, 0x0},
    {"MINORLOG", 18405, 0x1, 0x0, 0x0},
    {"LOG25", 18408, 0x1, 0x0, 0x0},
    {"LABELALLMINOR", 18409, 0x1, 0x0, 0x0},
    {"BASELINE", 18406, 0x1, 0x0, 0x0},
    {"MARGINLINE", 18415, 0x1, 0x0, 0x0},
    {"MARGINARROW", 18416, 0x1, 0x0, 0x0},
    {"HORIZCUR", 18047, 0x1, 0x0, 0x0},
    {"TRACKER_CURSOR", 16500, 0x1000, 0x343, 0x0},  // Ctrl+Shift+C
    {"TRACKER_CURSOR_BRANCHINFO", 16503, 0x1, 0x0, 0x0},
    {"TRACKER_INTERCEPT", 16501, 0x1000, 0x249, 0x0},  // Ctrl+I
    {"TRACKER_MOUSE", 16502, 0x1000, 0x24d, 0x0},  // Ctrl+M
    {"NEXT", 18670, 0x1, 0x0, 0x0},
    {"NEXTIN", 18671, 0x1, 0x0, 0x0},
    {"PEAK", 18672, 0x1, 0x0, 0x0},
    {"VALLEY", 18673, 0x1, 0x0, 0x0},
    {"HIGH", 18674, 0x1, 0x0, 0x0},
    {"LOW", 18675, 0x1, 0x0, 0x0},
    {"INFLECTN", 18676, 0x1, 0x0, 0x0},
    {"TOP", 18686, 0x8, 0xc24, 0x0},  // Alt+Home
    {"BOTTOM", 18685, 0x8, 0xc23, 0x0},  // Alt+End
    {"GHIGH", 18677, 0x1, 0x0, 0x0},
    {"GLOW", 18678, 0x1, 0x0, 0x0},
    {"LABEL_WAVEFORM", 0, 0x1, 0x0, 0x0},
    {"LABEL_DATA_POINTS", 18688, 0x1, 0x0, 0x0},
    {"WFB_ADD_TO_LIMITS", 0, 0x1, 0x342, 0x0},  // Ctrl+Shift+B
    {"ENVELOPE", 17176, 0x1, 0x0, 0x0},
    {"CLEAR_ACCUMULATED", 17177, 0x1, 0x0, 0x0},
    {"ANIMATE", 17181, 0x1, 0x0, 0x0},
    {"NORMALIZE", 17281, 0x1000, 0x24e, 0x0},  // Ctrl+N
    {"NORMALIZE_MIN", 17282, 0x1, 0x0, 0x0},
    {"NORMALIZE_MAX", 17280, 0x1, 0x0, 0x0},
    {"GOTOX", 17184, 0x1100, 0x358, 0x0},  // Ctrl+Shift+X
    {"GOTOY", 17185, 0x1100, 0x359, 0x0},  // Ctrl+Shift+Y
    {"GOTOPERF", 17191, 0x1, 0x0, 0x0},
    {"GOTOBRNC", 17195, 0x1, 0x0, 0x0},
    {"ADD_TAG_LEFT", 17186, 0x21000, 0x24c, 0x0},  // Ctrl+L
    {"ADD_TAG_RIGHT", 17187, 0x21000, 0x252, 0x0},  // Ctrl+R
    {"ADD_HORZ_TAG", 17188, 0x21000, 0x348, 0x0},  // Ctrl+Shift+H
    {"ADD_VERT_TAG", 17189, 0x21000, 0x356, 0x0},  // Ctrl+Shift+V
    {"ALIGN_CURSORS", 17190, 0x1, 0x0, 0x0},
    {"ALIGN_CURSORSZ", 17194, 0x1, 0x0, 0x0},
    {"CURSORTOCLIPBOARD", 17200, 0x1, 0x0, 0x0},
    {"SAMEYSCALES", 20218, 0x1, 0x0, 0x0},
    {"THUMB", 24101, 0x1, 0x0, 0x0},
    {"MEASUREMENTS", 24210, 0x1, 0x64d, 0x0},  // Ctrl+Alt+M
    {"CURVEFIT", 0, 0x1000, 0x643, 0x0},  // Ctrl+Alt+C
    {"ENXSCALE", 24300, 0x1, 0x0, 0x0},
    {"ENYSCALE", 24301, 0x1, 0x0, 0x0},
    {"KEEPXSCALESTHESAME", 24302, 0x1, 0x0, 0x0},
    {"MCOP", 17460, 0x1, 0x0, 0x0},
    {"MCADD", 17366, 0x1, 0x0, 0x0},
    {"MCWINDOWS", 17381, 0x1, 0x0, 0x0},
    {"MCSTATIS", 0, 0x1, 0x0, 0x0},
    {"PEXPR", 16089, 0x1, 0x0, 0x0},
    {"PDELETE_PLOT", 16088, 0x1, 0x0, 0x0},
    {"PDELETE_ALL_PLOTS", 0, 0x8, 0x278, 0x0},  // Ctrl+F9
    {"PSEPARATEAD", 16003, 0x1, 0x0, 0x0},
    {"PONETRACE", 16004, 0x1, 0x0, 0x0},
    {"PMANYTRACES", 16005, 0x1, 0x0, 0x0},
    {"PSAVEALL", 16006, 0x1, 0x0, 0x0},
    {"PSAVEVI", 16007, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_INDIVIDUAL", 16087, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_1", 16078, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_2", 16079, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_3", 16080, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_4", 16081, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_5", 16082, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_6", 16083, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_7", 16084, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_8", 16085, 0x1, 0x0, 0x0},
    {"PROBE_GRAPH_9", 16086, 0x1, 0x0, 0x0},
    {"V_LINEAR", 16063, 0x1, 0x0, 0x0},
    {"V_LOG", 16064, 0x1, 0x0, 0x0},
    {"V_ALL", 16001, 0x1, 0x0, 0x0},
    {"V_VOLT", 16008, 0x1, 0x0, 0x0},
    {"V_CURR", 16009, 0x1, 0x0, 0x0},
    {"V_ENERGY", 16010, 0x1, 0x0, 0x0},
    {"V_POWER", 16011, 0x1, 0x0, 0x0},
    {"V_RES", 16012, 0x1, 0x0, 0x0},
    {"V_CHARGE", 16013, 0x1, 0x0, 0x0},
    {"V_CAP", 16014, 0x1, 0x0, 0x0},
    {"V_FLUX", 16015, 0x1, 0x0, 0x0},
    {"V_IND", 16016, 0x1, 0x0, 0x0},
    {"V_B", 16017, 0x1, 0x0, 0x0},
    {"V_H", 16018, 0x1, 0x0, 0x0},
    {"V_TIME", 16019, 0x1, 0x0, 0x0},
    {"V_CONDUCTANCE", 16033, 0x1, 0x0, 0x0},
    {"V_IMPEDANC", 16034, 0x1, 0x0, 0x0},
    {"V_INOISE", 16035, 0x1, 0x0, 0x0},
    {"V_ONOISE", 16036, 0x1, 0x0, 0x0},
    {"V_FREQ", 16037, 0x1, 0x0, 0x0},
    {"V_MAG", 16038, 0x1, 0x0, 0x0},
    {"V_MAGDB", 16039, 0x1, 0x0, 0x0},
    {"V_PH", 16040, 0x1, 0x0, 0x0},
    {"V_GPDY", 16041, 0x1, 0x0, 0x0},
    {"V_REAL", 16042, 0x1, 0x0, 0x0},
    {"V_IMAG", 16043, 0x1, 0x0, 0x0},
    {"H_LINEAR", 16065, 0x1, 0x0, 0x0},
    {"H_LOG", 16066, 0x1, 0x0, 0x0},
    {"H_VOLT", 16021, 0x1, 0x0, 0x0},
    {"H_CURR", 16022, 0x1, 0x0, 0x0},
    {"H_ENERGY", 16023, 0x1, 0x0, 0x0},
    {"H_POWER", 16024, 0x1, 0x0, 0x0},
    {"H_RES", 16025, 0x1, 0x0, 0x0},
    {"H_CHARGE", 16026, 0x1, 0x0, 0x0},
    {"H_CAP", 16027, 0x1, 0x0, 0x0},
    {"H_FLUX", 16028, 0x1, 0x0, 0x0},
    {"H_IND", 16029, 0x1, 0x0, 0x0},
    {"H_B", 16030, 0x1, 0x0, 0x0},
    {"H_H", 16031, 0x1, 0x0, 0x0},
    {"H_TIME", 16032, 0x1, 0x0, 0x0},
    {"H_CONDUCTANCE", 16046, 0x1, 0x0, 0x0},
    {"H_IMPEDANC", 16047, 0x1, 0x0, 0x0},
    {"H_INOISE", 16048, 0x1, 0x0, 0x0},
    {"H_ONOISE", 16049, 0x1, 0x0, 0x0},
    {"H_FREQ", 16050, 0x1, 0x0, 0x0},
    {"H_MAG", 16051, 0x1, 0x0, 0x0},
    {"H_MAGDB", 16052, 0x1, 0x0, 0x0},
    {"H_PH", 16053, 0x1, 0x0, 0x0},
    {"H_GPDY", 16054, 0x1, 0x0, 0x0},
    {"H_REAL", 16055, 0x1, 0x0, 0x0},
    {"H_IMAG", 16056, 0x1, 0x0, 0x0},
    {"START", 16068, 0x400001, 0x71, 0x0},  // F2
    {"RESUME", 16070, 0x8, 0x220, 0x0},  // Ctrl+Space
    {"LIMITS", 16071, 0x1, 0x78, 0x0},  // F9
    {"STEPPING", 18100, 0x1, 0x7a, 0x0},  // F11
    {"OPMETHOD", 3371, 0x1, 0x34f, 0x0},  // Ctrl+Shift+O
    {"OPTIMIZE", 18899, 0x1, 0x27a, 0x0},  // Ctrl+F11
    {"WORSTCASE", 16902, 0x1, 0x436, 0x0},  // Alt+6
    {"AGRAPH", 17292, 0x8, 0x73, 0x0},  // F4
    {"SHOWWATCH", 17180, 0x8, 0x257, 0x0},  // Ctrl+W
    {"BP", 17182, 0x8, 0x478, 0x0},  // Alt+F9
    {"PKEY", 334, 0x1000, 0x50, 0x0},  // P
    {"G3DADD", 14600, 0x1, 0x0, 0x0},
    {"G3DWINDOWS", 14613, 0x1, 0x0, 0x0},
    {"PERFADD", 14570, 0x1, 0x0, 0x0},
    {"PERFWINDOWS", 14583, 0x1, 0x0, 0x0},
    {"HMDISTADD", 14930, 0x1, 0x0, 0x0},
    {"HMDISTWINDOWS", 14942, 0x1, 0x0, 0x0},
    {"IMDISTADD", 14960, 0x1, 0x0, 0x0},
    {"IMDISTWINDOWS", 14972, 0x1, 0x0, 0x0},
    {"FTTADD", 14650, 0x1, 0x0, 0x0},
    {"FTTWINDOWS", 14662, 0x1, 0x0, 0x0},
    {"SLIDERADD", 14670, 0x1, 0x0, 0x0},
    {"SLIDERWINDOWS", 14682, 0x1, 0x0, 0x0},
    {"AOUTPUT", 17291, 0x9, 0x74, 0x0},  // F5
    {"VID", 5400, 0x1, 0x7b, 0x0},  // F12
    {"REDUCE", 18699, 0x1, 0x0, 0x0},
    {"EXITA", 17293, 0x1, 0x72, 0x0},  // F3
    {"EXITA2", 17216, 0x1, 0x172, 0x0},  // Shift+F3
    {"GOTOBRACE", 0, 0x8000000, 0x2dd, 0x0},  // Ctrl+]
    {"CUTTOENDOFLINE", 0, 0x8000000, 0x244, 0x0},  // Ctrl+D
    {"LOWERCASE", 0, 0xc000000, 0x24c, 0x0},  // Ctrl+L
    {"UPPERCASE", 0, 0xc000000, 0x255, 0x0},  // Ctrl+U
    {"ADDCOMP", 0, 0x1, 0x0, 0x0},
    {"ADDGROUP", 0, 0x1, 0x0, 0x0},
    {"MERGE", 0, 0x1, 0x0, 0x0},
    {"CLRPAL", 0, 0x1, 0x0, 0x0},
    {"COMPIMP", 0, 0x1, 0x0, 0x0},
    {"CMPTRANS", 0, 0x1, 0x0, 0x0},
    {"CMPREPLC", 0, 0x1, 0x0, 0x0},
    {"CMPSORT", 0, 0x1, 0x0, 0x0},
    {"PARTLIST", 0, 0x1, 0x0, 0x0},
    {"ADDWIZRD", 0, 0x1, 0x0, 0x0},
    {"COMPMOVE", 0, 0x1, 0x0, 0x0},
    {"SETCOST", 0, 0x1, 0x0, 0x0},
    {"FONT_BOLD", 0, 0x1, 0x0, 0x0},
    {"FONT_ITALIC", 0, 0x1, 0x0, 0x0},
    {"FONT_UNDERLINE", 0, 0x1, 0x0, 0x0},
    {"FONT_STRIKETHROUGH", 0, 0x1, 0x0, 0x0},
    {"FONT_SUPERSCRIPT", 0, 0x1, 0x0, 0x0},
    {"FONT_SUBSCRIPT", 0, 0x1, 0x0, 0x0},
    {"FONT_COLOR", 0, 0x1, 0x0, 0x0},
    {"FONT_TEXTBACKCOLOR", 0, 0x1, 0x0, 0x0},
    {"FONT_TEXT_HIGHLIGHT_COLOR", 0, 0x1, 0x0, 0x0},
    {"BUILD_COMMAND", 18235, 0x1, 0x0, 0x0},
    {"INSERTCHAR", 0, 0x1, 0x0, 0x0},
    {"G3D_CONTOUR", 0, 0x100, 0x43, 0x0},  // C
    {"G3D_XVIEW", 0, 0x100, 0x58, 0x0},  // X
    {"G3D_YVIEW", 0, 0x100, 0x59, 0x0},  // Y
    {"G3D_ZVIEW", 0, 0x100, 0x5a, 0x0},  // Z
    {"G3D_XUP", 0, 0x100, 0x51, 0x0},  // Q
    {"G3D_YUP", 0, 0x100, 0x57, 0x0},  // W
    {"G3D_ZUP", 0, 0x100, 0x45, 0x0},  // E
    {"G3D_XDOWN", 0, 0x100, 0x41, 0x0},  // A
    {"G3D_YDOWN", 0, 0x100, 0x53, 0x0},  // S
    {"G3D_ZDOWN", 0, 0x100, 0x44, 0x0},  // D
    {"PRINTWINDOW", 1122, 0x200, 0x357, 0x0},  // Ctrl+Shift+W
    {"SHREMOVE", 0, 0x1, 0x0, 0x0},
    {"TCOMP01", 14200, 0x4, 0x47, 0x0},  // G
    {"TCOMP02", 14201, 0x4, 0x52, 0x0},  // R
    {"TCOMP03", 14202, 0x4, 0x43, 0x0},  // C
    {"TCOMP04", 14203, 0x4, 0x4c, 0x0},  // L
    {"TCOMP05", 14204, 0x4, 0x44, 0x0},  // D
    {"TCOMP06", 14205, 0x4, 0x51, 0x0},  // Q
    {"TCOMP07", 14206, 0x4, 0x4d, 0x0},  // M
    {"TCOMP08", 14207, 0x4, 0x4f, 0x0},  // O
    {"TCOMP09", 14208, 0x1, 0x0, 0x0},
    {"TCOMP10", 14209, 0x4, 0x42, 0x0},  // B
    {"TCOMP11", 14210, 0x4, 0x49, 0x0},  // I
    {"TCOMP12", 14211, 0x4, 0x56, 0x0},  // V
    {"TCOMP13", 14212, 0x1, 0x0, 0x0},
    {"TCOMP14", 14213, 0x1, 0x0, 0x0},
    {"TCOMP15", 14214, 0x4, 0x46, 0x0},  // F
    {"TCOMP16", 14215, 0x1, 0x0, 0x0},
    {"TCOMP17", 14216, 0x1, 0x0, 0x0},
    {"TCOMP18", 14217, 0x1, 0x0, 0x0},
    {"TCOMP19", 14218, 0x1, 0x0, 0x0},
    {"TCOMP20", 14219, 0x1, 0x0, 0x0},
    {"POLYOPEN", 0, 0x1, 0x0, 0x0},
    {"ROOT", 0, 0x1, 0x0, 0x0},
    {"SHTEXT", 0, 0x8000, 0x254, 0x0},  // Ctrl+T
    {"PAN", 0, 0x1, 0x0, 0x0},
    {"DIP", 0, 0x1, 0x0, 0x0},
    {"SH_LINE", 0, 0x1, 0x0, 0x0},
    {"SH_FILL", 0, 0x1, 0x0, 0x0},
    {"SEVEN", 0, 0x1, 0x0, 0x0},
    {"LED", 0, 0x1, 0x0, 0x0},
    {"SWITCH", 0, 0x1, 0x0, 0x0},
    {"SPST", 0, 0x1, 0x0, 0x0},
    {"SPDT", 0, 0x1, 0x0, 0x0},
    {"DPST", 0, 0x1, 0x0, 0x0},
    {"TRAFFIC", 0, 0x1, 0x0, 0x0},
    {"METER", 0, 0x1, 0x0, 0x0},
    {"ANALGBAR", 0, 0x1, 0x0, 0x0},
    {"RELAY", 0, 0x1, 0x0, 0x0},
    {"ANALGLED", 0, 0x1, 0x0, 0x0},
    {"ANALGLEDCIR", 0, 0x1, 0x0, 0x0},
    {"MOTOR", 0, 0x1, 0x0, 0x0},
    {"GRIDLOCK", 0, 0x1, 0x0, 0x0},
    {"CURRENTS", 0, 0x1, 0x0, 0x0},
    // The fixed keys: the views handle them themselves; never listed, saved or changed.
    {"", 17642, 0x22028104, 0xa24, 0x0},   // Ctrl+Home
    {"", 16067, 0x20001000, 0x13, 0x0},    // Pause
    {"", 17654, 0x20040084, 0x0d, 0x0},    // Enter
    {"", 770, 0x20000800, 0x0d, 0x0},      // Enter
    {"", 769, 0x20045800, 0x09, 0x0},      // Tab
    {"", 768, 0x20045800, 0x109, 0x0},     // Shift+Tab
    {"", 760, 0x22001100, 0x825, 0x0},     // Left
    {"", 764, 0x22001100, 0x925, 0x0},     // Shift+Left
    {"", 761, 0x22001100, 0x827, 0x0},     // Right
    {"", 765, 0x22001100, 0x927, 0x0},     // Shift+Right
    {"", 766, 0x22001100, 0x926, 0x0},     // Shift+Up
    {"", 767, 0x22001100, 0x928, 0x0},     // Shift+Down
    {"", 17644, 0x22001104, 0xa25, 0x0},   // Ctrl+Left
    {"", 17645, 0x22001104, 0xa27, 0x0},   // Ctrl+Right
    {"", 762, 0x2a041104, 0x826, 0x0},     // Up
    {"", 763, 0x2a041104, 0x828, 0x0},     // Down
    {"", 17646, 0x2a001104, 0xa26, 0x0},   // Ctrl+Up
    {"", 17647, 0x2a001104, 0xa28, 0x0},   // Ctrl+Down
    {"", 17643, 0x22008004, 0xa23, 0x0},   // Ctrl+End
    {"", 17655, 0x22000000, 0x824, 0x0},   // Home
    {"", 17656, 0x22000000, 0x823, 0x0},   // End
    {"", 17657, 0x22000000, 0x924, 0x0},   // Shift+Home
    {"", 17658, 0x22000000, 0x923, 0x0},   // Shift+End
    {"", 17648, 0x22000024, 0xa21, 0x0},   // Ctrl+Page Up
    {"", 17649, 0x22000024, 0xa22, 0x0},   // Ctrl+Page Down
    {"", 17650, 0x2a000004, 0x821, 0x0},   // Page Up
    {"", 17651, 0x2a000004, 0x822, 0x0},   // Page Down
    {"", 17652, 0x20000004, 0xc21, 0x0},   // Alt+Page Up
    {"", 17653, 0x20000004, 0xc22, 0x0},   // Alt+Page Down
    {"", 17673, 0x2a000000, 0x921, 0x0},   // Shift+Page Up
    {"", 17674, 0x2a000000, 0x922, 0x0},   // Shift+Page Down
    {"", 17313, 0x20008000, 0x245, 0x0},   // Ctrl+E
    {"", 17119, 0x20080000, 0x452, 0x0},   // Alt+R
    {"", 17124, 0x20080000, 0x453, 0x0},   // Alt+S
    {"", 19595, 0x20000001, 0x709, 0x0},   // Ctrl+Shift+Alt+Tab
    {"", 19596, 0x20000001, 0x309, 0x0},   // Ctrl+Shift+Tab
    // The alias rows: a tool-bar button that stands for a listed command takes its keys (their
    // names are the buttons' names in the tool-bar settings). The Slider button's pop-up adds a
    // slider first ("SLIDERADD"); the Measure button's pop-up shows the last value first
    // ("DM_LAST"); the Grid button's pop-up holds the grid styles, of which "GRID_NORMAL" draws
    // the plain grid; the Graphics button's pop-up holds the graphic-object modes, Line
    // ("LINE") first.
    {"SLIDERPOPDOWN", 14669, 0x40000001, 0x0, 0x0, 14670},
    {"MEASURED", 17410, 0x40000001, 0x0, 0x0, 17411},
    {"GRID", 17420, 0x40000001, 0x0, 0x0, 17422},
    {"GRAPHIC", 17586, 0x40000001, 0x0, 0x0, 17568},
};
// The count comes from the array type alone, so it is a compile-time value that the state's
// constructor can use at any point of start-up. The vectors key1, key2 and imageOverride all have
// this length.
const size_t kShortcutRowCount = std::size(kShortcutRows);

// Hands the command names and ids to the command table. The fixed keys have an empty name and are
// left out; the alias rows have names and go in, as do named rows whose id is 0.
void InstallShortcutCommandTable()
{
    // The vector is static, so it is built on the first call and kept until the program ends. The
    // pointer passed on below therefore stays valid after this function returns; a local vector
    // would leave it dangling.
    static const std::vector<CommandRow> rows = [] {
        std::vector<CommandRow> table;
        for (const CShortcutRow& row : kShortcutRows)
            if (*row.name)
                table.push_back(CommandRow{row.name, row.id});
        return table;
    }();
    SetCommandTable(rows.data(), static_cast<int>(rows.size()));
}

namespace shortcut_table {

// Keys whose names do not depend on the keyboard.
struct CKeyName {
    // The key code alone, without the modifier bits or the extended bit. KeyName compares it for
    // equality, so an entry carrying such a bit would not be found.
    int vk;
    const char* name;
};
constexpr CKeyName kKeyNames[] = {
    {kVkBack, "Backspace"},  {kVkTab, "Tab"},        {kVkReturn, "Enter"},      {kVkPause, "Pause"},
    {kVkCapital, "Caps Lock"}, {kVkEscape, "Esc"},    {kVkSpace, "Space"},       {kVkPrior, "Page Up"},
    {kVkNext, "Page Down"},  {kVkEnd, "End"},        {kVkHome, "Home"},         {kVkLeft, "Left"},
    {kVkUp, "Up"},           {kVkRight, "Right"},    {kVkDown, "Down"},         {kVkInsert, "Insert"},
    {kVkDelete, "Delete"},   {kVkMultiply, "Num *"}, {kVkAdd, "Num +"},         {kVkSubtract, "Num -"},
    {kVkDecimal, "Num Del"}, {kVkDivide, "Num /"},   {kVkScroll, "Scroll Lock"}, {0xBA, ";"},
    {0xBB, "="},             {0xBC, ","},            {0xBD, "-"},               {0xBE, "."},
    {0xBF, "/"},             {0xC0, "`"},            {0xDB, "["},               {0xDC, "\\"},
    {0xDD, "]"},             {0xDE, "'"},
};

// Gives the program's own name for a key code, trying the regular ranges first, then the list
// above, then a hex form, so the result is never empty. FormatHotKey passes in just the low byte
// of a stored key.
std::string KeyName(int vk)
{
    // The codes of digits and capital letters equal their characters: 0x4E is 'N' and gives "N".
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z'))
        return std::string(1, static_cast<char>(vk));
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9)
        return "Num " + std::to_string(vk - kVkNumpad0);
    // F1 has code 0x70, hence the + 1: 0x73 gives 0x73 - 0x70 + 1 = 4, so "F4".
    if (vk >= kVkF1 && vk <= kVkF24)
        return "F" + std::to_string(vk - kVkF1 + 1);
    for (const CKeyName& key : kKeyNames)
        if (key.vk == vk)
            return key.name;
    char text[16];
    // A code with no name still gets a readable text: 0x07 gives "0x07".
    std::snprintf(text, sizeof text, "0x%02X", vk);
    return text;
}

// The keys with a fixed English name when "Use English Shortcut Keys" is on.
bool HasEnglishName(int vk)
{
    // Letters, digits, function keys and punctuation fall to the default case and give false, so
    // FormatHotKey asks the system for their names even with English names on. Pause is not listed
    // because FormatHotKey treats it before the system is asked.
    switch (vk) {
    case kVkBack: case kVkReturn: case kVkCapital: case kVkEscape: case kVkPrior: case kVkNext: case kVkEnd:
    case kVkHome: case kVkLeft: case kVkUp: case kVkRight: case kVkDown: case kVkInsert: case kVkMultiply:
    case kVkAdd: case kVkSubtract: case kVkDecimal: case kVkDivide: case kVkScroll: return true;
    default: return vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9;
    }
}

// A part's name from the system, else the program's own.
std::string SystemOrOwnName(int part, const char* own)
{
    // The part is either one modifier bit or a key code that may carry the extended bit;
    // FormatHotKey passes both kinds. An empty answer means that the system has no name, and the
    // program's own name then stands in, so a shortcut text never has a gap.
    std::string name = GetPresenter().SystemKeyName(part);
    return name.empty() ? std::string(own) : name;
}

// One cell of a "Tool Bitmaps" row value.
uint32_t CellValue(const char* text)
{
    // The text may be the rest of a whole comma list, as ReadImageRow passes a pointer into the
    // middle of the row. Blanks after a comma are passed over here so that the tests of the first
    // character work.
    while (*text == ' ')
        ++text;
    if (*text == '#')
        return ParseHtmlColor(text);
    // "T" marks a cell without colour, which differs from 0: a 0 cell is black and counts as
    // painted. WriteImageRows writes the capital letter, and both cases are read.
    if (*text == 'T' || *text == 't')
        return kColorNone;
    // Decimal conversion stops at the first character that is not a digit, so a following comma
    // ends the number. Text that holds no number gives 0, that is black, not a cell without
    // colour.
    return static_cast<uint32_t>(std::strtoul(text, nullptr, 10));
}

// "<prefix><n>_<r>" ("BITMAP_USER_DATA_", "BITMAP_COMP_DATA_"): n and r, false for another key.
bool ImageDataKey(const char* kPrefix, const char* key, int* number, int* row)
{
    // Splits a key such as "BITMAP_USER_DATA_3_14" into number 3 and row 14. The prefix is
    // compared without regard to case. The outputs are set just before success is returned, so
    // they keep their former values for a key that does not fit. Neither number is range-checked
    // here; ExchangeToolBitmaps does that before it uses them as indexes.
    const size_t length = std::strlen(kPrefix);
    if (strncasecmp(key, kPrefix, length) != 0)
        return false;
    char* end = nullptr;
    const long n = std::strtol(key + length, &end, 10);
    // The first test catches a prefix with no digits after it, the second demands the underscore
    // between the two numbers. Thus "BITMAP_USER_DATA_3" is turned down, as it names no row.
    if (end == key + length || *end != '_')
        return false;
    char* rowEnd = nullptr;
    const long r = std::strtol(end + 1, &rowEnd, 10);
    // The row number must reach the end of the key, so trailing characters make it another key
    // instead of being dropped.
    if (rowEnd == end + 1 || *rowEnd)
        return false;
    *number = static_cast<int>(n);
    *row = static_cast<int>(r);
    return true;
}

// "<prefix><n>" with n a whole number: n; false for another key.
bool NumberedKey(const char* prefix, const char* key, int* number)
{
    // Works as ImageDataKey does but for one number that has to end the key: "BITMAP_NAME_4" gives
    // 4, while "BITMAP_NAME_4x" and "BITMAP_NAME_" give false and leave the output alone. The
    // caller checks the range.
    const size_t length = std::strlen(prefix);
    if (strncasecmp(key, prefix, length) != 0)
        return false;
    char* end = nullptr;
    const long n = std::strtol(key + length, &end, 10);
    if (end == key + length || *end)
        return false;
    *number = static_cast<int>(n);
    return true;
}

// One cell with a colour is enough, and black (0) counts as one. ExchangeToolBitmaps asks this
// before writing, so an image made up of colourless cells leaves no row keys in the file.
bool Painted(const CButtonImage& image)
{
    for (uint32_t cell : image)
        if (cell != kColorNone)
            return true;
    return false;
}

// The fifteen row keys of a painted image.
void WriteImageRows(CSettingsFile* file, const char* prefix, size_t number, const CButtonImage& image)
{
    // Cells are stored row after row, so row r starts at r * kImageCols. Each row becomes a key of
    // its own, for example "BITMAP_USER_DATA_2_0" for the first row of number 2: rows count from 0
    // in the key, while the callers pass image numbers that count from 1.
    for (int r = 0; r < kImageRows; ++r) {
        const uint32_t* cells = image.data() + r * kImageCols;
        std::string value;
        bool same = true;
        for (int c = 0; c < kImageCols; ++c) {
            char text[32];
            if (cells[c] == kColorNone)
                std::snprintf(text, sizeof text, "T");
            else if (cells[c] == 0)
                std::snprintf(text, sizeof text, "0");
            else
                file->ColorText(text, sizeof text, cells[c]);
            // Compares with the first cell of the row, so the flag survives the loop just when the
            // whole row has one colour.
            same = same && cells[c] == cells[0];
            value += (c ? "," : "") + std::string(text);
        }
        // A row of one colour is cut down to its first cell: a row with no painted cell is written
        // as "T" instead of "T,T,T" and so on. ReadImageRow relies on this form, as it takes a
        // value without a comma as the colour of the whole row.
        if (same)
            value = value.substr(0, value.find(','));
        const std::string key = prefix + std::to_string(number) + "_" + std::to_string(r);
        file->WriteKey(key.c_str(), value.c_str(), 0);
    }
}

// One row of an image from its value: one cell fills the row; otherwise the cells in order until
// the values run out, the later cells kept.
void ReadImageRow(CButtonImage& image, int row, const char* value)
{
    // The caller has to pass a row from 0 to kImageRows - 1, because it is turned into an address
    // without a check; ExchangeToolBitmaps tests it first.
    uint32_t* cells = image.data() + row * kImageCols;
    // The counterpart of the shortening in WriteImageRows: with no comma the single value goes to
    // every column. "T" clears the row and "0" makes it black.
    if (!std::strchr(value, ',')) {
        for (int c = 0; c < kImageCols; ++c)
            cells[c] = CellValue(value);
        return;
    }
    const char* cursor = value;
    // Ends at the last column or at the end of the text, whichever comes first, so surplus values
    // are ignored. With "0,T" the first cell becomes black, the second colourless, and the third
    // onwards stay as they were. A comma at the very end adds no cell, because the text after it
    // is empty.
    for (int c = 0; c < kImageCols && *cursor; ++c) {
        cells[c] = CellValue(cursor);
        const char* comma = std::strchr(cursor, ',');
        if (!comma)
            break;
        cursor = comma + 1;
    }
}

} // namespace shortcut_table

using namespace shortcut_table;

// Starts with the table's default keys, no picture overrides and the built-in names of the
// component buttons. The three vectors are sized here once, one entry per table row, and the other
// functions index them by row without resizing them. Settings read later are laid over these
// values, which is why the file needs to hold only the differences for keys and overrides.
CShortcutState::CShortcutState()
    : key1(kShortcutRowCount), key2(kShortcutRowCount), imageOverride(kShortcutRowCount, kNoOverride),
      componentNames{"Ground", "Resistor", "Capacitor", "Inductor", "Diode", "NPN", "NMOS", "Opamp", "DClock",
                     "Battery", "Current Source", "Voltage Source", "Fixed Digital", "Fixed Analog", "NFV"}
{
    for (size_t i = 0; i < kShortcutRowCount; ++i) {
        key1[i] = kShortcutRows[i].default1;
        key2[i] = kShortcutRows[i].default2;
    }
    // Cleared explicitly because a cell of 0 would be black: zeroed images would count as painted
    // and would be written to the file.
    componentImages.fill(EmptyButtonImage());
}

// The one way to the state in this code: it lives inside the window settings, and the reference
// reaches it directly. A change through it is therefore seen at once by the next lookup or
// formatted text, with no separate step to apply it.
CShortcutState& Shortcuts()
{
    return WindowSettings().shortcuts;
}

// Searches the whole table, the fixed keys and alias rows included, and returns the first match.
// Should two rows share an id, the later one cannot be reached through this function.
int FindCommandRow(int id)
{
    // Many rows have id 0 for a command the program lacks. Without this test, looking up 0 would
    // give the first of them, "LBR2LIB", as if it were a real command.
    if (id <= 0)
        return -1;
    for (size_t i = 0; i < kShortcutRowCount; ++i)
        if (kShortcutRows[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Finds a row by its name in the settings file, without regard to case. Just listed rows are
// found: "GRID" is an alias row and gives -1, while "grid_normal" finds "GRID_NORMAL". This keeps
// a settings file from changing the keys of fixed or alias rows, since the reading routines pass
// each name through here. A null or empty name gives -1.
int FindShortcutRow(const char* name)
{
    if (!name || !*name)
        return -1;
    for (size_t i = 0; i < kShortcutRowCount; ++i)
        if (IsListedRow(i) && strcasecmp(kShortcutRows[i].name, name) == 0)
            return static_cast<int>(i);
    return -1;
}

// A listed row is one whose keys belong to the user: neither a fixed key nor an alias. The range
// test comes first, so an index past the table gives false instead of being read; AssignKey and
// RemoveKey depend on that as their only bounds check.
bool IsListedRow(size_t row)
{
    return row < kShortcutRowCount && !(kShortcutRows[row].scope & (kScopeFixed | kScopeAlias));
}

// Tells whose keys a row shows. An alias row goes to the row of the command it stands for: "GRID"
// has alias 17422, so the result is the row of "GRID_NORMAL", and a key given to that command
// appears for the button too. Other rows give themselves. The result is -1 for a row out of range
// or an alias whose command is not in the table.
int KeysRow(size_t row)
{
    if (row >= kShortcutRowCount)
        return -1;
    return kShortcutRows[row].scope & kScopeAlias ? FindCommandRow(kShortcutRows[row].alias) : static_cast<int>(row);
}

// Restores both keys of each row and drops the picture overrides. The user images, component
// images and component names are not touched, so the pictures remain in the state even though no
// row points to them any more.
void ResetShortcutsToDefault()
{
    CShortcutState& state = Shortcuts();
    for (size_t i = 0; i < kShortcutRowCount; ++i) {
        state.key1[i] = kShortcutRows[i].default1;
        state.key2[i] = kShortcutRows[i].default2;
        state.imageOverride[i] = kNoOverride;
    }
}

// Drops picture overrides that point nowhere. ExchangeUserBitmaps takes any number from the file,
// so this check is what ties the numbers to images that exist. It has to run after the user images
// have been read: with the list still empty, each override that names a user image would be lost.
void ValidateImageOverrides()
{
    CShortcutState& state = Shortcuts();
    const int images = static_cast<int>(state.userImages.size());
    for (int& value : state.imageOverride) {
        // The two meanings of the number: below kShortcutRowCount it is the row whose picture is
        // shown, from kUserImageBase up it is a user image. With two user images, base + 0 and
        // base + 1 are kept and base + 2 is reset.
        const bool row = value >= 0 && value < static_cast<int>(kShortcutRowCount);
        const bool user = value >= kUserImageBase && value - kUserImageBase < images;
        if (!row && !user)
            value = kNoOverride;
    }
}

// The answer depends on the kind of button. A component button gives true with no override or with
// a user image, and false when it borrows the picture of another row. Any other button gives true
// just when it has an override of either kind. A row out of range gives false.
bool CheckImageOverride(size_t row)
{
    if (row >= kShortcutRowCount)
        return false;
    const int value = Shortcuts().imageOverride[row];
    if (IsComponentButton(kShortcutRows[row].id))
        return value == kNoOverride || value >= kUserImageBase;
    return value != kNoOverride;
}

// Tells whether either key of the row is the given one. The caller must pass a row below
// kShortcutRowCount, as it is used as an index directly.
bool RowHasKey(size_t row, int key)
{
    const CShortcutState& state = Shortcuts();
    // The extended bit is left out on both sides, so 0x82e and 0x2e count as the same Delete key.
    // The modifiers stay in the comparison: Ctrl+Delete (0xa2e) does not match plain Delete.
    const int bare = key & ~kKeyExtended;
    // The leading test turns down a key of 0. Without it, 0 would match any row with an empty key
    // slot.
    return bare && ((state.key1[row] & ~kKeyExtended) == bare || (state.key2[row] & ~kKeyExtended) == bare);
}

// Builds the text of a stored key: modifier bits in the upper part, the key code in the low byte.
// 0x743 holds the bits 0x200, 0x100 and 0x400 and the code 0x43, and with the program's own names
// it gives "Ctrl+Shift+Alt+C". A key of 0 gives an empty text whatever the flags say, so a command
// without a key gets no stray parentheses or tab.
std::string FormatHotKey(int key, int flags)
{
    if (!key)
        return std::string();
    const char* joint = flags & kHotKeySpaced ? " + " : "+";
    std::string text;
    const struct {
        int bit;
        const char* name;
    } modifiers[] = {{kKeyCtrl, "Ctrl"}, {kKeyShift, "Shift"}, {kKeyAlt, "Alt"}};
    // With English names on, the modifiers skip the system's names altogether, whereas the key
    // itself does so just when HasEnglishName lists it.
    const bool english = Shortcuts().englishKeys;
    for (const auto& modifier : modifiers)
        if (key & modifier.bit)
            text += (english ? std::string(modifier.name) : SystemOrOwnName(modifier.bit, modifier.name)) + joint;
    const int vk = key & 0xFF;
    const std::string own = KeyName(vk);
    // Pause takes the program's name whether or not English names are on; the system is not asked
    // for it.
    if (vk == kVkPause || (english && HasEnglishName(vk)))
        text += own;
    else
        text += SystemOrOwnName(key & (0xFF | kKeyExtended), own.c_str());
    if (flags & kHotKeyParens)
        text = "(" + text + ")";
    // Done after the parentheses, so that the tab stays outside them: with both flags Ctrl+N
    // becomes a tab followed by "(Ctrl+N)".
    if (flags & kHotKeyTab)
        text = "\t" + text;
    return text;
}

// Goes from command id to row, and from there through KeysRow to the row that holds the keys, so
// an alias button shows the key of its listed command. Just the first key is shown; a row with
// nothing but a second key gives an empty text. An unknown id gives an empty text too.
std::string GetShortcutText(int id, int flags)
{
    const int row = FindCommandRow(id);
    // The scope tested is that of the row with the given id, before any alias is followed, so a
    // button and the command it stands for can differ in whether they show a key.
    if (row < 0 || (kShortcutRows[static_cast<size_t>(row)].scope & kScopeNoKeyText))
        return std::string();
    const int keys = KeysRow(static_cast<size_t>(row));
    return keys < 0 ? std::string() : FormatHotKey(Shortcuts().key1[static_cast<size_t>(keys)], flags);
}

// Puts the key into the first empty slot. It returns false and changes nothing for a key of 0, for
// a row that is not listed, or when both slots are taken. Other rows are not searched for the same
// key: several commands share one by default, such as F6 for "AUTOSCALECIR" and "AUTOSCALE", so a
// caller that cares about duplicates has to ask RowHasKey.
bool AssignKey(size_t row, int key)
{
    CShortcutState& state = Shortcuts();
    if (!key || !IsListedRow(row))
        return false;
    if (!state.key1[row])
        state.key1[row] = key;
    else if (!state.key2[row])
        state.key2[row] = key;
    else
        return false;
    return true;
}

// Takes away the first key when which is 0 and the second for any other value. Rows that are not
// listed are left as they are.
void RemoveKey(size_t row, int which)
{
    CShortcutState& state = Shortcuts();
    if (!IsListedRow(row))
        return;
    if (which == 0) {
        // The second key moves up, because GetShortcutText shows just the first slot. Removing the
        // first key of "UNDO" (0x25a and 0x408) leaves 0x408 and 0, so Alt+Backspace is now the
        // key shown.
        state.key1[row] = state.key2[row];
        state.key2[row] = 0;
    } else {
        state.key2[row] = 0;
    }
}

// The starting point for each new picture: no cell has a colour, so the result counts as unpainted
// until a cell is set.
CButtonImage EmptyButtonImage()
{
    CButtonImage image;
    image.fill(kColorNone);
    return image;
}

// Returns the number to store in imageOverride, not the index in the list: the first image ever
// added gives kUserImageBase + 1 - 1, that is kUserImageBase itself. The number is good until an
// image before it is deleted, as DeleteUserImage shifts the later ones down.
int AddUserImage(const CButtonImage& image)
{
    CShortcutState& state = Shortcuts();
    state.userImages.push_back(image);
    return kUserImageBase + static_cast<int>(state.userImages.size()) - 1;
}

// Takes the override number that AddUserImage returned and ignores one that names no image.
// Removing an image moves the later ones down by one place, so the overrides have to be renumbered
// along with the list.
void DeleteUserImage(int number)
{
    CShortcutState& state = Shortcuts();
    const int index = number - kUserImageBase;
    if (index < 0 || index >= static_cast<int>(state.userImages.size()))
        return;
    // Rows that showed the deleted image fall back to no override, and higher numbers drop by one.
    // If base + 1 of three images goes, a row with base + 1 loses its override and a row with base
    // + 2 now has base + 1, which is the same picture as before. Numbers held elsewhere, such as
    // in a caller's variable, are not adjusted.
    for (int& value : state.imageOverride) {
        if (value == number)
            value = kNoOverride;
        else if (value > number)
            --value;
    }
    state.userImages.erase(state.userImages.begin() + index);
}

// Writes or reads the key section, depending on the file's mode. Writing leaves out keys that
// equal the default, so reading has to start from a state that holds the defaults: a key missing
// from the file keeps whatever the state has at that moment.
int ExchangeShortcuts(CSettingsFile* file)
{
    CShortcutState& state = Shortcuts();
    if (file->mode == kStreamWrite) {
        for (size_t i = 0; i < kShortcutRowCount; ++i) {
            if (!IsListedRow(i))
                continue;
            const int current[2] = {state.key1[i], state.key2[i]};
            const int defaults[2] = {kShortcutRows[i].default1, kShortcutRows[i].default2};
            for (int k = 0; k < 2; ++k) {
                // Each slot is compared separately, so a row can have one of its two keys in the
                // file. A default key that the user removed differs from the default as well and
                // is written as 0, which is how its removal survives the next start.
                if (current[k] == defaults[k])
                    continue;
                // The second key gets the suffix ".2". If the user gives "OPENFILE" the second key
                // 0x24e, the key is "OPENFILE.2" and the value "590 ; Ctrl+N". The number is what
                // counts on reading; the text after the semicolon depends on the system's key
                // names and serves the human reader.
                const std::string key = std::string(kShortcutRows[i].name) + (k ? ".2" : "");
                const std::string value = std::to_string(current[k]) + " ; " + FormatHotKey(current[k], 0);
                file->WriteKey(key.c_str(), value.c_str(), 0);
            }
        }
        return file->status;
    }
    // Names that match no listed row are passed over without an error, so a file with unknown
    // commands still loads the rest of its keys.
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        std::string name = key;
        // A key with this spelling is taken as the first key of "REPLACE", so its value is kept
        // instead of being dropped as an unknown name.
        if (name == "PEPLACE")
            name = "REPLACE";
        bool second = false;
        // At least three characters are required so that a name is left once the suffix is cut
        // off. The suffix has to go before the lookup, since the table knows just the plain name.
        if (name.size() >= 3 && name.compare(name.size() - 2, 2, ".2") == 0) {
            second = true;
            name.resize(name.size() - 2);
        }
        const int row = FindShortcutRow(name.c_str());
        if (row < 0)
            return;
        // Conversion stops at the blank before the semicolon: "590 ; Ctrl+N" gives 590, which is
        // 0x24e. An empty value gives 0, that is no key.
        const int code = std::atoi(value);
        (second ? state.key2 : state.key1)[static_cast<size_t>(row)] = code;
    });
}

// Writes or reads which picture each listed row shows. Rows without an override are not written,
// so reading leaves them as they are in the state.
int ExchangeUserBitmaps(CSettingsFile* file)
{
    CShortcutState& state = Shortcuts();
    if (file->mode == kStreamWrite) {
        for (size_t i = 0; i < kShortcutRowCount; ++i) {
            const int value = state.imageOverride[i];
            if (value == kNoOverride || !IsListedRow(i))
                continue;
            // A borrowed picture is written as the name of its row, which stays right if the table
            // order changes; a user image is written as its index from 0. Index 2 here therefore
            // belongs to the "BITMAP_USER_DATA_3_" keys of the other section, which count from 1.
            const std::string text = value < kUserImageBase && value >= 0
                                         ? std::string(kShortcutRows[static_cast<size_t>(value)].name)
                                         : std::to_string(value - kUserImageBase);
            file->WriteKey(kShortcutRows[i].name, text.c_str(), 0);
        }
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        const int row = FindShortcutRow(key);
        if (row < 0)
            return;
        int& target = state.imageOverride[static_cast<size_t>(row)];
        // No listed name starts with a digit, so the first character decides between the two
        // forms. The number is not compared with the images present, because this section may be
        // read before they are; ValidateImageOverrides does that afterwards.
        if (std::isdigit(static_cast<unsigned char>(*value)))
            target = kUserImageBase + std::atoi(value);
        // The value is looked up as a row name as well. A number finds no row and leaves the
        // target just set, and so does an unknown name, which keeps the row's former override.
        const int shown = FindShortcutRow(value);
        if (shown >= 0)
            target = shown;
    });
}

// Writes or reads the names and pictures of the component buttons and then the user images.
// Numbers in the keys count from 1, while the arrays count from 0, which explains the + 1 on
// writing and the - 1 on reading.
int ExchangeToolBitmaps(CSettingsFile* file)
{
    CShortcutState& state = Shortcuts();
    if (file->mode == kStreamWrite) {
        // These two sizes are written but match none of the branches below on reading: the image
        // size is fixed by the program, and a different size in the file does not change how the
        // rows are read.
        file->WriteInt("BITMAP_COLS", kImageCols);
        file->WriteInt("BITMAP_ROWS", kImageRows);
        for (size_t n = 0; n < static_cast<size_t>(kComponentButtonCount); ++n) {
            const bool named = !state.componentNames[n].empty();
            // The blank line sets off the group of each button. An empty name is not written, so
            // reading such a file leaves the name already in the state.
            if (named) {
                file->Write("\n");
                const std::string key = "BITMAP_NAME_" + std::to_string(n + 1);
                file->WriteKey(key.c_str(), ("\"" + state.componentNames[n] + "\"").c_str(), 0);
            }
            if (!Painted(state.componentImages[n]))
                continue;
            // A button without a name has not had its blank line yet; one with a name has, and a
            // second would split its name from its picture.
            if (!named)
                file->Write("\n");
            WriteImageRows(file, "BITMAP_COMP_DATA_", n + 1, state.componentImages[n]);
        }
        // The number in the key is the place in the list, also when unpainted images before it are
        // left out. With the first and third of three images painted, the keys use 1 and 3, so
        // overrides that name the third image still fit after loading.
        for (size_t n = 0; n < state.userImages.size(); ++n)
            if (Painted(state.userImages[n]))
                WriteImageRows(file, "BITMAP_USER_DATA_", n + 1, state.userImages[n]);
        return file->status;
    }
    // Names are written in double quotes from version 10.0 on.
    const bool quotedNames = file->version > 0x9FFFF;
    // The branches are tried in turn, and a key that fits none is passed over. The prefixes differ
    // before their numbers begin, so no key can fit two branches. Names and pictures that the file
    // lacks keep their present values.
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        int number = 0;
        int row = 0;
        if (NumberedKey("BITMAP_NAME_", key, &number)) {
            // The range is tested before the number becomes an index, as it comes straight from
            // the file. A number of 0 would otherwise give the place before the first name.
            if (number < 1 || number > kComponentButtonCount)
                return;
            std::string name = value;
            // At least two characters are needed, since a single quote mark would count as both
            // the first and the last one. In older files the marks are not stripped, as there they
            // are part of the name.
            if (quotedNames && name.size() >= 2 && name.front() == '"' && name.back() == '"')
                name = name.substr(1, name.size() - 2);
            state.componentNames[static_cast<size_t>(number - 1)] = name;
        } else if (ImageDataKey("BITMAP_COMP_DATA_", key, &number, &row)) {
            if (number >= 1 && number <= kComponentButtonCount && row >= 0 && row < kImageRows)
                ReadImageRow(state.componentImages[static_cast<size_t>(number - 1)], row, value);
        } else if (ImageDataKey("BITMAP_USER_DATA_", key, &number, &row)) {
            // Unlike the component buttons, the user images have no upper limit to test, because
            // the list grows to the number in the key.
            if (number < 1 || row < 0 || row >= kImageRows)
                return;
            // Fills the list up to the number with empty images. If the file has just images 1 and
            // 3, reading 3 creates an empty second one, so the third keeps the place that the
            // overrides refer to.
            while (state.userImages.size() < static_cast<size_t>(number))
                state.userImages.push_back(EmptyButtonImage());
            ReadImageRow(state.userImages[static_cast<size_t>(number - 1)], row, value);
        } else if (NumberedKey("BITMAP_DATA_", key, &number) && number >= 1 && number <= kComponentButtonCount) {
            // One bit a cell: set is black, clear no colour; files of 5.40 lead with a field of
            // their own.
            CButtonImage& image = state.componentImages[static_cast<size_t>(number - 1)];
            // In this form one value holds the whole picture, one decimal number per row,
            // separated by commas, unlike the other image keys with their one key per row.
            const char* cursor = value;
            // The version has the major number above the low 16 bits and the minor number in them:
            // 0x50028 is 5 and 0x28 = 40. The leading field is skipped by moving past the first
            // comma. With no comma there is no row data, so the cursor goes to the end of the text
            // and the loop does not run.
            if (file->version == 0x50028) {
                const char* comma = std::strchr(cursor, ',');
                cursor = comma ? comma + 1 : cursor + std::strlen(cursor);
            }
            // Stops when the text runs out, so a value with fewer numbers than rows leaves the
            // remaining rows of the image as they were.
            for (int r = 0; r < kImageRows && *cursor; ++r) {
                const unsigned long bits = std::strtoul(cursor, nullptr, 10);
                // The lowest bit is the first column: a row value of 5 (binary 101) makes columns
                // 0 and 2 black and gives the other columns no colour.
                for (int c = 0; c < kImageCols; ++c)
                    image[static_cast<size_t>(r * kImageCols + c)] = (bits >> c) & 1u ? 0u : kColorNone;
                const char* comma = std::strchr(cursor, ',');
                if (!comma)
                    break;
                cursor = comma + 1;
            }
        }
    });
}
