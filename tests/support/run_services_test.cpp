#include "support/keys_and_sounds.h"
#include "support/memory_status.h"
#include "support/run_random.h"

#include "recording_presenter.h"
#include "support/status_codes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace testdoubles;

namespace {

std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(ONDRIX_TEST_DATA) + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// The draws of a run seeded with 12345, worked out by hand from seed * 214013 + 2531011:
// 12345 * 214013 + 2531011 = 2644521496; 2644521496 >> 16 = 40352; 40352 & 0x7fff = 7584.
TEST(RunRandom, FixedSeedGivesTheSameSequence)
{
    const int expected[] = {7584, 19164, 25795, 22125, 5828};
    for (int pass = 0; pass < 2; ++pass) {
        CRunRandom random;
        EXPECT_EQ(random.SetSeed(12345), 0);
        for (int value : expected)
            EXPECT_EQ(random.RandomInt(), value);
        EXPECT_EQ(random.seed, -1765508516);   // 2529458780 as a signed 32-bit number
    }
    CRunRandom random;
    random.SetSeed(12345);
    EXPECT_DOUBLE_EQ(random.Random(), 7584.0 / 32767.0);

    // Bits 16 to 30 only: the largest raw value is 32767, so Random reaches 1.
    random.SetSeed(0);
    for (int i = 0; i < 1000; ++i) {
        const double value = random.Random();
        ASSERT_GE(value, 0.0);
        ASSERT_LE(value, 1.0);
    }
}

TEST(RunRandom, NominalModeGivesTheMiddleAndKeepsTheSeed)
{
    CRunRandom random;
    random.SetSeed(99);
    random.mode = kRandomNominal;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(random.RandomInt(), 16383);
        EXPECT_DOUBLE_EQ(random.Random(), 16383.0 / 32767.0);
    }
    EXPECT_EQ(random.seed, 99);
}

// Seeds made from the tick count: the halves of c swapped; within one tick the repeat counter
// divides the complement of the tick, so runs seeded together still differ.
TEST(RunRandom, SeedsFromTheTickCountDifferWithinOneTick)
{
    CRunRandom random;
    int made = 0;
    struct Step {
        int seed;
        uint32_t tick;
        int made;
    };
    const Step steps[] = {
        {0, 999, 999},                             // odd tick: c = 999 << 16, swapped back to 999
        {0, 1000, 65536000},                       // even tick: c = 1000, swapped to 1000 << 16
        {-5, 1000, 32800769},                      // same tick: ~1000 / 2 = 0x7FFFFE0B, swapped and made positive
        {0, 1000, 1409766741},                     // ~1000 / 3 = 0x5555533E, swapped: 0x533E5555
        {0, 1001, 1001},                           // a new tick starts the counter again
        {777, 1001, 777},                          // a positive seed is taken as it is
    };
    int previous = 0;
    for (const Step& s : steps) {
        EXPECT_EQ(random.SeedRandomAt(s.seed, &made, s.tick), previous) << s.tick;
        EXPECT_EQ(made, s.made) << s.tick;
        EXPECT_EQ(random.seed, s.made);
        previous = s.made;
    }
    EXPECT_EQ(random.SeedRandomAt(5, nullptr, 2000), 777);
}

TEST(MemoryStatus, ParsedFromMemInfo)
{
    CMemoryStatus status;
    ASSERT_TRUE(ParseMemInfo(Fixture("meminfo"), status));
    EXPECT_EQ(status.totalPhys, 16384000ull * 1024);
    EXPECT_EQ(status.availPhys, 4096000ull * 1024);
    EXPECT_EQ(status.memoryLoad, 75u);
    EXPECT_EQ(status.totalPageFile, (16384000ull + 2048000ull) * 1024);
    EXPECT_EQ(status.availPageFile, (4096000ull + 2000000ull) * 1024);

    // Kernels without MemAvailable: free, buffers and cache together.
    ASSERT_TRUE(ParseMemInfo(Fixture("meminfo_old_kernel"), status));
    EXPECT_EQ(status.availPhys, (512000ull + 102400ull + 409600ull) * 1024);
    EXPECT_EQ(status.memoryLoad, 50u);

    CMemoryStatus untouched;
    untouched.memoryLoad = 7;
    EXPECT_FALSE(ParseMemInfo("SwapTotal: 5 kB\n", untouched));
    EXPECT_EQ(untouched.memoryLoad, 7u);
}

TEST(MemoryStatus, FiguresOfThisMachine)
{
    CMemoryStatus status;
    ASSERT_TRUE(GetMemoryStatus(status));
    EXPECT_EQ(status.length, kMemoryStatusLength);
    EXPECT_GT(status.totalPhys, 0u);
    EXPECT_LE(status.availPhys, status.totalPhys);
    EXPECT_LE(status.memoryLoad, 100u);
    EXPECT_GE(status.totalPageFile, status.totalPhys);
    EXPECT_LE(status.availVirtual, status.totalVirtual);
    EXPECT_EQ(status.availExtendedVirtual, 0u);
}

// Esc stops a long operation; the keys behind it stay waiting.
TEST(KeysAndSounds, EscapeStopsAndOtherKeysWait)
{
    MessageEnvironment env;
    env.presenter.keys = {kKeyEscape, 'A'};
    EXPECT_EQ(CheckEscapeKey(), kStatusStoppedByUser);
    EXPECT_EQ(env.presenter.keys.size(), 1u);
    EXPECT_EQ(CheckEscapeKey(), 0);
    EXPECT_EQ(PeekKeyMessages(), 0);
    env.presenter.keys = {'Q', kKeyEscape};
    EXPECT_EQ(PeekKeyMessages(), 'Q');
    EXPECT_EQ(PeekKeyMessages(), kKeyEscape);
}

TEST(KeysAndSounds, BeepFollowsThePreferenceOfItsKind)
{
    MessageEnvironment env;
    struct Case {
        int kind;
        int CMainFrame::*preference;
        int enabled;
        int result;
    };
    const Case cases[] = {
        {kSoundErrors, &CMainFrame::soundErrors, 1, 1},
        {kSoundErrors, &CMainFrame::soundErrors, 0, 0},
        {kSoundIllegalOperation, &CMainFrame::soundIllegalOperation, 0, 0},
        {kSoundIllegalOperation, &CMainFrame::soundIllegalOperation, 1, 1},
        {kSoundFinishedRun, &CMainFrame::soundFinishedRun, 0, 0},
        {3, &CMainFrame::soundErrors, 1, 0},
    };
    for (const Case& c : cases) {
        env.frame = CMainFrame{};
        env.frame.*c.preference = c.enabled;
        env.presenter.beeps.clear();
        EXPECT_EQ(BeepIfEnabled(c.kind, 0x30), c.result) << c.kind;
        EXPECT_EQ(env.presenter.beeps.size(), c.result ? 1u : 0u) << c.kind;
    }
    // Before the main frame exists there are no preferences: the beep sounds.
    SetMainFrame(nullptr);
    EXPECT_EQ(BeepIfEnabled(kSoundFinishedRun, 0x10), 1);
    EXPECT_EQ(BeepIfEnabled(7, 0x10), 0);
}
