// The colour grid every colour choice of the program shows: the 64 palette colours as cells (16
// fixed, 48 the user's) with up to four buttons, "No Color" (or "No Fill"), "Default", "More
// Colors..." and "Effects...". It sits in the colour dialog, the colour page and a popup that drops
// down under a colour button. "More Colors..." opens Qt's colour chooser; "Effects..." the fill or
// the line effects dialog.
#pragma once
#include "gui/dialog_base.h"
#include "gui/property_sheet.h"

#include <QAbstractButton>
#include <QWidget>

#include <array>
#include <cstdint>

struct CLineRecord;

// Control ids of the grid's cells and buttons: cell i (0..63) is baseId + i.
constexpr int kColorGridBaseId = 19800;
constexpr int kColorCellNoColor = 64;
constexpr int kColorCellMoreColors = 65;
constexpr int kColorCellDefault = 66;
constexpr int kColorCellEffects = 67;
constexpr int kColorCellCount = 68;
// The commands the popup ends with for its two sub-dialogs.
constexpr int kColorPopupMoreColors = kColorGridBaseId + kColorCellMoreColors;   // 19865
constexpr int kColorPopupEffects = kColorGridBaseId + kColorCellEffects;         // 19867
// The texts of the "No Color" button.
constexpr int kNoColorText = 19798;   // "No Color"
constexpr int kNoFillText = 19797;    // "No Fill"

// Option bits of the popup (CColorGrid::InitPopup, RunColorPopup).
constexpr unsigned kPopupNoColor = 1;
constexpr unsigned kPopupEffects = 2;
constexpr unsigned kPopupDefault = 4;
constexpr unsigned kPopupMoreColors = 8;
constexpr unsigned kPopupNoFillText = 0x10;   // "No Fill" instead of "No Color"
constexpr unsigned kPopupLineMode = 0x20;     // the colour of a line: Effects edits its line record
constexpr unsigned kPopupOneButtonPerRow = 0x40;

class CColorGrid;

// One cell or button of a grid.
class CColorCell : public QAbstractButton {
    Q_OBJECT
public:
    CColorCell(CColorGrid& grid, int index);
    int Index() const { return index_; }
    // Whether the cell shows the current colour.
    bool IsCurrent() const;
    // The colour it is filled with (the button face for the buttons without one).
    uint32_t ShownColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CColorGrid& grid_;
    int index_;
};

class CColorGrid : public QWidget {
    Q_OBJECT
public:
    explicit CColorGrid(QWidget* parent);
    // One colour variable, no list: "More Colors..." on, "Effects..." (the fill effects dialog,
    // below the cells) when asked for.
    void Init(uint32_t* color, int baseId, bool showNoColor, bool showDefault = false, bool showEffects = false);
    // A cell or button that takes clicks (true) or shows greyed and takes none.
    void EnableCell(int index, bool enabled);
    // Popup mode on a colour variable with the option bits above.
    void InitPopup(uint32_t* color, int baseId, int noColorTextId, unsigned options);
    // Lays the cells and buttons out once (later calls do nothing): cells of cellSize pixels,
    // spacing pixels apart.
    void Create(int spacing = 0);

    uint32_t GetItemColor() const;
    void SetItemColor(uint32_t color);
    // The cell or button that shows the current colour: 0..63, or 64..67 for a button; -1 none.
    int CurrentCell() const;
    // A disabled grid shows every cell in the button-face colour and ignores clicks.
    void SetEnabled(bool enabled);
    bool IsGridEnabled() const { return enabled_; }
    bool PopupMode() const { return popupMode_; }
    // The cell or button of an index; null for a button the grid does not show.
    CColorCell* Cell(int index) const;
    int BaseId() const { return baseId_; }
    QString ButtonText(int index) const;
    // Set while a sub-dialog of the grid is open (the popup then stays open when it loses focus).
    bool DialogOpen() const { return dialogOpen_; }

    // The handler of a click on a cell or button.
    void OnCellClicked(int index);
    QSize sizeHint() const override;

Q_SIGNALS:
    // A cell or button was clicked and the colour stored (the id: baseId + index).
    void ColorCommand(int id);

private:
    bool Shows(int index) const;

    uint32_t* colors_ = nullptr;
    int baseId_ = kColorGridBaseId;
    int noColorTextId_ = kNoColorText;
    bool showNoColor_ = false;
    bool showDefault_ = false;
    bool showMoreColors_ = true;
    bool showEffects_ = false;
    bool oneButtonPerRow_ = false;
    bool popupMode_ = false;
    bool enabled_ = true;
    bool dialogOpen_ = false;
    bool created_ = false;
    QSize extent_;
    std::array<CColorCell*, kColorCellCount> cells_{};
};

// The size of a colour cell in pixels at the screen's resolution.
int ColorCellSize();

// The colour dialog (dialog 10101, "Color"): a grid on a copy of a colour; OK stores the copy.
class CColorDlg : public CDialog2 {
    Q_OBJECT
public:
    CColorDlg(uint32_t color, bool showNoColor, bool showDefault, QWidget* parent);
    uint32_t Color() const { return color_; }
    CColorGrid& Grid() const { return *grid_; }

private:
    uint32_t color_;
    CColorGrid* grid_ = nullptr;
};

// The colour page (dialog 10100, "Color"): a grid on a copy of a colour variable; OK stores it.
class CColorPage : public CPropertyPage2 {
    Q_OBJECT
public:
    CColorPage();
    // Attaches the page to the variable; the copy takes its value.
    void SetColor(uint32_t* color);
    CColorGrid& Grid() const { return *grid_; }
    void OnOK() override;

private:
    uint32_t* target_ = nullptr;
    uint32_t copy_ = 0;
    CColorGrid* grid_ = nullptr;
};

// The popup's window (dialog 382): a popup-mode grid on a copy of the colour. A click on any cell or
// button stores the copy and ends the popup with the cell's id; Esc and a click outside end it
// with 2 and put the colour back.
class CColorPopup : public CDialog2 {
    Q_OBJECT
public:
    CColorPopup(uint32_t* color, unsigned options, QWidget* parent);
    CColorGrid& Grid() const { return *grid_; }
    // The screen point of its top-left corner.
    void Place(QPoint place);
    void OnCancel() override;

protected:
    void OnInitDialog() override;

private:
    QPoint place_;
    uint32_t* color_;
    uint32_t start_;
    uint32_t copy_;
    CColorGrid* grid_ = nullptr;
};

// Runs the colour dialog on the value; on OK the value takes the choice. Whether OK ended it.
bool DoColorDialog(QWidget* parent, uint32_t& color, bool showNoColor = false, bool showDefault = false);
// Qt's colour chooser, all open, starting from the colour, with its 16 program-wide custom colours;
// on OK the colour becomes the chosen one.
bool ChooseMoreColors(QWidget* owner, uint32_t& color);
// Runs the popup at a point of the view (its coordinates) on the colour: options as InitPopup's.
// "Effects..." opens the line effects dialog on the line record in line mode, else the fill
// effects dialog; "More Colors..." the colour chooser. In line mode "No Color" and "Default" also
// reset the record's weight and pattern to default and remove arrows. The anchor is repainted
// afterwards. Whether a colour was chosen.
bool RunColorPopup(QWidget* view, uint32_t& color, CLineRecord* lineRecord, QWidget* anchor, unsigned options,
                   QPoint point);
// The popup under a control (at its lower-left corner).
bool ShowColorPopup(QWidget* parent, uint32_t& color, QWidget* anchor, unsigned options);
