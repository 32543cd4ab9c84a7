// The display properties of a schematic without windows: a copy equal to the document changes
// nothing (no step, the written file as before); a changed copy (a page's colour, the grid keys,
// an Info page switch, the SPICE dialect) goes in as one undo step "Properties" with a settings
// change, the document's switches and the run's dialect following it, and one undo takes all of
// it back to a byte-identical file; a file's "SpiceType" is the run's dialect when it is read.
#include "circuit/circuit_properties.h"

#include "../common/temp_dir.h"
#include "../support/recording_presenter.h"
#include "circuit/cir_doc.h"
#include "circuit/cir_file.h"
#include "netlist/run_object.h"
#include "support/doc_change.h"
#include "support/status_codes.h"
#include "support/undo_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace circuit_properties_test {

constexpr const char* kPropsSchematic = "[Main]\nFileType=CIR\nVersion=11.01\nProgram=Ondrix\n\n"
                                   "[Wire]\nPxs=120,80,200,80\n\n"
                                   "[Circuit]\nSpiceType=PSPICE\n\n"
                                   "[Section]\nIndex=0\nName=\"Main\"\nType=Main\nEnable=True\n\n"
                                   "[Page]\nIndex=0\nSection=0\nPrint=True\nEnable=True\nName=Main\n"
                                   "Wire Color=#0000FF\n";

class CircuitPropertiesDoc : public ::testing::Test {
public:
    void SetUp() override
    {
        path = dir / "props.cir";
        WriteBytes(path, kPropsSchematic);
        ASSERT_EQ(ReadCircuitFile(doc, path, 0), kStatusOk);
        doc.Subscribe(watcher);
        before = Written();
    }
    std::string Written()
    {
        const std::string out = dir / "out.cir";
        EXPECT_EQ(WriteCircuitFile(doc, out), kStatusOk);
        return ReadBytes(out);
    }
    // Stands for the window, so that the edits record their undo steps; counts the settings changes.
    struct CShown : CDocObserver {
        void OnDocChange(CDoc&, const CDocChange& change) override
        {
            settings += change.kind == CDocChangeKind::kSettings;
        }
        bool ShowsDocument() const override { return true; }
        int settings = 0;
    } watcher;
    testdoubles::MessageEnvironment env;
    TempDir dir;
    std::string path;
    std::string before;
    CCirDoc doc;
};

TEST_F(CircuitPropertiesDoc, AFilesSpiceTypeIsTheRunsDialect)
{
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectPSpice);
    EXPECT_EQ(CircuitSpiceType(doc, ReadCircuitProperties(doc)), kDialectPSpice);
}

TEST_F(CircuitPropertiesDoc, ACopyEqualToTheDocumentChangesNothing)
{
    CCircuitProperties props = ReadCircuitProperties(doc);
    EXPECT_TRUE(SameProperties(doc, props));
    // Setting a key to the value it has is no change either.
    SetPageKey(*PagePropertyKeys(props, 0, 0), "Wire Color", "#0000FF");
    SetPropertyKey(props, kPropCircuit, kSpiceTypeKey, "PSPICE");
    EXPECT_EQ(ApplyCircuitProperties(doc, props), 0);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_FALSE(doc.changed);
    EXPECT_EQ(watcher.settings, 0);
    EXPECT_EQ(Written(), before);
}

TEST_F(CircuitPropertiesDoc, AChangedCopyIsOneUndoStepThatTakesEverythingBack)
{
    CCircuitProperties props = ReadCircuitProperties(doc);
    SetPageKey(*PagePropertyKeys(props, 0, 0), "Wire Color", "#00FF00");
    SetPageKey(*PagePropertyKeys(props, 0, 0), "Grid Text Angle", "90");
    SetPropertyKey(props, kPropSchematic, "GridUser", "12");
    SetPropertyKey(props, kPropInfoPage, "Model", "False");
    SetPropertyKey(props, kPropCircuit, kSpiceTypeKey, "HSPICE");
    EXPECT_FALSE(SameProperties(doc, props));
    ASSERT_EQ(ApplyCircuitProperties(doc, props), 0);
    ASSERT_NE(doc.UndoRecord(), nullptr);
    EXPECT_EQ(doc.UndoRecord()->name, "Properties");
    EXPECT_TRUE(doc.changed);
    EXPECT_EQ(watcher.settings, 1);
    EXPECT_EQ(doc.infoListing.settings.model, 0);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectHSpice);
    const std::string after = Written();
    for (const char* line : {"Wire Color=#00FF00\r\n", "Grid Text Angle=90\r\n", "GridUser=12\r\n", "Model=False\r\n",
                             "SpiceType=HSPICE\r\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line << "\n" << after;
    EXPECT_TRUE(SameProperties(doc, props));

    ASSERT_EQ(doc.UndoStep(), 1);
    EXPECT_EQ(Written(), before);
    EXPECT_EQ(doc.infoListing.settings.model, 1);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectPSpice);
    EXPECT_EQ(watcher.settings, 2);
    ASSERT_EQ(doc.UndoRedoCommand(false), 1);
    EXPECT_EQ(Written(), after);
    EXPECT_EQ(doc.GetThread()->spiceDialect, kDialectHSpice);
}

TEST_F(CircuitPropertiesDoc, ADocumentWithoutWindowTakesTheCopyWithoutAStep)
{
    doc.Unsubscribe(watcher);
    CCircuitProperties props = ReadCircuitProperties(doc);
    SetPropertyKey(props, kPropSchematic, "GridUser", "7");
    ASSERT_EQ(ApplyCircuitProperties(doc, props), 0);
    EXPECT_EQ(doc.UndoRecord(), nullptr);
    EXPECT_NE(Written().find("GridUser=7\r\n"), std::string::npos);
}

TEST(CircuitPropertyKeys, FontsAndColoursReadBackWhatIsWritten)
{
    FontSpec font;
    font.SetDefault();
    font.height = -13;
    font.styleBits = 2;
    font.color = 0x0000FF;   // red
    std::vector<CKeptKey> keys;
    SetPageKey(keys, "Node Number", FontKeyText(font));
    SetPageKey(keys, "Wire Color", ColorKeyText(0x00FF00));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].line, "Node Number=Height=-13,FStyle=2,Color=#FF0000,Name=Arial");
    EXPECT_EQ(keys[0].after, 5);
    FontSpec other;
    other.SetDefault();
    EXPECT_FALSE(FontSpecDiffers(PageKeyFont(keys, "Node Number", other), font));
    EXPECT_EQ(PageKeyColor(keys, "Wire Color", 0), 0x00FF00u);
    EXPECT_EQ(PageKeyColor(keys, "Bus Color", 0x123456), 0x123456u);
    // A key set again keeps its place.
    SetPageKey(keys, "Wire Color", ColorKeyText(0x000080));
    EXPECT_EQ(keys[1].line, "Wire Color=#800000");
}

} // namespace circuit_properties_test
