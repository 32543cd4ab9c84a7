// The shapes a circuit file carries: after it is read, those the libraries lack join the import
// files of the shape and title-block sets, and those the libraries have stay as the libraries have
// them.
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_shapes.h"
#include "circuit/title_block_values.h"
#include "cirdata/circuit_records.h"
#include "netlist/run_object.h"
#include "components/shape_libraries.h"
#include "platform/folders.h"
#include "support/status_codes.h"

#include "../common/cirfile_fixtures.h"
#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class CarriedShapes : public ::testing::Test {
protected:
    CarriedShapes() : oldRoot(RootFolder())
    {
        SetRootFolder(dir.Path());
        SetShapeLibraryPaths({}, {});
    }
    ~CarriedShapes() override
    {
        SetShapeLibraryPaths({}, {});
        SetRootFolder(oldRoot);
    }
    std::string Messages() const
    {
        std::string text;
        for (const auto& box : env.presenter.boxes)
            text += box.text + "\n";
        return text;
    }
    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::string oldRoot;
};

TEST_F(CarriedShapes, ShapesTheLibrariesLackJoinTheImportFiles)
{
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("pictures_shapes.cir"), 0), kStatusOk) << Messages();
    const CShapeDef* cell = ShapeLibrarySet().FindShape("cell");
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->ObjectCount(), 3);
    EXPECT_EQ(cell->objects[0].borderColor, 0x800000u);
    EXPECT_EQ(cell->objects[2].text, "Cell");
    EXPECT_EQ(cell->extent, (CShapeRect{-8, 0, 40, 24}));
    int index = -1;
    const CShapeFile* file = ShapeLibrarySet().FindShapeFile(cell, &index);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->path, dir / "import.shp");
    const CShapeDef* title = TitleBlockLibrarySet().FindShape("Plain Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->ObjectCount(), 3);
    EXPECT_EQ(TitleBlockLibrarySet().FindShapeFile(title)->path, dir / "import.tbk");
    // Nothing is written to the disk; a second reading adds nothing.
    EXPECT_FALSE(std::filesystem::exists(dir / "import.shp"));
    CCTDoc again(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(again, CirfileFixture("pictures_shapes.cir"), 0), kStatusOk);
    EXPECT_TRUE(ImportCircuitShapes(again.circuitFile).shapes.empty());
    EXPECT_EQ(ShapeLibrarySet().files[static_cast<size_t>(index)]->shapes.size(), 1u);
}

TEST_F(CarriedShapes, ALibraryShapeOfTheNameStaysAsTheLibraryHasIt)
{
    const std::string library = dir / "own.shp";
    std::ofstream(library, std::ios::binary) << "[Main]\r\nFileType=shp\r\nVersion=11.00\r\nCount=1\r\n\r\n"
                                                "[shapedef]\r\nName=Cell\r\nLine=0,0,8,0\r\n";
    SetShapeLibraryPaths({library}, {});
    ASSERT_EQ(LoadShapeLibraries(), 0);
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("pictures_shapes.cir"), 0), kStatusOk) << Messages();
    const CShapeDef* cell = ShapeLibrarySet().FindShape("Cell");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ObjectCount(), 1);
    EXPECT_EQ(ShapeLibrarySet().FindShapeFile(cell)->path, library);
}

// The first title block of the circuit, or null.
CCirRecord* FirstTitleBlock(CThread& run)
{
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next)
        if (CCirRecord* object = ObjectOfNode(node); object->graphicKind == 19)
            return object;
    return nullptr;
}

TEST_F(CarriedShapes, TitleBlockFieldsExpandTheirMacrosForThePageAndSheet)
{
    CCTDoc doc(kDocSchematic);
    ASSERT_EQ(ReadCircuitFile(doc, CirfileFixture("pictures_shapes.cir"), 0), kStatusOk) << Messages();
    CCirRecord* block = FirstTitleBlock(*doc.GetThread());
    ASSERT_NE(block, nullptr);
    const CCircuit& circuit = doc.GetThread()->Circuit();
    const CTitleBlockPlace page{0, 0};
    using Values = std::vector<std::pair<std::string, std::string>>;
    EXPECT_TRUE(IsOneTitleBlock(*block));
    EXPECT_EQ(TitleBlockValues(&doc, circuit, *block, &page, 2, 3),
              (Values{{"# TITLE", "Divider"}, {"# DATE", "12/28/2026"}}));
    // Sheet macros read "NA" on a title block drawn once; page macros are the page's.
    block->SetAttrValue(CirAttr("#DATE"), "$sheet/$maxsheet, page $page of $maxpage ($pagename)");
    // Two drawing pages, "Main" and "Pictures" (a text page would not count).
    EXPECT_EQ(TitleBlockValues(&doc, circuit, *block, &page, 2, 3)[1].second, "NA/NA, page 1 of 2 (Main)");
    EXPECT_EQ(ExpandTitleBlockValue(&doc, circuit, &page, "$sheet of $maxsheet", 2, 3, false), "2 of 3");
    // Without a page, or without "$", the text stays as written; an empty field gives nothing.
    EXPECT_EQ(ExpandTitleBlockValue(&doc, circuit, nullptr, "$sheet", 2, 3, false), "$sheet");
    EXPECT_EQ(ExpandTitleBlockValue(&doc, circuit, &page, "plain", 2, 3, false), "plain");
    EXPECT_EQ(ExpandTitleBlockValue(&doc, circuit, &page, "", 2, 3, false), "");
}

} // namespace
