// The IBIS Model Creator of the component parameters dialog, on Qt's offscreen platform, driven by
// QTest events, on creator.cir of tests/gui/data/ibis (X1, an IBIS subcircuit part with the pins
// IN EN OUT, driving 50 ohm to ground; X2, an IBIS part with the pins A B) and dialog.ibs (pin 1 of
// QDRV2 is the 2.5 V output DRV25, whose waveforms are tabulated into 50 ohm to ground):
//  - X1's subcircuit is defined nowhere: the Model Creator (its golden picture) opens with the
//    parameters dialog; it offers only QDRV2's driving pin; with "Min"
//    under "Add:" its OK names the subcircuit made in NAME and shows it in the text area, the
//    dialog's OK writes it with its header and shared subcircuits into the circuit's text as one
//    undo step, and the circuit saved then runs as a batch line: its edges into the load follow
//    the file's minimum V-T tables within 2 % of the swing at every tabulated time;
//  - Cancel in the Model Creator hands nothing over; "IBIS..." opens it again; NAME typed over
//    renames the subcircuit made;
//    Cancel of the parameters dialog after an OK of the Model Creator writes nothing: the file
//    stays byte for byte;
//  - failures: a file the checker cannot read lists nothing and OK says no file is loaded; a file
//    whose check fails shows its report line and OK says that it failed; with no pin selected OK
//    says so; a Terminator on X3 (pin IN) makes nothing and OK says so with the translation's
//    message; X2, whose pins fit no layout, has the button
//    disabled. The dialog stays open after each message and the file is unchanged.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "app/ibis_session.h"
#include "app/path_settings.h"
#include "gui/ibis_dialog.h"
#include "models/library_path.h"
#include "../app/shell_command.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include <cmath>

namespace component_params_test {

namespace {

std::string IbisData(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/ibis/" + name;
}

std::vector<std::string> Texts(const QListWidget* list)
{
    std::vector<std::string> texts;
    for (int i = 0; i < list->count(); ++i)
        texts.push_back(list->item(i)->text().toStdString());
    return texts;
}

void ClickItem(QListWidget* list, const QString& text)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(found.front()).center());
}

double ValueAt(const std::vector<double>& times, const std::vector<double>& values, double t)
{
    for (size_t i = 1; i < times.size(); ++i)
        if (times[i] >= t)
            return values[i - 1] + (values[i] - values[i - 1]) * (t - times[i - 1]) / (times[i] - times[i - 1]);
    return values.empty() ? 0.0 : values.back();
}

} // namespace

class IbisCreatorTest : public ComponentParamsTest {
protected:
    IbisCreatorTest() { TheIbisSettings() = IbisSettings{}; }
    ~IbisCreatorTest() override
    {
        if (pathsSet_) {
            PathSettings().data = savedData_;
            ResetLibraryFolders();
        }
        TheIbisSettings() = IbisSettings{};
    }

    // creator.cir saved by the program, opened in its window, the IBIS file beside it; the check's
    // report and the fixture circuit go to folders of the test's own.
    std::string OpenCreatorCircuit()
    {
        Write("load2.lib", ".SUBCKT LOAD2 A B\nR1 A B 1K\n.ENDS LOAD2\n.SUBCKT LOAD1 IN\nR1 IN 0 1K\n.ENDS LOAD1\n");
        std::filesystem::copy_file(IbisData("dialog.ibs"), dir_ / "dialog.ibs");
        std::filesystem::copy_file(IbisData("creator.cir"), dir_ / "creator.cir");
        const std::string path = (dir_ / "creator.cir").string();
        int status = kStatusOk;
        {
            std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
            EXPECT_NE(circuit, nullptr);
            if (circuit) {
                EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
            }
        }
        OpenPage(path);
        std::filesystem::create_directories(dir_ / "data");
        std::filesystem::create_directories(dir_ / "lib");
        savedData_ = PathSettings().data;
        PathSettings().data = (dir_ / "data").string();
        SetLibraryFolders({dir_ / "lib"});
        pathsSet_ = true;
        return path;
    }

