// Evaluation of the LOGICEXP and PINDLY devices in the event loop.
//
// LOGICEXP: the input levels (5 for an input at strength 0) go into the state array, every
// assignment runs in text order and stores its level, and each output takes the level stored for
// it, scheduled with the gate delays of its UGATE model.
//
// PINDLY: the input-side levels go into the state array and their transition records (journaled
// in timing_, so a rejected analog step takes them back) note every change with its time and code.
// The rules then run in text order: a BOOLEAN rule stores its condition's level; a PINDLY or
// TRISTATE rule gives each output it names the level of the output's path input (strength 0 when
// its TRISTATE enable is not active) and the delay its expression chooses from the output's old and
// new value, in the column of the delay selector (worst case: between its minimum and maximum). An
// output that no rule names follows its input at once. The check clauses of a PINDLY, and the whole
// of a CONSTRAINT, run the checks of constraint_checks.cpp after the rules.
#include "digital/digital_simulator.h"

#include <algorithm>
#include <limits>

namespace digital {

namespace {

constexpr uint32_t kUnseenLevel = std::numeric_limits<uint32_t>::max();
constexpr int kLevelZ = 5;

int InputLevel(StateWord word) { return StrengthOf(word) == 0 ? kLevelZ : LevelOf(word); }

// An output level from a stored state: unknown and Z read as "X".
int OutputLevel(int level) { return level > kLevelX ? int{kLevelX} : level; }

} // namespace

int CDigitalSimulator::EvaluateExpressionDevice(const CDevice& device, uint32_t t)
{
    const CDigitalDeviceDesc& desc = device.desc;
    if (!desc.expression)
        return kDigitalOk;
    const CExpressionDevice& program = *desc.expression;
    std::vector<uint8_t>& state = expressionState_;
    state.assign(program.names.size(), static_cast<uint8_t>(kLevelX));
    const auto inputSide = static_cast<size_t>(std::max<int32_t>(program.inputSide, 0));
    for (size_t i = 0; i < inputSide && i < desc.inputs.size() && i < state.size(); ++i)
        state[i] = static_cast<uint8_t>(InputLevel(nodes_[static_cast<size_t>(desc.inputs[i])].current));
    const bool inertial = options_.pulseRejection;

    if (desc.kind == DeviceKind::kLogicExpression) {
        for (const CLogicAssignment& assignment : program.assignments)
            if (assignment.target >= 0 && static_cast<size_t>(assignment.target) < state.size())
                state[static_cast<size_t>(assignment.target)] =
                    static_cast<uint8_t>(EvaluateStateExpression(assignment.program, state));
        for (size_t k = 0; k < desc.outputs.size(); ++k) {
            const size_t at = inputSide + k;
            const int level = at < state.size() ? OutputLevel(state[at]) : int{kLevelX};
            const int32_t o = device.firstOutput + static_cast<int32_t>(k);
            const StateWord word = Drive(device, level, true);
            const StateWord from = outputs_[static_cast<size_t>(o)].pending;
            const uint32_t early = desc.worstCase ? GateDelay(desc.earliest, from, word, false) : 0;
            ScheduleChange(device, o, word, early, GateDelay(desc.delays, from, word, false), inertial, t);
        }
        return kDigitalOk;
    }

    // PINDLY: the transition records of the input side.
    std::vector<uint32_t> lastChange(inputSide, std::numeric_limits<uint32_t>::max());
    std::vector<uint8_t> lastCode(inputSide, 4);
    if (device.timingStart >= 0 && static_cast<size_t>(device.timingStart) + 3 * inputSide <= timing_.size()) {
        for (size_t i = 0; i < inputSide && i < state.size(); ++i) {
            const auto base = static_cast<int32_t>(static_cast<size_t>(device.timingStart) + 3 * i);
            const uint32_t seen = timing_[static_cast<size_t>(base)];
            if (seen != state[i]) {
                if (seen != kUnseenLevel) {
                    SetTiming(base + 1, t);
                    SetTiming(base + 2, static_cast<uint32_t>(TransitionCode(static_cast<int>(seen), state[i])));
                }
                SetTiming(base, state[i]);
            }
            lastChange[i] = timing_[static_cast<size_t>(base) + 1];
            lastCode[i] = static_cast<uint8_t>(timing_[static_cast<size_t>(base) + 2]);
        }
    }
    CPinDelayInputs inputs;
    inputs.state = &state;
    inputs.lastChange = lastChange.data();
    inputs.lastCode = lastCode.data();
    inputs.inputSide = static_cast<int32_t>(inputSide);
    inputs.now = t;

    if (desc.kind == DeviceKind::kConstraint) {
        for (const CPinDelayRule& rule : program.rules)
            if (rule.kind == RuleKind::kBoolean && rule.target >= 0 && static_cast<size_t>(rule.target) < state.size())
                state[static_cast<size_t>(rule.target)] = static_cast<uint8_t>(EvaluateCondition(rule.program, inputs));
        RunCheckClauses(device, t, inputs);
        return kDigitalOk;
    }

    const size_t outputs = desc.outputs.size();
    std::vector<StateWord> words(outputs);
    std::vector<uint32_t> delays(outputs, 0);
    std::vector<uint32_t> earliest(outputs, 0);   // worst case: the triple's minimum
    for (size_t k = 0; k < outputs; ++k)
        words[k] = Drive(device, k < state.size() ? OutputLevel(state[k]) : int{kLevelX}, true);
    const auto column = static_cast<size_t>(std::clamp(program.delayColumn, 0, 2));
    for (const CPinDelayRule& rule : program.rules) {
        if (rule.kind == RuleKind::kBoolean) {
            if (rule.target >= 0 && static_cast<size_t>(rule.target) < state.size())
                state[static_cast<size_t>(rule.target)] = static_cast<uint8_t>(EvaluateCondition(rule.program, inputs));
            continue;
        }
        bool enabled = true;
        if (rule.kind == RuleKind::kTristate && rule.enable >= 0 && static_cast<size_t>(rule.enable) < state.size()) {
            const int level = state[static_cast<size_t>(rule.enable)];
            enabled = rule.activeLevel == 2 ? level == kLevel0 : level == kLevel1;
        }
        for (int32_t k : rule.outputs) {
            if (k < 0 || static_cast<size_t>(k) >= outputs)
                continue;
            const auto out = static_cast<size_t>(k);
            const StateWord word = Drive(device, OutputLevel(state[out]), enabled);
            const StateWord old = outputs_[static_cast<size_t>(device.firstOutput) + out].pending;
            TransitionClasses(old, word, rule.kind == RuleKind::kTristate, inputs.oldClass, inputs.newClass);
            uint32_t triple[3] = {0, 0, 0};
            if (!operatingPoint_ && !EvaluateDelay(rule.program, inputs, triple))
                return kDigitalIndexRange;
            words[out] = word;
            delays[out] = desc.worstCase ? triple[2] : triple[column];
            earliest[out] = triple[0];
        }
    }
    RunCheckClauses(device, t, inputs);
    for (size_t k = 0; k < outputs; ++k)
        ScheduleChange(device, device.firstOutput + static_cast<int32_t>(k), words[k], earliest[k], delays[k], inertial,
                       t);
    return kDigitalOk;
}

} // namespace digital
