// Pin numbers in a schematic window on the offscreen platform: the parts of data/package_pins.cir
// that show them ("ShowPackagePins=True") and have a package in the shipped "Demo.pkg" show the PCB
// names of their package's pins beside their pins, in the Pin Connection colour: Q1 the TO-92 its
// component defaults to, Q2 (turned a quarter) the SOT-23 its PACKAGE names, U1 the pins of gate B
// of the gated DIP-14. L1 (a component without packages) and R1 (a PACKAGE no file holds) show
// none, and nothing is said about them; R2 has a package but does not show its numbers.
#include "box_answerer.h"
#include "frame_fixture.h"
#include "golden_compare.h"
#include "pin_text_pixels.h"
#include "cirdata/circuit_records.h"
#include "circuit/circuit_doc.h"
#include "components/package_library.h"
#include "gui/page_geometry.h"
#include "gui/page_view.h"
#include "gui/schematic_window.h"

#include <QMdiArea>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace package_pins_test {

class PackagePinsTest : public CFrameFixture {
protected:
    PackagePinsTest() : CFrameFixture("ondrix_pkgpins_") {}
};

using pin_text_pixels::BluePixelsAround;

TEST_F(PackagePinsTest, PartsThatShowPinNumbersAndHaveAPackageShowTheirPackagesPinNames)
{
    CBoxAnswerer answerer;
    CMainFrameWindow& frame = Open({Fixture("package_pins.cir")});
    // The program read the shipped package library at start.
    ASSERT_EQ(PackageLibrary().files.size(), 1u);
    EXPECT_EQ(std::filesystem::path(PackageLibrary().files[0].path).filename(), "Demo.pkg");
    auto* window = dynamic_cast<CCirFrame*>(frame.TopCircuitFrame());
    ASSERT_NE(window, nullptr);
    frame.MdiArea().setActiveSubWindow(window);
    auto* view = qobject_cast<CCirView*>(window->Pages().widget(0));
    ASSERT_NE(view, nullptr);
    view->resize(800, 600);
    view->SetZoom(1);
    QApplication::processEvents();

    // The pin number texts of each part, pin by pin.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"Q1", {"3", "2", "1"}}, {"Q2", {"3", "1", "2"}}, {"U1", {"4", "5", "6"}},
        {"L1", {}},              {"R1", {}},              {"R2", {"1", "2"}},
    };
    std::map<std::string, const CCirRecord*> parts;
    for (CLinkNode* node = window->CircuitDocument().circuit.objectList.head; node; node = node->next)
        if (const CCirRecord* object = ObjectOfNode(node); object && object->Drawn() && object->kind == kObjComponent)
            parts[object->GetAttrValue(CirAttr(kAttrPart))] = object;
    ASSERT_EQ(parts.size(), expected.size());
    for (const auto& [name, numbers] : expected) {
        ASSERT_TRUE(parts.count(name)) << name;
        EXPECT_EQ(PartPinNumbers(*parts[name]), numbers) << name;
    }

    const QImage image = view->RenderImage({640, 280}, 1.0, {0, 0});
    golden::ExpectMatchesGolden(image, "schematic_package_pins.png", "schematic_package_pins",
                                golden::Tolerance{8, 0, 0.0005});
    // A number beside every pin of the parts that show them, nothing at the others.
    for (const auto& [name, part] : parts) {
        const bool shown = name == "Q1" || name == "Q2" || name == "U1";
        for (const QPoint& pin : ComponentPinPoints(*part)) {
            const int blue = BluePixelsAround(image, pin);
            if (shown)
                EXPECT_GT(blue, 4) << name << " at " << pin.x() << "," << pin.y();
            else
                EXPECT_EQ(blue, 0) << name << " at " << pin.x() << "," << pin.y();
        }
    }
    EXPECT_TRUE(answerer.Texts().empty()) << answerer.AllTexts();
}

} // namespace package_pins_test