    // Types the path into "Input File" and leaves the field, which loads the file.
    static void ChooseFile(CIBISDialog& creator, const std::string& path)
    {
        QApplication::setActiveWindow(&creator);
        QLineEdit* input = creator.Control<QLineEdit>(kIbisInputEdit);
        input->setFocus();
        input->selectAll();
        QTest::keyClicks(input, QString::fromStdString(path));
        QTest::keyClick(input, Qt::Key_Tab);
    }

    // The Model Creator that a part of an IBIS type without a definition opens by itself, answered
    // before the parameters dialog's own answer goes on.
    static bool WaitForCreator(const CModalAnswer<CIBISDialog>& answer)
    {
        return QTest::qWaitFor(
            [&] {
                QWidget* modal = QApplication::activeModalWidget();
                return answer.Answered() && modal && !modal->inherits("CIBISDialog");
            },
            10000);
    }

    // "IBIS..." of the parameters dialog, with the answer to the Model Creator.
    static bool PressIbis(CGetParametersDlg& dialog, std::function<void(CIBISDialog&)> answer)
    {
        CModalAnswer<CIBISDialog> answerer(std::move(answer));
        ClickButton(dialog, kParamsIbis);
        return answerer.Answered();
    }

    std::string savedData_;
    bool pathsSet_ = false;
};

