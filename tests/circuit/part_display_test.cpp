// A part's display switches as the key lines of its "Comp" section: what each line says, and
// where a switch turned over is written (after "Name" in the section's order, the package pins
// after "Enable"), the other lines kept as they stand.
#include "circuit/part_display.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace part_display_test {

CCirRecord PartWith(const std::vector<CKeptKey>& kept)
{
    CCirRecord part;
    part.kind = kObjComponent;
    auto data = std::make_shared<CObjectFileData>();
    data->keptKeys = kept;
    part.EditFileData() = std::move(data);
    return part;
}

std::vector<std::string> Lines(const CCirRecord& part)
{
    std::vector<std::string> lines;
    for (const CKeptKey& kept : part.FileData()->keptKeys)
        lines.push_back(std::to_string(kept.after) + ":" + kept.line);
    return lines;
}

TEST(PartDisplay, TheKeyLinesSayWhatThePartShows)
{
    struct Case {
        std::vector<CKeptKey> kept;
        CPartDisplay display;
        bool shows;
    };
    const Case cases[] = {
        {{}, CPartDisplay::kPinMarkers, false},
        {{}, CPartDisplay::kPinNames, false},
        {{}, CPartDisplay::kPinNumbers, false},
        {{}, CPartDisplay::kCurrent, true},
        {{}, CPartDisplay::kPower, true},
        {{}, CPartDisplay::kCondition, true},
        {{{0, "ShowPinMarkers=true"}}, CPartDisplay::kPinMarkers, true},
        {{{0, "ShowPinMarkers=False"}}, CPartDisplay::kPinMarkers, false},
        {{{0, "Style=Border, ShowPinText"}}, CPartDisplay::kPinNames, true},
        {{{0, "Style=Border"}}, CPartDisplay::kPinNames, false},
        {{{0, "ShowPackagePins=True"}}, CPartDisplay::kPinNumbers, true},
        {{{0, "ShowCurrent = False"}}, CPartDisplay::kCurrent, false},
        {{{0, "ShowPower=No"}}, CPartDisplay::kPower, false},
        {{{0, "ShowCondition=0"}}, CPartDisplay::kCondition, false},
        {{{0, "ShowCondition=True"}}, CPartDisplay::kCondition, true},
        // Another key that begins alike says nothing.
        {{{0, "ShowCurrentX=False"}}, CPartDisplay::kCurrent, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PartDisplays(PartWith(c.kept), c.display), c.shows)
            << (c.kept.empty() ? "" : c.kept[0].line) << " " << static_cast<int>(c.display);
    // A part without file keys shows the run's texts and nothing else.
    CCirRecord bare;
    EXPECT_TRUE(PartDisplays(bare, CPartDisplay::kPower));
    EXPECT_FALSE(PartDisplays(bare, CPartDisplay::kPinNames));
}

TEST(PartDisplay, ASwitchTurnedOverIsWrittenWhereTheSectionWritesIt)
{
    struct Case {
        std::vector<CKeptKey> kept;
        CPartDisplay display;
        bool on;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        // New keys go after the display keys before them, ahead of the other lines of "Name".
        {{{0, "Style=ShowPinText"}, {0, "Color=#FF0000"}},
         CPartDisplay::kPinMarkers,
         true,
         {"0:Style=ShowPinText", "0:ShowPinMarkers=True", "0:Color=#FF0000"}},
        {{{0, "ShowCondition=False"}}, CPartDisplay::kCurrent, false, {"0:ShowCurrent=False", "0:ShowCondition=False"}},
        {{{-1, "Odd=1"}, {10, "After=2"}},
         CPartDisplay::kPinNames,
         true,
         {"-1:Odd=1", "0:Style=ShowPinText", "10:After=2"}},
        {{{0, "Color=#FF0000"}}, CPartDisplay::kPinNumbers, true, {"0:Color=#FF0000", "8:ShowPackagePins=True"}},
        // A switch back to what the absent key says drops the line; other words of "Style" stay.
        {{{0, "ShowPinMarkers=True"}}, CPartDisplay::kPinMarkers, false, {}},
        {{{0, "ShowPower=False"}, {0, "Color=#0000FF"}}, CPartDisplay::kPower, true, {"0:Color=#0000FF"}},
        {{{0, "Style=Border,ShowPinText"}}, CPartDisplay::kPinNames, false, {"0:Style=Border"}},
        {{{0, "Style=Border"}}, CPartDisplay::kPinNames, true, {"0:Style=Border,ShowPinText"}},
        {{{0, "Style=ShowPinText"}}, CPartDisplay::kPinNames, false, {}},
        // A line that already says so is left as it was read.
        {{{0, "ShowPinMarkers=TRUE"}}, CPartDisplay::kPinMarkers, true, {"0:ShowPinMarkers=TRUE"}},
        {{{0, "ShowCurrent=True"}}, CPartDisplay::kCurrent, true, {"0:ShowCurrent=True"}},
        // A line of an on switch becomes the off line where it stands.
        {{{0, "ShowCurrent=True"}, {0, "Color=#0000FF"}},
         CPartDisplay::kCurrent,
         false,
         {"0:ShowCurrent=False", "0:Color=#0000FF"}},
    };
    for (const Case& c : cases) {
        CCirRecord part = PartWith(c.kept);
        const auto shared = part.FileData().Get();
        SetPartDisplay(part, c.display, c.on);
        EXPECT_EQ(Lines(part), c.lines) << static_cast<int>(c.display) << " " << c.on;
        EXPECT_EQ(PartDisplays(part, c.display), c.on);
        // The file data read before is not touched (copies of the part share it).
        EXPECT_EQ(shared->keptKeys.size(), c.kept.size());
    }
    // A part without file data gets some.
    CCirRecord bare;
    SetPartDisplay(bare, CPartDisplay::kCondition, false);
    EXPECT_EQ(Lines(bare), (std::vector<std::string>{"0:ShowCondition=False"}));
}

} // namespace part_display_test
