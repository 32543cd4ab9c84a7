// The characteristic plot of the file sources in the component parameters dialog, driven by events
// on the offscreen platform: a User source's "Voltage vs. Time" plots the curve of its file over the
// file's time, point for point as the file gives it; one whose file is missing says so in the pane,
// and nothing is written.
#include "box_answerer.h"
#include "component_params_fixture.h"
#include "golden_compare.h"
#include "gui/analysis_view.h"
#include "gui/characteristic_plot.h"
#include "plots/g2d_doc.h"

#include <QComboBox>

#include <cmath>
#include <cstdint>
#include <vector>

namespace component_params_test {

// U1 plays wave.usr (0 V at 0, 1 V at 1 ms, 0.5 V at 2 ms); U2 names a file that is not there.
class FileSourcePlotTest : public ComponentParamsTest {
protected:
    CCirRecord& OpenSources()
    {
        Write("wave.usr", "[Main]\nFileType=USR\nVersion=2.00\nProgram=Ondrix\nWaveformMenu=V(IN)\n\n"
                          "[Waveform]\nName=V(IN)\nX=T\n0 0\n1m 1\n2m 0.5\n");
        path_ = Write("files.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                   "[Comp]\nName=User source\nPx=40,80\n\n[Attr]\nON=16,-12,PART\nV=U1\nStyle=8192\n\n"
                                   "[Attr]\nON=16,-12,FILE\nV=wave.usr\nStyle=8192\n\n"
                                   "[Comp]\nName=User source\nPx=240,80\n\n[Attr]\nON=16,-12,PART\nV=U2\nStyle=8192\n\n"
                                   "[Attr]\nON=16,-12,FILE\nV=missing.usr\nStyle=8192\n\n"
                                   "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                   "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n");
        before_ = Resaved(path_);
        OpenPage(path_);
        return *PartNamed(Doc(), "U1");
    }
    // The circuit file as the program writes it.
    static std::string Resaved(const std::string& path)
    {
        int status = kStatusOk;
        std::unique_ptr<CCTDoc> circuit(Workspace().OpenCircuit(path, &status));
        EXPECT_NE(circuit, nullptr);
        if (circuit) {
            EXPECT_EQ(WriteCircuitFile(*circuit, path), kStatusOk);
        }
        return ReadBytes(path);
    }
    static double CurveAt(CGetParametersDlg& dialog, double x)
    {
        double y = NAN;
        if (dialog.PlotPane() && dialog.PlotPane()->Analysis()) {
            EXPECT_TRUE(CurveValueAt(*dialog.PlotPane()->Analysis(), 0, 0, x, &y)) << x;
        }
        return y;
    }
    std::string path_, before_;
};

// U1 double-clicked and "Plot...": the choice is "Voltage vs. Time", the run spans the file's 2 ms,
// and the curve is the file's, linear between its points: 0.5 V at 0.5 ms, 0.75 V at 1.5 ms, its
// points themselves at 1 ms and 2 ms (golden of the plot). U2, stepped to with ">", says that its
// file cannot be read, in the pane. Cancel: the file as it was.
TEST_F(FileSourcePlotTest, AUserSourcePlotsTheCurveOfItsFileAndAMissingFileIsSaidInThePane)
{
    CBoxAnswerer boxes(kIdOk, true);
    CCirRecord& u1 = OpenSources();
    std::string choice, range, missing;
    std::vector<double> values;
    bool missingHasView = true;
    QImage picture;
    ASSERT_TRUE(DoubleClick(PointOn(u1), [&](CGetParametersDlg& dialog) {
        choice = qobject_cast<QComboBox*>(dialog.Control(kParamsPlotChoice))->currentText().toStdString();
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        range = dialog.PlotPane()->Analysis()->limits.Text(0);
        for (const double t : {0.5e-3, 1e-3, 1.5e-3, 2e-3})
            values.push_back(CurveAt(dialog, t));
        picture = dialog.PlotPane()->View()->RenderImage(QSize(480, 300));
        ClickButton(dialog, kParamsNextSameKind);
        QApplication::processEvents();
        missing = dialog.PlotPane()->Message().toStdString();
        missingHasView = dialog.PlotPane()->View() != nullptr;
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(choice, "Voltage vs. Time");
    EXPECT_EQ(range, "0.002");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 0.5, 1e-6);
    EXPECT_NEAR(values[1], 1.0, 1e-6);
    EXPECT_NEAR(values[2], 0.75, 1e-6);
    EXPECT_NEAR(values[3], 0.5, 1e-6);
    const std::string missingPath = (dir_ / "missing.usr").string();
    EXPECT_EQ(missing.rfind("The file " + missingPath + " cannot be read: ", 0), 0u) << missing;
    EXPECT_FALSE(missingHasView);
    golden::ExpectMatchesGolden(picture, "file_source_U1.png", "file_source_U1", {24, 1, 0.002});
    EXPECT_EQ(FileNow(), before_);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

// A WAV file of 16-bit samples, one channel, at the rate.
std::string WavBytes(const std::vector<int16_t>& samples, uint32_t rate)
{
    std::string bytes;
    const auto put = [&bytes](uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    bytes += "RIFF";
    put(36 + data, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);          // PCM
    put(1, 2);          // one channel
    put(rate, 4);
    put(rate * 2, 4);   // bytes a second
    put(2, 2);          // bytes a frame
    put(16, 2);         // bits
    bytes += "data";
    put(data, 4);
    for (const int16_t sample : samples)
        put(static_cast<uint16_t>(sample), 2);
    return bytes;
}

// A WAV File Source of four samples at 8 kHz (0, 0.5, -0.5 and 0.25 of full scale) played twice
// with SCALE 2: the run spans 2 x 375 us and the curve is the samples times 2, linear between them
// (0.5 V halfway to the second sample), the second play the first again.
TEST_F(FileSourcePlotTest, AWavSourcePlotsItsSamplesOverItsRepeats)
{
    CBoxAnswerer boxes(kIdOk, true);
    Write("tone.wav", WavBytes({0, 16384, -16384, 8192}, 8000));
    const std::string path =
        Write("wav.cir", "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                         "[Comp]\nName=WAV File Source\nPx=40,80\n\n[Attr]\nON=16,-12,PART\nV=V1\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,FILE\nV=tone.wav\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,SCALE\nV=2\nStyle=8192\n\n"
                         "[Attr]\nON=16,-12,REPEAT\nV=2\nStyle=8192\n\n"
                         "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                         "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n\n");
    const std::string before = Resaved(path);
    OpenPage(path);
    std::string range;
    std::vector<double> values;
    ASSERT_TRUE(DoubleClick(PointOn(*PartNamed(Doc(), "V1")), [&](CGetParametersDlg& dialog) {
        ClickButton(dialog, kParamsPlot);
        ASSERT_NE(dialog.PlotPane(), nullptr);
        ASSERT_NE(dialog.PlotPane()->View(), nullptr) << dialog.PlotPane()->Message().toStdString();
        range = dialog.PlotPane()->Analysis()->limits.Text(0);
        for (const double t : {62.5e-6, 125e-6, 250e-6, 375e-6})
            values.push_back(CurveAt(dialog, t));
        ClickButton(dialog, kIdCancel);
    }));
    EXPECT_EQ(range, "0.00075");
    ASSERT_EQ(values.size(), 4u);
    EXPECT_NEAR(values[0], 0.5, 1e-6);
    EXPECT_NEAR(values[1], 1.0, 1e-6);
    EXPECT_NEAR(values[2], -1.0, 1e-6);
    EXPECT_NEAR(values[3], 0.5, 1e-6);
    EXPECT_EQ(FileNow(), before);
    EXPECT_TRUE(boxes.Texts().empty()) << boxes.AllTexts();
}

} // namespace component_params_test
