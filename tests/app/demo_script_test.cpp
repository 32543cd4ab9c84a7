// The demonstration scripts: the text form and its errors by file and line, the script file, the
// reading of operands while a script plays (call arguments, conditions, nesting), the pointer
// paths and the event queue.
#include "app/demo_script.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo_script_test {
namespace {

// Reports compile errors without stopping: a function that returns a value can't use the fatal
// ASSERT macros, so a failing text still hands back its script and the caller's own checks run on
// it.
CDemoScript Compile(const std::string& text)
{
    CDemoScript script;
    const std::vector<std::string> errors = CompileDemoScript(text, "demo.txt", script);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return script;
}

// Both routines sit in one text, and routine 500 is called and jumped to before its line, so
// references forward in the text must compile.
TEST(DemoScriptText, StatementsBecomeTheirOpcodesAndOperandsAndRoutinesTheirEntries)
{
    const CDemoScript script = Compile("# a comment\n"
                                       "routine 17820\n"
                                       "  wait 10\n"
                                       "menu 17622\n"
                                       "message not always \"Cap\" \"a\\nb\" -2 300\n"
                                       "call 500 \"rc.cir\"\n"
                                       "call 500\n"
                                       "jump weekend 500\n"
                                       "guardtext 7 \"x\"\n"
                                       "return\n"
                                       "routine 500\n"
                                       "filetext \"$1\"\n"
                                       "end\n");
    // Numbers take two bytes, low byte first: 500 is 0x01F4, stored F4 01, and -2 is FE FF. Texts
    // end in a zero byte, and the script's \n has become one newline byte. "not always" is 0x81,
    // the code 1 of "always" with bit 7 set. A call or jump stores the routine's id, not its
    // position.
    const std::vector<uint8_t> expected{
        15, 10, 0,                                          // wait 10
        36, 0xD6, 0x44,                                     // menu 17622 (0x44D6)
        12, 0x81, 'C', 'a', 'p', 0, 'a', '\n', 'b', 0, 0xFE, 0xFF, 0x2C, 0x01,
        44, 0xF4, 0x01, 1, 'r', 'c', '.', 'c', 'i', 'r', 0, // call with its argument
        44, 0xF4, 0x01, 0,                                  // call without
        41, 80, 0xF4, 0x01,                                 // jump weekend 500
        8, 7, 0, 34, 'x', 0,                                // the guard and its text command
        45,                                                 // return
        77, '$', '1', 0, 100};
    EXPECT_EQ(script.bytes, expected);
    EXPECT_EQ(script.ids, (std::vector<int32_t>{17820, 500}));
    // The statements of routine 17820 take 3 + 3 + 14 + 11 + 4 + 4 + 6 + 1 = 46 bytes, so routine
    // 500 starts at offset 46. Ids and positions run in parallel, in the order of the text.
    EXPECT_EQ(script.positions, (std::vector<int32_t>{0, 46}));
    EXPECT_EQ(script.FindDemoStart(500), 46);
    EXPECT_EQ(script.FindDemoStart(17821), -1);
}

// Each bad line is reported with the file and its line; the script is then empty.
TEST(DemoScriptText, ABadLineIsReportedWithItsFileAndLine)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"frobnicate 1", "demo.txt:2: unknown statement \"frobnicate\""},
        {"wait", "demo.txt:2: expects a number after \"wait\""},
        {"wait soon", "demo.txt:2: expects a number, found \"soon\""},
        {"wait \"10\"", "demo.txt:2: expects a number, found \"10\""},
        {"wait 40000", "demo.txt:2: the number 40000 is outside -32768 to 32767"},
        {"menu -1", "demo.txt:2: the number -1 is outside 0 to 65535"},
        {"altkey 256", "demo.txt:2: the number 256 is outside 0 to 255"},
        {"wait 1 2", "demo.txt:2: \"wait\" takes no more operands than \"s\", found \"2\""},
        {"return now", "demo.txt:2: \"return\" takes no more operands than none, found \"now\""},
        {"text hello", "demo.txt:2: expects a text in double quotes"},
        {"text \"hello", "demo.txt:2: a text without its closing quote"},
        {"message sometimes \"\" \"x\" 1 1",
         "demo.txt:2: expects a condition (always, never, weekend or a number), found \"sometimes\""},
        {"call 999", "demo.txt:2: no routine 999"},
        {"jump always 998", "demo.txt:2: no routine 998"},
        {"routine 17820", "demo.txt:2: routine 17820 is defined twice (first at line 1)"},
        {"routine", "demo.txt:2: \"routine\" takes one id"},
    };
    for (const Case& c : cases) {
        CDemoScript script;
        const std::vector<std::string> errors =
            CompileDemoScript(std::string("routine 17820\n") + c.line + "\nreturn\n", "demo.txt", script);
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_EQ(errors[0], c.message) << c.line;
        EXPECT_TRUE(script.bytes.empty() && script.ids.empty()) << c.line;
    }
    // One character over the limit of 100 is refused at compile time, not cut.
    CDemoScript script;
    std::vector<std::string> errors =
        CompileDemoScript("routine 1\ncombo 5 \"" + std::string(101, 'a') + "\"\n", "d.txt", script);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "d.txt:2: the text is longer than 100 characters");
    errors = CompileDemoScript("\n\nwait 1\nroutine 1\nwait x\nreturn\n", "d.txt", script);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "d.txt:3: \"wait\" before the first \"routine\" line");
    EXPECT_EQ(errors[1], "d.txt:5: expects a number, found \"x\"");
    errors = CompileDemoScript("# nothing\n", "d.txt", script);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "d.txt:1: no \"routine\" line");
}

