// The steps the window tests of the circuit property sheets take: show a page by its caption,
// choose a list row and a palette colour, click a control or a button of the sheet.
#pragma once
#include "gui/circuit_prop_sheet.h"
#include "gui/colour_font_page.h"
#include "gui/colour_grid.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

namespace propsheetsteps {

inline std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The child widget whose object name is the control id.
template <typename Widget> Widget* Named(QWidget& parent, int id)
{
    return parent.findChild<Widget*>(QString::number(id));
}

// The page of the caption, shown.
template <typename Page> Page* ShowPage(CCirPropSheet& sheet, const char* caption)
{
    auto* tabs = sheet.findChild<QTabWidget*>();
    for (int i = 0; tabs && i < tabs->count(); ++i)
        if (tabs->tabText(i) == caption) {
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            return dynamic_cast<Page*>(tabs->widget(i));
        }
    return nullptr;
}

// The list row of the entry named.
inline void SelectRow(CColorFontPage& page, const char* name)
{
    for (int row = 0; row < page.List()->count(); ++row)
        if (page.List()->item(row)->text() == name) {
            page.List()->setCurrentRow(row);
            return;
        }
    ADD_FAILURE() << "no entry " << name;
}

// Clicks the palette cell of the colour.
inline void ClickColor(CColorFontPage& page, uint32_t color)
{
    for (int i = 0; i < 64; ++i)
        if (CColorCell* cell = page.Grid()->Cell(i); cell && cell->ShownColor() == color) {
            cell->click();
            return;
        }
    ADD_FAILURE() << "no cell of the colour " << color;
}

inline void Click(QWidget* widget)
{
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(5, widget->height() / 2));
}

inline void ClickButton(CCirPropSheet& sheet, QDialogButtonBox::StandardButton which)
{
    QTest::mouseClick(sheet.ButtonBox()->button(which), Qt::LeftButton);
}

} // namespace propsheetsteps
