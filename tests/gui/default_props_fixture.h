// What the tests of Options > Default Properties For New Circuits share: a program started on a
// settings file of the test's folder, the sheet run from its command and answered, a page shown.
#pragma once
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "gui/default_props_sheet.h"
#include "gui/main_frame_window.h"
#include "gui/ondrix_app.h"

#include <QAction>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace default_props_fixture {

namespace fs = std::filesystem;

template <class Widget>
Widget* Control(QWidget& page, int id)
{
    return page.findChild<Widget*>(QString::number(id));
}

class CDefaultPropsFixture : public CFrameFixture {
protected:
    CDefaultPropsFixture() : CFrameFixture("default_props_") {}
    fs::path Settings() const { return dir_ / "ondx.dat"; }
    CMainFrameWindow& Start(COndrixApp& app)
    {
        app.InitInstance({}, -1, Settings().string());
        QApplication::processEvents();
        return *app.Frame();
    }
    // Runs Options > Default Properties For New Circuits... and hands the sheet to answer, which
    // closes it.
    void RunSheet(CMainFrameWindow& frame, std::function<void(CPreferencesDefaultSheet&)> answer)
    {
        CModalAnswer<CPreferencesDefaultSheet> modal(std::move(answer));
        QAction* action = frame.CommandAction(18419);
        ASSERT_NE(action, nullptr);
        frame.UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled());
        action->trigger();
        EXPECT_TRUE(modal.Answered());
    }
    template <class Page>
    static Page* Show(CPreferencesDefaultSheet& sheet, const char* group, int templateId)
    {
        CPropertyPage2* page = sheet.Page(group, templateId);
        EXPECT_NE(page, nullptr) << group << " " << templateId;
        if (!page || !sheet.SetActivePage(page))
            return nullptr;
        EXPECT_EQ(sheet.GetActivePage(), page);
        return qobject_cast<Page*>(page);
    }
};

} // namespace default_props_fixture
