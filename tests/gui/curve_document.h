// What the tests of the curve drawing share: a 2D document whose plots hold branches of stored
// points, laid out over pane 0 as the layout would lay them (each plot's limits, its area and its
// transforms).
#pragma once
#include "plots/g2d_doc.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class CCurveTestDocument {
public:
    using Points = std::vector<std::array<double, 2>>;

    // Plots drawn in the colour value lineColor (red in the low byte), with room for branches.
    CCurveTestDocument(int plots, int branches, uint32_t lineColor)
    {
        doc.waveforms.plots.resize(static_cast<size_t>(plots));
        for (CPlot& plot : doc.waveforms.plots)
            plot.style.lineColor = static_cast<int32_t>(lineColor);
        doc.steppingCount = branches;
        doc.runSizing.steppingCases = branches;
        EXPECT_EQ(doc.AllocGraphArrays(0, 0), 0);
        doc.waveforms.store.InitPages();
    }

    CPlot& Plot(int index) { return doc.waveforms.plots[static_cast<size_t>(index)]; }

    // The plot's limits and its area in pane 0, and its transforms.
    void Place(int index, double xLow, double xHigh, double yLow, double yHigh, WinRect area)
    {
        CPlot& plot = Plot(index);
        plot.minimum[kPlotX] = xLow;
        plot.maximum[kPlotX] = xHigh;
        plot.minimum[kPlotY] = yLow;
        plot.maximum[kPlotY] = yHigh;
        plot.plotArea[0] = area;
        doc.RebuildAxisMappings(index);
    }

    // One branch of the same points (X, Y) for every plot.
    void AddBranch(const Points& points)
    {
        AddBranchOf([&points](int) { return points; });
    }
    // One branch of every plot; plot p takes points(p).
    void AddBranchOf(const std::function<Points(int)>& points)
    {
        doc.waveforms.BeginBranch(nullptr);
        for (int plot = 0; plot < static_cast<int>(doc.waveforms.plots.size()); ++plot)
            for (const auto& p : points(plot))
                ASSERT_EQ(doc.waveforms.AddPoint(nullptr, plot, p.data(), 2), 0);
        doc.waveforms.EndBranch(nullptr, CBranchContext());
    }

    CG2DDoc doc;
};
