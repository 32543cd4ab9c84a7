/*
 * Holds the buttons of the main bars and the window kinds' bars in fixed tables, and works out
 * from them which buttons show, how a bar breaks into rows and what goes to the settings. A
 * button's default comes from its flags and the screen width; the choices in WindowSettings() lie
 * over it, with -1 where none was made. In memory a choice is found by its place in a list, in the
 * settings by the button's name. Dock places travel apart from this, through CDockState to a
 * section file, and are scaled to the present screen when read.
 */
#include "app/toolbar_layout.h"

#include "analysis/slider_list.h"
#include "app/settings_file.h"
#include "app/shortcut_table.h"
#include "app/window_settings.h"
#include "components/comp_def.h"
#include "components/comp_libraries.h"
#include "support/status_codes.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// The buttons of the main frame's eight bars, in bar order.
const CToolButtonRow kMainToolButtons[] = {
    {"NEW", 11400, 0, kToolOnMainBar | kToolVisibleAlways},
    {"OPENFILE", 57601, 0, kToolOnMainBar | kToolVisibleAlways},
    {"SAVEFILE", 57603, 0, kToolOnMainBar | kToolVisibleAlways},
    {"FILESAVEAS", 57604, 0, kToolOnMainBar},
    {"FILEPROTECT", 18508, 0, kToolOnMainBar},
    {"FILEPATHS", 11100, 0, kToolOnMainBar},
    {"FILE.CLEANUP", 296, 0, kToolOnMainBar},
    {"FILEMIGRATE", 18505, 0, kToolOnMainBar},
    {"IBIS", 18509, 0, kToolOnMainBar},
    {"LOADMCFILE", 17051, 0, kToolOnMainBar},
    {"REVERT", 12506, 0, kToolOnMainBar | kToolVisibleAlways},
    {"FILECLOSE", 57602, 0, kToolOnMainBar},
    {"FILECLOSEALL", 18650, 0, kToolOnMainBar},
    {"PPREVIEW", 57609, 0, kToolOnMainBar | kToolVisibleAlways},
    {"PRINT", 57607, 0, kToolOnMainBar | kToolVisibleAlways},
    {"PRINT_WINDOW", 18507, 0, kToolOnMainBar | kToolVisibleAlways},
    {"PRINT_SELBOX", 18512, 0, kToolOnMainBar | kToolVisibleAlways},
    {"PRTSETUP", 57606, 0, kToolOnMainBar},
    {"MDL_NEW", 15317, 0, kToolOnMainBar},
    {"MDL_OPEN", 15318, 0, kToolOnMainBar},
    {"EXITA", 17293, 0, kToolOnMainBar},
    {"EXITA2", 17216, 0, kToolOnMainBar},
    {"UNDO", 57643, 1, kToolOnMainBar | kToolVisibleAlways},
    {"REDO", 57644, 1, kToolOnMainBar | kToolVisibleAlways},
    {"CUT", 57635, 1, kToolOnMainBar | kToolVisibleAlways},
    {"COPY", 57634, 1, kToolOnMainBar | kToolVisibleAlways},
    {"PASTE", 57637, 1, kToolOnMainBar | kToolVisibleAlways},
    {"PASTEIMAGE", 12204, 1, kToolOnMainBar},
    {"CLEAR", 57632, 1, kToolOnMainBar | kToolVisibleFrom1024},
    {"SELECTAL", 57642, 1, kToolOnMainBar | kToolVisibleFrom1024},
    {"COPYCLIPB", 12205, 1, kToolOnMainBar},
    {"COPYIMAGECLIPB", 12189, 1, kToolOnMainBar},
    {"PASTECLIPB", 12151, 1, kToolOnMainBar},
    {"EDITCLIPB", 12174, 1, kToolOnMainBar},
    {"CLIPBOARDMDI2BM", 17206, 1, kToolOnMainBar},
    {"CLIPBOARDMDI2BMSELECT", 17219, 1, kToolOnMainBar},
    {"CLIPBOARDWMF", 17221, 1, kToolOnMainBar},
    {"CLIPBOARDEMF", 17223, 1, kToolOnMainBar},
    {"MDI2PICTUREFILE", 17222, 1, kToolOnMainBar},
    {"GRAPHICPROP", 15679, 1, kToolOnMainBar},
    {"FINDINFILES", 1800, 1, kToolOnMainBar},
    {"TCOMP01", 14200, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP02", 14201, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP03", 14202, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP04", 14203, 2, kToolOnMainBar | kToolVisibleFrom1024},
    {"TCOMP05", 14204, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP06", 14205, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP07", 14206, 2, kToolOnMainBar | kToolVisibleFrom1024},
    {"TCOMP08", 14207, 2, kToolOnMainBar | kToolVisibleFrom1024},
    {"TCOMP09", 14208, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP10", 14209, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP11", 14210, 2, kToolOnMainBar | kToolVisibleAlways},
    {"TCOMP12", 14211, 2, kToolOnMainBar | kToolVisibleFrom1024},
    {"TCOMP13", 14212, 2, kToolOnMainBar},
    {"TCOMP14", 14213, 2, kToolOnMainBar},
    {"TCOMP15", 14214, 2, kToolOnMainBar},
    {"TCOMP16", 14215, 2, kToolOnMainBar},
    {"TCOMP17", 14216, 2, kToolOnMainBar},
    {"TCOMP18", 14217, 2, kToolOnMainBar},
    {"TCOMP19", 14218, 2, kToolOnMainBar},
    {"TCOMP20", 14219, 2, kToolOnMainBar},
    {"CASCADE", 57650, 3, kToolOnMainBar | kToolVisibleFrom1024},
    {"TILEV", 57652, 3, kToolOnMainBar | kToolVisibleAlways},
    {"TILEH", 57651, 3, kToolOnMainBar | kToolVisibleFrom1024},
    {"MAKEQRT", 17304, 3, kToolOnMainBar | kToolVisibleAlways},
    {"MAKEMAX", 17305, 3, kToolOnMainBar | kToolVisibleAlways},
    {"MAKEMAXMULT", 17303, 3, kToolOnMainBar | kToolSeparatorAfter},
    {"ARRANGEICONS", 57649, 3, kToolOnMainBar},
    {"CMP_EDITOR", 12289, 3, kToolOnMainBar},
    {"SHAPE_EDITOR", 17309, 3, kToolOnMainBar},
    {"PACKAGE", 20400, 3, kToolOnMainBar},
    {"CALC", 17330, 3, kToolOnMainBar | kToolVisibleAlways | kToolSeparatorAfter},
    {"SANITYCHECK", 17314, 3, kToolOnMainBar},
    {"WINDOWS", 17306, 3, kToolOnMainBar},
    {"TITLEBLOCKEDT", 17322, 3, kToolOnMainBar},
    {"SHOWERROR", 17183, 3, kToolOnMainBar},
    {"DYNAMICAUTORUN", 19732, 4, kToolOnMainBar},
    {"MAINTOOLBAR", 18431, 4, kToolOnMainBar},
    {"DEFAULTMAINTOOLBARS", 17302, 4, kToolOnMainBar},
    {"STATUSBAR", 18432, 4, kToolOnMainBar},
    {"PANELSCALE", 17508, 4, kToolOnMainBar},
    {"PANEL", 17506, 4, kToolOnMainBar | kToolVisibleAlways},
    {"WINDOWTABS", 17509, 4, kToolOnMainBar},
    {"PREF", 18411, 4, kToolOnMainBar | kToolVisibleAlways},
    {"DEFAULT_PREFERENCES", 18419, 4, kToolOnMainBar},
    {"GS", 18410, 4, kToolOnMainBar | kToolVisibleAlways},
    {"USERDEF", 18412, 4, kToolOnMainBar},
    {"MEASUREDEF", 18414, 4, kToolOnMainBar},
    {"SANITY", 20640, 4, kToolOnMainBar},
    {"CMP_TOOL1", 17541, 4, kToolOnMainBar},
    {"CMP_TOOL2", 17542, 4, kToolOnMainBar},
    {"CMP_TOOL3", 17543, 4, kToolOnMainBar},
    {"CMP_TOOL4", 17544, 4, kToolOnMainBar},
    {"CMP_TOOL5", 17545, 4, kToolOnMainBar},
    {"CMP_TOOL6", 17546, 4, kToolOnMainBar},
    {"CMP_TOOL7", 17547, 4, kToolOnMainBar},
    {"CMP_TOOL8", 17548, 4, kToolOnMainBar},
    {"CMP_TOOL9", 17549, 4, kToolOnMainBar},
    {"TRANSIENT", 17622, 5, kToolOnMainBar},
    {"AC", 17623, 5, kToolOnMainBar},
    {"DC", 17624, 5, kToolOnMainBar},
    {"DYNAMIC DC", 17629, 5, kToolOnMainBar},
    {"DYNAMIC AC", 17628, 5, kToolOnMainBar},
    {"WC", 16903, 5, kToolOnMainBar},
    {"TF", 17230, 5, kToolOnMainBar},
    {"HMDIST", 17630, 5, kToolOnMainBar},
    {"IMDIST", 17631, 5, kToolOnMainBar},
    {"STABILITY", 17632, 5, kToolOnMainBar},
    {"PROBE TRANSIENT", 17625, 5, kToolOnMainBar},
    {"PROBE AC", 17626, 5, kToolOnMainBar},
    {"PROBE DC", 17627, 5, kToolOnMainBar},
    {"SCRIPT", 17690, 5, kToolOnMainBar},
    {"ANIMATE", 17181, 5, kToolOnMainBar | kToolVisibleAlways},
    {"THUMB", 24101, 5, kToolOnMainBar | kToolVisibleAlways},
    {"MEASUREMENTS", 24210, 5, kToolOnMainBar},
    {"MCOP", 17460, 5, kToolOnMainBar},
    {"MCADD", 17366, 5, kToolOnMainBar},
    {"MCWINDOWS", 17381, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"PEXPR", 16089, 5, kToolOnMainBar},
    {"PDELETE_PLOT", 16088, 5, kToolOnMainBar},
    {"PSEPARATEAD", 16003, 5, kToolOnMainBar},
    {"PONETRACE", 16004, 5, kToolOnMainBar},
    {"PMANYTRACES", 16005, 5, kToolOnMainBar},
    {"PSAVEALL", 16006, 5, kToolOnMainBar},
    {"PSAVEVI", 16007, 5, kToolOnMainBar},
    {"PROBE_GRAPH_INDIVIDUAL", 16087, 5, kToolOnMainBar},
    {"PROBE_GRAPH_1", 16078, 5, kToolOnMainBar},
    {"PROBE_GRAPH_2", 16079, 5, kToolOnMainBar},
    {"PROBE_GRAPH_3", 16080, 5, kToolOnMainBar},
    {"PROBE_GRAPH_4", 16081, 5, kToolOnMainBar},
    {"PROBE_GRAPH_5", 16082, 5, kToolOnMainBar},
    {"PROBE_GRAPH_6", 16083, 5, kToolOnMainBar},
    {"PROBE_GRAPH_7", 16084, 5, kToolOnMainBar},
    {"PROBE_GRAPH_8", 16085, 5, kToolOnMainBar},
    {"PROBE_GRAPH_9", 16086, 5, kToolOnMainBar},
    {"V_LINEAR", 16063, 5, kToolOnMainBar},
    {"V_LOG", 16064, 5, kToolOnMainBar},
    {"V_ALL", 16001, 5, kToolOnMainBar},
    {"V_VOLT", 16008, 5, kToolOnMainBar},
    {"V_CURR", 16009, 5, kToolOnMainBar},
    {"V_ENERGY", 16010, 5, kToolOnMainBar},
    {"V_POWER", 16011, 5, kToolOnMainBar},
    {"V_RES", 16012, 5, kToolOnMainBar},
    {"V_CHARGE", 16013, 5, kToolOnMainBar},
    {"V_CAP", 16014, 5, kToolOnMainBar},
    {"V_FLUX", 16015, 5, kToolOnMainBar},
    {"V_IND", 16016, 5, kToolOnMainBar},
    {"V_B", 16017, 5, kToolOnMainBar},
    {"V_H", 16018, 5, kToolOnMainBar},
    {"V_TIME", 16019, 5, kToolOnMainBar},
    {"V_CONDUCTANCE", 16033, 5, kToolOnMainBar},
    {"V_IMPEDANC", 16034, 5, kToolOnMainBar},
    {"V_INOISE", 16035, 5, kToolOnMainBar},
    {"V_ONOISE", 16036, 5, kToolOnMainBar},
    {"V_FREQ", 16037, 5, kToolOnMainBar},
    {"V_MAG", 16038, 5, kToolOnMainBar},
    {"V_MAGDB", 16039, 5, kToolOnMainBar},
    {"V_PH", 16040, 5, kToolOnMainBar},
    {"V_GPDY", 16041, 5, kToolOnMainBar},
    {"V_REAL", 16042, 5, kToolOnMainBar},
    {"V_IMAG", 16043, 5, kToolOnMainBar},
    {"H_LINEAR", 16065, 5, kToolOnMainBar},
    {"H_LOG", 16066, 5, kToolOnMainBar},
    {"H_VOLT", 16021, 5, kToolOnMainBar},
    {"H_CURR", 16022, 5, kToolOnMainBar},
    {"H_ENERGY", 16023, 5, kToolOnMainBar},
    {"H_POWER", 16024, 5, kToolOnMainBar},
    {"H_RES", 16025, 5, kToolOnMainBar},
    {"H_CHARGE", 16026, 5, kToolOnMainBar},
    {"H_CAP", 16027, 5, kToolOnMainBar},
    {"H_FLUX", 16028, 5, kToolOnMainBar},
    {"H_IND", 16029, 5, kToolOnMainBar},
    {"H_B", 16030, 5, kToolOnMainBar},
    {"H_H", 16031, 5, kToolOnMainBar},
    {"H_TIME", 16032, 5, kToolOnMainBar},
    {"H_CONDUCTANCE", 16046, 5, kToolOnMainBar},
    {"H_IMPEDANC", 16047, 5, kToolOnMainBar},
    {"H_INOISE", 16048, 5, kToolOnMainBar},
    {"H_ONOISE", 16049, 5, kToolOnMainBar},
    {"H_FREQ", 16050, 5, kToolOnMainBar},
    {"H_MAG", 16051, 5, kToolOnMainBar},
    {"H_MAGDB", 16052, 5, kToolOnMainBar},
    {"H_PH", 16053, 5, kToolOnMainBar},
    {"H_GPDY", 16054, 5, kToolOnMainBar},
    {"H_REAL", 16055, 5, kToolOnMainBar},
    {"H_IMAG", 16056, 5, kToolOnMainBar},
    {"LIMITS", 16071, 5, kToolOnMainBar | kToolVisibleAlways},
    {"STEPPING", 18100, 5, kToolOnMainBar | kToolVisibleAlways},
    {"OPMETHOD", 3371, 5, kToolOnMainBar},
    {"OPTIMIZE", 18899, 5, kToolOnMainBar | kToolVisibleAlways},
    {"WORSTCASE", 16902, 5, kToolOnMainBar},
    {"AGRAPH", 17292, 5, kToolOnMainBar | kToolVisibleAlways},
    {"G3DADD", 14600, 5, kToolOnMainBar},
    {"G3DWINDOWS", 14613, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"PERFADD", 14570, 5, kToolOnMainBar},
    {"PERFWINDOWS", 14583, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"HMDISTADD", 14930, 5, kToolOnMainBar},
    {"HMDISTWINDOWS", 14942, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"IMDISTADD", 14960, 5, kToolOnMainBar},
    {"IMDISTWINDOWS", 14972, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"FTTADD", 14650, 5, kToolOnMainBar},
    {"FTTWINDOWS", 14662, 5, kToolOnMainBar | kToolSeparatorAfter},
    {"SLIDERADD", 14670, 5, kToolOnMainBar},
    {"SLIDERWINDOWS", 14682, 5, kToolOnMainBar},
    {"VID", 5400, 5, kToolOnMainBar | kToolVisibleAlways | kToolSeparatorAfter},
    {"REDUCE", 18699, 5, kToolOnMainBar},
    {"SLIDERPOPDOWN", 14669, 5, kToolOnMainBar},
    {"FLT_ACTIVE", 16100, 6, kToolOnMainBar},
    {"FLT_PASSIVE", 16470, 6, kToolOnMainBar},
    {"HELP_CONTENTS", 17751, 7, kToolOnMainBar},
    {"HELP_SEARCH", 17752, 7, kToolOnMainBar},
    {"HELP_SUPPORT", 17753, 7, kToolOnMainBar},
    {"HELP_USER_GUIDE", 17851, 7, kToolOnMainBar},
    {"HELP_REFERENCE_MANUAL", 17852, 7, kToolOnMainBar},
    {"HELP_TIPOFTHEDAY", 17754, 7, kToolOnMainBar},
    {"HELP_NEW_FEATURES", 17755, 7, kToolOnMainBar},
    {"STATISTICS", 1121, 7, kToolOnMainBar},
    {"HELP_CHECK_FOR_UPDATES", 17850, 7, kToolOnMainBar},
    {"HELP_WEB_PAGE", 17853, 7, kToolOnMainBar},
    {"DEMO_GENERAL", 17820, 7, kToolOnMainBar},
    {"DEMO_G3D", 17821, 7, kToolOnMainBar},
    {"DEMO_ADDPARTS", 17822, 7, kToolOnMainBar},
    {"DEMO_A_D", 17823, 7, kToolOnMainBar},
    {"DEMO_G2D", 17824, 7, kToolOnMainBar},
    {"DEMO_ANIMATION", 17825, 7, kToolOnMainBar},
    {"DEMO_DYNAMIC_AC", 17839, 7, kToolOnMainBar},
    {"DEMO_DYNAMIC_DC", 17826, 7, kToolOnMainBar},
    {"DEMO_FLT", 17827, 7, kToolOnMainBar},
    {"DEMO_FOURIER", 17828, 7, kToolOnMainBar},
    {"DEMO_IBIS", 17840, 7, kToolOnMainBar},
    {"DEMO_MCL", 17829, 7, kToolOnMainBar},
    {"DEMO_OPTIMIZER", 17837, 7, kToolOnMainBar},
    {"DEMO_PFM", 17830, 7, kToolOnMainBar},
    {"DEMO_PROBE", 17831, 7, kToolOnMainBar},
    {"DEMO_RF", 17838, 7, kToolOnMainBar},
    {"DEMO_CIR", 17832, 7, kToolOnMainBar},
    {"DEMO_WC", 17833, 7, kToolOnMainBar},
    {"DEMO_STEPPING", 17834, 7, kToolOnMainBar},
    {"DEMO_TF", 17836, 7, kToolOnMainBar},
    {"DEMO_STABILITY", 17841, 7, kToolOnMainBar},
    {"DEMO_MEASURE", 17842, 7, kToolOnMainBar},
    {"DEMO_ABOUT", 17756, 7, kToolOnMainBar},
};
// Also the length ExchangeMainToolbar gives mainToolBarShown: entry i of that vector is the choice
// for row i of the table.
const size_t kMainToolButtonCount = std::size(kMainToolButtons);

// A name's place is the group number in the rows above: group 0 is "File", group 5 "Analysis".
// Changing the order here moves the names to other bars unless the rows' groups change too.
const char* const kMainToolBarNames[kMainToolBarCount] = {"File",    "Edit",     "Component", "Windows",
                                                          "Options", "Analysis", "Design",    "Help"};

// Searches from the top and returns the first row with the id, so the result can index both
// kMainToolButtons and the stored choices. An id outside the table gives -1, which has to be
// tested before it is used as an index.
int FindToolButtonRow(int id)
{
    for (size_t i = 0; i < kMainToolButtonCount; ++i)
        if (kMainToolButtons[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// Turns the width into a set of visibility bits that grows with the screen: 1024 gives 48 = 32 +
// 16, 1280 gives 112 = 64 + 32 + 16, 1920 gives 496. Since a wider class keeps the bits of the
// narrower ones, a button shown by default on a small screen stays shown on a larger one. The
// limits are inclusive: 1023 still gives 16. The tests must run from the widest down, as the first
// that holds decides.
int GetScreenWidthMask(int primaryScreenWidth)
{
    if (primaryScreenWidth >= 1920)
        return 496;
    if (primaryScreenWidth >= 1600)
        return 240;
    if (primaryScreenWidth >= 1280)
        return 112;
    if (primaryScreenWidth >= 1024)
        return 48;
    return 16;
}

// One bit in common is enough to show the button; flag bits outside the mask have no say. With
// mask 48 a flag word holding 32 is shown, one holding just 64 is not.
bool IsButtonDefaultVisible(unsigned flags, int mask)
{
    return (flags & static_cast<unsigned>(mask)) != 0;
}

// Makes one entry per table row, hidden ones included, so that entry i, row i and choice i belong
// together. The saved choices are not looked at here: the result is the pure default for the given
// screen width.
std::vector<ToolBarButton> DefaultMainToolBar(int primaryScreenWidth)
{
    const int mask = GetScreenWidthMask(primaryScreenWidth);
    std::vector<ToolBarButton> list(kMainToolButtonCount);
    for (size_t i = 0; i < kMainToolButtonCount; ++i) {
        const CToolButtonRow& row = kMainToolButtons[i];
        // A component button without an assigned component stays hidden whatever its flags say.
        // The id test must stand first: it keeps other ids from reaching the subtraction, where an
        // id below kFirstComponentButton would turn into a huge index.
        const bool named = !IsComponentButton(row.id) ||
                           !Shortcuts().componentNames[static_cast<size_t>(row.id - kFirstComponentButton)].empty();
        // The last member records the table row, which lets a user of the list get back to the
        // button's settings name.
        list[i] = {row.id, named && IsButtonDefaultVisible(row.flags, mask), row.group, static_cast<int>(i)};
    }
    return list;
}

// Goes from the id to the name stored in the shortcut table and from there to a loaded definition.
// The result is null for an id that is no component button, for a button without a name and for a
// name that no loaded file defines, so callers have to test it. It points into the loaded
// component data and is not the caller's to free.
const CCompDef* ComponentButtonTarget(int id)
{
    if (!IsComponentButton(id))
        return nullptr;
    return FindLoadedComponentNamed(Shortcuts().componentNames[static_cast<size_t>(id - kFirstComponentButton)]);
}

// Walks the files in load order and compares names without case; when two files define the same
// name, the earlier file wins. It loads nothing itself, so before the libraries are loaded it
// finds nothing in them.
const CCompDef* FindLoadedComponentNamed(const std::string& name)
{
    // An unassigned button arrives here with an empty name; leaving at once keeps it from matching
    // a definition whose own name is empty.
    if (name.empty())
        return nullptr;
    for (const auto& file : ComponentFiles())
        for (const CCompDef& definition : file->definitions)
            if (strcasecmp(definition.name.c_str(), name.c_str()) == 0)
                return &definition;
    return nullptr;
}

// Differs from FindLoadedComponentNamed in making sure of the libraries first. The order matters,
// because the search sees just what is loaded at that moment and would otherwise deny a name that
// a library holds.
bool IsLibraryComponentName(const std::string& name)
{
    EnsureComponentLibraries();
    return FindLoadedComponentNamed(name) != nullptr;
}

// The fallback text serves each case in which ComponentButtonTarget gives null, so a button whose
// stored name matches no loaded definition reads as unassigned too. ComponentButtonTip tells those
// cases apart.
std::string ComponentButtonText(int id)
{
    const CCompDef* definition = ComponentButtonTarget(id);
    return definition ? definition->GetDisplayName() : "Unassigned component button.";
}

std::string ComponentButtonTip(int id)
{
    if (const CCompDef* definition = ComponentButtonTarget(id))
        return definition->GetDisplayName();
    // Without a definition the tip falls back on the stored name, so a button assigned to a
    // component that is not loaded still tells which one it wants. An unassigned button and an id
    // outside the component range both give an empty tip.
    return IsComponentButton(id) ? Shortcuts().componentNames[static_cast<size_t>(id - kFirstComponentButton)]
                                 : std::string();
}


// Serves both directions, chosen by the file's mode. A stored choice has three states: -1 for
// none, 0 for off, 1 for on. Just the last two are written, so a button the user left alone goes
// on following the default for the screen width, even when the settings are later read on another
// screen.
int ExchangeMainToolbar(CSettingsFile* file)
{
    std::vector<int>& shown = WindowSettings().mainToolBarShown;
    // Keeps the choices already held and marks the added places as not chosen. Both loops below
    // index the vector by table row and need this length.
    shown.resize(kMainToolButtonCount, -1);
    if (file->mode == kStreamWrite) {
        for (size_t i = 0; i < kMainToolButtonCount; ++i)
            if (shown[i] >= 0)
                file->WriteKey(kMainToolButtons[i].name, shown[i] ? "On" : "Off", 0);
        return file->status;
    }
    // Lines are matched by name without case, so their order in the file is free and a name that
    // is not in the table is passed over without an error.
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        for (size_t i = 0; i < kMainToolButtonCount; ++i)
            if (strcasecmp(kMainToolButtons[i].name, key) == 0) {
                // Whatever is not "On" counts as off: "on" gives 1, while "True" or an empty value
                // gives 0. The button then has a choice of its own and no longer follows its
                // default.
                shown[i] = strcasecmp(value, "On") == 0;
                break;
            }
    });
}

// The command rows of the window kinds' bars (a row's command id is 0 while the program has no
// such command: its entry is kept in the settings all the same and gets no button).
const CToolButtonRow kWindowToolButtons[] = {
    {"FILESAVEASOLD", 0, 0, kToolVisibleFrom1600},
    {"BOM", 0, 0, kToolVisibleFrom1600},
    {"FILEPCB", 0, 0, kToolVisibleFrom1600},
    {"PROBE", 17590, 9, kToolVisibleAlways},
    {"SELECT", 17561, 9, kToolVisibleAlways},
    {"COMP", 0, 9, kToolVisibleAlways},
    {"TEXT", 17563, 9, kToolVisibleAlways},
    {"WIRE", 0, 9, kToolVisibleAlways},
    {"WIRED", 0, 9, kToolVisibleAlways},
    {"BUS", 0, 9, kToolVisibleAlways},
    {"GRAPHIC", 17586, 9, kToolVisibleAlways},
    {"LINE", 17568, 9, kToolVisibleAlways},
    {"ELLIPSE", 17569, 9, kToolVisibleAlways},
    {"RECT", 17570, 9, kToolVisibleAlways},
    {"DIAM", 17571, 9, kToolVisibleAlways},
    {"ARC", 17572, 9, kToolVisibleAlways},
    {"PIE", 17578, 9, kToolVisibleAlways},
    {"LEFTBRK", 17573, 9, kToolVisibleAlways},
    {"RIGHTBRK", 17574, 9, kToolVisibleAlways},
    {"BOTHBRK", 17575, 9, kToolVisibleAlways},
    {"META", 0, 9, kToolVisibleAlways},
    {"FLAG", 0, 9, kToolVisibleAlways},
    {"INFO", 17580, 9, kToolVisibleAlways},
    {"HELP", 17567, 7, kToolVisibleAlways},
    {"HELP_SPICE", 17757, 7, kToolVisibleAlways},
    {"LINK", 17592, 9, kToolVisibleAlways},
    {"REGION_ENABLE", 0, 9, kToolVisibleAlways},
    {"TITLE_BLOCK", 0, 9, kToolVisibleAlways},
    {"DIGTRC", 0, 9, kToolVisibleAlways},
    {"DIGTRC2", 0, 9, kToolVisibleAlways},
    {"BUILD_COMMAND", 0, 5, kToolVisibleFrom1600},
    {"DIGALL", 0, 5, kToolVisibleFrom1600},
    {"GRIDTEXT", 0, 10, kToolVisibleFrom1280},
    {"COMPTEXT", 0, 10, kToolVisibleFrom1280},
    {"NODE", 0, 10, kToolVisibleFrom1280},
    {"MEASURED", 17410, 10, kToolVisibleFrom1280},
    {"NODEV", 0, 10, kToolVisibleFrom1280},
    {"CURRENT", 0, 10, kToolVisibleFrom1280},
    {"POWER", 0, 10, kToolVisibleFrom1280},
    {"CONDITIN", 0, 10, kToolVisibleFrom1280},
    {"PIN", 0, 10, kToolVisibleFrom1280},
    {"CONNWARN", 0, 10, kToolVisibleFrom1280},
    {"CROSS", 0, 10, kToolVisibleFrom1280},
    {"GRID", 17420, 10, kToolVisibleFrom1280},
    {"BORDER", 0, 10, kToolVisibleFrom1280},
    {"BORDERONE", 0, 10, kToolVisibleFrom1280},
    {"TITLE", 0, 10, kToolVisibleFrom1280},
    {"RUBBER", 0, 10, kToolVisibleFrom1280},
    {"PROPERTY", 15678, 1, kToolVisibleAlways},
    {"STEP", 0, 8, kToolVisibleAlways},
    {"MIRROR", 0, 8, kToolVisibleAlways},
    {"ROTATE", 17209, 8, kToolVisibleAlways},
    {"FLIPY", 0, 8, kToolVisibleAlways},
    {"FLIPX", 0, 8, kToolVisibleAlways},
    {"CIR_MAKEMACRO", 0, 8, kToolVisibleAlways},
    {"CLEARCUTWIRE", 0, 1, kToolVisibleAlways},
    {"CLIPBOARDCIRPAGE2BMM", 0, 0, kToolVisibleFrom1600},
    {"FINDCOMP", 12411, 1, kToolVisibleAlways},
    {"FIND", 17213, 1, kToolVisibleAlways},
    {"REPEAT", 17217, 1, kToolVisibleAlways},
    {"REPLACE", 17218, 1, kToolVisibleAlways},
    {"MODEL", 0, 1, kToolVisibleAlways},
    {"CIR2CKT", 0, 0, kToolVisibleFrom1600},
    {"ATTDISP", 0, 8, kToolVisibleAlways},
    {"ENABLE", 0, 8, kToolVisibleAlways},
    {"DISABLE", 0, 8, kToolVisibleAlways},
    {"TOFRONT", 0, 8, kToolVisibleAlways},
    {"TOBACK", 0, 8, kToolVisibleAlways},
    {"SELNEXT", 17621, 1, kToolVisibleAlways},
    {"PAGEADD", 0, 10, kToolVisibleFrom1280},
    {"PAGEADDTEXT", 0, 10, kToolVisibleFrom1280},
    {"ADDSECTION", 0, 10, kToolVisibleFrom1280},
    {"PAGEDEL", 0, 10, kToolVisibleFrom1280},
    {"ZOOMIN", 17504, 10, kToolVisibleAlways},
    {"ZOOMOUT", 17505, 10, kToolVisibleAlways},
    {"AUTOSCALECIR", 0, 10, kToolVisibleFrom1280},
    {"GOTOFLAG", 17317, 10, kToolVisibleFrom1280},
    {"UPLEVEL", 0, 10, kToolVisibleFrom1280},
    {"COLOR", 17450, 1, kToolVisibleAlways},
    {"FONT", 17452, 1, kToolVisibleAlways},
    {"DM_LAST", 0, 10, kToolVisibleFrom1280},
    {"DM_RMS", 0, 10, kToolVisibleFrom1280},
    {"DM_AVG", 0, 10, kToolVisibleFrom1280},
    {"DM_PEAK", 0, 10, kToolVisibleFrom1280},
    {"GRID_NONE", 0, 10, kToolVisibleFrom1280},
    {"GRID_NORMAL", 0, 10, kToolVisibleFrom1280},
    {"GRID_BOLD_5", 0, 10, kToolVisibleFrom1280},
    {"GRID_BOLD_6", 0, 10, kToolVisibleFrom1280},
    {"GRID_BOLD_USER", 0, 10, kToolVisibleFrom1280},
    {"GRAPH_PAPER", 0, 10, kToolVisibleFrom1280},
    {"SPLITCIRTEXTH", 17507, 10, kToolVisibleFrom1280},
    {"SPLITCIRTEXTV", 17503, 10, kToolVisibleFrom1280},
    {"SPACE_SPLITTERS_EVENLY", 17502, 10, kToolVisibleFrom1280},
    {"NORMALCIR", 17501, 10, kToolVisibleFrom1280},
    {"RENAMEDEFINE", 0, 1, kToolVisibleAlways},
    {"RENAMECMP", 0, 1, kToolVisibleAlways},
    {"ATTALIGN", 0, 8, kToolVisibleAlways},
    {"RESETNODEPOS", 0, 8, kToolVisibleAlways},
    {"FIT2STANDARD", 0, 8, kToolVisibleAlways},
    {"NODESNAP", 0, 8, kToolVisibleAlways},
    {"MOVETEXT", 0, 1, kToolVisibleAlways},
    {"TEXTINC", 0, 1, kToolVisibleAlways},
    {"TOGGLETEXT", 0, 1, kToolVisibleAlways},
    {"TOGGLEMODE", 17672, 9, kToolVisibleAlways},
    {"TOLERANCE", 0, 5, kToolVisibleFrom1600},
    {"ALIGNLEFT", 12190, 8, kToolVisibleAlways},
    {"ALIGNRIGHT", 12191, 8, kToolVisibleAlways},
    {"ALIGNTOP", 12192, 8, kToolVisibleAlways},
    {"ALIGNBOTTOM", 12193, 8, kToolVisibleAlways},
    {"TOUCHSTONE", 0, 0, kToolVisibleFrom1600},
    {"LIB2LBR", 0, 0, kToolVisibleFrom1600},
    {"GOTOBRACE", 0, 1, kToolVisibleAlways},
    {"CUTTOENDOFLINE", 0, 1, kToolVisibleAlways},
    {"LOWERCASE", 0, 1, kToolVisibleAlways},
    {"UPPERCASE", 0, 1, kToolVisibleAlways},
    {"POLYCLOS", 17588, 9, kToolVisibleAlways},
    {"SCALE", 17576, 9, kToolVisibleAlways},
    {"CURSOR", 17577, 9, kToolVisibleAlways},
    {"MEASUREH", 17581, 9, kToolVisibleAlways},
    {"MEASUREV", 17582, 9, kToolVisibleAlways},
    {"TAG", 17591, 9, kToolVisibleAlways},
    {"PTAG", 17583, 9, kToolVisibleAlways},
    {"START", 16068, 5, kToolVisibleAlways},
    {"STOP", 0, 5, kToolVisibleAlways},
    {"PAUSE", 0, 5, kToolVisibleAlways},
    {"RESUME", 16070, 5, kToolVisibleAlways},
    {"DATAPTS", 0, 11, kToolVisibleFrom1600},
    {"TOKENS", 0, 11, kToolVisibleFrom1600},
    {"RULER", 0, 11, kToolVisibleFrom1600},
    {"PLUS", 0, 11, kToolVisibleFrom1600},
    {"XAXIS", 0, 11, kToolVisibleFrom1600},
    {"YAXIS", 0, 11, kToolVisibleFrom1600},
    {"MINORLOG", 0, 11, kToolVisibleFrom1600},
    {"LOG25", 0, 11, kToolVisibleFrom1600},
    {"BASELINE", 0, 11, kToolVisibleFrom1600},
    {"HORIZCUR", 18047, 11, kToolVisibleFrom1600},
    {"MARGINLINE", 18415, 11, kToolVisibleFrom1600},
    {"MARGINARROW", 18416, 11, kToolVisibleFrom1600},
    {"GOTOX", 17184, 12, kToolVisibleFrom1280},
    {"GOTOY", 17185, 12, kToolVisibleFrom1280},
    {"GOTOPERF", 17191, 12, kToolVisibleFrom1280},
    {"GOTOBRNC", 17195, 12, kToolVisibleFrom1280},
    {"CLEAR_ACCUMULATED", 17177, 5, kToolVisibleFrom1600},
    {"PDELETE_ALL_PLOTS", 0, 5, kToolVisibleFrom1600},
    {"NEXT", 18670, 12, kToolVisibleFrom1280},
    {"NEXTIN", 18671, 12, kToolVisibleFrom1280},
    {"PEAK", 18672, 12, kToolVisibleFrom1280},
    {"VALLEY", 18673, 12, kToolVisibleFrom1280},
    {"HIGH", 18674, 12, kToolVisibleFrom1280},
    {"LOW", 18675, 12, kToolVisibleFrom1280},
    {"INFLECTN", 18676, 12, kToolVisibleFrom1280},
    {"GHIGH", 18677, 12, kToolVisibleFrom1280},
    {"GLOW", 18678, 12, kToolVisibleFrom1280},
    {"BOTTOM", 18685, 12, kToolVisibleFrom1280},
    {"TOP", 18686, 12, kToolVisibleFrom1280},
    {"WAVEFORMBUFFER", 14301, 5, kToolVisibleFrom1600},
    {"AOUTPUT", 17291, 5, kToolVisibleFrom1600},
    {"PKEY", 334, 5, kToolVisibleFrom1600},
    {"ENXSCALE", 24300, 10, kToolVisibleFrom1280},
    {"ENYSCALE", 24301, 10, kToolVisibleFrom1280},
    {"AUTOSCALE", 17172, 10, kToolVisibleAlways},
    {"RESTORESCALE", 17175, 10, kToolVisibleFrom1280},
    {"NORMALIZE", 17281, 11, kToolVisibleFrom1600},
    {"NORMALIZE_MIN", 17282, 11, kToolVisibleFrom1600},
    {"NORMALIZE_MAX", 17280, 11, kToolVisibleFrom1600},
    {"ADD_TAG_LEFT", 17186, 12, kToolVisibleFrom1280},
    {"ADD_TAG_RIGHT", 17187, 12, kToolVisibleFrom1280},
    {"ADD_HORZ_TAG", 17188, 12, kToolVisibleFrom1280},
    {"ADD_VERT_TAG", 17189, 12, kToolVisibleFrom1280},
    {"ALIGN_CURSORS", 0, 12, kToolVisibleFrom1280},
    {"ALIGN_CURSORSZ", 17194, 12, kToolVisibleFrom1280},
    {"CURSORTOCLIPBOARD", 17200, 1, kToolVisibleAlways},
    {"TRACKER_CURSOR", 16500, 12, kToolVisibleFrom1280},
    {"TRACKER_CURSOR_BRANCHINFO", 16503, 12, kToolVisibleFrom1280},
    {"TRACKER_INTERCEPT", 16501, 12, kToolVisibleFrom1280},
    {"TRACKER_MOUSE", 0, 12, kToolVisibleFrom1280},
    {"LABEL_WAVEFORM", 0, 11, kToolVisibleFrom1600},
    {"LABEL_DATA_POINTS", 0, 11, kToolVisibleFrom1600},
    {"WFB_ADD_TO_LIMITS", 0, 5, kToolVisibleFrom1600},
    {"ENVELOPE", 17176, 11, kToolVisibleFrom1600},
    {"SAMEYSCALES", 20218, 11, kToolVisibleFrom1600},
    {"KEEPXSCALESTHESAME", 24302, 11, kToolVisibleFrom1600},
    {"CURVEFIT", 0, 11, kToolVisibleFrom1600},
    {"SHOWWATCH", 17180, 5, kToolVisibleFrom1600},
    {"BP", 17182, 5, kToolVisibleFrom1600},
    {"REMOVEALLTEXT", 17171, 1, kToolVisibleAlways},
    {"AUTOSCALEX", 17178, 10, kToolVisibleFrom1280},
    {"LABELALLMINOR", 0, 11, kToolVisibleFrom1600},
    // The 3D plots' view commands and the Monte Carlo statistics (no windows of theirs yet).
    {"G3D_CONTOUR", 0, 10, kToolVisibleAlways},
    {"G3D_XVIEW", 0, 10, kToolVisibleAlways},
    {"G3D_YVIEW", 0, 10, kToolVisibleAlways},
    {"G3D_ZVIEW", 0, 10, kToolVisibleAlways},
    {"G3D_XUP", 0, 10, kToolVisibleAlways},
    {"G3D_YUP", 0, 10, kToolVisibleAlways},
    {"G3D_ZUP", 0, 10, kToolVisibleAlways},
    {"G3D_XDOWN", 0, 10, kToolVisibleAlways},
    {"G3D_YDOWN", 0, 10, kToolVisibleAlways},
    {"G3D_ZDOWN", 0, 10, kToolVisibleAlways},
    {"MCSTATIS", 0, 5, kToolVisibleAlways},
    {"LBR2LIB", 0, 0, kToolVisibleAlways},
};
// Bounds the row test in IsKindButtonDefaultVisible. The kind lists hold plain numbers that the
// compiler does not check against this count.
const size_t kWindowToolButtonCount = std::size(kWindowToolButtons);

namespace {

// The kinds' lists: rows of kWindowToolButtons, -1 a separator.
const short kSchematicBar[] = {
    0, 1, 2, -1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,
    25, 26, 27, 28, 29, 30, -1, 31, -1, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46,
    47, -1, 48, -1, 49, 50, 51, 52, 53, 54, -1, 55, 56, -1, 57, 58, 59, 60, -1, 61, -1, 62, -1, 63,
    -1, 64, 65, -1, 66, 67, -1, 68, -1, 69, 70, 71, 72, -1, 73, 74, 75, -1, 76, -1, 77, -1, 78, 79,
    -1, 80, 81, 82, 83, -1, 84, 85, 86, 87, 88, 89, -1, 90, 91, 92, 93, -1, 94, 95, 96, 97, 98, 99,
    100, 101, 102, 103, 104, -1, 105, 106, 107, 108
};
// The numbers are places in kWindowToolButtons counted from 0: the 4 here is the row "SELECT" with
// id 17561. A new button therefore goes to the end of that table; put in the middle, it would
// shift the rows after it and these lists would name other buttons. The order within a list is the
// order on the bar.
const short kTextBar[] = {
    1, 109, -1, 4, 22, 23, 24, -1, 48, -1, 58, 59, 60, -1, 61, 110, -1, 73, 74, -1, 77, -1, 78, 79,
    -1, 111, 112, 113, 114, -1, 104
};
// Some rows stand in several kinds' lists, for example 4, 48 and 68 here and in the schematic's.
// The choices are kept per kind, so hiding such a button in one kind of window leaves it shown in
// the others.
const short kAnalysis2DBar[] = {
    4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 115, 116, 117, 118, 119, 120, 121, 6, -1, 48,
    -1, 122, 123, 124, 125, -1, 126, 127, -1, 128, 129, -1, 130, 131, 132, 133, -1, 134, 135, 136,
    137, -1, 138, 139, 140, 141, -1, 142, 143, -1, 144, 145, 146, 147, 148, 149, 150, 151, 152,
    153, 154, -1, 155, -1, 156, -1, 157, -1, 158, 159, -1, 73, 74, 160, 161, -1, 78, 79, -1, 68,
    -1, 162, 163, 164, -1, 165, 166, 167, 168, 169, 170, 171, -1, 172, 173, 174, 175, -1, 66, 67,
    -1, 90, 91, 92, 93, -1, 176, 177, 178, 179, 180, 181, 182, 183, 184, -1, 103, 185, 186, 187,
    105, 106, 107, 108
};
// 3D plots.
const short k3DBar[] = {
    4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 115, 117, 6, -1, 48, -1, 132, 133, -1, 138, 139,
    140, -1, 144, 145, 146, 147, 148, 149, 150, 151, 152, -1, 78, 79, -1, 68, 170, 171, -1, 188,
    189, 190, 191, 192, 193, 194, 195, 196, 197, 66, 67, -1, 103, 185, 105, 106, 107, 108
};
// Binary model libraries: Find, and the translation of the library into a text library.
const short kBinaryLibraryBar[] = {58, -1, 199};
// Monte Carlo histograms.
const short kMonteCarloBar[] = {
    4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 115, 6, -1, 48, -1, 78, 79, -1, 198, -1, 68, -1,
    66, 67, 103, 185, 105, 106, 107, 108
};
// Performance plots and Fourier plots have the same list.
const short kPerformanceBar[] = {
    4, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 115, 116, 117, 118, 119, 120, 121, 6, -1, 48, -1,
    126, 127, -1, 128, 129, -1, 130, 131, 132, 133, -1, 134, 135, -1, 138, 139, 140, 141, -1, 144,
    145, 146, 147, 148, 149, 150, 151, 152, -1, 158, 159, -1, 73, 74, 160, 161, -1, 78, 79, -1, 68,
    162, 163, 164, -1, 165, 166, 167, 168, 169, 170, 171, -1, 172, 173, 174, 175, -1, 66, 67, -1,
    90, 91, 92, 93, -1, 176, 177, 180, 181, 182, 103, 185, 186, 187, 105, 106, 107, 108
};

} // namespace

namespace {

// A view of one kind's list. The count includes the separators, because the stored choices and the
// bar lists have an entry for them as well.
struct CKindListSpan {
    int kind;
    const short* rows;
    size_t count;
};
// The place in this table, not the kind's code, selects the entry of
// WindowSettings().kindToolBars. Performance and Fourier plots share one list of rows but have two
// entries, so their sides and hidden buttons are held apart.
const CKindListSpan kKindLists[] = {
    {kKindSchematicBar, kSchematicBar, std::size(kSchematicBar)},
    {kKindTextBar, kTextBar, std::size(kTextBar)},
    {kKind2DAnalysisBar, kAnalysis2DBar, std::size(kAnalysis2DBar)},
    {kKindPerformanceBar, kPerformanceBar, std::size(kPerformanceBar)},
    {kKindFourierBar, kPerformanceBar, std::size(kPerformanceBar)},
    {kKind3DBar, k3DBar, std::size(k3DBar)},
    {kKindMonteCarloBar, kMonteCarloBar, std::size(kMonteCarloBar)},
    {kKindBinaryLibraryBar, kBinaryLibraryBar, std::size(kBinaryLibraryBar)},
};
// A slot found here indexes kindToolBars without a further bound test. A kind added to one side
// alone thus stops the build instead of reaching past the end of the array.
static_assert(std::size(kKindLists) ==
              sizeof(CWindowSettings::kindToolBars) / sizeof(CWindowSettings::KindToolBarChoice));

// The kind's place in kKindLists and in the window settings' choices, -1 for a kind without a bar.
int KindSlot(int kind)
{
    // Seven or eight comparisons at most, so a plain search will do; callers use -1 to refuse a
    // kind before they touch the lists.
    for (size_t i = 0; i < std::size(kKindLists); ++i)
        if (kKindLists[i].kind == kind)
            return static_cast<int>(i);
    return -1;
}

// A name's place is its side code, so "Top" is 1. The names are what the settings hold, and both
// converters below rely on this order agreeing with the side constants.
constexpr const char* kSideNames[] = {"Left", "Top", "Right", "Bottom"};

// Reads or writes the section of one window kind: the bar's side under "Pos", then the chosen
// buttons by name. The kind must stand in kKindLists, as the slot is used as an index without a
// test; the wrappers further down pass fixed kinds that do.
int ExchangeKindToolbar(CSettingsFile* file, int kind)
{
    const int slot = KindSlot(kind);
    const CKindListSpan& span = kKindLists[slot];
    CWindowSettings::KindToolBarChoice& choice = WindowSettings().kindToolBars[slot];
    // The vector runs parallel to the kind's list, separators included, and new places start as
    // not chosen. A separator's place keeps -1 through reading, since it has no name a line could
    // match.
    choice.shown.resize(span.count, -1);
    if (file->mode == kStreamWrite) {
        // A negative side means that none was chosen. Leaving the line out lets the bar keep the
        // default side on the next start.
        if (choice.side >= 0)
            file->WriteKey("Pos", ToolBarSideName(choice.side), 0);
        // The binary libraries' buttons are always shown: only their bar's side is kept.
        for (size_t i = 0; i < span.count && kind != kKindBinaryLibraryBar; ++i)
            if (span.rows[i] >= 0 && choice.shown[i] >= 0)
                file->WriteKey(kWindowToolButtons[span.rows[i]].name, choice.shown[i] ? "On" : "Off", 0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        // The side comes first and returns, so its value is never taken for a button's "On" or
        // "Off".
        if (strcasecmp(key, "POS") == 0) {
            choice.side = ToolBarSideFromName(value);
            return;
        }
        // The sign test has to come before the name is looked up, because a separator's -1 is no
        // row of the table. As in the main bar, unknown names are passed over and a value other
        // than "On" hides the button.
        for (size_t i = 0; i < span.count; ++i)
            if (span.rows[i] >= 0 && strcasecmp(kWindowToolButtons[span.rows[i]].name, key) == 0) {
                choice.shown[i] = strcasecmp(value, "On") == 0;
                break;
            }
    });
}

} // namespace

// Compares without case. An unknown name gives the left side, which differs from a missing "Pos"
// line: then no side is stored and GetKindToolBarList keeps the bar at the top.
int ToolBarSideFromName(const char* name)
{
    for (size_t i = 0; i < std::size(kSideNames); ++i)
        if (strcasecmp(kSideNames[i], name) == 0)
            return static_cast<int>(i);
    return kToolBarLeft;
}

// Gives an empty string, not null, for a code outside the four sides, so that the result can be
// handed on as text.
const char* ToolBarSideName(int side)
{
    return side >= 0 && side < static_cast<int>(std::size(kSideNames)) ? kSideNames[side] : "";
}

// Decides in steps, the exceptions before the flags: first a separator or a row outside the table
// is refused, then the kinds with fixed buttons are served, and what remains is left to the flags
// and the mask from GetScreenWidthMask.
bool IsKindButtonDefaultVisible(int kind, int row, int mask)
{
    if (row < 0 || static_cast<size_t>(row) >= kWindowToolButtonCount)
        return false;
    const CToolButtonRow& button = kWindowToolButtons[row];
    if (kind == kKindBinaryLibraryBar)
        return true;
    // The two ids are the rows "ZOOMIN" and "ZOOMOUT". In schematic and text windows they show by
    // default whatever the mask holds; in other kinds their flags decide. The same holds for
    // "GRAPHIC", id 17586, in the schematic alone.
    if ((kind == kKindSchematicBar || kind == kKindTextBar) && (button.id == 17504 || button.id == 17505))
        return true;
    if (kind == kKindSchematicBar && button.id == 17586)
        return true;
    return IsButtonDefaultVisible(button.flags, mask);
}

// Fills the bar with defaults and ignores what the user chose; GetKindToolBarList lays the choices
// on top. For a kind without a list it returns false and leaves *bar as it was.
bool InitKindToolBarList(int kind, int primaryScreenWidth, CKindToolBar* bar)
{
    const int slot = KindSlot(kind);
    if (slot < 0)
        return false;
    const CKindListSpan& span = kKindLists[slot];
    const int mask = GetScreenWidthMask(primaryScreenWidth);
    bar->side = kToolBarTop;
    // Replaces the old content, so a bar used before for another kind keeps no entries. Places the
    // loop passes over stay default entries and stand for the separators; the readers of the list
    // recognize them by a negative row, which a default ToolBarButton has to have.
    bar->list.assign(span.count, ToolBarButton{});
    for (size_t i = 0; i < span.count; ++i) {
        const int row = span.rows[i];
        if (row < 0)
            continue;
        // A row whose command id is 0 is entered as well. Dropping it would shift the places after
        // it against the stored choices.
        bar->list[i] = {kWindowToolButtons[row].id, IsKindButtonDefaultVisible(kind, row, mask),
                        kWindowToolButtons[row].group, row};
    }
    return true;
}

// Takes the defaults and replaces what the user decided. A choice of 0 hides a button that shows
// by default, 1 shows a hidden one, and -1 leaves the default standing. The slot needs no test
// here, because the call before it has already refused a kind without a list.
bool GetKindToolBarList(int kind, int primaryScreenWidth, CKindToolBar* bar)
{
    if (!InitKindToolBarList(kind, primaryScreenWidth, bar))
        return false;
    const CWindowSettings::KindToolBarChoice& choice = WindowSettings().kindToolBars[KindSlot(kind)];
    // An unset side is negative and fails the test, as does a code beyond the bottom, so the bar
    // then stays at the top.
    if (choice.side >= kToolBarLeft && choice.side <= kToolBarBottom)
        bar->side = choice.side;
    // The choices may be shorter than the list, for they stay empty until a section is read or a
    // list is set. The second bound covers that case, and the buttons keep their defaults.
    for (size_t i = 0; i < bar->list.size() && i < choice.shown.size(); ++i)
        if (bar->list[i].row >= 0 && choice.shown[i] >= 0)
            bar->list[i].shown = choice.shown[i];
    return true;
}

// Stores the bar's side and the state of its buttons, the unchanged ones too. From then on the
// buttons covered by the list have a choice of 0 or 1, so the screen width no longer affects them.
// The list should come from GetKindToolBarList for the same kind, since entries are matched by
// place and not by id.
void SetKindToolBarList(int kind, const CKindToolBar& bar)
{
    const int slot = KindSlot(kind);
    if (slot < 0)
        return;
    CWindowSettings::KindToolBarChoice& choice = WindowSettings().kindToolBars[slot];
    choice.side = bar.side;
    // Starts from no choice at all, so separators and places that a shorter list does not reach
    // hold -1 and not a leftover from before.
    choice.shown.assign(kKindLists[slot].count, -1);
    for (size_t i = 0; i < choice.shown.size() && i < bar.list.size(); ++i)
        if (bar.list[i].row >= 0)
            choice.shown[i] = bar.list[i].shown != 0;
}

// The wrappers from here on differ just in the kind they fix. This gives them one signature,
// taking the file and returning a status, while the work stays in ExchangeKindToolbar.
int ExchangeCirToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKindSchematicBar);
}

int ExchangeTxtToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKindTextBar);
}

// For this kind the writing keeps the side alone, so the section holds at most the line "Pos".
int ExchangeLbrToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKindBinaryLibraryBar);
}

int ExchangeG2DToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKind2DAnalysisBar);
}

int ExchangePfmToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKindPerformanceBar);
}

int ExchangeG3DToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKind3DBar);
}

int ExchangeMclToolbar(CSettingsFile* file)
{
    return ExchangeKindToolbar(file, kKindMonteCarloBar);
}

// ---- A window bar's rows ----

CBarRows WrapToolBar(const std::vector<CBarItem>& items, int width, int rowHeight, int separatorSpan)
{
    // Works in two passes. The first decides where rows end and sets wraps at a row's last item;
    // the second adds up the size from those marks. Example: buttons 30 wide, a separator of 8
    // after the second of four, width 100, rows 28 high, separator span 8. The fourth button would
    // reach 128, so the row ends at the separator, and the result is 60 wide and 28 + 8 + 28 = 64
    // high.
    CBarRows rows;
    rows.wraps.assign(items.size(), false);
    size_t rowStart = 0;
    int x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // The second condition lets an item wider than the bar stand alone in its row. Without it
        // such an item would ask for a new row again and again, and at i = 0 the mark at i - 1
        // below would fall before the start of the vector.
        if (x + items[i].width > width && i > rowStart) {
            // The row ends at its last separator, the current item included.
            size_t end = i + 1;
            // Runs from the current item back to the row's first. The comparison comes before the
            // decrement, so the unsigned counter ends properly even when the row starts at 0.
            // Finding nothing leaves end at i + 1.
            for (size_t j = i + 1; j-- > rowStart;)
                if (items[j].separator) {
                    end = j;
                    break;
                }
            if (end <= i) {
                // The break falls on the separator, so a group of buttons moves to the next row
                // together. rowStart moves past the separator, which makes each such step advance
                // and the loop come to an end.
                rows.wraps[end] = true;
                rowStart = end + 1;
                x = 0;
                i = end;   // the items after the separator are placed again
                continue;
            }
            // No separator lies in the row, so the group itself has to be split: the previous item
            // ends the row and the current one opens the next, its width added below.
            rows.wraps[i - 1] = true;
            rowStart = i;
            x = 0;
        }
        x += items[i].width;
    }
    // The sizes: a row's width is its items' (a separator ending a row lies across the bar).
    int rowWidth = 0;
    // Tells whether the current row holds items whose height is not yet counted. It keeps a
    // wrapped separator that directly follows another break from adding an empty row.
    bool rowOpen = false;
    for (size_t i = 0; i < items.size(); ++i) {
        // A separator that ends a row adds its span to the height and nothing to the width. One
        // inside a row falls through and counts with its own width, like a button.
        if (rows.wraps[i] && items[i].separator) {
            rows.height += (rowOpen ? rowHeight : 0) + separatorSpan;
            rows.width = std::max(rows.width, rowWidth);
            rowWidth = 0;
            rowOpen = false;
            continue;
        }
        rowWidth += items[i].width;
        rowOpen = true;
        if (rows.wraps[i]) {
            rows.height += rowHeight;
            rows.width = std::max(rows.width, rowWidth);
            rowWidth = 0;
            rowOpen = false;
        }
    }
    // The last row usually carries no wrap mark, so its size is added here. When a wrapped
    // separator is the last item, no row is open and nothing is added.
    if (rowOpen) {
        rows.height += rowHeight;
        rows.width = std::max(rows.width, rowWidth);
    }
    return rows;
}

