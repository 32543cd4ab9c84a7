/*
 * Both dialogs list preset buttons with their present names, preselect one and, on OK, store the
 * text given at construction under the name typed. The first works on the slots of one source
 * page, reached through SourcePreset; the second on the record kept for one stimulus width, which
 * it creates when needed. The presets change only in OnOK, so leaving by Cancel keeps them as they
 * were.
 */
#include "gui/save_settings_dialog.h"

#include "app/component_params.h"
#include "app/stim_presets.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

CAttSaveSettingsDlg::CAttSaveSettingsDlg(QWidget* parent, bool current, int page, std::string text)
    : CDialog2(kSaveSettingsTemplate, nullptr, parent), current_(current), page_(page), text_(std::move(text))
{
    setWindowTitle("Save Settings");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // 0 stands for none found, which is possible because the slots here start at 1; slot 0 is not
    // offered.
    int checked = 0;
    for (int slot = 1; slot < kSourcePresetCount; ++slot) {
        auto* radio = new QRadioButton(QString("Button %1").arg(slot + 1), this);
        // Slot numbers, captions and array indexes differ by one each: slot 1 is "Button 2", has
        // index 0 and is named "param1702".
        radio->setObjectName(QString("param%1").arg(kSaveSettingsFirstButton + slot - 1));
        slots_[static_cast<size_t>(slot - 1)] = radio;
        const std::string& name = SourcePreset(current_, page_, slot).name;
        grid->addWidget(radio, slot - 1, 0);
        grid->addWidget(new QLabel(name.empty() ? QString("Undefined") : QString::fromStdString(name), this), slot - 1, 1);
        // The first button without a name is offered (the first one when every button has one).
        if (!checked && name.empty())
            checked = slot;
    }
    // With slots 1 and 2 named and slot 3 free, checked is 3 and index 2 is selected, "Button 4".
    // When none is free, the maximum turns 0 into slot 1.
    slots_[static_cast<size_t>(std::max(checked, 1) - 1)]->setChecked(true);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Name:", this));
    name_ = new QLineEdit(this);
    name_->setObjectName(QString("param%1").arg(kSaveSettingsName));
    layout->addWidget(name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAttSaveSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAttSaveSettingsDlg::reject);
}

void CAttSaveSettingsDlg::OnOK()
{
    for (int slot = 1; slot < kSourcePresetCount; ++slot)
        if (Slot(slot)->isChecked()) {
            CSourcePreset& preset = SourcePreset(current_, page_, slot);
            // A name of blanks only is trimmed to an empty one, and so clears the slot's text as
            // well.
            preset.name = name_->text().trimmed().toStdString();
            preset.text = preset.name.empty() ? std::string() : text_;
        }
    CDialog2::OnOK();
}

CAttSaveStimSettingsDlg::CAttSaveStimSettingsDlg(QWidget* parent, const std::string& name, std::string text,
                                                 std::string format, int key)
    : CDialog2(kSaveStimSettingsTemplate, nullptr, parent), text_(std::move(text)), format_(std::move(format)), key_(key)
{
    setWindowTitle("Save Settings");
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    // Null when the width has no record yet; all buttons then show "Undefined". The record is used
    // only while the rows are built, and OnOK searches again.
    const CStimPresetRecord* record = StimPresetsOf(key_);
    // -1 stands for none found, since slot 0 is a valid button here.
    int checked = -1;
    for (int slot = 0; slot < kStimPresetCount; ++slot) {
        auto* radio = new QRadioButton(QString("Button %1").arg(slot + 1), this);
        radio->setObjectName(QString("param%1").arg(kSaveStimSettingsFirstButton + slot));
        slots_[static_cast<size_t>(slot)] = radio;
        const std::string shown = record ? record->buttons[static_cast<size_t>(slot)].name : std::string();
        grid->addWidget(radio, slot, 0);
        grid->addWidget(new QLabel(shown.empty() ? QString("Undefined") : QString::fromStdString(shown), this), slot, 1);
        // The first button without a name is offered (the first one when every button has one, or
        // the width has no record yet).
        if (checked < 0 && record && shown.empty())
            checked = slot;
    }
    slots_[static_cast<size_t>(std::max(checked, 0))]->setChecked(true);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Name:", this));
    name_ = new QLineEdit(QString::fromStdString(name), this);
    name_->setObjectName(QString("param%1").arg(kSaveSettingsName));
    layout->addWidget(name_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAttSaveStimSettingsDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAttSaveStimSettingsDlg::reject);
}

// The radio buttons share one parent and so exclude each other, which means one button of the
// record is written. The other buttons of that width keep their contents.
void CAttSaveStimSettingsDlg::OnOK()
{
    std::vector<CStimPresetRecord>& records = StimPresetRecords();
    CStimPresetRecord* record = nullptr;
    for (CStimPresetRecord& each : records)
        if (each.width == key_)
            record = &each;
    // The pointer is taken after push_back, because growing the vector may move the records.
    // Nothing is added after that, so it stays valid for the loop below.
    if (!record) {
        records.push_back(CStimPresetRecord{});
        record = &records.back();
        record->width = key_;
    }
    for (int slot = 0; slot < kStimPresetCount; ++slot)
        if (Slot(slot)->isChecked()) {
            CStimPreset& preset = record->buttons[static_cast<size_t>(slot)];
            preset.name = name_->text().trimmed().toStdString();
            // An empty name clears the button: nothing of it stays for the settings file.
            preset.body = preset.name.empty() ? std::string() : text_;
            preset.format = preset.name.empty() ? std::string() : format_;
        }
    CDialog2::OnOK();
}
