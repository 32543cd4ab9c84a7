// The Timer part (component kind 146, "Timer" family): a triggered counter with an elapsed-time
// output.
//
// Its four pins are ELAPSED, COUNT, LAST and RESET. The expansion puts a voltage source from each
// of the first three pins to ground ("<part>.ElapsedTime", "<part>.Cnt", "<part>.LastTime"), whose
// values the timer sets; RESET is only read.
//   - At the start of a run (the operating point that begins it): LastTime = the run's start time,
//     the count = INITIAL, Cnt = INITIAL, ElapsedTime = 0, not triggered.
//   - Before every load: ElapsedTime = ELAPSED_SCALE · (T − LastTime).
//   - At every load INPUTEXPR is evaluated; an evaluation failure ends the load with its status.
//   - At every accepted point, with v = INPUTEXPR there: when not triggered and v >= 0.99999 the
//     timer triggers: LastTime = T, the count grows by INCREMENT and is then held at most MAX and
//     at least MIN (MAX first), Cnt = the count. v <= 1e-6 clears the trigger. A RESET pin at
//     0.9999999 V or more sets the count and Cnt back to INITIAL and ElapsedTime to 0.
// So the count steps once per rising crossing of 1 by the input, ElapsedTime is the time since the
// last trigger (scaled), and LastTime the time of that trigger.
//
// The state-variables file carries every timer in the family's history record, in list order:
// the count, whether it is triggered, and the time of its last trigger (LastTime, relative to the
// run's end). A run reading the file goes on counting from there in its own time: its LastTime of
// a trigger before its start is negative, its ElapsedTime counts from that trigger, and an input
// that stays high across the split does not trigger again.
#pragma once
#include "run/device_header.h"
#include "solver/integration.h"

#include <cstdint>
#include <memory>
#include <string>

class CCirRecord;
class CRPNHeader;
class CThread;
struct CSpiceSource;

struct CTimerDevice : CDeviceInstance {
    CTimerDevice();
    ~CTimerDevice() override;

    // 'E', 'C', 'L', 'R': the ELAPSED, COUNT, LAST and RESET pins.
    int TerminalNode(char pin) const override;
    // "COUNT": the present count.
    double* OutputValue(const char* name) override;

    int32_t elapsedNode = 0;
    int32_t countNode = 0;
    int32_t lastNode = 0;
    int32_t resetNode = 0;
    CSpiceSource* elapsed = nullptr;   // owned by the SPICE source family
    CSpiceSource* count = nullptr;
    CSpiceSource* last = nullptr;
    CCirRecord* element = nullptr;
    std::string inputText;
    std::unique_ptr<CRPNHeader> input;
    double elapsedScale = 0.0;
    double increment = 0.0;
    double initial = 0.0;
    double minimum = 0.0;
    double maximum = 0.0;
    double counted = 0.0;
    bool triggered = false;
};

// The timer joins nothing itself (its sources state their pairs), and has nothing of its own in the
// small-signal and noise passes (its sources are 0 V there).
inline constexpr CFamilyTraits kTimerTraits{.family = kFamilyTimer, .setUpRank = 110,
                                            .acRank = 470, .acPowerRank = 450, .noiseRank = 260,
                                            .stateFileRank = 465, .historyRecordVersion = 1,
                                            .noNodePairs = true, .noSmallSignalTerms = true};

class CTimerHeader : public CDeviceHeader {
public:
    int LoadDevices() override;
    void PrepareLoad(CThread& run) override;
    int AcceptPoint(CThread& run) override;
    void ResetHistories(CThread& run) override;
    // Per timer: the count, triggered (0 or 1), the last trigger's time from the run's end. A
    // record fits when every count is the timer's INITIAL or a count its MIN and MAX let it reach,
    // and no trigger lies after the end.
    void PutHistoryRecords(const CThread& run, CHistoryRecord& record) const override;
    int TakeHistoryRecords(CThread& run, CHistoryRecord& record, bool commit) override;

    // Compiles every timer's INPUTEXPR; status: the first failure. Returns 1 (the expression is
    // evaluated at every accepted point).
    int CompileExpressions(int* status);

    // The start-of-run values of one timer.
    static void Reset(CThread& run, CTimerDevice& timer);
};

// The expander of component kind 146 and the installer of the family's expander and expression
// compiler.
int ExpandTimer(CThread& run, CCirRecord& element);
void InstallTimerExpanders();
