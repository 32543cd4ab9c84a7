// Make Macro of schematic windows, driven by events on the offscreen platform: a box drawn with the
// mouse round an RC filter, Edit/Box/Make Macro..., the file named in the dialog: the RC moves into
// the macro file, the wire through the box edge is cut there, the pins take the names of the nodes'
// texts, and the circuit with the macro instance runs to the same V(OUT) as before. Refusals: nothing
// boxed, the source's own name, a macro name placed in an open circuit; each says why and changes
// nothing.
#include "box_answerer.h"
#include "limits_fixture.h"
#include "../common/temp_dir.h"
#include "../common/value_table.h"
#include "modal_answer.h"
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/make_macro.h"
#include "components/comp_libraries.h"
#include "gui/make_macro_dialog.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"
#include "platform/folders.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace make_macro_test {

namespace fs = std::filesystem;

// A pulse into R1 (1K, pins at 200,80 and 248,80) and C1 (1u, 360,80 to ground at 408,80); the
// node between them is led up a wire to the node-name texts OUT and NOUT at 304,16.
const char kCircuit[] =
    "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
    "[Comp]\nName=V\nPx=40,80\n\n[Attr]\nON=16,-12,PART\nV=V1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,VALUE\nV=PULSE(0 1 0 1n 1n 10m 20m)\nStyle=8192\n\n"
    "[Comp]\nName=Ground\nPx=40,128\n\n"
    "[Comp]\nName=Resistor\nPx=200,80\n\n[Attr]\nON=16,-12,PART\nV=R1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,RESISTANCE\nV=1K\nStyle=8192\n\n"
    "[Comp]\nName=Capacitor\nPx=360,80\n\n[Attr]\nON=16,-12,PART\nV=C1\nStyle=8192\n\n"
    "[Attr]\nON=16,-12,CAPACITANCE\nV=1u\nStyle=8192\n\n"
    "[Comp]\nName=Ground\nPx=408,80\n\n"
    "[Wire]\nPxs=40,80,200,80\n\n[Wire]\nPxs=248,80,304,80\n\n[Wire]\nPxs=304,80,360,80\n\n"
    "[Wire]\nPxs=304,16,304,80\n\n"
    "[Grid Text]\nText=\"IN\"\nPx=40,80\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"OUT\"\nPx=304,16\nGridSnap=True\n\n"
    "[Grid Text]\nText=\"NOUT\"\nPx=304,16\nGridSnap=True\n\n"
    "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
    "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n"
    "[Limits]\nAnalysis=Transient\nTRange=5m\nTStep=10u\nNPts=51\nTemp=27\n\n"
    "[WaveForm]\nAnalysis=Transient\nPlt=1\nXExp=T\nYExp=V(OUT)\nXRng=5m,0\nYRng=1.2,0\n"
    "Options=OUTPUT,LINEARX,LINEARY\n";

// A file's text without carriage returns.
std::string ReadText(const fs::path& path)
{
    std::string text = ReadBytes(path);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    return text;
}

