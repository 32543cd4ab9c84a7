// The curve preview of the IBIS dialog: the V-I tables or the V-T waveforms of the chosen model,
// each in up to three corners (typical solid, minimum dashed, maximum dotted), over a grid of
// tenths, with the X and Y limits written beside the plot area. Y is rounded out to a nice scale
// of ten divisions, and X too for waveforms, except that a time range from 0 to between 1 and
// 10 ns ends on a whole nanosecond.
#pragma once
#include "app/ibis_session.h"

#include <QFrame>
#include <QPointF>

#include <vector>

class CIbisPreview : public QFrame {
    Q_OBJECT
public:
    explicit CIbisPreview(QWidget* parent = nullptr);

    // What is drawn: the model's tables, the table boxes (slots of IbisPreviewSlot) and the corner
    // boxes (typical, minimum, maximum).
    void SetModel(const IbisModelPreview& model);
    void SetShown(const bool tables[8], const bool corners[3]);
    const IbisModelPreview& Model() const { return model_; }

    // The plot area inside the frame (the labels lie left of it and under it).
    QRect PlotArea() const;
    // The scale of the curves shown: X low, X high, Y low, Y high; false when nothing is shown.
    bool Scale(double limits[4]) const;
    // The pixels of the polyline of one curve (slot and corner index 0 typical, 1 min, 2 max).
    std::vector<QPointF> CurvePixels(int slot, int corner) const;
    // The colour of a slot's curves (the first four default curve styles of the plot settings).
    static QColor SlotColor(int slot);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool Shows(int slot, int corner) const;

    IbisModelPreview model_;
    bool tables_[8] = {};
    bool corners_[3] = {true, true, true};
};
