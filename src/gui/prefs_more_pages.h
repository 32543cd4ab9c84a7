// Three pages of the Preferences dialog: International Settings (the language the program's dates
// and times are written in, taken at the next start), Color Palettes (the 64 colours of the
// program's palette: 16 fixed, 48 the user changes) and Combinations (the standard-value series of
// resistors, capacitors and inductors, app/standard_value_settings.h).
#pragma once
#include "app/standard_value_settings.h"
#include "gui/property_sheet.h"

#include <QAbstractButton>

#include <array>
#include <map>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QCheckBox;
class QListWidget;
class QPushButton;

constexpr int kPrefLanguagePage = 375;
constexpr int kPrefPalettesPage = 18413;
constexpr int kLanguageList = 2017;
constexpr int kLanguageRestartLabel = 2018;
constexpr int kLanguageEnglishKeys = 2016;
constexpr int kPaletteFirstCell = 19800;
constexpr int kPaletteDefaultButton = 19999;
constexpr int kCombinationsFormatButton = 1845;
constexpr int kCombinationsDefaultButton = 1348;

// The list holds "<Auto>" and the languages of the setting; OK stores the selected one's code
// ("Auto" for "<Auto>"), and keeps the setting when nothing is selected; Cancel puts back the
// setting of the page's first showing.
class CPrefLanguagePage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefLanguagePage();
    void OnOK() override;
    void OnCancel() override;
    QListWidget& List() const { return *list_; }
    QCheckBox& EnglishKeys() const { return *english_; }

protected:
    void OnInitDialog() override;

private:
    QListWidget* list_ = nullptr;
    // "Use English Shortcut Keys": a click sets the flag at once (the key texts follow).
    QCheckBox* english_ = nullptr;
    std::string kept_;
    bool keptEnglish_ = false;
};

class CPrefPalettesPage;

// One cell of the palette page, filled with its working colour.
class CPaletteCell : public QAbstractButton {
    Q_OBJECT
public:
    CPaletteCell(CPrefPalettesPage& page, int index);
    int Index() const { return index_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPrefPalettesPage& page_;
    int index_;
};

// A click on a changeable cell (16 to 63) opens the colour chooser on its colour; "Default" gives
// the changeable cells their first colours. The working copy becomes the palette on OK and
// whenever the page is left for another one; Cancel puts back the palette of the page's first
// showing.
class CPrefPalettesPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefPalettesPage();
    void OnOK() override;
    void OnCancel() override;
    uint32_t Working(int index) const { return working_[static_cast<size_t>(index)]; }
    CPaletteCell* Cell(int index) const { return cells_[static_cast<size_t>(index)]; }
    QPushButton& DefaultButton() const { return *default_; }
    void ChooseCell(int index);
    void SetDefaults();

protected:
    void OnInitDialog() override;
    void hideEvent(QHideEvent* event) override;

private:
    // The working copy into the palette, the program's windows drawn again.
    void ApplyWorking();
    std::array<uint32_t, 64> working_{};
    std::array<uint32_t, 64> backup_{};
    std::array<CPaletteCell*, 64> cells_{};
    QPushButton* default_ = nullptr;
};

// One group of fields a series, "Resistor", "Capacitor" and "Inductor" in that order: the maximum
// error, the maximum elements, the maximum parts count and the file, with "Browse..." beside it.
// OK reads the fields into the series (a field that is no number of its kind refuses the page and
// takes the focus) and keeps each series' limits in range; Cancel puts back the series of the
// page's first showing. "Format..." edits the format of combination results at once; "Default"
// gives the series and the format their defaults.
class CPrefCombinationsPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CPrefCombinationsPage();
    void OnOK() override;
    void OnCancel() override;
    // The field of a control id (1833 ... 1848); null for none.
    QLineEdit* Field(int id) const;
    QPushButton* Button(int id) const;
    void EditFormat();
    void SetDefaults();
    void Browse(int group);

protected:
    void OnInitDialog() override;

private:
    struct Group {
        CStandardValueSettings* series = nullptr;
        QLineEdit* error = nullptr;
        QLineEdit* elements = nullptr;
        QLineEdit* parts = nullptr;
        QLineEdit* file = nullptr;
        CStandardValueSettings backup;
    };
    void ShowFields();
    // The fields into the series; false (the field focused) when one is no number of its kind.
    bool ReadFields();
    std::array<Group, 3> groups_{};
    std::map<int, QLineEdit*> fields_;
    std::map<int, QPushButton*> buttons_;
};
