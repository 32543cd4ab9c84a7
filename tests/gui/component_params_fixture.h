// The fixture of the component parameters dialog's window tests: a circuit of tests/gui/data saved
// through the program's writer, opened in its schematic window, its parts double-clicked with an
// answer for the dialog, and the dialog's controls driven by events.
#pragma once
#include "../common/temp_dir.h"
#include "limits_fixture.h"
#include "cirdata/object_file_data.h"
#include "modal_answer.h"
#include "app/workspace.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "gui/component_params_dialog.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "support/status_codes.h"
#include "mouse_steps.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace component_params_test {

namespace fs = std::filesystem;

// The first component of the circuit whose PART is the name; null when none.
inline CCirRecord* PartNamed(CCTDoc& doc, const std::string& name)
{
    for (CLinkNode* node = doc.circuit.objectList.head; node; node = node->next) {
        CCirRecord* object = ObjectOfNode(node);
        if (object && object->kind == kObjComponent && object->Drawn() && object->GetAttrValue(CirAttr(kAttrPart)) == name)
            return object;
    }
    return nullptr;
}

inline std::vector<std::string> Rows(const CGetParametersDlg& dialog)
{
    std::vector<std::string> rows;
    for (int i = 0; i < dialog.AttrList()->count(); ++i)
        rows.push_back(dialog.AttrList()->item(i)->text().toStdString());
    return rows;
}

// Types the text into the value field over what it holds.
inline void TypeValue(CGetParametersDlg& dialog, const QString& text)
{
    QLineEdit* edit = dialog.ValueField()->lineEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

inline void SelectRow(CGetParametersDlg& dialog, const std::string& prefix)
{
    for (int i = 0; i < dialog.AttrList()->count(); ++i)
        if (dialog.AttrList()->item(i)->text().toStdString().rfind(prefix, 0) == 0) {
            dialog.AttrList()->setCurrentRow(i);
            return;
        }
    ADD_FAILURE() << "no row " << prefix;
}

inline void ClickButton(CGetParametersDlg& dialog, int id)
{
    auto* button = qobject_cast<QPushButton*>(dialog.Control(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

class ComponentParamsTest : public limits_fixture::LimitsWindowTest {
protected:
    // The circuit of tests/gui/data as the program saves it, in the test's folder.
    std::string SavedCircuit(const std::string& name)
    {
        const std::string path = Fixture(name);
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
        EXPECT_NE(circuit, nullptr);
        if (circuit) {
            EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
        }
        return path;
    }
    // Opens the circuit in its window; its first drawing page at zoom 1 from the page's corner. The
    // program reads and writes the settings file when one is named.
    CCirView& OpenPage(const std::string& path, const std::string& settings = "")
    {
        app_.InitInstance({path}, -1, settings);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        EXPECT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        EXPECT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
        return *view_;
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string FileNow()
    {
        const std::string now = (dir_ / "now.cir").string();
        EXPECT_EQ(WriteCircuitFile(Doc(), now), kStatusOk);
        return ReadBytes(now);
    }
    // A double-click at the document point (zoom 1, no scrolling) with the answer to the dialog. The
    // point lies on the part's body clear of its shown texts: a double-click on those edits them in
    // place.
    bool DoubleClick(QPoint point, std::function<void(CGetParametersDlg&)> answer)
    {
        CModalAnswer<CGetParametersDlg> answerer(std::move(answer));
        QTest::mouseClick(view_->viewport(), Qt::LeftButton, {}, point);
        DoubleClickAndRelease(view_->viewport(), Qt::LeftButton, {}, point);
        QApplication::processEvents();
        return answerer.Answered();
    }

    // A point of the page view on the part's body (its texts edit themselves in place).
    QPoint PointOn(const CCirRecord& part)
    {
        const QPoint at = part.FileData() ? QPoint(part.FileData()->x, part.FileData()->y) : QPoint();
        for (int dy = -32; dy <= 48; dy += 2)
            for (int dx = -32; dx <= 48; dx += 2)
                if (view_->ItemAt(at + QPoint(dx, dy)) == &part)
                    return at + QPoint(dx, dy);
        ADD_FAILURE() << "no point on the part";
        return at;
    }

    // A point of the page view on the grid text of the circuit's page.
    QPoint PointOnText(const std::string& text)
    {
        for (CLinkNode* node = Doc().circuit.gridTextList.head; node; node = node->next)
            if (const CCirText* grid = GridTextOfNode(node); grid && grid->text == text)
                for (int dy = -16; dy <= 16; dy += 2)
                    for (int dx = -48; dx <= 96; dx += 2)
                        if (view_->ItemAt(QPoint(grid->x + dx, grid->y + dy)) == grid)
                            return QPoint(grid->x + dx, grid->y + dy);
        ADD_FAILURE() << "no point on " << text;
        return {};
    }

    // The field of a model parameter in the grid, the grid scrolled to it.
    static QLineEdit* GridEdit(CGetParametersDlg& dialog, const std::string& param)
    {
        const int cell = dialog.ShowParamInGrid(param);
        EXPECT_GE(cell, 0) << param;
        return qobject_cast<QLineEdit*>(dialog.Control(kParamsFirstGridEdit + std::max(cell, 0)));
    }
    static std::string GridText(CGetParametersDlg& dialog, const std::string& param)
    {
        QLineEdit* edit = GridEdit(dialog, param);
        return edit ? edit->text().toStdString() : "";
    }
    static void TypeParam(CGetParametersDlg& dialog, const std::string& param, const QString& text)
    {
        QLineEdit* edit = GridEdit(dialog, param);
        ASSERT_NE(edit, nullptr);
        // Focus moves (and the text is taken when it leaves) in the active window only.
        dialog.activateWindow();
        QApplication::processEvents();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    static void ChooseModel(CGetParametersDlg& dialog, const QString& name)
    {
        const QList<QListWidgetItem*> rows = dialog.ModelList()->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1) << name.toStdString();
        QListWidget* list = dialog.ModelList();
        list->scrollToItem(rows.front());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows.front()).center());
    }

    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// The RC schematic saved by the program (schem_rc.cir), open in its window with its transient
// chosen; the file as saved first and as the window saves it now.
class SavedRcTransientTest : public ComponentParamsTest {
protected:
    // The Analysis Limits window of the transient.
    CAnalysisLimitsDlg* OpenTransient()
    {
        path_ = SavedCircuit("schem_rc.cir");
        before_ = ReadBytes(path_);
        OpenPage(path_);
        frame_->CommandAction(kCmdTransient)->trigger();
        QApplication::processEvents();
        return frame_->LimitsWindow();
    }
    CG2DDoc& Transient() { return *Doc().AnalysisDoc(kAnalysisTransient); }
    std::string SavedNow()
    {
        EXPECT_EQ(window_->Save(), kStatusOk);
        return ReadBytes(path_);
    }

    std::string path_;
    std::string before_;
};

// The dialog of a part of the circuit, opened through the view, answered by the function.
inline int OpenDialog(CCirView& view, CCirRecord& part, std::function<void(CGetParametersDlg&)> answer)
{
    CModalAnswer<CGetParametersDlg> answerer(std::move(answer));
    const int result = view.EditComponent(part);
    EXPECT_TRUE(answerer.Answered());
    return result;
}

} // namespace component_params_test
