// .IC and .NODESET: from the statement texts the dot-command handler keeps to the records, and the
// records' part in the matrix set-up, each load and the solution before an operating point.
#include "netlist/initial_conditions.h"

#include "expr/analysis_kinds.h"

#include "components/comp_kind_rows.h"
#include "models/device_parts.h"
#include "models/passive_devices.h"
#include "solver/load_state.h"
#include "netlist/define_messages.h"
#include "netlist/family_walks.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_object.h"
#include "support/char_class.h"
#include "support/owned_string.h"
#include "support/status_codes.h"
#include "support/token_table.h"
#include "run/value_eval.h"
#include "support/wait_dialog.h"

#include <cstring>
#include <new>
#include <string>

namespace {

constexpr int kMsgExpectingToken = 11900;   // "%EExpecting '%s'."
constexpr int kMsgExtraStatementText = 11903;   // "%EExtra text '%.200s' found."
constexpr int kMsgNodeNotDefined = 10924;   // "%ENode not defined."
constexpr int kMsgExpectingDigitalState = 10925;
constexpr int kMsgInductorNotDefined = 10926;
constexpr int kMsgExpectingValue = 10927;

// Reads the items of one kept statement into the run's records.
class StatementReader {
public:
    StatementReader(CThread& run, const CInitialStatement& statement, CTokenTable& tokens)
        : run_(run), statement_(statement), tokens_(tokens)
    {
    }

    int Read()
    {
        if (tokens_.Tokenize(statement_.text.c_str(), kTokenWords) != 0)
            return kStatusOutOfMemory;
        const bool nodeset = std::strcmp(Token(0), ".NODESET") == 0;
        kind_ = nodeset ? kInitialConditionNodeset : kInitialConditionIc;
        (nodeset ? run_.newton.hasNodesets : run_.newton.hasInitialConditions) = 1;
        index_ = 1;
        while (*Token(index_)) {
            const char* word = Token(index_);
            const char letter = word[0];
            if (word[1] != '\0' || (letter != 'V' && letter != 'I' && letter != 'D'))
                return Report(kMsgExtraStatementText, nullptr, nullptr, Rest().c_str());
            if (std::strcmp(Token(index_ + 1), "(") != 0)
                return Report(kMsgExpectingToken, nullptr, nullptr, "(");
            index_ += 2;
            if (const int status = ReadItem(letter))
                return status;
            if (std::strcmp(Token(index_), ",") == 0)
                ++index_;
        }
        return kStatusOk;
    }

private:
    const char* Token(uint32_t i) const { return i < tokens_.count ? tokens_.Token(i) : ""; }

    // The tokens from the current one to the end, joined by blanks.
    std::string Rest() const
    {
        std::string text;
        for (uint32_t i = index_; *Token(i); ++i)
            text += (text.empty() ? "" : " ") + std::string(Token(i));
        return text;
    }

    int Report(int id, const char* label, const char* value, const char* argument)
    {
        CMessageSource source = MessageSourceOf(statement_.origin);
        WaitDialog(&run_, 0, "dWtME", nullptr, &source, statement_.text.c_str(), label, value ? value : "", id,
                   argument ? argument : "");
        return kStatusAlreadyReported;
    }

    // The node number of a node name at the statement's level among the nodes of the class.
    int NodeNumber(const char* name, int nodeClass, int* number)
    {
        const int entry = run_.FindNodeIndex(name, statement_.origin.level, nodeClass);
        if (entry < 0)
            return Report(kMsgNodeNotDefined, "Node:", name, nullptr);
        *number = run_.nodes.entries[static_cast<size_t>(entry)].number;
        return kStatusOk;
    }

