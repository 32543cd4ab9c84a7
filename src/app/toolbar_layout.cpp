#include "app/toolbar_layout.h"

#include "analysis/slider_list.h"
#include "app/settings_file.h"
#include "app/window_settings.h"
#include "support/status_codes.h"

#include <strings.h>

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
const size_t kMainToolButtonCount = std::size(kMainToolButtons);

const char* const kMainToolBarNames[kMainToolBarCount] = {"File",    "Edit",     "Component", "Windows",
                                                          "Options", "Analysis", "Design",    "Help"};

int FindToolButtonRow(int id)
{
    for (size_t i = 0; i < kMainToolButtonCount; ++i)
        if (kMainToolButtons[i].id == id)
            return static_cast<int>(i);
    return -1;
}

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

bool IsButtonDefaultVisible(unsigned flags, int mask)
{
    return (flags & static_cast<unsigned>(mask)) != 0;
}

std::vector<ToolBarButton> DefaultMainToolBar(int primaryScreenWidth)
{
    const int mask = GetScreenWidthMask(primaryScreenWidth);
    std::vector<ToolBarButton> list(kMainToolButtonCount);
    for (size_t i = 0; i < kMainToolButtonCount; ++i) {
        const CToolButtonRow& row = kMainToolButtons[i];
        list[i] = {row.id, row.group != 2 && IsButtonDefaultVisible(row.flags, mask), row.group, static_cast<int>(i)};
    }
    return list;
}

int ExchangeMainToolbar(CSettingsFile* file)
{
    std::vector<int>& shown = WindowSettings().mainToolBarShown;
    shown.resize(kMainToolButtonCount, -1);
    if (file->mode == kStreamWrite) {
        for (size_t i = 0; i < kMainToolButtonCount; ++i)
            if (shown[i] >= 0)
                file->WriteKey(kMainToolButtons[i].name, shown[i] ? "On" : "Off", 0);
        return file->status;
    }
    return ReadKeyLines(file, [&](const char* key, const char* value) {
        for (size_t i = 0; i < kMainToolButtonCount; ++i)
            if (strcasecmp(kMainToolButtons[i].name, key) == 0) {
                shown[i] = strcasecmp(value, "On") == 0;
                break;
            }
    });
}

// ---- "tool.dat" ----

const unsigned kFrameDockBars[4] = {static_cast<unsigned>(kDockBarTop), static_cast<unsigned>(kDockBarLeft),
                                    static_cast<unsigned>(kDockBarRight), static_cast<unsigned>(kDockBarBottom)};

namespace {

constexpr const char* kSummarySection = "BarState-Summary";
constexpr const char* kBarSection = "BarState";
// More bars than any frame has: a count beyond it is no layout of ours.
constexpr long kMostBars = 4096;

// The reading of one file: the state being filled and the first fault found.
struct CBarReader {
    CDockState* state = nullptr;
    double scaleX = 1.0;
    double scaleY = 1.0;
    int screenCx = 0;
    int screenCy = 0;
    std::string fault;

    void Fail(const std::string& why)
    {
        if (fault.empty())
            fault = why;
    }
    bool Unsigned(const char* key, const char* value, unsigned* out)
    {
        char* end = nullptr;
        errno = 0;
        const unsigned long n = std::strtoul(value, &end, 10);
        if (end == value || *end || errno || n > 0xFFFFFFFFul || *value == '-') {
            Fail(std::string("the value of ") + key + " is not a number: \"" + value + "\"");
            return false;
        }
        *out = static_cast<unsigned>(n);
        return true;
    }
    bool Numbers(const char* key, const char* value, int* out, int count)
    {
        const char* p = value;
        for (int i = 0; i < count; ++i) {
            char* end = nullptr;
            errno = 0;
            const long n = std::strtol(p, &end, 10);
            if (end == p || errno || n < -1000000 || n > 1000000 || (i + 1 < count && *end != ',') ||
                (i + 1 == count && *end)) {
                Fail(std::string("the value of ") + key + " is not " + std::to_string(count) + " numbers: \"" + value +
                     "\"");
                return false;
            }
            out[i] = static_cast<int>(n);
            p = end + 1;
        }
        return true;
    }
    int ScaleX(int x) const { return static_cast<int>(x * scaleX); }
    int ScaleY(int y) const { return static_cast<int>(y * scaleY); }
    void Point(const char* key, const char* value, CBarPoint* point)
    {
        int xy[2];
        if (Numbers(key, value, xy, 2))
            *point = {ScaleX(xy[0]), ScaleY(xy[1])};
    }
    void Summary(const char* key, const char* value)
    {
        if (strcasecmp(key, "BARS") == 0) {
            unsigned n = 0;
            if (Unsigned(key, value, &n))
                state->savedBars = static_cast<int>(n > kMostBars ? kMostBars : n);
        } else if (strcasecmp(key, "SCREEN") == 0) {
            int size[2];
            if (Numbers(key, value, size, 2) && size[0] > 0 && size[1] > 0) {
                scaleX = static_cast<double>(screenCx) / size[0];
                scaleY = static_cast<double>(screenCy) / size[1];
            }
        }
    }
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
            if (n > kMostBars) {
                Fail("a dock bar holds " + std::string(value) + " bars");
                return;
            }
            bar.barCount = static_cast<int>(n);
            bar.bars.assign(n, 0);
        } else if (strncasecmp(key, "BAR#", 4) == 0) {
            char* end = nullptr;
            const long n = std::strtol(key + 4, &end, 10);
            // An entry beyond the count given so far is passed over.
            unsigned id = 0;
            if (end != key + 4 && !*end && n >= 0 && n < bar.barCount && Unsigned(key, value, &id))
                bar.bars[static_cast<size_t>(n)] = id;
        }
    }
};

