// One page of an analysis window's plots: its name ("Main" first) and the settings the user gave it,
// which outlive the rebuilding of the pages before every run when the name stays.
#pragma once
#include <cstdint>
#include <string>

struct CPlotPage {
    std::string name;
    int32_t plotsPerRow = 1;
    int32_t settingsWord = 0;   // the page's display options
};