// A horizontal bar is wrapped once at the client width. A vertical one is tried at growing widths
// until its rows fit the client height, which gives the narrowest of the tried layouts that fits.
CBarRows SizeToFrame(const std::vector<CBarItem>& items, bool vertical, int clientWidth, int clientHeight,
                     int buttonWidth, int rowHeight, int separatorSpan)
{
    if (!vertical)
        return WrapToolBar(items, clientWidth, rowHeight, separatorSpan);
    CBarRows rows;
    // At width 1 an item wider than that gets a row of its own, so the first attempt is a single
    // column. With buttons 24 wide the attempts go on with 25, 49 and so on up to 169, the eighth.
    int width = 1;
    for (int attempt = 0; attempt < 8; ++attempt, width += buttonWidth) {
        rows = WrapToolBar(items, width, rowHeight, separatorSpan);
        // Growing also stops once the rows are wider than the client area, since more columns
        // would not help. The last layout tried is returned in either case, and after eight
        // attempts as well, so the caller cannot take it for granted that it fits.
        if (rows.height <= clientHeight || rows.width > clientWidth)
            break;
    }
    return rows;
}

// ---- "tool.dat" ----

const unsigned kFrameDockBars[4] = {static_cast<unsigned>(kDockBarTop), static_cast<unsigned>(kDockBarLeft),
                                    static_cast<unsigned>(kDockBarRight), static_cast<unsigned>(kDockBarBottom)};

