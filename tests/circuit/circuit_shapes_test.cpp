// The shapes a circuit file carries: after it is read, those the libraries lack join the import
// files of the shape and title-block sets, and those the libraries have stay as the libraries have
// them.
#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "circuit/circuit_shapes.h"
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

} // namespace
