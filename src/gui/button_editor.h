// The Button Editor (dialog 2200, "Button Editor"): the list of every command picture (the
// component buttons' among them) and of the user's own button images, an enlarged grid that paints
// the selected user image or component button's picture cell by cell in the current colour, and
// the buttons that add, copy, delete and fill user images or paste a bitmap into one (fill and
// paste also into a component button's picture). The pictures change at once (Cancel keeps what
// was painted); OK returns the selected image number.
#pragma once
#include "app/shortcut_table.h"
#include "gui/dialog_base.h"

#include <cstdint>
#include <functional>

class QListWidget;
class QPushButton;

constexpr int kButtonEditorTemplate = 2200;
constexpr int kButtonEditorList = 110;
constexpr int kButtonEditorGrid = 20116;
constexpr int kButtonEditorDelete = 2201;
constexpr int kButtonEditorInsertCopy = 2202;
constexpr int kButtonEditorAdd = 2203;
constexpr int kButtonEditorFill = 2204;
constexpr int kButtonEditorPaste = 2205;
constexpr int kButtonEditorColour = 19800;

// The enlarged picture: the 16 by 15 cells at offset 3, 3 of a 23 by 22 raster stretched over the
// control less 2 pixels on each side.
class CImageEditGrid : public QWidget {
    Q_OBJECT
public:
    explicit CImageEditGrid(QWidget* parent);
    // The image shown (null: none) and whether it may be painted.
    void SetImage(CButtonImage* image, bool editable);
    // The cell under a point of the control, false outside the 16 by 15 cells.
    bool CellAt(QPoint point, int* column, int* row) const;

    uint32_t colour = 0;
    // Called after a cell was painted.
    std::function<void()> painted;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void PaintAt(QPoint point);
    QRect Raster() const;

    CButtonImage* image_ = nullptr;
    bool editable_ = false;
    int lastColumn_ = -1;
    int lastRow_ = -1;
};

class CButtonEditorDlg : public CDialog2 {
    Q_OBJECT
public:
    CButtonEditorDlg(int imageNumber, QWidget* parent);

    int Selected() const { return selected_; }
    QListWidget* List() const { return list_; }
    CImageEditGrid* Grid() const { return grid_; }
    QPushButton* Button(int id) const;
    uint32_t& Colour() { return grid_->colour; }

    // The list again, the item of the image number selected (else the first).
    void FillList(int number);
    void OnAdd();
    void OnInsertCopy();
    void OnDelete();
    void OnFill();
    void OnPaste();

protected:
    void OnInitDialog() override;

private:
    void OnSelectionChanged();
    void EnableButtons();
    bool SelectedIsUserImage() const;
    // The cells the grid paints: the selected user image or component button's picture; null for
    // a command's own picture.
    CButtonImage* EditableImage() const;
    void RefreshSelectedItem();

    int selected_;
    CButtonImage shownCells_{};   // the command picture the grid shows
    QListWidget* list_ = nullptr;
    CImageEditGrid* grid_ = nullptr;
};

// Opens the editor modally on the image number; the selected number after OK, -1 otherwise.
int OpenButtonEditor(int imageNumber, QWidget* parent);
