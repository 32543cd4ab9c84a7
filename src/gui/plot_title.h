// The window title of an analysis view drawn over its plots, and the measurer the plot layout uses
// on the view's drawing context with its plot font.
#pragma once
#include "gui/draw_context.h"
#include "platform/font_spec.h"
#include "plots/plot_layout.h"

#include <cstdint>

// Measures with the plot font selected into the context: the document's font at first, a smaller
// height when the layout shrinks it.
class CPlotFontMeasure : public CPlotTextMeasure {
public:
    CPlotFontMeasure(CDrawContext& context, const CLogFont& documentFont);
    int LineHeight() const override;
    int TextWidth(const std::string& text) const override;
    int WidestCharWidth() const override;
    int FontHeight() const override { return font_.height; }
    void SetFontHeight(int height) override;
    void ResetFont() override;

private:
    void Select();
    CDrawContext& context_;
    CLogFont document_;
    CLogFont font_;
};

// Draws the title's lines (the caller has selected the plot font): with fillStrip the strip above
// the first plot is filled with the background first; the date goes right-aligned on the first
// title line.
void DrawPlotTitle(CDrawContext& context, const CPlotTitleLayout& title, uint32_t textColor, uint32_t background,
                   bool fillStrip);
