// What the window tests of the "Analysis Text" sheet share: its controls by id, OK, the answer to
// the sheet when it opens, and where two pictures of a view differ.
#pragma once
#include "modal_answer.h"
#include "gui/analysis_text_sheet.h"

#include <QDialogButtonBox>
#include <QImage>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QWidget>

namespace text_sheet_helpers {

// The first "Analysis Text" sheet that opens is filled in and closed by the function.
using CSheetAnswer = CModalAnswer<CAnalysisTextSheet>;

template <typename Widget>
Widget* Control(QWidget& sheet, int id)
{
    return sheet.findChild<Widget*>(QString("c%1").arg(id));
}

inline void ClickOk(CAnalysisTextSheet& sheet)
{
    sheet.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
}

// The box around the pixels in which two pictures differ (empty when they are the same).
inline QRect DifferenceBox(const QImage& before, const QImage& after)
{
    QRect box;
    for (int y = 0; y < before.height(); ++y)
        for (int x = 0; x < before.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace text_sheet_helpers