TEST_F(IbisCreatorTest, TheCreatedSubcircuitIsWrittenAsOneUndoStepAndTheSavedCircuitFollowsTheFile)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = OpenCreatorCircuit();
    const std::string before = ReadBytes(path);
    std::vector<std::string> components, pins, rows;
    std::string title, name, text, source;
    bool typChecked = false, enabled = false;
    // X1's DRV25 is defined nowhere: the Model Creator opens with the dialog.
    CModalAnswer<CIBISDialog> opened([&](CIBISDialog& creator) {
        title = creator.windowTitle().toStdString();
        typChecked = creator.Control<QRadioButton>(kIbisAddTyp)->isChecked();
        // What the IBIS to SPICE dialog has and the Model Creator has not.
        EXPECT_EQ(creator.Control<QLineEdit>(kIbisOutputEdit), nullptr);
        EXPECT_EQ(creator.Control<QPushButton>(kIbisStandard), nullptr);
        ChooseFile(creator, (dir_ / "dialog.ibs").string());
        components = Texts(creator.Control<QListWidget>(kIbisComponents));
        ClickItem(creator.Control<QListWidget>(kIbisComponents), "QDRV2");
        pins = Texts(creator.Control<QListWidget>(kIbisPins));
        QTest::mouseClick(creator.Control<QRadioButton>(kIbisAddMin), Qt::LeftButton);
        auto* view = creator.Control<QTreeWidget>(kIbisRows);
        for (int r = 0; r < view->topLevelItemCount(); ++r)
            rows.push_back((view->topLevelItem(r)->text(0) + "," + view->topLevelItem(r)->text(2)).toStdString());
        // The picture, with a path that reads the same on every machine.
        creator.resize(1000, 660);
        creator.Control<QLineEdit>(kIbisInputEdit)->setText("dialog.ibs");
        QApplication::processEvents();
        golden::ExpectMatchesGolden(creator.grab().toImage(), "ibis_creator.png", "ibis_creator", {8, 1, 0.002});
        QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
        EXPECT_FALSE(creator.isVisible());
    });
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(WaitForCreator(opened));
        enabled = dialog.Control(kParamsIbis)->isEnabled();
        name = dialog.ValueField()->currentText().toStdString();
        text = dialog.SubcktText()->toPlainText().toStdString();
        source = dialog.SubcktSource()->text().toStdString();
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(title, "IBIS Model Creator");
    EXPECT_TRUE(typChecked);
    EXPECT_EQ(components, (std::vector<std::string>{"ADRV1", "QDRV2"}));
    // Only the pin whose model drives: the input, power and ground pins are not offered.
    EXPECT_EQ(pins, (std::vector<std::string>{"1"}));
    EXPECT_EQ(rows, (std::vector<std::string>{"1,DRV25"}));
    // The minimum corner, its supplies built in (the part has no supply pins).
    EXPECT_EQ(name, "DRV25_1_MIN_NOSP");
    EXPECT_EQ(text.rfind(".SUBCKT DRV25_1_MIN_NOSP IN EN OUT\n* Component:    QDRV2\n"
                         "* Manufacturer: Ondrix Test Parts\n* Model:        DRV25\n* Pin:          1\n"
                         "VC VCC 0 2.3\nVE VEE 0 0\n",
                         0),
              0u)
        << text;
    EXPECT_NE(text.find("XVKUR TRIG 10 IN EN1 DRV25_MIN_VKUR\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\n.ENDS DRV25_1_MIN_NOSP"), std::string::npos) << text;
    EXPECT_EQ(source, "Source: IBIS Model Creator");
    CCirRecord* x1 = PartNamed(Doc(), "X1");
    ASSERT_NE(x1, nullptr);
    EXPECT_EQ(x1->GetAttrValue(CirAttr(kAttrName)), "DRV25_1_MIN_NOSP");
    // The circuit's text: the header, the shared subcircuits of the corner, then the buffer.
    const std::string saved = FileNow();
    const size_t header = saved.find("Text=* Component:    QDRV2");
    const size_t pullup = saved.find("Text=.SUBCKT DRV25_MIN_PULLUP 1 2 3 4");
    const size_t vkdf = saved.find("Text=.SUBCKT DRV25_MIN_VKDF TRIG 15 IN EN");
    const size_t buffer = saved.find("Text=.SUBCKT DRV25_1_MIN_NOSP IN EN OUT");
    EXPECT_TRUE(header != std::string::npos && header < pullup && pullup < vkdf && vkdf < buffer &&
                buffer != std::string::npos)
        << saved;
    EXPECT_EQ(saved.find("_TYP_"), std::string::npos);
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_STREQ(Doc().UndoRecord()->name.c_str(), "Attribute Change");

    // Saved, the circuit runs as a batch line: the edges into 50 ohm to ground follow the file's
    // minimum waveforms (0 to 1.0222 V linearly over 1 ns), counted from the input's crossing of
    // Vinh = 2 V going up and of Vinl = 0.8 V going down.
    ASSERT_EQ(window_->Save(), kStatusOk);
    TempDir batch;
    testdoubles::UseOwnLibraryFolder(batch);
    std::filesystem::create_directories(batch / "root/data");
    WriteBytes(batch / "creator.cir", ReadBytes(path));
    WriteBytes(batch / "load2.lib", ReadBytes((dir_ / "load2.lib").string()));
    WriteBytes(batch / "runs.bat", "creator.cir /T\n");
    EXPECT_EQ(testdoubles::RunBatchFile(batch, "runs.bat"), 0) << testdoubles::ReadText(batch, "runs.DOC");
    const std::vector<valuetable::ValueTable> tables = valuetable::ParseTables(testdoubles::ReadText(batch, "creator.TNO"));
    ASSERT_FALSE(tables.empty()) << testdoubles::ReadText(batch, "runs.DOC");
    const std::vector<double> t = tables.front().Values("T");
    const std::vector<double> v = tables.front().Values("V(OUT)");
    ASSERT_GT(v.size(), 100u);
    const double high = 1.0222;
    const double rise = 1e-9 + 10e-12 * 2.0 / 2.2;
    const double fall = 5.01e-9 + 10e-12 * 1.4 / 2.2;
    const double times[4] = {0.0, 0.5e-9, 1e-9, 2e-9};
    const double rising[4] = {0.0, 0.5111, 1.0222, 1.0222};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(ValueAt(t, v, rise + times[k]), rising[k], 0.02 * high) << "rising at " << times[k];
        EXPECT_NEAR(ValueAt(t, v, fall + times[k]), high - rising[k], 0.02 * high) << "falling at " << times[k];
    }

    // One Undo takes the name and the text back.
    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(PartNamed(Doc(), "X1")->GetAttrValue(CirAttr(kAttrName)), "DRV25");
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(IbisCreatorTest, CancelHandsNothingOverAndTheFileStaysByteForByte)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = OpenCreatorCircuit();
    const std::string before = ReadBytes(path);
    std::string name, text, afterOk, renamed;
    CModalAnswer<CIBISDialog> opened([&](CIBISDialog& creator) {
        ChooseFile(creator, (dir_ / "dialog.ibs").string());
        ClickItem(creator.Control<QListWidget>(kIbisComponents), "QDRV2");
        QTest::mouseClick(creator.Control<QPushButton>(kIdCancel), Qt::LeftButton);
    });
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(WaitForCreator(opened));
        name = dialog.ValueField()->currentText().toStdString();
        text = dialog.SubcktText()->toPlainText().toStdString();
        // An OK of the Model Creator, then Cancel of the parameters dialog.
        EXPECT_TRUE(PressIbis(dialog, [&](CIBISDialog& creator) {
            QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
        }));
        afterOk = dialog.ValueField()->currentText().toStdString();
        // NAME typed over: the subcircuit made follows it.
        TypeValue(dialog, "MYBUF");
        QTest::keyClick(dialog.ValueField()->lineEdit(), Qt::Key_Return);
        renamed = dialog.SubcktText()->toPlainText().toStdString();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(name, "DRV25");
    // Nothing made: no text (a part of an IBIS type gets no skeleton).
    EXPECT_EQ(text, "");
    // The remembered file loaded at once; Typ is the corner added.
    EXPECT_EQ(afterOk, "DRV25_7_TYP_NOSP");
    EXPECT_EQ(renamed.rfind(".SUBCKT MYBUF IN EN OUT\n* Component:    ADRV1\n", 0), 0u) << renamed;
    EXPECT_NE(renamed.find("\n.ENDS MYBUF"), std::string::npos) << renamed;
    EXPECT_EQ(renamed.find("DRV25_7_TYP_NOSP"), std::string::npos) << renamed;
    EXPECT_EQ(PartNamed(Doc(), "X1")->GetAttrValue(CirAttr(kAttrName)), "DRV25");
    EXPECT_EQ(FileNow(), before);
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