TEST(DemoScriptFile, WrittenAndReadBackWithItsHeaderAndEntries)
{
    const CDemoScript script = Compile("routine 17820\nwait 5\ncall 17\nreturn\nroutine 17\nreturn\n");
    const std::string data = WriteDemoFile(script);
    // Besides 24 + 4 + 4 fixed bytes and the script's own, each of the two routines adds 8. The
    // script is 3 + 4 + 1 + 1 = 9 bytes, so the file has 57.
    ASSERT_EQ(data.size(), 24u + 4 + script.bytes.size() + 4 + 8 * 2);
    // The explicit lengths keep the zero byte in the comparison; a plain literal would end before
    // it.
    EXPECT_EQ(data.substr(0, 4), std::string("DMO\0", 4));
    EXPECT_EQ(data.substr(8, 7), std::string("Ondrix\0", 7));
    CDemoScript read;
    ASSERT_EQ(ReadDemoFile(data, read), kStatusOk);
    EXPECT_EQ(read.bytes, script.bytes);
    EXPECT_EQ(read.ids, script.ids);
    EXPECT_EQ(read.positions, script.positions);

    // A wrong tag or product name gives a different status from a file that is merely too short.
    // Offset 9 is the second letter of the name that starts at 8.
    std::string wrongTag = data;
    wrongTag[0] = 'X';
    EXPECT_EQ(ReadDemoFile(wrongTag, read), kStatusUnrecognizedFormat);
    std::string wrongProduct = data;
    wrongProduct[9] = 'x';
    EXPECT_EQ(ReadDemoFile(wrongProduct, read), kStatusUnrecognizedFormat);
    for (size_t cut : {size_t{10}, size_t{30}, data.size() - 1})
        EXPECT_EQ(ReadDemoFile(data.substr(0, cut), read), kStatusBadFormat) << cut;
    // The earlier good read had filled this script, so a failed read must empty it rather than
    // leave the old routines in place.
    EXPECT_TRUE(read.bytes.empty() && read.ids.empty());
    EXPECT_EQ(LoadDemoFile("/nonexistent/demo.ox11", read), kMsgFileNotFound);
}