    int ReadItem(char letter)
    {
        CInitialCondition record;
        record.letter = letter;
        record.kind = kind_;
        const std::string first = Token(index_);
        if (letter == 'I') {
            record.element = run_.FindComponent(first.c_str(), statement_.origin.level);
            if (!record.element || record.element->compKind != kCompInductor)
                return Report(kMsgInductorNotDefined, nullptr, nullptr, nullptr);
            record.node = PinNumber(record.element, 0);
            record.node2 = PinNumber(record.element, 1);
            ++index_;
        } else {
            const int nodeClass = letter == 'D' ? kNodeDigital : kNodeAnalog;
            if (const int status = NodeNumber(first.c_str(), nodeClass, &record.node))
                return status;
            ++index_;
            if (letter == 'V' && std::strcmp(Token(index_), ",") == 0) {
                ++index_;
                if (const int status = NodeNumber(Token(index_), nodeClass, &record.node2))
                    return status;
                ++index_;
            }
        }
        if (std::strcmp(Token(index_), ")") != 0)
            return Report(kMsgExpectingToken, nullptr, nullptr, ")");
        ++index_;
        if (std::strcmp(Token(index_), "=") == 0)
            ++index_;
        const int status = letter == 'D' ? ReadState(record) : ReadValue(record);
        if (status)
            return status;
        return Store(record);
    }

    int PinNumber(const CCirRecord* element, int pin) const
    {
        const int entry = run_.PinNodeEntry(element, pin);
        return entry < 0 ? 0 : run_.nodes.entries[static_cast<size_t>(entry)].number;
    }

    int ReadValue(CInitialCondition& record)
    {
        std::string text = Token(index_);
        if (text == "{") {
            int depth = 0;
            text.clear();
            for (; *Token(index_); ++index_) {
                const std::string token = Token(index_);
                depth += token == "{" ? 1 : token == "}" ? -1 : 0;
                text += token;
                if (depth == 0)
                    break;
            }
            if (depth != 0)
                return Report(kMsgExpectingValue, nullptr, nullptr, text.c_str());
        }
        if (text.empty())
            return Report(kMsgExpectingValue, nullptr, nullptr, "nothing");
        char* message = nullptr;
        record.value = EvalValueReport(text.c_str(), &message, &run_, -1, statement_.origin.level, false);
        if (message) {
            str_free(&message);
            return Report(kMsgExpectingValue, nullptr, nullptr, text.c_str());
        }
        ++index_;
        return kStatusOk;
    }

    int ReadState(CInitialCondition& record)
    {
        const char* text = Token(index_);
        const char c = text[0] == '\'' || text[0] == '"' ? text[1] : text[0];
        const int state = c ? DigitalStateIndex(c) : -1;
        if (state < 0 || state > 5)
            return Report(kMsgExpectingDigitalState, nullptr, nullptr, *text ? text : "nothing");
        record.state = static_cast<int16_t>(state);
        ++index_;
        return kStatusOk;
    }

