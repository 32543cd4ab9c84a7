#include "gui/circuit_prop_sheet.h"

#include "app/window_positions.h"
#include "circuit/shape_choice.h"
#include "gui/cir_format_page.h"
#include "gui/circuit_color_page.h"
#include "gui/circuit_default_pages.h"
#include "gui/circuit_grid_text_page.h"
#include "gui/main_frame_window.h"
#include "support/doc_change.h"

#include <QApplication>
#include <QFileInfo>

int& CircuitPropertiesStartPage()
{
    static int page = 0;
    return page;
}

CCirPropSheet::CCirPropSheet(CCTDoc& doc, int section, int page, QWidget* parent)
    : CPropertySheet2("", DialogPositionPoint("CTProp"), parent, &CircuitPropertiesStartPage()), doc_(doc),
      working_(ReadCircuitProperties(doc))
{
    const QString title = doc.path.empty() ? QString("unnamed") : QFileInfo(QString::fromStdString(doc.path)).fileName();
    setWindowTitle(QString("Properties for %1").arg(title));
    const CCircuitPageTarget target{&doc_, &working_};
    color_ = new CCirColorFontPage(doc_, working_, section, page);
    AddPage(color_);
    gridText_ = new CCirGridTextPage(&doc_, &working_, section, page);
    AddPage(gridText_);
    AddPage(new CSpiceTypePage(target));
    AddPage(new CCirFormatPage(target));
    AddPage(new CCirViewPage(target));
    AddPage(new CCTInfoPage(doc.documentKind, target));
    CreateStatusBar();
}

void CCirPropSheet::ApplyPages()
{
    CPageSheet::ApplyPages();
    ApplyCircuitProperties(doc_, working_);
}

void CCirPropSheet::OnOK()
{
    setResult(Rejected);
    CPageSheet::OnOK();
    // A page that refused its values keeps the sheet open and the document as it was.
    if (result() == Accepted)
        ApplyCircuitProperties(doc_, working_);
}

int ShowCircuitProperties(CCTDoc& doc, int section, int page, QWidget* parent)
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* frame = qobject_cast<CMainFrameWindow*>(widget))
            frame->CloseLimits();
    CCirPropSheet sheet(doc, section, page, parent);
    const int result = sheet.DoModal();
    // A circuit that follows the shape groups of new schematics takes what "Default" or "Set
    // Default" made of them.
    if (ChooseAllShapes(doc))
        doc.Notify(CDocChange::Run(CDocChangeKind::kSettings));
    return result;
}
