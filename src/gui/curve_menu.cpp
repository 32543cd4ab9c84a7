// The curve menu of a 2D analysis window: a click on a curve's label opens it for that curve.
#include "gui/analysis_view.h"

#include "app/window_settings.h"
#include "plots/g2d_doc.h"
#include "plots/plot_commands.h"
#include "plots/plot_cursors.h"
#include "plots/plot_sheet_pages.h"

#include <QAction>
#include <QMenu>

int CG2DView::CurveLabelAt(QPoint point) const
{
    for (const auto& [plot, place] : labelRects_)
        if (place.contains(point))
            return plot;
    return -1;
}

void CG2DView::ShowCurveMenu(int plot, QPoint screenPoint)
{
    AttachCursorsToPlot(doc_, plot);
    QMenu menu(this);
    menu.setObjectName("curveMenu");
    QAction* scales = menu.addAction("Scales and Formats...");
    scales->setData(kCmdScalesAndFormats);
    scales->setStatusTip("Changes the scales and formats of the curve's plot.");
    QAction* chosen = menu.exec(screenPoint);
    if (chosen == scales)
        ShowScalesAndFormats();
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
