// A protected circuit opened in the desktop program: the password dialog asks for it by the file's
// name, the right password typed opens the schematic as its plain twin opens, a wrong one shows
// "Incorrect password. Access denied." and opens no window, Cancel opens none and says nothing.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "modal_answer.h"
#include "circuit/circuit_doc.h"
#include "gui/circuit_frame.h"
#include "gui/main_frame_window.h"
#include "gui/password_dialog.h"
#include "netlist/run_object.h"
#include "support/protected_text.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTest>

#include "../common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Both tests make their protected file at run time from the plain fixture, so the protected
// circuit and its plain twin have the same content by construction.
class PasswordPromptTest : public CFrameFixture {
protected:
    PasswordPromptTest() : CFrameFixture("ondrix_password_") {}

    // The schematic fixture in protected form under the password.
    std::string ProtectedCopy()
    {
        const std::string plain = Fixture("edit_rc.cir");
        const std::string path = (dir_ / "secret_rc.cir").string();
        // The password here must stay in step with the text the tests type, and the file name with
        // the prompt the first test expects.
        WriteBytes(path, EncodeProtectedText(ReadBytes(plain), "rc-key"));
        return path;
    }
};

TEST_F(PasswordPromptTest, TheRightPasswordOpensTheSchematicAsItsPlainTwin)
{
    CMainFrameWindow& frame = Open({});
    CBoxAnswerer boxes(kIdOk, true);
    CCircuitFrame* twin = frame.OpenCircuitFile(Fixture("edit_rc.cir"));
    ASSERT_NE(twin, nullptr);
    const int twinParts = twin->CircuitDocument().GetThread()->Circuit().objectList.count;

    const std::string path = ProtectedCopy();
    std::string promptText;
    // Set up before the open because the dialog is modal: OpenCircuitFile returns only after the
    // dialog has been answered. The prompt is copied into a local so that it can be checked after
    // the dialog has closed.
    CModalAnswer<CPasswordDlg> answer([&](CPasswordDlg& dialog) {
        promptText = dialog.Prompt().text().toStdString();
        EXPECT_EQ(dialog.Field().echoMode(), QLineEdit::Password);
        QTest::keyClicks(&dialog.Field(), "rc-key");
        QTest::keyClick(&dialog.Field(), Qt::Key_Return);
    });
    CCircuitFrame* opened = frame.OpenCircuitFile(path);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(promptText, "Password: secret_rc.cir");
    ASSERT_NE(opened, nullptr) << boxes.AllTexts();
    EXPECT_EQ(boxes.AllTexts(), "");
    EXPECT_EQ(opened->CircuitDocument().GetThread()->Circuit().objectList.count, twinParts);
    // Without this, two circuits that both loaded empty would pass the comparison above.
    EXPECT_GT(twinParts, 0);
    EXPECT_FALSE(opened->CircuitDocument().protectionValue.empty());
    // One window for the twin and one for the protected circuit.
    EXPECT_EQ(frame.MdiArea().subWindowList().size(), 2);
}

TEST_F(PasswordPromptTest, AWrongPasswordOrCancelOpensNoWindow)
{
    CMainFrameWindow& frame = Open({});
    const std::string path = ProtectedCopy();
    const struct {
        const char* what;
        const char* typed;
        Qt::Key key;
        const char* message;
    } cases[] = {
        {"a wrong password", "rc-kex", Qt::Key_Return, "Incorrect password. Access denied."},
        {"cancelled", "rc-key", Qt::Key_Escape, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New in each pass, so the message of the wrong password cannot reach the cancelled case,
        // which expects no text at all.
        CBoxAnswerer boxes(kIdOk, true);
        CModalAnswer<CPasswordDlg> answer([&](CPasswordDlg& dialog) {
            QTest::keyClicks(&dialog.Field(), c.typed);
            QTest::keyClick(&dialog.Field(), c.key);
        });
        EXPECT_EQ(frame.OpenCircuitFile(path), nullptr);
        EXPECT_TRUE(answer.Answered());
        if (*c.message) {
            EXPECT_NE(boxes.AllTexts().find(c.message), std::string::npos) << boxes.AllTexts();
        } else {
            EXPECT_EQ(boxes.AllTexts(), "");
        }
        // The frame is shared by both passes, so a window left by the first would also be counted
        // in the second.
        EXPECT_EQ(frame.MdiArea().subWindowList().size(), 0);
    }
}

} // namespace
