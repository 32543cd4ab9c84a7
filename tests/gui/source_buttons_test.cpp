// The saved buttons of a SPICE source's pages in the window program: "Save Settings" names a button
// of the page for the source's VALUE, the button recalls it, and the settings file keeps it for the
// next start.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "gui/save_settings_dialog.h"

#include <QLabel>
#include <QRadioButton>

namespace component_params_test {

// V1's Pulse page: PW typed as 7m, "Save Settings" offers Button 2 (every button of the page has a
// name, "Button 6" shows "Sawtooth"); Button 6 chosen and named "Slow", OK: the sixth button reads
// Slow. The program is closed: ondx.dat holds the button as V.Pulse.Btn.5 and V.Pulse.Setting.5. The
// buttons are forgotten and the program starts again with the file: V1's sixth button reads Slow and
// recalls the text saved.
TEST_F(ComponentParamsTest, ASavedSourceButtonRecallsItsTextAndIsKeptAcrossARestart)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string settings = (dir_ / "ondx.dat").string();
    const std::string path = SavedCircuit("schem_rc.cir");
    OpenPage(path, settings);
    std::string offered, sixth, label;
    OpenDialog(*view_, *PartNamed(Doc(), "V1"), [&](CGetParametersDlg& dialog) {
        auto* pw = qobject_cast<QLineEdit*>(dialog.Control(kParamsFirstParam + 5));
        ASSERT_NE(pw, nullptr);
        pw->setFocus();
        pw->selectAll();
        QTest::keyClicks(pw, "7m");
        CModalAnswer<CAttSaveSettingsDlg> save([&](CAttSaveSettingsDlg& box) {
            for (int slot = 1; slot <= 5; ++slot)
                if (box.Slot(slot)->isChecked())
                    offered = box.Slot(slot)->text().toStdString();
            QTest::mouseClick(box.Slot(5), Qt::LeftButton);
            QTest::keyClicks(box.Name(), "Slow");
            box.accept();
        });
        ClickButton(dialog, kParamsSaveSettings);
        EXPECT_TRUE(save.Answered());
        label = qobject_cast<QPushButton*>(dialog.Control(kParamsFirstPreset + 5))->text().toStdString();
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(offered, "Button 2");
    EXPECT_EQ(label, "Slow");
    // The main frame closed as the user closes it (the question to quit answered) writes the
    // settings file.
    frame_->close();
    app_.ExitInstance();
    const std::string file = ReadBytes(settings);
    EXPECT_NE(file.find("V.Pulse.Btn.5=Slow\r\nV.Pulse.Setting.5=DC 0 AC 1 0 Pulse 0 1 0 1n 1n 7m 20m\r\n"),
              std::string::npos)
        << file.substr(0, 300);

    ResetSourcePresets(false, -1);
    OpenPage(path, settings);
    std::string recalled;
    OpenDialog(*view_, *PartNamed(Doc(), "V1"), [&](CGetParametersDlg& dialog) {
        auto* button = qobject_cast<QPushButton*>(dialog.Control(kParamsFirstPreset + 5));
        label = button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        recalled = dialog.Params().Copy().GetAttrValue(CirAttr(kAttrValue));
        ClickButton(dialog, kIdCancel);
    });
    EXPECT_EQ(label, "Slow");
    EXPECT_EQ(recalled, "DC 0 AC 1 0 Pulse 0 1 0 1n 1n 7m 20m");
    ResetSourcePresets(false, -1);
    ResetSourcePresets(true, -1);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Quit Ondrix?"}) << boxes.AllTexts();
}

} // namespace component_params_test
