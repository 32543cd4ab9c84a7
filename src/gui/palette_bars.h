// The component palettes of the main frame: nine small bars, each listing the components of the
// loaded libraries that belong to it (app/component_palettes.h) so that a part is picked for
// placing without a dialog. A palette shows a list while it floats or stands at the frame's left
// or right, and a drop-down list while it is docked at the top or bottom. Choosing a component
// makes it the part to place and puts the top schematic into Component mode. A palette without
// components is hidden; the bar's title is the palette's name. The palettes list what the
// libraries loaded so far hold (they never load them themselves).
#pragma once
#include <QDockWidget>
#include <QSize>
#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

struct CCompDef;
struct CPaletteComponent;
class QComboBox;
class QListWidget;
class QMainWindow;

// The controls of a palette (their ids as object names).
constexpr int kPaletteComboId = 100;
constexpr int kPaletteListId = 101;

class CPaletteBar : public QDockWidget {
    Q_OBJECT
public:
    // Palette index (0-8) of the frame, docked at the frame's top. choose takes a chosen
    // component; statusText shows a text in the status bar; keyText gives the shortcut of the
    // palette's command ("" without one).
    CPaletteBar(QMainWindow& frame, int index, std::function<void(const CCompDef*)> choose,
                std::function<void(const QString&)> statusText, std::function<QString()> keyText);

    int Index() const { return index_; }
    int Number() const { return index_ + 1; }
    unsigned BarId() const;
    // The components again from the loaded libraries (nothing is rebuilt when they are the same);
    // a palette left without components is hidden (its shown flag is kept for when a library
    // brings it components). Whether it changed.
    bool Refill();
    const std::vector<CPaletteComponent>& Components() const { return components_; }
    bool HasComponents() const { return !components_.empty(); }
    // The title (the palette's name, at most 99 characters) and the controls' tips.
    void UpdateTitle();
    // Shown or hidden by the palette's shown flag (never shown without components).
    void ApplyShown();
    // The user's show or hide (the Options menu): the shown flag becomes the opposite of the
    // present visibility.
    void Toggle();
    // Modes (0 while a circuit is in analysis, 1 while a demonstration plays) put the palettes
    // aside: a visible palette is hidden when it floats, its controls are disabled in any case and
    // it remembers the mode; after the mode exactly the palettes it put aside come back (their
    // shown flags never change, so the layout file keeps them shown).
    void HideForMode(int mode);
    void ShowAfterMode(int mode);
    bool HiddenForMode(int mode) const;
    // True while the list shows (floating, or docked left or right); false for the drop-down.
    bool ListForm() const { return listForm_; }
    QListWidget* List() const { return list_; }
    QComboBox* Combo() const { return combo_; }
    // The size of the floating (list) form.
    QSize ListFormSize() const { return listBarSize_; }
    // Chooses component index of the palette (an index outside its components is ignored).
    void Choose(int index);
    // The palette's floating place on the screen: where it stood while it floated and showed, else
    // the place the layout file gave it; (-1, -1) for none. A palette that never showed has no
    // window on the screen, and its own position is then no screen place.
    QPoint FloatingPlace() const;
    void SetFloatingPlace(QPoint place) { floatingPlace_ = place; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The list or the drop-down by where the palette stands.
    void SetForm();
    void ComputeSizes();

    QMainWindow& frame_;
    int index_;
    std::function<void(const CCompDef*)> choose_;
    std::function<void(const QString&)> statusText_;
    std::function<QString()> keyText_;
    std::vector<CPaletteComponent> components_;
    QListWidget* list_ = nullptr;
    QComboBox* combo_ = nullptr;
    bool listForm_ = false;
    bool filled_ = false;
    bool filling_ = false;
    int lastChosen_ = -1;
    QSize listBarSize_;
    // Per mode (0 analysis, 1 demonstration): the palette was visible when the mode put it aside.
    std::array<bool, 2> hiddenForMode_{};
    QPoint floatingPlace_{-1, -1};
};
