/*
 * Lets the user manage the histograms of one analysis, through a dialog and through menu entries
 * that show their windows. Both take their histograms from CHistogramWindows::ListOf and leave
 * opening, hiding and deleting to the CHistogramWindows object, so neither keeps a list of its
 * own. Each dialog row carries the pointer of its document, which Selected reads back for the
 * button handlers. Closing and deleting rebuild the rows afterwards, and the buttons are then set
 * from the new selection.
 */
#include "gui/histogram_windows_dialog.h"

#include "app/window_positions.h"
#include "gui/histogram_window.h"
#include "gui/windows_dialog.h"
#include "plots/g2d_doc.h"
#include "plots/mc_doc.h"
#include "support/text_copy.h"
#include "support/text_scan.h"

#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <string>
#include <utility>

CHistogramWindowsDlg::CHistogramWindowsDlg(CHistogramWindows& windows, CG2DDoc& analysis, QMdiArea& area,
                                           QWidget* parent)
    : CDialog2(kHistogramWindowsTemplate, parent, DialogPositionRect("WindowA")),
      windows_(windows),
      analysis_(analysis),
      area_(area)
{
    setObjectName("histogramWindowsDialog");
    setWindowTitle("Windows");
    // Must come before the connects and FillList: it fills buttons_, and indexing the map for a
    // missing id would yield a null button.
    list_ = BuildWindowListLayout(*this, "histogram", kHistogramWindowsList,
                                  {{kHistogramWindowsActivate, "Activate"},
                                   {kHistogramWindowsShow, "Show Window(s)"},
                                   {kHistogramWindowsClose, "Close Window(s)"},
                                   {kHistogramWindowsDelete, "Delete Window(s)"}},
                                  buttons_);
    connect(buttons_[kHistogramWindowsActivate], &QPushButton::clicked, this, &CHistogramWindowsDlg::Activate);
    connect(buttons_[kHistogramWindowsShow], &QPushButton::clicked, this, &CHistogramWindowsDlg::ShowSelected);
    connect(buttons_[kHistogramWindowsClose], &QPushButton::clicked, this, &CHistogramWindowsDlg::CloseSelected);
    connect(buttons_[kHistogramWindowsDelete], &QPushButton::clicked, this, &CHistogramWindowsDlg::DeleteSelected);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &CHistogramWindowsDlg::UpdateButtons);
    // Activate skips a histogram without a window, yet the dialog still ends.
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Selected().size() == 1) {
            Activate();
            accept();
        }
    });
    FillList();
}

QPushButton* CHistogramWindowsDlg::Button(int id) const
{
    // Uses find because operator[] would insert a null entry for an unknown id.
    const auto found = buttons_.find(id);
    return found == buttons_.end() ? nullptr : found->second;
}

void CHistogramWindowsDlg::FillList()
{
    list_->clear();
    std::vector<std::pair<std::string, CMCDoc*>> rows;
    for (CMCDoc* doc : CHistogramWindows::ListOf(analysis_))
        rows.emplace_back(doc->WindowCaption(), doc);
    // Stable, so histograms with equal captions keep their order from ListOf.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto& a, const auto& b) { return str_cmpnatural(a.first.c_str(), b.first.c_str()) < 0; });
    for (const auto& [name, doc] : rows) {
        auto* row = new QTreeWidgetItem(list_, {QString::fromStdString(name)});
        // The pointer goes in as void* made from a CMCDoc*, so Selected must cast back to exactly
        // that type.
        row->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(doc)));
    }
    UpdateButtons();
}

std::vector<CMCDoc*> CHistogramWindowsDlg::Selected() const
{
    std::vector<CMCDoc*> chosen;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* row = list_->topLevelItem(i); row->isSelected())
            chosen.push_back(static_cast<CMCDoc*>(row->data(0, Qt::UserRole).value<void*>()));
    return chosen;
}