namespace {

// ReadToolBarFile compares the headers with literals of its own, brackets included. A change of
// these two names has to be made there as well, or files written here are refused on reading.
constexpr const char* kSummarySection = "BarState-Summary";
constexpr const char* kBarSection = "BarState";
// More bars than any frame has: a count beyond it is no layout of ours.
constexpr long kMostBars = 4096;

// The reading of one file: the state being filled and the first fault found.
struct CBarReader {
    // The state belongs to the caller of ReadToolBarFile and must be set before the first key is
    // handed over.
    CDockState* state = nullptr;
    // Present screen size divided by the saved one. It stays 1 until a usable "Screen" line is
    // read, so a file without that line gives its coordinates unchanged.
    double scaleX = 1.0;
    double scaleY = 1.0;
    int screenCx = 0;
    int screenCy = 0;
    // Empty as long as the file is in order; the reading loop stops on it, and it becomes the
    // caller's message.
    std::string fault;

    // Keeps the first fault. Later ones are often mere consequences of it and would hide the
    // cause.
    void Fail(const std::string& why)
    {
        if (fault.empty())
            fault = why;
    }
    // Takes a whole decimal number of at most 32 bits. On a fault it records the text, returns
    // false and leaves *out alone, so a field keeps its default.
    bool Unsigned(const char* key, const char* value, unsigned* out)
    {
        char* end = nullptr;
        // strtoul sets errno on overflow but does not clear it on success, so an older error would
        // make a good number look bad.
        errno = 0;
        const unsigned long n = std::strtoul(value, &end, 10);
        // Refuses an empty value, trailing text as in "12x", overflow, and numbers beyond 32 bits,
        // which matter where long has 64. The minus sign is tested by itself because strtoul
        // accepts it and wraps the number round to a large positive one.
        if (end == value || *end || errno || n > 0xFFFFFFFFul || *value == '-') {
            Fail(std::string("the value of ") + key + " is not a number: \"" + value + "\"");
            return false;
        }
        *out = static_cast<unsigned>(n);
        return true;
    }
    // Reads exactly count numbers parted by commas. For two, "10,20" passes, while "10" fails for
    // want of a comma and "10,20,30" because text follows the last number. On a failure the first
    // places of out may already be filled, so callers use them just when the result is true.
    bool Numbers(const char* key, const char* value, int* out, int count)
    {
        const char* p = value;
        for (int i = 0; i < count; ++i) {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(p, &end, 10);
            // The limit of a million either way keeps the later conversion to int in range. The
            // last two conditions ask for a comma between numbers and the end of the text after
            // the last.
            if (end == p || errno || n < -1000000 || n > 1000000 || (i + 1 < count && *end != ',') ||
                (i + 1 == count && *end)) {
                Fail(std::string("the value of ") + key + " is not " + std::to_string(count) + " numbers: \"" + value +
                     "\"");
                return false;
            }
            out[i] = static_cast<int>(n);
            // Steps over the comma. After the last number this points past the text's end, but the
            // loop is over by then and nothing is read there.
            p = end + 1;
        }
        return true;
    }
    // The conversion cuts towards zero: with a saved width of 2560 and 1280 now, the factor is 0.5
    // and 301 becomes 150.
    int ScaleX(int x) const { return static_cast<int>(x * scaleX); }
    int ScaleY(int y) const { return static_cast<int>(y * scaleY); }
    // Leaves the point at its default when the value is faulty; the fault itself is recorded by
    // Numbers.
    void Point(const char* key, const char* value, CBarPoint* point)
    {
        int xy[2];
        if (Numbers(key, value, xy, 2))
            *point = {ScaleX(xy[0]), ScaleY(xy[1])};
    }
    // Takes the count of bars and the scale for the sections that follow. Other keys are passed
    // over, so a file with additional lines can still be read.
    void Summary(const char* key, const char* value)
    {
        if (strcasecmp(key, "BARS") == 0) {
            // A count above kMostBars is cut to it and not refused. It allocates nothing here, and
            // the bars themselves are gathered section by section.
            unsigned n = 0;
            if (Unsigned(key, value, &n))
                state->savedBars = static_cast<int>(n > kMostBars ? kMostBars : n);
        } else if (strcasecmp(key, "SCREEN") == 0) {
            int size[2];
            // Sizes of zero or below are ignored and the scale stays as it was, which also keeps
            // the division from a zero divisor.
            if (Numbers(key, value, size, 2) && size[0] > 0 && size[1] > 0) {
                scaleX = static_cast<double>(screenCx) / size[0];
                scaleY = static_cast<double>(screenCy) / size[1];
            }
        }
    }
    // Sets one field per line and leaves the fields without a line at their defaults, which
    // WriteBar counts on when it omits usual values. For the yes-or-no keys, whatever is not
    // "True" means no.
    void Bar(CBarInfo& bar, const char* key, const char* value)
    {
        const bool yes = strcasecmp(value, "True") == 0;
        if (strcasecmp(key, "BARID") == 0)
            Unsigned(key, value, &bar.barId);
        else if (strcasecmp(key, "VISIBLE") == 0)
            bar.visible = yes;
        else if (strcasecmp(key, "HORZ") == 0)
            bar.horz = yes;
        else if (strcasecmp(key, "FLOATING") == 0)
            bar.floating = yes;
        else if (strcasecmp(key, "POS") == 0)
            Point(key, value, &bar.pos);
        else if (strcasecmp(key, "MRUWIDTH") == 0)
            Unsigned(key, value, &bar.mruWidth);
        else if (strcasecmp(key, "DOCKING") == 0)
            bar.docking = yes;
        else if (strcasecmp(key, "MRUDOCKID") == 0)
            Unsigned(key, value, &bar.mruDockId);
        else if (strcasecmp(key, "MRUDOCK") == 0) {
            // The four numbers alternate between x and y, so places 0 and 2 take the horizontal
            // scale and 1 and 3 the vertical one.
            int rect[4];
            if (Numbers(key, value, rect, 4))
                for (int i = 0; i < 4; ++i)
                    bar.mruDock[i] = i % 2 ? ScaleY(rect[i]) : ScaleX(rect[i]);
        } else if (strcasecmp(key, "MRUFLOATSTYLE") == 0)
            Unsigned(key, value, &bar.mruFloatStyle);
        else if (strcasecmp(key, "FLOATPOS") == 0)
            Point(key, value, &bar.floatPos);
        else if (strcasecmp(key, "BARS") == 0) {
            unsigned n = 0;
            if (!Unsigned(key, value, &n))
                return;
            // The limit is tested before the list is allocated; a damaged count of some thousand
            // million would otherwise ask for that much memory.
            if (n > kMostBars) {
                Fail("a dock bar holds " + std::string(value) + " bars");
                return;
            }
            // Count and list are set together, with 0 for a place that no "Bar#" line fills. A
            // second "Bars" line starts the list afresh.
            bar.barCount = static_cast<int>(n);
            bar.bars.assign(n, 0);
        } else if (strncasecmp(key, "BAR#", 4) == 0) {
            char* end = nullptr;
            // The number after the "#" is the place in the list: "Bar#3" fills the fourth entry.
            const long n = std::strtol(key + 4, &end, 10);
            // An entry beyond the count given so far is passed over.
            unsigned id = 0;
            // The value is converted last, after the place has passed, so a faulty value in an
            // entry that is passed over does not condemn the file.
            if (end != key + 4 && !*end && n >= 0 && n < bar.barCount && Unsigned(key, value, &id))
                bar.bars[static_cast<size_t>(n)] = id;
        }
    }
};

// Lets tabs pass and stops at other bytes below 0x20, a line end among them, so lines must come
// without theirs. The cast matters where char is signed: a letter stored as 0xE4 would be -28
// there and count as a control character.
bool HasControlCharacters(const char* line)
{
    for (const char* p = line; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 && *p != '\t')
            return true;
    return false;
}

} // namespace

