// The "Node Offsets" section of a circuit file: written per section with offsets, read back key by
// key into the node records that numbering carries the offsets over from.
#include "netlist/schematic_macros.h"

#include "netlist/run_object.h"
#include "support/section_file.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the node offset text in both directions. The fixture fills three sections of a run with
// node records, and the write test compares the whole text produced for two file versions. The
// read test feeds single keys to a fresh run through one reader, which carries the current section
// from one call to the next, so the order of the keys matters.
CNodeRecord Record(int node, int page, int x, int y, int offsetX, int offsetY)
{
    CNodeRecord record;
    record.kind = 0;
    record.node = node;
    record.page = page;
    record.x = x;
    record.y = y;
    record.labelOffsetX = offsetX;
    record.labelOffsetY = offsetY;
    return record;
}

class NodeOffsets : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(run.Circuit().ResizeSections(3), kStatusOk);
        run.runSection = 0;
        // Slot 0 holds a blank record, so real records start at index 1. Node 1 has offsets 0,0
        // and is left out of the expected text, while node 2 with 4,-2 is written.
        run.Circuit().sections[0].nodeRecords = {CNodeRecord{}, Record(1, 0, 16, 8, 0, 0), Record(2, 0, 32, 8, 4, -2)};
        // One nonzero offset is enough for a record to be written: 6,0 gives
        // "Offset=1,1,80,40,6,0".
        run.Circuit().sections[1].nodeRecords = {CNodeRecord{}, Record(1, 1, 80, 40, 6, 0)};
        run.Circuit().sections[2].nodeRecords = {CNodeRecord{}, Record(1, 0, 8, 8, 1, 1)};
        // The record here has offsets 1,1, so only the disabled flag keeps it out of the output.
        run.Circuit().sections[2].enabled = false;
    }

    std::string Write(uint32_t version)
    {
        std::string text;
        CSectionFile file;
        EXPECT_EQ(file.OpenString(&text), 0);
        EXPECT_EQ(WriteNodeOffsets(run, file, version), 0);
        file.Close();
        return text;
    }

    CThread run;
};

TEST_F(NodeOffsets, EveryEnabledSectionWithOffsetsGetsItsOwnSection)
{
    EXPECT_EQ(Write(0x90000), "[Node Offsets]\nSection=0\n;Node,Page,GridX,GridY,OffsetX,OffsetY\n"
                              "Offset=2,0,32,8,4,-2\n\n[Node Offsets]\nSection=1\n"
                              ";Node,Page,GridX,GridY,OffsetX,OffsetY\nOffset=1,1,80,40,6,0\n");
    // An older file version keeps the run section's offsets only.
    EXPECT_EQ(Write(0x8FFFF), "[Node Offsets]\nSection=0\n;Node,Page,GridX,GridY,OffsetX,OffsetY\n"
                              "Offset=2,0,32,8,4,-2\n");
}

TEST_F(NodeOffsets, RecordsAreReadIntoTheirSection)
{
    CThread target;
    ASSERT_EQ(target.Circuit().ResizeSections(1), kStatusOk);
    target.runSection = 0;
    CNodeOffsetReader reader;
    // No section key has been read yet, so this record lands in section 0, the run section.
    ASSERT_EQ(ReadNodeOffsetKey(target, reader, "OFFSET", "2,0,32,8,4,-2"), kStatusOk);
    ASSERT_EQ(ReadNodeOffsetKey(target, reader, "OFFSET", "3,0,40,8,4"), kStatusOk);   // five fields: dropped
    ASSERT_EQ(ReadNodeOffsetKey(target, reader, "Other", "1"), kStatusOk);
    // Section numbers count from zero: 2 makes the one-section circuit grow to three.
    ASSERT_EQ(ReadNodeOffsetKey(target, reader, "SECTION", "2"), kStatusOk);
    ASSERT_EQ(ReadNodeOffsetKey(target, reader, "OFFSET", "1,1,80,40,6,0"), kStatusOk);
    ASSERT_EQ(target.Circuit().SectionCount(), 3);
    // Two entries are the blank slot 0 and node 2; the five-field line added nothing.
    ASSERT_EQ(target.Circuit().sections[0].nodeRecords.size(), 2u);
    const CNodeRecord& first = target.Circuit().sections[0].nodeRecords[1];
    EXPECT_EQ(first.node, 2);
    EXPECT_EQ(first.x, 32);
    EXPECT_EQ(first.labelOffsetX, 4);
    EXPECT_EQ(first.labelOffsetY, -2);
    ASSERT_EQ(target.Circuit().sections[2].nodeRecords.size(), 2u);
    EXPECT_EQ(target.Circuit().sections[2].nodeRecords[1].page, 1);
    EXPECT_EQ(target.Circuit().sections[2].nodeRecords[1].labelOffsetX, 6);
}

} // namespace
