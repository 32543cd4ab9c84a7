// The curve labels of a 2D analysis window as the view last painted them, and the curve menu's
// "Scales and Formats..." (the menu itself: gui/plot_commands.*).
#include "gui/analysis_view.h"

#include "app/window_settings.h"
#include "plots/g2d_doc.h"
#include "plots/plot_sheet_pages.h"

int CG2DView::CurveLabelAt(QPoint point) const
{
    for (const auto& [plot, place] : labelRects_)
        if (place.contains(point))
            return plot;
    return -1;
}

void CG2DView::ShowScalesAndFormats()
{
    // The Scales and Formats page follows the Plot page whenever the sheet has curves.
    const std::vector<G2DSheetPage> pages = G2DSheetPages({doc_.DocumentKind(), doc_.analysisKind, doc_.probeMode != 0,
                                                           static_cast<int>(doc_.waveforms.plots.size()),
                                                           static_cast<int>(doc_.waveforms.plots.size())});
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i] == G2DSheetPage::kScalesAndFormats)
            WindowSettings().plotSheetPage = static_cast<int>(i);
    ShowProperties();
}
