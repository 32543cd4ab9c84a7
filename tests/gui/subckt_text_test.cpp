// A Subckt part's definition in the component parameters dialog: the text found in the library the
// circuit names, with its source line; a name defined nowhere shows the skeleton of a new
// definition with the part's pins.
#include "box_answerer.h"
#include "component_params_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

namespace component_params_test {

// X1 of char_parts.cir names BUF4, which buf4.lib (named by the text page) defines: the dialog
// shows its three lines and the library's path, and offers no plot. NAME typed as NEWSUB, which
// nothing defines: the skeleton with the pins IN OUT VCC VEE and the page that would take it; as
// local4 (any case), the definition on the circuit's text page. Cancel leaves the file as it was.
TEST_F(ComponentParamsTest, ASubcircuitPartShowsItsDefinitionAndWhereItWasFound)
{
    CBoxAnswerer boxes(kIdOk, true);
    Write("buf4.lib", "* buffer\n.SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4\n");
    const std::string path = SavedCircuit("char_parts.cir");
    const std::string before = ReadBytes(path);
    OpenPage(path);
    std::string text, source, skeleton, newSource, local, localSource;
    bool plotOffered = true;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(dialog.SubcktText()->isVisible());
        text = dialog.SubcktText()->toPlainText().toStdString();
        source = dialog.SubcktSource()->text().toStdString();
        plotOffered = dialog.Control(kParamsPlot)->isEnabled();
        SelectRow(dialog, "NAME=");
        TypeValue(dialog, "NEWSUB");
        QTest::keyClick(dialog.ValueField()->lineEdit(), Qt::Key_Return);
        skeleton = dialog.SubcktText()->toPlainText().toStdString();
        newSource = dialog.SubcktSource()->text().toStdString();
        TypeValue(dialog, "local4");
        QTest::keyClick(dialog.ValueField()->lineEdit(), Qt::Key_Return);
        local = dialog.SubcktText()->toPlainText().toStdString();
        localSource = dialog.SubcktSource()->text().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(text, ".SUBCKT BUF4 IN OUT VCC VEE\nE1 OUT 0 IN 0 1\n.ENDS BUF4");
    EXPECT_EQ(source, "Source: Global library located at " + (dir_ / "buf4.lib").string());
    EXPECT_FALSE(plotOffered);
    EXPECT_EQ(skeleton, ".SUBCKT NEWSUB IN OUT VCC VEE \n.ENDS NEWSUB");
    EXPECT_EQ(newSource, "Source: Local page 'Text'");
    EXPECT_EQ(local, ".SUBCKT LOCAL4 IN OUT VCC VEE\n.ENDS LOCAL4");
    EXPECT_EQ(localSource, "Source: Local page 'Text'");
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
