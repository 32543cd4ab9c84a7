// The print of an analysis view: one page, the whole view drawn into its printable area.
#pragma once
#include "gui/print_job.h"

class CG2DView;

class CAnalysisPrintPages : public CPrintPages {
public:
    explicit CAnalysisPrintPages(const CG2DView& view);
    QString Title() const override;
    int PageCount(const QPrinter& printer) override;
    void PaintPage(QPainter& painter, const QRect& area, int page) override;
    // The circuit of the analysis.
    const CCTDoc* TitleDocument() const override;

private:
    const CG2DView& view_;
};
