/*
 * Holds one program-wide set of 2D plot defaults, built on first use and handed out by reference,
 * so an edit made through PlotDefaults reaches later SetDefault calls until ResetPlotDefaults
 * overwrites it.
 */
#include "plots/curve_style.h"

namespace {

// Colour codes of the built-in curve styles: a palette that tells ten curves of one plot apart.
constexpr int32_t kDefaultColors[10] = {0x0000FF, 0x008000, 0xFF0000, 0x800080, 0x008080,
                                        0x000080, 0x808000, 0x800000, 0x404040, 0xFF00FF};

CPlotDefaults BuiltInDefaults()
{
    CPlotDefaults defaults;
    for (int i = 0; i < 10; ++i) {
        CCurveStyle& style = defaults.curveStyles[static_cast<size_t>(i)];
        style.textColor = kDefaultColors[i];
        style.lineColor = kDefaultColors[i];
    }
    for (auto& axis : defaults.numberFormats.texts)
        axis = {"3", "3", "6"};
    return defaults;
}

CPlotDefaults& DefaultsStore()
{
    static CPlotDefaults defaults = BuiltInDefaults();
    return defaults;
}

} // namespace

CPlotDefaults& PlotDefaults()
{
    return DefaultsStore();
}

void ResetPlotDefaults()
{
    DefaultsStore() = BuiltInDefaults();
}

CPlotDefaults BuiltInPlotDefaults()
{
    return BuiltInDefaults();
}

void CCurveStyle::SetDefault(int index)
{
    // Adding 10 before the second remainder brings negative indexes into 0 .. 9: -3 % 10 is -3,
    // which becomes 7, while 12 becomes 2.
    const int number = ((index % 10) + 10) % 10;
    *this = PlotDefaults().curveStyles[static_cast<size_t>(number)];
}
