// The demonstration scripts: the binary script file "demo.ox11" that the player reads (one routine
// per demonstration and per called piece, each a sequence of one-byte opcodes with their operands),
// the text form of the program's own scripts that ondrix-pack-demo turns into it, the reading of
// the operands while a script plays, and the pointer paths and the event queue the player plays
// from. Nothing here touches a window: the player of the desktop program (gui/demo_player_window.h)
// turns the commands into input events.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr const char* kDemoFile = "demo.ox11";
// The Help menu's demonstrations (the first is the general one) and the command that ends one.
constexpr int kCmdDemoFirst = 17820;
constexpr int kCmdDemoLast = 17842;
constexpr int kCmdDemoEnd = 3890;
constexpr int kCmdDemoMessage = 3889;
constexpr int kDemoCallDepth = 30;
constexpr int kDemoQueueSize = 2200;

// The opcodes the player acts on by name.
enum DemoOpcode : uint8_t {
    kDemoNop = 1,
    kDemoKey = 4,
    kDemoCircuitFront = 5,
    kDemoAnalysisFront = 6,
    kDemoGuardEdit = 8,
    kDemoCheck = 10,
    kDemoCheckState = 11,
    kDemoMessage = 12,
    kDemoWait = 15,
    kDemoSpeed = 22,
    kDemoFast = 24,
    kDemoViewPoint = 25,
    kDemoToolButton = 27,
    kDemoClick = 28,
    kDemoLeftPress = 29,
    kDemoLeftRelease = 30,
    kDemoRightPress = 31,
    kDemoRightRelease = 32,
    kDemoClearText = 33,
    kDemoSetText = 34,
    kDemoMenu = 36,
    kDemoClose = 39,
    kDemoAltKey = 40,
    kDemoJump = 41,
    kDemoMoveToControl = 42,
    kDemoPickNoted = 43,
    kDemoCall = 44,
    kDemoReturn = 45,
    kDemoPostToWindow = 47,
    kDemoCtrlDown = 48,
    kDemoCtrlUp = 49,
    kDemoShiftDown = 50,
    kDemoShiftUp = 51,
    kDemoCombo = 52,
    kDemoPostToFrame = 56,
    kDemoClickId = 67,
    kDemoGuardCombo = 68,
    kDemoSelectText = 69,
    kDemoReplaceText = 70,
    kDemoAltDown = 71,
    kDemoAltUp = 72,
    kDemoClickSlow = 73,
    kDemoNopByte = 74,
    kDemoNoteListItem = 75,
    kDemoFileText = 77,
    kDemoTab = 78,
    kDemoEnd = 100,
};

// A script: its bytes and its entries (an id and the position where its routine begins).
struct CDemoScript {
    std::vector<uint8_t> bytes;
    std::vector<int32_t> ids;
    std::vector<int32_t> positions;
    // The position of the first entry of the id; -1 when the script has none.
    int FindDemoStart(int id) const;
};

// The file form: the common 24-byte header ("DMO", the product name "Ondrix"), the script's length
// and bytes, the count of entries, their ids and their positions.
std::string WriteDemoFile(const CDemoScript& script);
// 0, or 5355 for a wrong tag or product, 15009 for a file that ends too early.
int ReadDemoFile(const std::string& data, CDemoScript& script);
// The file of that path read: 0, 15022 when it cannot be read, else as ReadDemoFile.
int LoadDemoFile(const std::string& path, CDemoScript& script);

// The text form: one statement a line ("#" starts a comment line), "routine ID" opening the routine
// of an entry id, then commands by name with their operands (numbers, condition names, texts in
// double quotes with \n, \" and \\). Each error is one text "file:line: what is wrong"; the script is
// whole only when there are none.
std::vector<std::string> CompileDemoScript(const std::string& text, const std::string& fileName,
                                           CDemoScript& script);

// The reading of a script while it plays: the position, the calls with their arguments, the
// operands of the command at the position.
class CDemoProgram {
public:
    explicit CDemoProgram(CDemoScript script = {}) : script_(std::move(script)) {}
    const CDemoScript& Script() const { return script_; }
    int Position() const { return position_; }
    // Starts at the entry of the id; false when the script has none.
    bool Start(int id);
    bool AtEnd() const { return position_ < 0 || position_ >= static_cast<int>(script_.bytes.size()); }
    // Past the end an operand reads as 0 and sets the short-read flag.
    bool ShortRead() const { return shortRead_; }
    int ReadByte();
    int ReadShort();
    int ReadWord();
    // A text operand: cut at limit characters (cut is set then); "$1" is the innermost call's
    // argument ("" when it had none).
    std::string ReadText(size_t limit, bool* cut = nullptr);
    // A condition byte: the low seven bits choose it (1 and 77 always hold, 80 holds on a Friday
    // or Saturday, any other never), bit 7 inverts it. weekday is 0 for Sunday to 6 for Saturday.
    bool TestCondition(int weekday);
    void Skip(int count) { position_ += count; }
    // Continues at the routine of the id; false when it has none.
    bool JumpTo(int id);
    // Calls the routine of the id with its argument: false when it has none; a call deeper than
    // 30 is passed over (true, the position after it).
    bool Call(int id, bool hasArgument, const std::string& argument);
    // Back after the innermost call; false with no call to return from (the script's end).
    bool Return();
    int Depth() const { return static_cast<int>(stack_.size()); }

private:
    struct CFrame {
        int returnTo;
        bool hasArgument;
        std::string argument;
    };
    CDemoScript script_;
    int position_ = -1;
    bool shortRead_ = false;
    std::vector<CFrame> stack_;
};

// One input event of the player's queue (a wait, a key or a mouse event at a screen point).
enum class DemoEventKind { kWait, kKeyDown, kKeyUp, kSysKeyDown, kSysKeyUp, kMove, kLeftDown, kLeftUp, kRightDown,
                           kRightUp };
struct CDemoEvent {
    DemoEventKind kind = DemoEventKind::kWait;
    int x = 0;       // the screen point; the key for key events
    int y = 0;
    int delay = 0;   // milliseconds
};

// The ring of 2200 events. A write that reaches the read index loses the queue: both indices
// start again at 0 and the overflow flag is set (the player then aborts).
class CDemoQueue {
public:
    CDemoQueue() : events_(kDemoQueueSize) {}
    void Add(const CDemoEvent& event);
    bool Empty() const { return read_ == write_; }
    const CDemoEvent& Front() const { return events_[static_cast<size_t>(read_)]; }
    CDemoEvent& Front() { return events_[static_cast<size_t>(read_)]; }
    void Pop() { read_ = (read_ + 1) % kDemoQueueSize; }
    int ReadIndex() const { return read_; }
    bool Overflowed() const { return overflow_; }
    void Clear()
    {
        read_ = write_ = 0;
        overflow_ = false;
    }

private:
    std::vector<CDemoEvent> events_;
    int read_ = 0;
    int write_ = 0;
    bool overflow_ = false;
};

// The eased pointer path from (x0, y0) to (x, y) at the speed: moves of 10 ms along the major axis
// whose steps grow from 3 x speed at the ends to 0.15 x 50 x speed in the middle (150 at most),
// then the final move to (x, y) with no delay.
std::vector<CDemoEvent> DemoPointerPath(int x0, int y0, int x, int y, int speed);
// A wait of n tenths of a second: 100 ms whenever n > 1 in fast mode; |n| for a negative n.
int DemoWaitMilliseconds(int tenths, bool fast);
