// "Save Settings" of the component parameters dialog's source pages: names one of the five saved
// buttons of the page (for voltage or current sources) and stores the source's VALUE text under
// that name; the button then recalls it, and the settings file keeps it (app/source_button_settings.h).
// The same for a digital stimulus (STIM part): one of the six preset buttons of the part's width
// takes the stimulus's name, lines and FORMAT (app/stim_presets.h).
#pragma once
#include "gui/dialog_base.h"

#include <array>
#include <string>

class QLabel;
class QLineEdit;
class QRadioButton;

constexpr int kSaveSettingsTemplate = 298;
constexpr int kSaveSettingsFirstButton = 1702;   // "Button 2" .. "Button 6": slots 1 to 5
constexpr int kSaveSettingsName = 1711;
constexpr int kSaveStimSettingsTemplate = 316;
constexpr int kSaveStimSettingsFirstButton = 1701;   // "Button 1" .. "Button 6": slots 0 to 5

class CAttSaveSettingsDlg : public CDialog2 {
    Q_OBJECT
public:
    CAttSaveSettingsDlg(QWidget* parent, bool current, int page, std::string text);

    QRadioButton* Slot(int slot) const { return slots_[static_cast<size_t>(slot - 1)]; }
    QLineEdit* Name() const { return name_; }

    // Writes the name into the chosen slot with the text, or an empty text when the name is empty.
    void OnOK() override;

private:
    bool current_;
    int page_;
    std::string text_;
    std::array<QRadioButton*, 5> slots_{};
    QLineEdit* name_ = nullptr;
};

class CAttSaveStimSettingsDlg : public CDialog2 {
    Q_OBJECT
public:
    // name: the name the edit starts with; text: the stimulus lines ("+" lines); format: FORMAT;
    // key: the stimulus width whose record takes the button.
    CAttSaveStimSettingsDlg(QWidget* parent, const std::string& name, std::string text, std::string format, int key);

    QRadioButton* Slot(int slot) const { return slots_[static_cast<size_t>(slot)]; }
    QLineEdit* Name() const { return name_; }

    // Writes the name, the text and the format (both empty when the name is empty) into the chosen
    // button of the key's record; a key without a record gets one at the end of the list.
    void OnOK() override;

private:
    std::string text_;
    std::string format_;
    int key_;
    std::array<QRadioButton*, 6> slots_{};
    QLineEdit* name_ = nullptr;
};