void CHistogramWindowsDlg::UpdateButtons()
{
    const std::vector<CMCDoc*> chosen = Selected();
    // True when at least one chosen histogram has a window. With two chosen and one open, Close is
    // enabled but Activate is not, as it needs exactly one.
    const bool open = std::any_of(chosen.begin(), chosen.end(), [this](CMCDoc* doc) { return windows_.FrameOf(*doc); });
    buttons_[kHistogramWindowsActivate]->setEnabled(chosen.size() == 1 && open);
    buttons_[kHistogramWindowsShow]->setEnabled(!chosen.empty());
    buttons_[kHistogramWindowsClose]->setEnabled(open);
    buttons_[kHistogramWindowsDelete]->setEnabled(!chosen.empty());
}

void CHistogramWindowsDlg::Activate()
{
    for (CMCDoc* doc : Selected())
        if (windows_.FrameOf(*doc))
            windows_.Show(*doc, analysis_, area_);
}

void CHistogramWindowsDlg::ShowSelected()
{
    for (CMCDoc* doc : Selected())
        windows_.Show(*doc, analysis_, area_);
    // The rows stay, and with them the selection; only the buttons depend on which windows are
    // open.
    UpdateButtons();
}

void CHistogramWindowsDlg::CloseSelected()
{
    for (CMCDoc* doc : Selected())
        windows_.Hide(*doc);
    FillList();
}

void CHistogramWindowsDlg::DeleteSelected()
{
    // The pointers are collected before the first deletion, and the rows are not read again until
    // FillList has replaced them.
    const std::vector<CMCDoc*> chosen = Selected();
    for (auto at = chosen.rbegin(); at != chosen.rend(); ++at)
        windows_.Delete(**at);
    FillList();
}

int AddHistogramShowEntries(QMenu& menu, CHistogramWindows& windows, CG2DDoc& analysis, QMdiArea& area, bool running,
                            const std::string& curve)
{
    int added = 0;
    // A blank curve lists everything. Otherwise " v(out) " becomes "V(OUT)" and matches anywhere
    // in the expression, as in "max(v(out))".
    const std::string wanted = UpperCopy(TrimmedCopy(curve));
    for (CMCDoc* doc : CHistogramWindows::ListOf(analysis)) {
        if (added == kShowHistogramItems)
            break;
        if (!wanted.empty() && UpperCopy(doc->expression).find(wanted) == std::string::npos)
            continue;
        std::string title = doc->WindowCaption();
        // A title of 65 stays whole; one of 66 becomes 60 plus the dots, 63 in all.
        if (title.size() >= 66)
            title = title.substr(0, 60) + "...";
        QAction* item = menu.addAction(QString::fromStdString("Show " + title));
        item->setObjectName("histogramItem");
        // Only entries really added are counted, so the ids run without gaps from 17371, whatever
        // the curve filter skips.
        item->setData(kCmdShowHistogramFirst + added);
        item->setCheckable(true);
        item->setChecked(windows.FrameOf(*doc) != nullptr);
        item->setEnabled(!running);
        // The entry holds references and the bare document pointer, so all of them must outlive
        // it.
        QObject::connect(item, &QAction::triggered, &menu,
                         [&windows, &analysis, &area, doc] { windows.Show(*doc, analysis, area); });
        ++added;
    }
    return added;
}

void FillHistogramMenu(QMenu& menu, CHistogramWindows& windows, CG2DDoc* analysis, QMdiArea& area, bool running)
{
    // Old entries go before the early return, so a null analysis or an empty list leaves none
    // behind. actions() returns its list by value, so deleting an action does not disturb the
    // loop.
    for (QAction* action : menu.actions())
        if (action->objectName() == "histogramItem")
            delete action;
    if (!analysis || CHistogramWindows::ListOf(*analysis).empty())
        return;
    // The separator bears the entries' object name so that the next fill removes it too; otherwise
    // separators would pile up.
    menu.addSeparator()->setObjectName("histogramItem");
    AddHistogramShowEntries(menu, windows, *analysis, area, running);
}