TEST_F(IbisCreatorTest, ADamagedFileNoPinAndAPartWithoutALayoutAreRefusedWithTheirMessages)
{
    CBoxAnswerer boxes(kIdOk, true);
    const std::string path = OpenCreatorCircuit();
    const std::string before = ReadBytes(path);
    std::filesystem::copy_file(std::string(ONDRIX_TEST_DATA) + "/../../tools/data/ibis/unit_error.ibs",
                               dir_ / "unit_error.ibs");
    WriteBytes(dir_ / "junk.ibs", "this is no IBIS file\n[Component] X\n");
    std::string report;
    int listed = -1, junkListed = -1;
    bool stayedJunk = false, stayedDamaged = false, stayedNoPin = false;
    CModalAnswer<CIBISDialog> opened([&](CIBISDialog& creator) {
        // A file the checker cannot read at all.
        ChooseFile(creator, (dir_ / "junk.ibs").string());
        junkListed = creator.Control<QListWidget>(kIbisComponents)->count();
        QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
        stayedJunk = creator.isVisible();
        creator.Control<QLineEdit>(kIbisInputEdit)->clear();
        ChooseFile(creator, (dir_ / "unit_error.ibs").string());
        report = creator.Control<QPlainTextEdit>(kIbisReport)->toPlainText().toStdString();
        listed = creator.Control<QListWidget>(kIbisComponents)->count();
        QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
        stayedDamaged = creator.isVisible();
        // A good file, its one offered pin deselected.
        creator.Control<QLineEdit>(kIbisInputEdit)->clear();
        ChooseFile(creator, (dir_ / "dialog.ibs").string());
        ClickItem(creator.Control<QListWidget>(kIbisComponents), "QDRV2");
        auto* pinList = creator.Control<QListWidget>(kIbisPins);
        QTest::mouseClick(pinList->viewport(), Qt::LeftButton, Qt::ControlModifier,
                          pinList->visualItemRect(pinList->item(0)).center());
        EXPECT_TRUE(pinList->selectedItems().isEmpty());
        QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
        stayedNoPin = creator.isVisible();
        QTest::mouseClick(creator.Control<QPushButton>(kIdCancel), Qt::LeftButton);
    });
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X1")), [&](CGetParametersDlg& dialog) {
        ASSERT_TRUE(WaitForCreator(opened));
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_NE(report.find("ERROR (line   11) - Invalid Typical Value (\"40/mA\")"), std::string::npos) << report;
    // What the checker read is listed, as the report says, but nothing of it goes to the part.
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(stayedDamaged);
    EXPECT_TRUE(stayedNoPin);
    EXPECT_EQ(junkListed, 0);
    EXPECT_TRUE(stayedJunk);
    ASSERT_EQ(boxes.Texts().size(), 3u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[0].find("No IBIS file is loaded: choose a file that passes its check."), std::string::npos)
        << boxes.Texts()[0];
    EXPECT_NE(boxes.Texts()[1].find("The IBIS file failed its check: its report names the errors."), std::string::npos)
        << boxes.Texts()[1];
    EXPECT_NE(boxes.Texts()[2].find("No pin is selected: choose the pin to translate."), std::string::npos)
        << boxes.Texts()[2];
    EXPECT_EQ(PartNamed(Doc(), "X1")->GetAttrValue(CirAttr(kAttrName)), "DRV25");

    // X3 has the single pin IN: a non-driving model fits it. A Terminator is offered, but the
    // translator makes nothing of it: OK says so with the translation's message, the dialog stays,
    // and X3 keeps its NAME.
    std::string terminator = ReadBytes(IbisData("dialog.ibs"));
    terminator.insert(terminator.find("[Model]         DRV25"),
                      "[Component]     TERM1\n[Manufacturer]  Ondrix Test Parts\n[Package]\nR_pkg 0.1 0.1 0.1\n"
                      "L_pkg 1pH 1pH 1pH\nC_pkg 1fF 1fF 1fF\n[Pin]   signal_name  model_name\n"
                      "1       TIN          TRM25\n");
    terminator.insert(terminator.find("[End]"),
                      "[Model]         TRM25\nModel_type      Terminator\nC_comp          1.5pF     1.4pF     1.6pF\n"
                      "[Voltage Range]  2.5V     2.3V      2.7V\n[GND Clamp]\n-2.5      -950mA    -950mA    -950mA\n"
                      "-0.6      0mA       0mA       0mA\n2.5       0mA       0mA       0mA\n");
    WriteBytes(dir_ / "term.ibs", terminator);
    std::vector<std::string> termPins;
    bool stayedTerminator = false;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X3")), [&](CGetParametersDlg& dialog) {
        EXPECT_TRUE(PressIbis(dialog, [&](CIBISDialog& creator) {
            creator.Control<QLineEdit>(kIbisInputEdit)->clear();
            ChooseFile(creator, (dir_ / "term.ibs").string());
            ClickItem(creator.Control<QListWidget>(kIbisComponents), "TERM1");
            termPins = Texts(creator.Control<QListWidget>(kIbisPins));
            QTest::mouseClick(creator.Control<QPushButton>(kIdOk), Qt::LeftButton);
            stayedTerminator = creator.isVisible();
            QTest::mouseClick(creator.Control<QPushButton>(kIdCancel), Qt::LeftButton);
        }));
        ClickButton(dialog, kIdOk);
    }));
    EXPECT_EQ(termPins, (std::vector<std::string>{"1"}));
    EXPECT_TRUE(stayedTerminator);
    ASSERT_EQ(boxes.Texts().size(), 4u) << boxes.AllTexts();
    EXPECT_NE(boxes.Texts()[3].find("No buffer subcircuit was made for pin 1:\n"
                                    "*** Unsupported model type Terminator, instantance TRM25 pin=1"),
              std::string::npos)
        << boxes.Texts()[3];
    EXPECT_EQ(PartNamed(Doc(), "X3")->GetAttrValue(CirAttr(kAttrName)), "LOAD1");

    // X2's pins A B fit no layout: the button is disabled, and so it is on a part of another kind.
    bool x2Enabled = true, r1Enabled = true;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "X2")), [&](CGetParametersDlg& dialog) {
        x2Enabled = dialog.Control(kParamsIbis)->isEnabled();
        ClickButton(dialog, kIdCancel);
    }));
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "R1")), [&](CGetParametersDlg& dialog) {
        r1Enabled = dialog.Control(kParamsIbis)->isEnabled();
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_FALSE(x2Enabled);
    EXPECT_FALSE(r1Enabled);
    EXPECT_EQ(FileNow(), before);
}

} // namespace component_params_test