// The loop is a small player: it takes an opcode, then exactly the operands the compiler wrote for
// it, since a wrong count would make the next operand byte pass for an opcode.
TEST(DemoProgram, ACallHandsItsArgumentToDollarOneAndACallWithoutMakesItEmpty)
{
    CDemoProgram program(Compile("routine 1\ncall 2 \"first.cir\"\ncall 2\nreturn\n"
                                 "routine 2\nfiletext \"$1\"\nreturn\n"));
    ASSERT_TRUE(program.Start(1));
    std::vector<std::string> texts;
    // Seven steps play the script; the cap of 20 ends the test if the program never stops.
    for (int steps = 0; steps < 20 && !program.AtEnd(); ++steps) {
        const int opcode = program.ReadByte();
        if (opcode == kDemoCall) {
            const int id = program.ReadShort();
            const bool has = program.ReadByte() != 0;
            const std::string argument = has ? program.ReadText(200) : "";
            // The call is made after its operands are read, so that the return lands on the next
            // statement.
            ASSERT_TRUE(program.Call(id, has, argument));
        } else if (opcode == kDemoFileText) {
            texts.push_back(program.ReadText(500));
        } else if (opcode == kDemoReturn) {
            // Returning from routine 1, which nothing called, gives false and ends the play.
            if (!program.Return())
                break;
        }
    }
    // The empty second text shows that the first call's argument does not linger.
    EXPECT_EQ(texts, (std::vector<std::string>{"first.cir", ""}));
    EXPECT_EQ(program.Depth(), 0);
    EXPECT_FALSE(program.JumpTo(3));
    EXPECT_FALSE(program.Start(3));
}

TEST(DemoProgram, ConditionsHoldOnTheirDaysAndBitSevenInvertsThem)
{
    struct Case {
        uint8_t byte;
        int weekday;
        bool holds;
    };
    // Code 80, the weekend, holds on days 5 and 6 but not on 0 or 4, so the week counts from
    // Monday as 0. 0xD0 is 80 with bit 7 set and holds on day 4; 0x80 inverts code 0, which does
    // not hold.
    const Case cases[] = {{1, 1, true},      {77, 3, true},    {0x81, 1, false}, {0xCD, 0, false},
                          {80, 5, true},     {80, 6, true},    {80, 0, false},   {80, 4, false},
                          {0xD0, 4, true},   {0, 5, false},    {2, 5, false},    {0x80, 2, true}};
    for (const Case& c : cases) {
        CDemoScript script;
        script.bytes = {c.byte};
        CDemoProgram program(script);
        // The script has no routine to start, so the program is moved onto its first byte by hand.
        program.Skip(1);   // from -1 to 0
        EXPECT_EQ(program.TestCondition(c.weekday), c.holds) << int(c.byte) << " " << c.weekday;
    }
}

TEST(DemoProgram, TextsAreCutAtTheirLimitAndShortReadsAreNoted)
{
    CDemoScript script;
    script.bytes = {'a', 'b', 'c', 'd', 0, 'e'};
    CDemoProgram program(script);
    program.Skip(1);
    bool cut = false;
    EXPECT_EQ(program.ReadText(2, &cut), "ab");
    EXPECT_TRUE(cut);
    // The cut drops "cd" but still steps over the whole text and its zero byte, 4 + 1 = 5, so the
    // next read starts at a proper place.
    EXPECT_EQ(program.Position(), 5);
    EXPECT_FALSE(program.ShortRead());
    // This text runs into the end of the script without a zero byte: what is there is returned and
    // the short read is noted.
    EXPECT_EQ(program.ReadText(10, &cut), "e");
    EXPECT_TRUE(program.ShortRead());
}

