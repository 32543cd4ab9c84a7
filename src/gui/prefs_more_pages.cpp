#include "gui/prefs_more_pages.h"

#include "gui/colour_grid.h"
#include "gui/draw_context.h"
#include "platform/draw_styles.h"
#include "support/date_time_text.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <strings.h>

namespace prefs_more_pages {

// A list item's text: the language's own name, and its English name before it when they differ.
QString LanguageItemText(const CLanguageForm& form)
{
    const QString name = QString::fromUtf8(form.name);
    const QString english = QString::fromUtf8(form.englishName);
    return name.compare(english, Qt::CaseInsensitive) == 0 ? name : english + QString(" (%1)").arg(name);
}

constexpr const char* kAutoText = "<Auto>";

} // namespace prefs_more_pages

// ---- International Settings ----

CPrefLanguagePage::CPrefLanguagePage() : CPropertyPage2(kPrefLanguagePage, "International Settings")
{
    setObjectName("prefPage375");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Language", this));
    list_ = new QListWidget(this);
    list_->setObjectName(QString("control%1").arg(kLanguageList));
    layout->addWidget(list_, 1);
    auto* restart = new QLabel("Changes will not take effect until after you restart Ondrix.", this);
    restart->setObjectName(QString("control%1").arg(kLanguageRestartLabel));
    layout->addWidget(restart);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { OnControlChanged(); });
}

void CPrefLanguagePage::OnInitDialog()
{
    kept_ = LanguageSetting();
    list_->blockSignals(true);
    list_->clear();
    auto* automatic = new QListWidgetItem(prefs_more_pages::kAutoText, list_);
    automatic->setData(Qt::UserRole, QString());
    for (const CLanguageForm& form : LanguageForms()) {
        auto* item = new QListWidgetItem(prefs_more_pages::LanguageItemText(form), list_);
        item->setData(Qt::UserRole, QString::fromLatin1(form.code));
    }
    // "Auto" selects "<Auto>", a code its language; a setting no language has selects nothing.
    list_->setCurrentRow(-1);
    if (strcasecmp(kept_.c_str(), "Auto") == 0) {
        list_->setCurrentRow(0);
    } else {
        for (int row = 1; row < list_->count(); ++row)
            if (list_->item(row)->data(Qt::UserRole).toString().compare(QString::fromStdString(kept_),
                                                                         Qt::CaseInsensitive) == 0) {
                list_->setCurrentRow(row);
                break;
            }
    }
    list_->blockSignals(false);
}

void CPrefLanguagePage::OnOK()
{
    const QListWidgetItem* item = list_->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString code = item->data(Qt::UserRole).toString();
    LanguageSetting() = code.isEmpty() ? "Auto" : code.toStdString();
}

void CPrefLanguagePage::OnCancel()
{
    LanguageSetting() = kept_;
}

// ---- Color Palettes ----

CPaletteCell::CPaletteCell(CPrefPalettesPage& page, int index) : QAbstractButton(&page), page_(page), index_(index)
{
    setObjectName(QString("control%1").arg(kPaletteFirstCell + index));
    setEnabled(index >= kPaletteSmallSize);
    setToolTip(QString("#%1").arg(index));
}

QSize CPaletteCell::sizeHint() const
{
    const int size = ColorCellSize() + 4;
    return {size, size};
}

void CPaletteCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect box = rect().adjusted(1, 1, -2, -2);
    painter.fillRect(box, ToQColor(page_.Working(index_)));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawRect(box);
    if (hasFocus())
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

CPrefPalettesPage::CPrefPalettesPage() : CPropertyPage2(kPrefPalettesPage, "Color Palettes")
{
    setObjectName("prefPage18413");
    auto* layout = new QVBoxLayout(this);
    const auto addGroup = [this, layout](const char* title, int first, int last) {
        auto* box = new QGroupBox(title, this);
        auto* grid = new QGridLayout(box);
        grid->setSpacing(1);
        for (int i = first; i < last; ++i) {
            auto* cell = new CPaletteCell(*this, i);
            cells_[static_cast<size_t>(i)] = cell;
            grid->addWidget(cell, (i - first) / 16, (i - first) % 16);
            connect(cell, &QAbstractButton::clicked, this, [this, i] { ChooseCell(i); });
        }
        layout->addWidget(box);
    };
    addGroup("Fixed", 0, kPaletteSmallSize);
    addGroup("User Changeable", kPaletteSmallSize, kPaletteSize);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    default_ = new QPushButton("Default", this);
    default_->setObjectName(QString("control%1").arg(kPaletteDefaultButton));
    buttons->addWidget(default_);
    layout->addLayout(buttons);
    layout->addStretch();
    connect(default_, &QPushButton::clicked, this, &CPrefPalettesPage::SetDefaults);
}

void CPrefPalettesPage::OnInitDialog()
{
    for (int i = 0; i < kPaletteSize; ++i)
        working_[static_cast<size_t>(i)] = backup_[static_cast<size_t>(i)] = PaletteColor(i);
}

void CPrefPalettesPage::ChooseCell(int index)
{
    if (index < kPaletteSmallSize || index >= kPaletteSize)
        return;
    uint32_t color = working_[static_cast<size_t>(index)];
    if (!ChooseMoreColors(this, color))
        return;
    working_[static_cast<size_t>(index)] = color;
    cells_[static_cast<size_t>(index)]->update();
    SetModified(true);
}

void CPrefPalettesPage::SetDefaults()
{
    for (int i = kPaletteSmallSize; i < kPaletteSize; ++i) {
        working_[static_cast<size_t>(i)] = DefaultPaletteColor(i);
        cells_[static_cast<size_t>(i)]->update();
    }
    SetModified(true);
}

void CPrefPalettesPage::ApplyWorking()
{
    for (int i = kPaletteSmallSize; i < kPaletteSize; ++i)
        SetPaletteColor(i, working_[static_cast<size_t>(i)]);
    for (QWidget* window : QApplication::topLevelWidgets())
        window->update();
}

void CPrefPalettesPage::hideEvent(QHideEvent* event)
{
    CPropertyPage2::hideEvent(event);
    // Left for another page (not hidden with its sheet): the colours apply at once.
    if (IsInitialized() && !event->spontaneous() && window()->isVisible())
        ApplyWorking();
}

void CPrefPalettesPage::OnOK()
{
    ApplyWorking();
}

void CPrefPalettesPage::OnCancel()
{
    working_ = backup_;
    ApplyWorking();
}
