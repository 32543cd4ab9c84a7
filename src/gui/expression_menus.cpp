#include "gui/expression_menus.h"

#include "app/window_positions.h"
#include "gui/draw_context.h"
#include "gui/edit_controls.h"
#include "gui/sorted_lists.h"
#include "platform/draw_styles.h"
#include "plots/g2d_doc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace expression_menus {

void SelectText(QListWidget& list, const std::string& text)
{
    if (ListSelectStringExact(list, text) < 0)
        list.setCurrentRow(0);
}

std::string CurrentText(const QListWidget& list)
{
    std::string text;
    ListGetCurText(list, text);
    return text;
}

QListWidget* AddList(QBoxLayout& layout, const char* title, QWidget* parent, QListWidget* list = nullptr)
{
    auto* group = new QGroupBox(title, parent);
    auto* inner = new QVBoxLayout(group);
    if (!list)
        list = new QListWidget(group);
    list->setParent(group);
    inner->addWidget(list);
    layout.addWidget(group, 1);
    return list;
}

} // namespace expression_menus

using namespace expression_menus;

QMenu* MakeNameMenu(const CNameMenu& model, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    for (const CNameMenuItem& item : model.items) {
        if (item.popup) {
            QMenu* popup = MakeNameMenu(*item.popup, menu);
            popup->setTitle(QString::fromStdString(item.text));
            menu->addMenu(popup);
        } else {
            QAction* action = menu->addAction(QString::fromStdString(item.text));
            action->setData(item.commandId);
        }
    }
    return menu;
}

CKeptSelection CKeptSelection::Of(const QLineEdit* edit)
{
    return edit ? CKeptSelection{edit->selectionStart(), edit->selectionLength(), edit->cursorPosition()}
                : CKeptSelection{};
}

void CKeptSelection::RestoreInto(QLineEdit& edit) const
{
    if (start >= 0)
        edit.setSelection(start, length);
    else if (caret >= 0)
        edit.setCursorPosition(caret);
}

QMenu* CreateSwatchMenu(int firstId, QWidget* parent)
{
    constexpr int kSwatchSize = 14;
    auto* menu = new QMenu(parent);
    for (int color = 0; color < kPaletteSize; ++color) {
        QPixmap swatch(kSwatchSize, kSwatchSize);
        swatch.fill(menu->palette().color(QPalette::Window));
        QPainter painter(&swatch);
        painter.fillRect(1, 1, kSwatchSize - 2, kSwatchSize - 2, ToQColor(PaletteColor(color)));
        painter.end();
        QAction* entry = menu->addAction(QIcon(swatch), QString());
        entry->setData(color);
        entry->setObjectName(QString("swatch%1").arg(firstId + color));
    }
    return menu;
}

CExpressionMenu::CExpressionMenu(CG2DDoc& doc, bool expandEntries, CLimitFunctionChoices& choices, QWidget* parent)
    : doc_(doc), choices_(choices), parent_(parent), model_(BuildVariablesMenu(doc, expandEntries, bounds_)),
      menu_(MakeNameMenu(*model_, parent))
{
}

CExpressionMenu::~CExpressionMenu() { delete menu_.data(); }

namespace expression_menus {

QAction* FindAction(QMenu* menu, int command)
{
    for (QAction* action : menu ? menu->actions() : QList<QAction*>()) {
        if (action->menu()) {
            if (QAction* inner = FindAction(action->menu(), command))
                return inner;
        } else if (action->data().isValid() && action->data().toInt() == command) {
            return action;
        }
    }
    return nullptr;
}

} // namespace expression_menus

QAction* CExpressionMenu::Action(int command) const { return FindAction(menu_, command); }

CVariablesChoice CExpressionMenu::Choice(int command) const
{
    return ClassifyVariablesCommand(*model_, bounds_, command);
}

std::string CExpressionMenu::Pick(const CVariablesChoice& choice) const
{
    if (choice.kind == kChoiceCategory) {
        CLimitFunctionsDlg picker(doc_, choice.category, choice.title, choices_, parent_);
        return picker.DoModal() == QDialog::Accepted ? picker.Result() : std::string();
    }
    if (choice.kind == kChoiceNodePicker) {
        CLimitNodesDlg picker(doc_, choice.category == 1, false, choice.title, parent_);
        return picker.DoModal() == QDialog::Accepted ? picker.Result() : std::string();
    }
    return {};
}

bool CExpressionMenu::Apply(const CVariablesChoice& choice, const std::string& picked, QLineEdit& target,
                            const std::string& extra) const
{
    switch (choice.kind) {
    case kChoiceName:
    case kChoiceOperator: target.insert(QString::fromStdString(choice.text)); break;
    case kChoiceFunction:
        target.setText(QString::fromStdString(WrapInFunction(choice.text, target.text().toStdString(), extra)));
        target.setFocus();
        break;
    case kChoiceCategory:
    case kChoiceNodePicker:
        if (!picked.empty())
            target.insert(QString::fromStdString(picked));
        target.setFocus();
        break;
    default: return false;
    }
    return true;
}

bool CExpressionMenu::Apply(const CVariablesChoice& choice, const std::string& picked, QTextEdit& target,
                            const std::string& extra) const
{
    switch (choice.kind) {
    case kChoiceName:
    case kChoiceOperator: target.textCursor().insertText(QString::fromStdString(choice.text)); break;
    case kChoiceFunction: {
        const std::string wrapped = WrapInFunction(choice.text, target.toPlainText().toStdString(), extra);
        QTextCursor all = target.textCursor();
        all.select(QTextCursor::Document);
        all.insertText(QString::fromStdString(wrapped));   // one undo step of the box
        target.setTextCursor(all);
        break;
    }
    case kChoiceCategory:
    case kChoiceNodePicker:
        if (!picked.empty())
            target.textCursor().insertText(QString::fromStdString(picked));
        break;
    default: return false;
    }
    target.setFocus();
    return true;
}