// Reads a layout whole or not at all. kMissing leaves an empty state with the present screen size,
// whatever kept the file from opening; kDamaged empties the state completely and puts the reason
// into *fault. In the other two results *fault is not touched.
ToolFileRead ReadToolBarFile(const std::string& path, int screenCx, int screenCy, CDockState* state,
                             std::string* fault)
{
    *state = CDockState{};
    // The state carries the present screen and not the saved one, matching the coordinates, which
    // the reader scales to it.
    state->screenCx = screenCx;
    state->screenCy = screenCy;
    CSettingsFile file;
    if (file.OpenInput(path.c_str()) != kStatusOk)
        return ToolFileRead::kMissing;
    CBarReader reader;
    reader.state = state;
    reader.screenCx = screenCx;
    reader.screenCy = screenCy;
    bool summarySeen = false;
    int status = file.ReadLine();
    // An empty line ends the reading as the end of the file does. The status tells afterwards
    // whether it stopped for an error.
    while (status == kStatusOk && file.curLine && file.curLine[0] && reader.fault.empty()) {
        const char* line = file.curLine;
        if (HasControlCharacters(line)) {
            reader.Fail("it holds bytes that are no text");
            break;
        }
        // Once the summary has been seen, a stray line outside a section is passed over. Before
        // it, such a line means that the file is something else.
        if (line[0] != '[') {
            // Lines before the first section belong to no bar.
            if (!summarySeen)
                reader.Fail(std::string("it does not begin with the section [") + kSummarySection + "]");
            status = file.ReadLine();
            continue;
        }
        const std::string header = line;
        const bool summary = strcasecmp(header.c_str(), "[BarState-Summary]") == 0;
        const bool bar = strcasecmp(header.c_str(), "[BarState]") == 0;
        // The summary must come first because its "Screen" line sets the scale. A bar read earlier
        // would keep the coordinates of the old screen.
        if (!summarySeen && !summary) {
            reader.Fail(std::string("it does not begin with the section [") + kSummarySection + "]");
            break;
        }
        summarySeen = true;
        // One section stands for one bar, so the entry is made before its keys arrive and back()
        // below refers to it.
        if (bar)
            state->bars.emplace_back();
        // The loop goes on without reading a line itself, so this call has to leave the next
        // section's header as the current line. The callback returns nothing, so a fault does not
        // cut the section short: the remaining keys are still taken, and the loop's condition ends
        // the reading afterwards. Keys of an unknown section are consumed and ignored.
        status = ReadKeyLines(&file, [&](const char* key, const char* value) {
            if (HasControlCharacters(key) || HasControlCharacters(value))
                reader.Fail("it holds bytes that are no text");
            else if (summary)
                reader.Summary(key, value);
            else if (bar)
                reader.Bar(state->bars.back(), key, value);
        });
    }
    // Reached from each way out of the loop, the breaks included, so an opened file is closed
    // before the result is decided.
    file.Close();
    // A bad status counts as damage just when nothing more exact was found. An empty file passes
    // this test and is caught by the next one, as it has no summary.
    if (reader.fault.empty() && status != kStatusOk)
        reader.Fail("it could not be read to its end");
    if (reader.fault.empty() && !summarySeen)
        reader.Fail(std::string("it holds no section [") + kSummarySection + "]");
    // Bars read before the fault are thrown away too, so a caller never gets half a layout.
    if (!reader.fault.empty()) {
        *state = CDockState{};
        *fault = reader.fault;
        return ToolFileRead::kDamaged;
    }
    return ToolFileRead::kRead;
}

