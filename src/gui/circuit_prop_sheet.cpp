/*
 * Builds the property sheet of one circuit and carries its result into the document. The pages
 * edit the sheet's copies, working_ and, for a text circuit, also textWorking_; ApplyWorking
 * writes them back after OK or an apply. ShowCircuitProperties runs the sheet from start to end.
 */
#include "gui/circuit_prop_sheet.h"

#include "app/window_positions.h"
#include "circuit/shape_choice.h"
#include "gui/cir_format_page.h"
#include "gui/circuit_color_page.h"
#include "gui/circuit_default_pages.h"
#include "gui/circuit_grid_text_page.h"
#include "gui/main_frame_window.h"
#include "gui/toolbar_bars.h"
#include "gui/toolbar_pages.h"
#include "support/doc_change.h"

#include <QApplication>
#include <QFileInfo>

#include <iterator>
#include <strings.h>

// One index shared by all circuit sheets; the constructor passes its address to the base class, so
// it has to outlive each sheet.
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
    // The pages get the address of working_, so they all edit the same copy.
    const CCircuitPageTarget target{&doc_, &working_};
    text_ = dynamic_cast<CTxtDoc*>(&doc);
    if (text_) {
        textWorking_ = text_->Properties();
        color_ = new CCirColorFontPage(doc_, textWorking_, working_, page);
        AddPage(color_);
        AddPage(new CSpiceTypePage(target));
        AddPage(new CCTInfoPage(doc.documentKind, target));
        AddToolBarPage(parent);
        CreateStatusBar();
        return;
    }
    color_ = new CCirColorFontPage(doc_, working_, section, page);
    AddPage(color_);
    gridText_ = new CCirGridTextPage(&doc_, &working_, section, page);
    AddPage(gridText_);
    AddPage(new CSpiceTypePage(target));
    AddPage(new CCirFormatPage(target));
    AddPage(new CCirViewPage(target));
    AddPage(new CCTInfoPage(doc.documentKind, target));
    AddToolBarPage(parent);
    CreateStatusBar();
}

void CCirPropSheet::AddToolBarPage(QWidget* parent)
{
    // The bar of the window the sheet was opened from.
    if (CToolBar2* bar = CToolBar2::OfWindow(parent))
        AddPage(new CWindowToolBarPage(*bar));
}

void CCirPropSheet::ApplyWorking()
{
    if (!text_) {
        ApplyCircuitProperties(doc_, working_);
        return;
    }
    // The Spice Type and Info pages write their keys into the copy of the sections.
    CTextCircuitProperties values = textWorking_;
    // The dialect and the switches were edited in working_, not in textWorking_, so they are laid
    // over the text copy before it is applied.
    values.spiceDialect = CircuitSpiceType(doc_, working_);
    std::string value;
    // The key and field arrays run in parallel. A key that is absent keeps the value from
    // textWorking_; "TRUE" gives 1, and other text such as "1" gives 0.
    for (size_t i = 0; i < std::size(kInfoPageSettingKeys); ++i)
        if (PropertyKey(working_, kPropInfoPage, kInfoPageSettingKeys[i], &value))
            values.info.*kInfoPageSettingFields[i] = strcasecmp(value.c_str(), "True") == 0 ? 1 : 0;
    text_->ApplyProperties(values);
}

void CCirPropSheet::ApplyPages()
{
    // The pages first write their controls into the copies; applying earlier would store the old
    // values.
    CPageSheet::ApplyPages();
    ApplyWorking();
}

void CCirPropSheet::OnOK()
{
    // Clears an earlier Accepted, so the test below sees the outcome of this OK alone.
    setResult(Rejected);
    CPageSheet::OnOK();
    // A page that refused its values keeps the sheet open and the document as it was.
    if (result() == Accepted)
        ApplyWorking();
}

int ShowCircuitProperties(CCTDoc& doc, int section, int page, QWidget* parent)
{
    // Runs before the sheet is constructed, because the constructor takes the copies of the
    // document's properties.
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