bool HasControlCharacters(const char* line)
{
    for (const char* p = line; *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x20 && *p != '\t')
            return true;
    return false;
}

} // namespace

ToolFileRead ReadToolBarFile(const std::string& path, int screenCx, int screenCy, CDockState* state,
                             std::string* fault)
{
    *state = CDockState{};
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
    while (status == kStatusOk && file.curLine && file.curLine[0] && reader.fault.empty()) {
        const char* line = file.curLine;
        if (HasControlCharacters(line)) {
            reader.Fail("it holds bytes that are no text");
            break;
        }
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
        if (!summarySeen && !summary) {
            reader.Fail(std::string("it does not begin with the section [") + kSummarySection + "]");
            break;
        }
        summarySeen = true;
        if (bar)
            state->bars.emplace_back();
        status = ReadKeyLines(&file, [&](const char* key, const char* value) {
            if (HasControlCharacters(key) || HasControlCharacters(value))
                reader.Fail("it holds bytes that are no text");
            else if (summary)
                reader.Summary(key, value);
            else if (bar)
                reader.Bar(state->bars.back(), key, value);
        });
    }
    file.Close();
    if (reader.fault.empty() && status != kStatusOk)
        reader.Fail("it could not be read to its end");
    if (reader.fault.empty() && !summarySeen)
        reader.Fail(std::string("it holds no section [") + kSummarySection + "]");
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
    const bool dockBar = bar.barId >= kFrameDockBars[0] && bar.barId <= kFrameDockBars[3];
    int entries = 0;
    for (unsigned id : bar.bars)
        entries += id != 0;
    return dockBar && bar.visible && !bar.floating && bar.pos.x == -1 && bar.pos.y == -1 && entries <= 0;
}

void WritePoint(CSectionFile& file, const char* key, const CBarPoint& point)
{
    char text[48];
    std::snprintf(text, sizeof text, "%d,%d", point.x, point.y);
    file.WriteKey(key, text, 0);
}

void WriteBar(CSectionFile& file, const CBarInfo& bar)
{
    file.WriteUInt("BarID", bar.barId);
    if (!bar.visible)
        file.WriteKey("Visible", "False", 0);
    if (bar.floating) {
        file.WriteKey("Horz", bar.horz ? "True" : "False", 0);
        file.WriteKey("Floating", "True", 0);
    }
    if (bar.pos.x != -1 || bar.pos.y != -1)
        WritePoint(file, "POS", bar.pos);
    if (bar.mruWidth != 32767)
        file.WriteUInt("MRUWidth", bar.mruWidth);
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
    if (bar.bars.size() >= 2) {
        file.WriteInt("Bars", static_cast<int>(bar.bars.size()));
        for (size_t i = 0; i < bar.bars.size(); ++i) {
            char key[32];
            std::snprintf(key, sizeof key, "Bar#%zu", i);
            file.WriteUInt(key, bar.bars[i]);
        }
    }
}

} // namespace

int WriteToolBarFile(const std::string& path, const CDockState& state)
{
    CSettingsFile file;
    if (int status = file.OpenOutput(path.c_str()); status != kStatusOk)
        return status;
    int written = 0;
    for (const CBarInfo& bar : state.bars)
        written += !SkipsBar(bar);
    file.WriteSection(kSummarySection);
    file.WriteInt("Bars", written);
    char screen[48];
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