CLimitFunctionsDlg::CLimitFunctionsDlg(CG2DDoc& doc, int category, const std::string& title,
                                       CLimitFunctionChoices& choices, QWidget* parent)
    : CDialog2(16751, parent, DialogPositionRect("LimitFunction")), doc_(doc), category_(category), choices_(choices)
{
    setObjectName("limitFunctions");
    setWindowTitle(QString::fromStdString(title));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    types_ = AddList(*lists, "Type", this);
    components_ = new CListBoxSort;
    AddList(*lists, "Component", this, components_);
    constexpr int kDeviceInternals = 14;
    variables_ = AddList(*lists, category == kDeviceInternals ? "Variable" : "Functions", this);
    layout->addLayout(lists, 1);
    resultText_ = new QLabel(this);
    resultText_->setObjectName("limitFunctionsResult");
    layout->addWidget(resultText_);
    AddOkCancelButtons(*layout, *this);

    filling_ = true;
    for (const CLimitFunctionType& type : LimitFunctionTypes(doc_, category_)) {
        auto* item = new QListWidgetItem(QString::fromStdString(type.name), types_);
        item->setData(Qt::UserRole, type.type);
    }
    SelectText(*types_, choices_.type);
    filling_ = false;
    FillComponents();
    connect(types_, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        choices_.type = CurrentText(*types_);
        FillComponents();
    });
    connect(components_, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        choices_.component = CurrentText(*components_);
        FillVariables();
    });
    connect(variables_, &QListWidget::currentRowChanged, this, [this] {
        if (filling_)
            return;
        choices_.variable = CurrentText(*variables_);
        ShowResult();
    });
    connect(variables_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] {
        result_ = resultText_->text().toStdString();
        choices_ = {CurrentText(*types_), CurrentText(*components_), CurrentText(*variables_)};
    });
}

void CLimitFunctionsDlg::FillComponents()
{
    filling_ = true;
    CListTarget target(static_cast<QListWidget*>(components_));
    target.ResetContent();
    if (types_->currentItem()) {
        // The names in natural order: R2 before R10.
        const std::vector<std::string> parts = LimitFunctionParts(doc_, category_, ListGetCurData(*types_));
        CSortedFillScope fill(*components_);
        components_->InitStorage(static_cast<int>(parts.size()));
        for (const std::string& part : parts)
            target.AddString(part);
    }
    SelectText(*components_, choices_.component);
    filling_ = false;
    FillVariables();
}

void CLimitFunctionsDlg::FillVariables()
{
    filling_ = true;
    variables_->clear();
    for (const std::string& entry : LimitFunctionEntries(doc_, category_, CurrentText(*components_)))
        variables_->addItem(QString::fromStdString(entry));
    SelectText(*variables_, choices_.variable);
    filling_ = false;
    ShowResult();
}

void CLimitFunctionsDlg::ShowResult()
{
    const std::string entry = CurrentText(*variables_);
    const std::string part = CurrentText(*components_);
    resultText_->setText(entry.empty() ? QString() : QString::fromStdString(LimitFunctionResult(category_, part, entry)));
}

CLimitNodesDlg::CLimitNodesDlg(CG2DDoc& doc, bool digital, bool bareNames, const std::string& title, QWidget* parent)
    : CDialog2(LimitNodeLevels(doc).size() > 1 ? 2582 : 2581, nullptr, parent), doc_(doc), digital_(digital),
      bareNames_(bareNames)
{
    setObjectName("limitNodes");
    setWindowTitle(QString::fromStdString(bareNames ? std::string("Nodes") : title));
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    const std::vector<CLimitNodeLevel> levels = LimitNodeLevels(doc_);
    if (levels.size() > 1) {
        levels_ = new QListWidget(this);
        for (const CLimitNodeLevel& level : levels) {
            auto* item = new QListWidgetItem(QString::fromStdString(level.name), levels_);
            item->setData(Qt::UserRole, level.level);
        }
        levels_->setCurrentRow(0);
        lists->addWidget(levels_, 1);
        connect(levels_, &QListWidget::currentRowChanged, this, &CLimitNodesDlg::FillNodes);
    }
    nodes_ = new QListWidget(this);
    lists->addWidget(nodes_, 1);
    layout->addLayout(lists, 1);
    AddOkCancelButtons(*layout, *this);
    FillNodes();
    connect(nodes_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(this, &QDialog::accepted, this, [this] { result_ = CurrentText(*nodes_); });
}

void CLimitNodesDlg::FillNodes()
{
    nodes_->clear();
    const QListWidgetItem* level = levels_ ? levels_->currentItem() : nullptr;
    for (const std::string& text : LimitNodeTexts(doc_, level ? level->data(Qt::UserRole).toInt() : 0, digital_,
                                                  bareNames_))
        nodes_->addItem(QString::fromStdString(text));
    nodes_->setCurrentRow(0);
}

CLimitExpandDlg::CLimitExpandDlg(const QString& columnName, const QString& text, QWidget* parent)
    : CZoomEditDlg(3103, DialogPositionPoint("LimitExpand"), parent, columnName, text)
{
    setObjectName("limitExpand");
}

CLimitExpandDlg::CLimitExpandDlg(const QString& columnName, const QString& text, CG2DDoc& doc,
                                 CLimitFunctionChoices& choices, QWidget* parent)
    : CLimitExpandDlg(columnName, text, parent)
{
    Edit()->OfferVariables(doc, choices);
}

std::string CLimitExpandDlg::Text() const
{
    std::string text = Edit()->toPlainText().toStdString();
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}