    // A repeated item updates its record; a .NODESET item never replaces an .IC record.
    int Store(const CInitialCondition& record)
    {
        for (CInitialCondition& existing : run_.initialConditions.records) {
            const bool same = existing.letter == record.letter &&
                              (record.letter == 'I' ? existing.element == record.element
                                                    : existing.node == record.node && existing.node2 == record.node2);
            if (!same)
                continue;
            if (record.kind == kInitialConditionNodeset && existing.kind == kInitialConditionIc)
                return kStatusOk;
            existing = record;
            return kStatusOk;
        }
        try {
            run_.initialConditions.records.push_back(record);
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        return kStatusOk;
    }

    CThread& run_;
    const CInitialStatement& statement_;
    CTokenTable& tokens_;
    int16_t kind_ = kInitialConditionIc;
    uint32_t index_ = 1;
};

// The IC= value of a capacitor ('V' across its two nodes) or an inductor ('I' through it) as an .IC
// record. It replaces a statement's record of the same item: on the UIC road the device's own
// value wins too. Throws std::bad_alloc.
void StoreDeviceCondition(CThread& run, char letter, const CPassiveDevice& device, double value)
{
    CInitialCondition record;
    record.letter = letter;
    record.value = value;
    record.node = device.n1;
    record.node2 = device.n2;
    record.element = letter == 'I' ? device.Element() : nullptr;
    run.newton.hasInitialConditions = 1;
    for (CInitialCondition& existing : run.initialConditions.records) {
        const bool same = existing.letter == letter &&
                          (letter == 'I' ? existing.element && existing.element == record.element
                                         : existing.node == record.node && existing.node2 == record.node2);
        if (same) {
            existing = record;
            return;
        }
    }
    run.initialConditions.records.push_back(record);
}

// .IC items (and IC= values) hold the bias point of a transient, AC or stability run; the points
// of a DC sweep are solutions of their own, which a held capacitor would pin.
bool HoldsInitialConditions(const CThread& run)
{
    return run.analysisKind == kAnalysisTransient || run.analysisKind == kAnalysisAc ||
           run.analysisKind == kAnalysisStability;
}

// The stamps are in force in this load.
bool ConditionsActive(const CThread& run)
{
    const CInitialConditionState& state = run.initialConditions;
    if (state.forceConditions)
        return true;
    // The pseudo-transient is a search for the operating point too: the conditions steer it.
    if (!run.operatingPointFlag && !run.engine.setUp.pseudoTransient)
        return false;
    if (run.newton.hasInitialConditions && !state.skipInitialConditions && HoldsInitialConditions(run))
        return true;
    return run.newton.hasNodesets &&
           (run.iterationMode == kIterateJunctionInit || run.iterationMode == kIterateFixed);
}

// The current unknown of an 'I' record's inductor (0 when it has none).
int InductorBranch(const CInitialCondition& record)
{
    const auto* branch = record.element ? dynamic_cast<const CBranchUnknowns*>(record.element->device) : nullptr;
    return branch ? branch->branch : 0;
}

double* RhsAt(CThread& run, int node)
{
    std::vector<double>& rhs = run.engine.setUp.rhs;
    return node > 0 && static_cast<size_t>(node) < rhs.size() ? &rhs[static_cast<size_t>(node)] : nullptr;
}

} // namespace

int AddInitialConditionText(CThread& run, const char* text, const CSourceOrigin& origin)
{
    try {
        std::string line = text ? text : "";
        for (char& c : line)
            c = c == '\r' || c == '\n' ? ' ' : static_cast<char>(ToUpperMap(c));
        run.initialStatements.push_back({origin, std::move(line)});
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

void FreeInitialConditionTexts(CThread& run)
{
    std::vector<CInitialStatement>().swap(run.initialStatements);
}

int CompileInitialConditions(CThread& run)
{
    CInitialConditionState& state = run.initialConditions;
    state.records.clear();
    state.forcedDigitalNodes.clear();
    run.newton.hasInitialConditions = 0;
    run.newton.hasNodesets = 0;
    CTokenTable tokens;
    for (const CInitialStatement& statement : run.initialStatements) {
        StatementReader reader(run, statement, tokens);
        if (const int status = reader.Read())
            return status;
    }
    // Capacitors and inductors with an initial value. The families hold their own instance types.
    try {
        for (CDeviceInstance* item = run.deviceFamilies[kFamilyCapacitor].head; item; item = item->next) {
            const auto& capacitor = static_cast<const CCapacitorDevice&>(*item);
            if (capacitor.ic.given)
                StoreDeviceCondition(run, 'V', capacitor, capacitor.ic.value);
        }
        for (CDeviceInstance* item = run.deviceFamilies[kFamilyInductor].head; item; item = item->next) {
            const auto& inductor = static_cast<const CInductorDevice&>(*item);
            if (inductor.ic.given)
                StoreDeviceCondition(run, 'I', inductor, inductor.ic.value);
        }
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
    return kStatusOk;
}

int ReserveInitialConditionElements(CThread& run)
{
    for (const CInitialCondition& record : run.initialConditions.records)
        if (record.letter == 'V')
            if (const int status = run.GetMatrixElementPair(record.node, record.node2))
                return status;
    return kStatusOk;
}

void LoadInitialConditions(CThread& run)
{
    const bool conditionsActive = ConditionsActive(run);
    CInitialConditionState& state = run.initialConditions;
    const bool holdsIc = state.forceConditions || HoldsInitialConditions(run);
    for (const CInitialCondition& record : state.records) {
        // A DC sweep's .NODESET stage leaves its .IC items idle.
        const bool active = conditionsActive && (record.kind != kInitialConditionIc || holdsIc);
        switch (record.letter) {
        case 'V': {
            const double g = active ? kConditionConductance : kIdleConditionConductance;
            // Reservation order: (node, node2), (node2, node), (node, node), (node2, node2).
            for (const double value : {-g, -g, g, g})
                *run.NextElement() += value;
            if (active) {
                if (double* at = RhsAt(run, record.node))
                    *at += record.value * g;
                if (double* at = RhsAt(run, record.node2))
                    *at -= record.value * g;
            }
            break;
        }
        case 'I':
            // Nothing to stamp: the inductor is a short in DC, so a current source beside it would
            // only circulate through it and add the held value to its DC current. The operating
            // point solves it as the short; HoldInductorCurrents hands the held current to the
            // transient.
            break;
        case 'D': {
            const size_t node = static_cast<size_t>(record.node);
            if (state.forcedDigitalNodes.size() <= node)
                state.forcedDigitalNodes.resize(node + 1, 0);
            state.forcedDigitalNodes[node] = active ? 1 : 0;
            if (active && run.digitalStates && record.node > 0 && record.node <= run.DigitalNodeCount())
                run.digitalStates[node] = static_cast<int16_t>(record.state | kForcedStateBits);
            break;
        }
        default:
            break;
        }
    }
}

void HoldInductorCurrents(CThread& run)
{
    if (!run.realSolution || !run.newton.hasInitialConditions || run.initialConditions.skipInitialConditions ||
        !HoldsInitialConditions(run))
        return;
    for (const CInitialCondition& record : run.initialConditions.records)
        if (record.letter == 'I' && record.kind == kInitialConditionIc)
            if (const int branch = InductorBranch(record); branch > 0 && branch <= run.solutionCount)
                run.realSolution[branch] = record.value;
}

int ApplyInitialConditionsToSolution(CThread& run)
{
    const bool nodesetStart = run.newton.hasNodesets && run.operatingPointFlag;
    const bool icStart = run.newton.hasInitialConditions && HoldsInitialConditions(run);
    if (!nodesetStart && !icStart) {
        TakeFamilyInitialConditions(run, nullptr);
        return kStatusOk;
    }
    CInitialConditionState& state = run.initialConditions;
    for (const CInitialCondition& record : state.records) {
        if (record.letter == 'D') {
            const size_t node = static_cast<size_t>(record.node);
            if (state.forcedDigitalNodes.size() <= node)
                state.forcedDigitalNodes.resize(node + 1, 0);
            state.forcedDigitalNodes[node] = 1;
            if (run.digitalStates && record.node > 0 && record.node <= run.DigitalNodeCount())
                run.digitalStates[node] = static_cast<int16_t>(record.state | kForcedStateBits);
        } else if (record.letter == 'V') {
            // A node's own value (not a pair): the start of a run with UIC, which solves no
            // operating point, and a nearer first guess of one that does.
            const bool skipped = record.kind == kInitialConditionIc && state.skipInitialConditions;
            if (record.node2 == 0 && !skipped && run.realSolution && record.node > 0 &&
                record.node <= run.solutionCount)
                run.realSolution[record.node] = record.value;
        } else if (record.letter == 'I' && run.realSolution) {
            // The vector holds ground and every unknown: indices 0 to run.solutionCount.
            if (const int branch = InductorBranch(record); branch > 0 && branch <= run.solutionCount)
                run.realSolution[branch] = record.value;
        }
    }
    if (run.realSolution)
        run.realSolution[0] = 0.0;
    TakeFamilyInitialConditions(run, icStart ? run.realSolution : nullptr);
    return kStatusOk;
}
