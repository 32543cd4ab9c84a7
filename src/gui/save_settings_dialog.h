// "Save Settings" of the component parameters dialog's source pages: names one of the five saved
// buttons of the page (for voltage or current sources) and stores the source's VALUE text under
// that name; the button then recalls it, and the settings file keeps it (app/source_button_settings.h).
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