// A call 31 levels deep is passed over and the script goes on after it.
TEST(DemoProgram, ACallDeeperThanThirtyIsSkipped)
{
    CDemoProgram program(Compile("routine 1\nwait 1\nreturn\n"));
    ASSERT_TRUE(program.Start(1));
    for (int i = 0; i < kDemoCallDepth; ++i)
        ASSERT_TRUE(program.Call(1, false, ""));
    EXPECT_EQ(program.Depth(), 30);
    const int before = program.Position();
    // The skipped call still returns true, so a player doesn't take it for a missing routine; the
    // unchanged depth shows that it was not entered.
    EXPECT_TRUE(program.Call(1, false, ""));
    EXPECT_EQ(program.Depth(), 30);
    EXPECT_EQ(program.Position(), before);
}

TEST(DemoPointerPath, StepsGrowFromTheEndsToTheMiddle)
{
    // 1000 pixels at speed 2: 3 x 2 = 6 at the ends, 50 x 0.15 x 2 = 15 in the middle.
    const std::vector<CDemoEvent> path = DemoPointerPath(0, 100, 1000, 300, 2);
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path[0].x, 0);
    EXPECT_EQ(path[1].x - path[0].x, 6);
    int largest = 0;
    // The final record is left out, as its delay is 0 and its step is whatever distance remains.
    for (size_t i = 1; i + 1 < path.size(); ++i) {
        largest = std::max(largest, path[i].x - path[i - 1].x);
        EXPECT_EQ(path[i].delay, 10);
        // The minor coordinate follows the line from the start to the target (truncated).
        EXPECT_EQ(path[i].y, 100 + path[i].x * 200 / 1000) << i;
    }
    EXPECT_EQ(largest, 15);
    const CDemoEvent& last = path.back();
    EXPECT_EQ(last.x, 1000);
    EXPECT_EQ(last.y, 300);
    EXPECT_EQ(last.delay, 0);
    // The record before the target is still short of it, by no more than one end step of 6 pixels.
    EXPECT_LT(path[path.size() - 2].x, 1000);
    EXPECT_GE(path[path.size() - 2].x, 1000 - 6);

    // Straight below: along the vertical axis only; at the pointer itself: just the final record.
    for (const CDemoEvent& move : DemoPointerPath(50, 0, 50, 400, 2))
        EXPECT_EQ(move.x, 50);
    const std::vector<CDemoEvent> still = DemoPointerPath(7, 9, 7, 9, 2);
    ASSERT_EQ(still.size(), 1u);
    EXPECT_EQ(still[0].x, 7);
    EXPECT_EQ(still[0].y, 9);
    // Steps are at most 150 pixels.
    const std::vector<CDemoEvent> fast = DemoPointerPath(3000, 0, 0, 0, 40);
    // The pointer moves left here, so a step is the previous x less the current one. At speed 40
    // the middle step would be 50 x 0.15 x 40 = 300 without the limit.
    for (size_t i = 1; i < fast.size(); ++i)
        EXPECT_LE(fast[i - 1].x - fast[i].x, 150);
}

// The ring takes kDemoQueueSize - 1 records; one more empties it entirely and sets the flag,
// rather than dropping just the newest or the oldest.
TEST(DemoQueue, AFullRingIsLostAndFlagged)
{
    CDemoQueue queue;
    for (int i = 0; i < kDemoQueueSize - 1; ++i)
        queue.Add({DemoEventKind::kMove, i, 0, 0});
    EXPECT_FALSE(queue.Overflowed());
    EXPECT_EQ(queue.Front().x, 0);
    queue.Add({DemoEventKind::kMove, 9999, 0, 0});
    EXPECT_TRUE(queue.Overflowed());
    EXPECT_TRUE(queue.Empty());
    EXPECT_EQ(DemoWaitMilliseconds(10, false), 1000);
    // A unit is 100 ms and the sign is dropped, so -3 waits 300 ms. With the flag set, waits of 10
    // and of 1 both come to 100 ms.
    EXPECT_EQ(DemoWaitMilliseconds(-3, false), 300);
    EXPECT_EQ(DemoWaitMilliseconds(10, true), 100);
    EXPECT_EQ(DemoWaitMilliseconds(1, true), 100);
}

} // namespace
} // namespace demo_script_test
