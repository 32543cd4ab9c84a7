// One page of an analysis window's plots: its name ("Main" first) and the settings the user gave it,
// which outlive the rebuilding of the pages before every run when the name stays.
#pragma once
#include <cstdint>
#include <string>

constexpr int kPageGroups = 20;   // the graphs of a page the layout keeps heights for

// What the print layout of an analysis keeps of a window or page it can print: whether it is chosen
// for the print, and its place on the sheet, four fractions of the printable area (right 0: not
// placed yet). The circuit file writes it as "On" or "Off" and the four numbers.
struct CPrintPreviewMark {
    bool on = false;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const CPrintPreviewMark&) const = default;
};

struct CPlotPage {
    std::string name;
    int32_t plotsPerRow = 1;
    int32_t settingsWord = 0;   // the page's display options
    // The title of the page: generated from the runs ("Auto"), else the user's text, whose text
    // macros are expanded when it is drawn.
    int32_t autoTitle = 1;
    std::string title{};
    // Per graph (compact group number - 1): the height the user asked for in percent of the plot
    // area (0: automatic), the height the layout gave it, its plot height in pixels, and 1 when it
    // begins a row (0: it sits at the right of the graph before it).
    double requestedPercent[kPageGroups] = {};
    double effectivePercent[kPageGroups] = {};
    int32_t plotHeight[kPageGroups] = {};
    int32_t rowStart[kPageGroups] = {};
    // The page's place in the print layout ("PrintPreview" of its "APage" section).
    CPrintPreviewMark printPreview{};
};
