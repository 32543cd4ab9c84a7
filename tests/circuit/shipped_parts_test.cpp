// Every definition of the shipped component library (data/library/ondrix.cmp) placed on a
// schematic opens: each component is bound to its library definition (none to the placeholder,
// no "Component(s) not found."), with one pin point per pin of the definition, turned with the part.
// The one exception is the definition of the "Short" kind, which binding passes over.
#include "circuit/cir_file.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/circuit_doc.h"
#include "cirdata/circuit_records.h"
#include "components/comp_libraries.h"
#include "netlist/run_object.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

TEST(ShippedParts, EveryDefinitionOfTheShippedLibraryOpensOnASchematic)
{
    testdoubles::MessageEnvironment env;
    SetComponentLibraryPaths({});
    ASSERT_EQ(EnsureComponentLibraries(), kStatusOk);
    ASSERT_EQ(ComponentFiles().size(), 1u);
    const CCompLibFile& library = *ComponentFiles()[0];
    EXPECT_EQ(std::filesystem::path(library.path).filename(), "ondrix.cmp");

    std::vector<const CCompDef*> placed;
    std::string comps;
    // Twenty parts a row, 80 pixels apart.
    auto position = [](size_t i) { return std::pair<int, int>{80 + 80 * static_cast<int>(i % 20), 80 + 80 * static_cast<int>(i / 20)}; };
    for (const CCompDef& definition : library.definitions) {
        // Components of files of today's versions never bind to the "Short" kind (14).
        if (definition.compKind == 14)
            continue;
        const auto [x, y] = position(placed.size());
        placed.push_back(&definition);
        comps += "[Comp]\r\nName=" + definition.name + "\r\nPx=" + std::to_string(x) + "," + std::to_string(y) +
                 "\r\nRot=1\r\n\r\n";
    }
    const std::string text = "[Main]\r\nFileType=CIR\r\nVersion=11.01\r\nNLCnt=" + std::to_string(placed.size()) +
                             "\r\nTXCnt=0\r\n\r\n" + comps;
    TempDir dir;
    WriteBytes(dir / "all.cir", text);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, dir / "all.cir", 0), kStatusOk);
    EXPECT_EQ(doc.circuitFile.missingComponents, "");
    std::string messages;
    for (const auto& box : env.presenter.boxes)
        messages += box.text + "\n";
    EXPECT_EQ(messages, "");
    CThread& run = *doc.GetThread();
    size_t i = 0;
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next, ++i) {
        ASSERT_LT(i, placed.size());
        const CCirRecord& comp = *ObjectOfNode(node);
        SCOPED_TRACE(placed[i]->name);
        EXPECT_EQ(comp.compDef, placed[i]);
        EXPECT_EQ(comp.compKind, placed[i]->compKind);
        ASSERT_EQ(comp.PinPoints().size(), placed[i]->pins.size());
        // A quarter turn: a pin dx, dy from the position lies at -dy, dx.
        const auto [px, py] = position(i);
        for (size_t p = 0; p < comp.PinPoints().size(); ++p) {
            EXPECT_EQ(comp.PinPoints()[p].x - px, -placed[i]->pins[p].y * 8) << p;
            EXPECT_EQ(comp.PinPoints()[p].y - py, placed[i]->pins[p].x * 8) << p;
        }
    }
    EXPECT_EQ(i, placed.size());
}

} // namespace