namespace {

// An empty dock bar in its usual place says nothing the frame's defaults do not.
bool SkipsBar(const CBarInfo& bar)
{
    // Uses the first and last of kFrameDockBars as a range, which holds as long as the top bar has
    // the lowest id, the bottom bar the highest and the other two lie between.
    const bool dockBar = bar.barId >= kFrameDockBars[0] && bar.barId <= kFrameDockBars[3];
    // Counts the places with an id other than 0. A list made of zeros alone therefore counts as
    // empty, although its size is not 0.
    int entries = 0;
    for (unsigned id : bar.bars)
        entries += id != 0;
    return dockBar && bar.visible && !bar.floating && bar.pos.x == -1 && bar.pos.y == -1 && entries <= 0;
}

// Two ints with signs, the comma and the closing zero take at most 24 characters, so the buffer
// suffices.
void WritePoint(CSectionFile& file, const char* key, const CBarPoint& point)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d", point.x, point.y);
    file.WriteKey(key, text, 0);
}

// Writes just what differs from the usual values. ReadToolBarFile leaves a missing key at
// CBarInfo's default, so visible, a position of -1,-1 and a width of 32767 must be the defaults
// there; changing one side alone would alter bars on the way through the file.
void WriteBar(CSectionFile& file, const CBarInfo& bar)
{
    file.WriteUInt("BarID", bar.barId);
    if (!bar.visible)
        file.WriteKey("Visible", "False", 0);
    // The direction is written for floating bars alone; a docked bar gets the default of horz when
    // it is read.
    if (bar.floating) {
        file.WriteKey("Horz", bar.horz ? "True" : "False", 0);
        file.WriteKey("Floating", "True", 0);
    }
    // One coordinate other than -1 is enough to write both, because the reader wants the pair.
    if (bar.pos.x != -1 || bar.pos.y != -1)
        WritePoint(file, "POS", bar.pos);
    if (bar.mruWidth != 32767)
        file.WriteUInt("MRUWidth", bar.mruWidth);
    // The remembered dock place and floating place belong together and are written as a group or
    // not at all.
    if (bar.docking) {
        file.WriteKey("Docking", "True", 0);
        file.WriteUInt("MRUDockID", bar.mruDockId);
        char rect[96];
        std::snprintf(rect, sizeof rect, "%d,%d,%d,%d", bar.mruDock[0], bar.mruDock[1], bar.mruDock[2],
                      bar.mruDock[3]);
        file.WriteKey("MRUDock", rect, 0);
        file.WriteUInt("MRUFloatStyle", bar.mruFloatStyle);
        WritePoint(file, "FloatPos", bar.floatPos);
    }
    // A list with fewer than two entries is left out whole. In a longer one the zeros are written
    // too, so an id keeps its place.
    if (bar.bars.size() >= 2) {
        // The count has to precede the entries: the reader sizes its list by it and drops entries
        // that lie beyond the count known so far.
        file.WriteInt("Bars", static_cast<int>(bar.bars.size()));
        for (size_t i = 0; i < bar.bars.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Bar#%zu", i);
            file.WriteUInt(key, bar.bars[i]);
        }
    }
}

} // namespace

// Writes the summary and then one section per bar that SkipsBar does not leave out. The
// coordinates go out unscaled, with the screen size they belong to beside them. The result is the
// status of opening when that fails, otherwise that of closing.
int WriteToolBarFile(const std::string& path, const CDockState& state)
{
    CSettingsFile file;
    if (int status = file.OpenOutput(path.c_str()); status != kStatusOk)
        return status;
    // Counted in a pass of its own because the number stands in the summary, before the bars. Both
    // passes ask SkipsBar, so the number agrees with the sections that follow.
    int written = 0;
    for (const CBarInfo& bar : state.bars)
        written += !SkipsBar(bar);
    file.WriteSection(kSummarySection);
    file.WriteInt("Bars", written);
    char screen[48];
    // The size stored here is what the reader divides by. With a zero in it the reader would
    // ignore the line and take the coordinates as they are.
    std::snprintf(screen, sizeof screen, "%d,%d", state.screenCx, state.screenCy);
    file.WriteKey("Screen", screen, 0);
    for (const CBarInfo& bar : state.bars) {
        if (SkipsBar(bar))
            continue;
        file.WriteSection(kBarSection);
        WriteBar(file, bar);
    }
    return file.Close();
}