class MakeMacroTest : public limits_fixture::LimitsWindowTest {
protected:
    void SetUp() override
    {
        LimitsWindowTest::SetUp();
        // "Macro.cmp" is made beside the default component library: a copy in the test's own root.
        savedRoot_ = RootFolder();
        const fs::path root = dir_ / "root";
        fs::create_directories(root);
        fs::copy_file(DefaultComponentLibraryPath(), root / "ondrix.cmp");
        SetRootFolder(root.string());
        path_ = Write("rc_source.cir", kCircuit);
        app_.InitInstance({path_}, -1);
        QApplication::processEvents();
        frame_ = app_.Frame();
        window_ = dynamic_cast<CCirFrame*>(frame_->TopCircuitFrame());
        ASSERT_NE(window_, nullptr);
        frame_->MdiArea().setActiveSubWindow(window_);
        view_ = qobject_cast<CCirView*>(window_->Pages().widget(0));
        ASSERT_NE(view_, nullptr);
        view_->resize(800, 600);
        view_->SetZoom(1);
        QApplication::processEvents();
    }
    void TearDown() override
    {
        const int macros = FindComponentFile((dir_ / "root" / kMacroLibraryName).string());
        if (macros >= 0)
            RemoveComponentFile(macros);
        SetRootFolder(savedRoot_);
        LimitsWindowTest::TearDown();
    }
    CCTDoc& Doc() { return window_->CircuitDocument(); }
    std::string FileNow()
    {
        const fs::path now = dir_ / "now.cir";
        EXPECT_EQ(WriteCircuitFile(Doc(), now.string()), kStatusOk);
        return ReadBytes(now);
    }
    void Mouse(QEvent::Type type, QPoint docPoint, Qt::MouseButtons buttons)
    {
        const QPoint point = docPoint - view_->Origin();
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(point), QPointF(view_->viewport()->mapToGlobal(point)), button, buttons, {});
        QApplication::sendEvent(view_->viewport(), &event);
    }
    // A rubber band from one document point to the other.
    void DrawBox(QPoint from, QPoint to)
    {
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            Mouse(QEvent::MouseMove, from + (to - from) * step / 4, Qt::LeftButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    // Edit/Box/Make Macro... with the file typed into its dialog (OK); whether the dialog came.
    bool MakeMacroAs(const std::string& file)
    {
        CModalAnswer<CMakeMacroDlg> answerer([file](CMakeMacroDlg& dialog) {
            dialog.File().setText(QString::fromStdString(file));
            QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
        QAction* action = frame_->CommandAction(kCmdMakeMacro);
        EXPECT_NE(action, nullptr);
        if (!action)
            return false;
        frame_->UpdateCommandStates();
        EXPECT_TRUE(action->isEnabled());
        action->trigger();
        QApplication::processEvents();
        return answerer.Answered();
    }
    std::vector<std::pair<double, double>> Run(const fs::path& file)
    {
        std::ofstream(dir_ / "run.bat") << file.filename().string() << " /T\n";
        const std::string command = "cd '" + dir_.string() + "' && '" + std::string(ONDRIX_EXECUTABLE) +
                                    "' @run.bat >out.txt 2>err.txt";
        EXPECT_EQ(std::system(command.c_str()), 0) << ReadBytes(dir_ / "err.txt") << ReadBytes(dir_ / "run.DOC");
        return valuetable::FirstCurve(ReadBytes(dir_ / (file.stem().string() + ".TNO")));
    }
    // The components of the circuit by definition name.
    std::string Components(const CCircuit& circuit)
    {
        std::string names;
        for (CLinkNode* node = circuit.objectList.head; node; node = node->next) {
            const CCirRecord* object = ObjectOfNode(node);
            if (object->Drawn() && object->kind == kObjComponent && object->compDef)
                names += object->compDef->name + " ";
        }
        return names;
    }

    std::string path_;
    std::string savedRoot_;
    CCirFrame* window_ = nullptr;
    CCirView* view_ = nullptr;
};

// The box from 200,48 to 448,160 holds R1, C1, its ground and the wires between; the wire up to OUT
// crosses its top edge. Make Macro writes rcmac.MAC with the RC, pins IN (at R1's left pin, on the
// box's left edge) and NOUT (where the wire crosses; chosen of the node's two names), enters the definition rcmac into Macro.cmp and
// places one instance with FILE=rcmac.MAC: the circuit runs to the same V(OUT) as before (1e-9), and
// that is the RC's 1 - exp(-t/1ms). One Undo gives the file back byte for byte.
TEST_F(MakeMacroTest, ABoxedRcBecomesAMacroThatRunsToTheSameOutput)
{
    const fs::path before = dir_ / "before.cir";
    ASSERT_EQ(WriteCircuitFile(Doc(), before.string()), kStatusOk);
    const auto reference = Run(before);
    ASSERT_EQ(reference.size(), 51u) << ReadBytes(dir_ / "run.DOC");
    for (const auto& [t, v] : reference)
        ASSERT_NEAR(v, 1 - std::exp(-t / 1e-3), 2e-3) << "t = " << t;
    const std::string original = FileNow();

    DrawBox({200, 48}, {448, 160});
    ASSERT_GE(view_->SelectedItems().objects.size(), 5u);
    const fs::path macroFile = dir_ / "rcmac.MAC";
    CBoxAnswerer answerer(kIdNo, true);
    // The node of the cut wire has two names: the user picks NOUT for the pin.
    std::string offered;
    CModalAnswer<CSelectPinNameDlg> pinName([&offered](CSelectPinNameDlg& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Select a Pin Name");
        EXPECT_EQ(dialog.Names().currentRow(), 0);
        for (int i = 0; i < dialog.Names().count(); ++i)
            offered += dialog.Names().item(i)->text().toStdString() + " ";
        dialog.Names().setCurrentRow(1);
        QTest::mouseClick(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    ASSERT_TRUE(MakeMacroAs(macroFile.string()));
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
    EXPECT_TRUE(pinName.Answered());
    EXPECT_EQ(offered, "OUT NOUT ");
    EXPECT_TRUE(fs::exists(dir_ / "root" / kMacroLibraryName));
    ASSERT_TRUE(fs::exists(macroFile));
    EXPECT_EQ(Components(Doc().circuit), "V Ground rcmac ");
    ASSERT_NE(Doc().UndoRecord(), nullptr);
    EXPECT_EQ(Doc().UndoRecord()->name, "Make Macro");
    const std::string macro = ReadText(macroFile);
    EXPECT_NE(macro.find("Name=Resistor"), std::string::npos);
    EXPECT_NE(macro.find("Name=Capacitor"), std::string::npos);
    EXPECT_NE(macro.find("Text=\"IN\"\nPx=200,80"), std::string::npos) << macro;
    EXPECT_NE(macro.find("Text=\"NOUT\"\nPx=304,48"), std::string::npos) << macro;
    EXPECT_NE(macro.find("rcmac Macro"), std::string::npos);
    // The instance: FILE names the macro; the source keeps the outer half of the cut wire.
    FileNow();
    const std::string changed = ReadText(dir_ / "now.cir");
    EXPECT_NE(changed.find("V=rcmac.MAC"), std::string::npos) << changed;
    EXPECT_NE(changed.find("Pxs=304,16,304,48"), std::string::npos) << changed;
    // The macro file opened in a window of its own.
    bool shown = false;
    for (QMdiSubWindow* other : frame_->MdiArea().subWindowList())
        if (auto* circuit = dynamic_cast<CCirFrame*>(other))
            shown |= fs::path(circuit->CircuitDocument().path).filename() == "rcmac.MAC";
    EXPECT_TRUE(shown);

    const fs::path after = dir_ / "after.cir";
    ASSERT_EQ(WriteCircuitFile(Doc(), after.string()), kStatusOk);
    const auto withMacro = Run(after);
    ASSERT_EQ(withMacro.size(), reference.size()) << ReadBytes(dir_ / "run.DOC") << changed;
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_NEAR(withMacro[i].first, reference[i].first, 1e-9);
        EXPECT_NEAR(withMacro[i].second, reference[i].second, 1e-9) << "t = " << reference[i].first;
    }

    frame_->MdiArea().setActiveSubWindow(window_);
    ASSERT_TRUE(frame_->OnCommand(kCmdUndo));
    EXPECT_EQ(FileNow(), original);
}

// Nothing boxed: the message says so and no dialog opens. The source's own name, and a macro name
// that an open circuit places, are refused with their messages; the circuit stays as it was.
TEST_F(MakeMacroTest, NothingBoxedTheSourceNameAndANamePlacedAreRefused)
{
    const std::string original = FileNow();
    {
        CBoxAnswerer answerer(kIdOk, true);
        view_->SelectAll();
        EXPECT_FALSE(MakeMacroAs((dir_ / "never.MAC").string()));
        ASSERT_EQ(answerer.Texts().size(), 1u);
        EXPECT_NE(answerer.Texts()[0].find("Draw a box around the selected part"), std::string::npos);
    }
    EXPECT_EQ(FileNow(), original);
    {
        CBoxAnswerer answerer(kIdOk, true);
        DrawBox({200, 48}, {448, 160});
        EXPECT_TRUE(MakeMacroAs((dir_ / "rc_source.cir").string()));
        ASSERT_EQ(answerer.Texts().size(), 1u);
        EXPECT_NE(answerer.Texts()[0].find("Macro file name can't be same as source file name."), std::string::npos);
        DrawBox({200, 48}, {448, 160});
        EXPECT_TRUE(MakeMacroAs((dir_ / "rcmac.TXT").string()));
        ASSERT_EQ(answerer.Texts().size(), 2u);
        EXPECT_NE(answerer.Texts()[1].find("Macro file's extension must be CIR or MAC."), std::string::npos);
    }
    EXPECT_EQ(FileNow(), original);
    EXPECT_FALSE(fs::exists(dir_ / "rcmac.TXT"));

    DrawBox({200, 48}, {448, 160});
    {
        // Cancel in the pin name choice: the pin gets a name of its own.
        CModalAnswer<CSelectPinNameDlg> pinName([](CSelectPinNameDlg& dialog) { dialog.reject(); });
        ASSERT_TRUE(MakeMacroAs((dir_ / "placed.MAC").string()));
        EXPECT_TRUE(pinName.Answered());
        EXPECT_NE(ReadText(dir_ / "placed.MAC").find("Text=\"Pin1\"\nPx=304,48"), std::string::npos);
    }
    frame_->MdiArea().setActiveSubWindow(window_);
    QApplication::processEvents();
    const std::string withMacro = FileNow();
    {
        CBoxAnswerer answerer(kIdOk, true);
        DrawBox({16, 64}, {64, 144});   // V1 and its ground
        EXPECT_TRUE(MakeMacroAs((dir_ / "placed.MAC").string()));
        ASSERT_EQ(answerer.Texts().size(), 1u) << answerer.AllTexts();
        EXPECT_NE(answerer.Texts()[0].find("create a macro by the name of 'placed',\nand that name is in use in an open circuit."),
                  std::string::npos)
            << answerer.AllTexts();
    }
    EXPECT_EQ(FileNow(), withMacro);
}

// The wire cut at the box: inside 0, crossing one edge 1 with the outer piece first, through the box
// 2 in wire order, missing it -1, ending on the edge counts no crossing.
TEST(MakeMacroClip, WiresCutAtTheBoxEdges)
{
    const CMacroBox box{80, 80, 160, 160};
    CPixelPoint pieces[3][2];
    EXPECT_EQ(ClipWireToBox(box, {96, 96}, {144, 96}, pieces), 0);
    EXPECT_EQ(ClipWireToBox(box, {8, 8}, {8, 200}, pieces), -1);
    EXPECT_EQ(ClipWireToBox(box, {40, 80 + 16}, {80, 96}, pieces), -1);
    ASSERT_EQ(ClipWireToBox(box, {120, 120}, {120, 40}, pieces), 1);
    EXPECT_EQ(pieces[0][0].y, 40);
    EXPECT_EQ(pieces[0][1].y, 80);
    EXPECT_EQ(pieces[1][1].y, 120);
    ASSERT_EQ(ClipWireToBox(box, {40, 120}, {200, 120}, pieces), 2);
    EXPECT_EQ(pieces[0][1].x, 80);
    EXPECT_EQ(pieces[1][1].x, 160);
    EXPECT_EQ(pieces[2][1].x, 200);
    // The box's edges snap to the nearest grid line first.
    ASSERT_EQ(ClipWireToBox({83, 80, 157, 160}, {40, 120}, {120, 120}, pieces), 1);
    EXPECT_EQ(pieces[0][1].x, 80);
}

} // namespace make_macro_test
