// The fixture of the Analysis Limits window tests: the program opened on a circuit of the test's
// folder with the analysis chosen from its menu (the window opens), typing into cells and fields,
// clicks on status cells and Run, and the lookups of curves, menu entries and list items.
#pragma once
#include "frame_fixture.h"
#include "gui/command_table.h"
#include "gui/limits_window.h"
#include "gui/main_frame_window.h"
#include "plots/g2d_doc.h"
#include "results/curve_lookup.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace limits_fixture {

class LimitsWindowTest : public CFrameFixture {
protected:
    LimitsWindowTest() : CFrameFixture("ondrix_limits_") {}
    std::string Write(const std::string& name, const std::string& text)
    {
        const std::filesystem::path target = dir_ / name;
        std::ofstream(target) << text;
        return target.string();
    }
    // Opens the circuit and chooses the analysis from the menu: the limits window opens.
    CAnalysisLimitsDlg& OpenLimits(const std::string& circuit, int command = kCmdTransient)
    {
        app_.InitInstance({circuit}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        frame_->CommandAction(command)->trigger();
        QApplication::processEvents();
        CAnalysisLimitsDlg* limits = frame_->LimitsWindow();
        EXPECT_NE(limits, nullptr);
        return *limits;
    }
    // Types the text into a grid cell as the user would (the cell's old text replaced); the cell is
    // left by the key given (0: the editor stays open).
    static void TypeInCell(CAnalysisLimitsDlg& limits, int row, int column, const QString& text,
                           Qt::Key leave = Qt::Key_Tab)
    {
        QTableWidget& grid = limits.Grid();
        limits.SelectCell(row, column);
        if (!grid.indexWidget(grid.currentIndex()))
            grid.editItem(limits.Cell(row, column));
        auto* editor = qobject_cast<QLineEdit*>(grid.indexWidget(grid.currentIndex()));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, text);
        if (leave)
            QTest::keyClick(editor, leave);
        QApplication::processEvents();   // Enter closes the editor with the events
    }
    static void TypeInField(CAnalysisLimitsDlg& limits, int field, const QString& text)
    {
        QLineEdit* edit = limits.RangeField(field);
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void ClickStatus(CAnalysisLimitsDlg& limits, int row, int cell)
    {
        QTableWidget& grid = limits.Grid();
        ASSERT_NE(limits.StatusCell(row, cell), nullptr);
        const QPoint at = grid.visualItemRect(limits.StatusCell(row, cell)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, at);
    }
    static void ClickRun(CAnalysisLimitsDlg& limits)
    {
        QTest::mouseClick(limits.Button(kLimitsRun), Qt::LeftButton);
    }

    CMainFrameWindow* frame_ = nullptr;
};

// The values of the curve of a plot in the document's store: (x, y) at every point.
inline std::vector<std::pair<double, double>> CurvePoints(CG2DDoc& doc, const CPlot& plot)
{
    std::vector<std::pair<double, double>> points;
    CDocumentValues values(doc, nullptr);
    if (plot.branchFirst.empty())
        return points;
    for (int i = plot.branchFirst[0]; i <= plot.branchLast[0]; ++i)
        points.emplace_back(values.Value(plot.column[kPlotX], i), values.Value(plot.column[kPlotY], i));
    return points;
}

// The entry of a menu (or of one of its submenus) with the text; null when none.
inline QAction* Entry(QMenu* menu, const std::string& text)
{
    if (!menu)
        return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text().toStdString() == text)
            return action;
        if (QAction* inner = Entry(action->menu(), text))
            return inner;
    }
    return nullptr;
}

inline std::vector<std::string> MenuTexts(QMenu* menu)
{
    std::vector<std::string> texts;
    for (QAction* action : menu ? menu->actions() : QList<QAction*>())
        texts.push_back(action->text().toStdString());
    return texts;
}

inline std::vector<std::string> ListItems(QComboBox* list)
{
    std::vector<std::string> items;
    for (int i = 0; list && i < list->count(); ++i)
        items.push_back(list->itemText(i).toStdString());
    return items;
}

} // namespace limits_fixture
