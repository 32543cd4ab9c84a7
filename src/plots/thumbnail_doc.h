// The document of a thumbnail plot: the whole data range of the current plot group of an analysis
// document (its source), over which a box marks what the source's view shows. It holds copies of
// the source's plots of that group with scales of its own and reads their stored values from the
// source, which alone owns them; a box or a move made in the thumbnail's pixels sets the scales of
// the source's plots.
//
//   CThumbDoc thumb(kind);
//   thumb.SetSource(&analysis, pane, page);   // the source's view: its pane and page
//   thumb.BuildPlots();                       // before each drawing; false: nothing to show
//   ... the thumbnail's view lays out and draws thumb's plots in its own pane 0 ...
//   WinRect box = thumb.GetViewBox(height);   // the source's visible range in thumbnail pixels
//   thumb.ZoomSource(corner1, corner2, false);   // a box dragged in the thumbnail
#pragma once
#include "plots/g2d_doc.h"
#include "platform/win_geometry.h"

constexpr int kThumbnailDocumentKind = 8;

class CThumbDoc : public CG2DDoc {
public:
    // A thumbnail of an analysis of the kind.
    explicit CThumbDoc(int analysisKind);
    ~CThumbDoc() override;

    // The document shown and the pane and page of its view; null shows nothing.
    void SetSource(CG2DDoc* source, int pane, int page);
    CG2DDoc* Source() const { return source_; }
    int DocumentKind() const override { return kThumbnailDocumentKind; }

    // Copies the source's plots of its current plot's group on the page that its view has laid out
    // (the current plot first released), with the scales of their whole data, widened by 10 of the
    // source's pixels on every side; they take page 0 and plot group 1. Whether any plot was made
    // (none without a source, without plots or when the current plot lies on another page).
    bool BuildPlots();
    // Drops the copied plots; the source's plots and values stay as they are.
    void ReleasePlots();
    // The source current plot's X and Y ranges in the pixels of this document's pane 0 (X through
    // the first plot, Y through the last plot that is not digital; without one, 0 to height).
    WinRect GetViewBox(int height) const;
    // A box between two thumbnail pixels, or with move the box moved so that its left bottom corner
    // is first: the X ranges (X scaling enabled) and the Y ranges (Y scaling enabled) of the
    // source's plots of the group become those of the box in the matching thumbnail plot's pixels.
    // An axis keeps its direction. Saves the source's undo step first and tells the source's
    // views (kSettings); whether any range moved.
    bool ZoomSource(WinPoint first, WinPoint second, bool move);

    // The stored values are the source's.
    const double* GetValue(CThread* run, int column, int pointIndex) override;

private:
    // The source's plots that the thumbnail shows, in order.
    std::vector<int> SourcePlots() const;

    CG2DDoc* source_ = nullptr;
    int pane_ = 0;
    int page_ = 0;
};
