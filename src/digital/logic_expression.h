// Logic-expression (LOGICEXP) and pin-delay (PINDLY) primitives: their texts read into name lists
// and compiled programs, and the two small stack machines that run those programs.
//
// Names. A primitive's pins are its first names, in pin order: the input side (inputs; for a
// pin-delay primitive also its enable and reference pins) with flag kNameInput, the outputs with
// kNameOutput. Temporaries (LOGICEXP) and named booleans (PINDLY) are appended with kNameTemporary.
// A name's index is its variable number: the device's state array has one level per name.
//
// Programs are postfix cell lists. The state evaluator (LOGICEXP assignments) combines levels with
// the state tables of digital_states.h. The pin-delay evaluator runs conditions (BOOLEAN
// assignments, CASE conditions) with the same tables, so that "~", "&", "|" and "^" of a true or
// false value give true or false ("1" or "0") and an unknown operand gives "X" (false); the
// transition predicates TRN_ab and CHANGED, CHANGED_LH, CHANGED_HL give "1" or "0". A delay
// expression is DELAY(min,typ,max) or CASE(cond, DELAY(...), ..., DELAY(...)) with a final
// default triple: the first true condition chooses its triple.
//
// Each program records the stack depth it needs when it is compiled, and the evaluators size their
// stacks from it and check every push and pop, so no program can run past its stack whatever its
// length or shape.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace digital {

enum NameFlag : int { kNameInput = 1, kNameOutput = 2, kNameTemporary = 8 };

struct CNameEntry {
    std::string name;   // upper case
    int flag = kNameInput;
};

enum class ExprOp : uint8_t {
    kLevel,          // push operand (a level)
    kVariable,       // push the state of variable operand
    kNot, kAnd, kOr, kXor,
    kEqual, kNotEqual,
    kTransition,     // TRN_ab: operand = old class * 8 + new class (class 7: any)
    kChanged,        // CHANGED(variable operand, window): window in seconds / units
    kChangedRise,    // CHANGED_LH
    kChangedFall,    // CHANGED_HL
    kDelay,          // a DELAY(min,typ,max) triple becomes the candidate result
    kCase,           // pop a condition: when true the candidate triple is the result
    kEnd,            // the candidate triple is the result
};

struct CExprCell {
    ExprOp op = ExprOp::kLevel;
    int32_t operand = 0;
    double seconds[3] = {0.0, 0.0, 0.0};   // kDelay: min, typ, max (negative: not given); kChanged*: [0]
    uint32_t units[3] = {0, 0, 0};         // the same in time units (ConvertExpressionTimes)
};

struct CExprProgram {
    std::vector<CExprCell> cells;
    size_t depth = 0;   // the deepest stack the program needs
};

struct CLogicAssignment {
    CExprProgram program;
    int32_t target = -1;
};

enum class RuleKind : uint8_t { kBoolean = 1, kPinDelay = 6, kTristate = 7 };

struct CPinDelayRule {
    RuleKind kind = RuleKind::kPinDelay;
    CExprProgram program;
    std::vector<int32_t> outputs;   // output ordinals (0 = first output)
    int32_t target = -1;            // BOOLEAN: the variable assigned
    int32_t enable = -1;            // TRISTATE: the enable pin's variable
    int activeLevel = 1;            // TRISTATE: 1 active high ("HI"), 2 active low ("LO")
};

// A check clause of a CONSTRAINT (or of a PINDLY's check sections): one per section keyword,
// filled by the items that follow it. Times in seconds, and in units after ConvertExpressionTimes.
enum class CheckKind : uint8_t { kSetupHold = 2, kWidth = 3, kFrequency = 4, kGeneral = 5 };
enum CheckTime : size_t {
    kSetupTime, kSetupTimeHigh, kSetupTimeLow, kHoldTime, kHoldTimeHigh, kHoldTimeLow,
    kReleaseTime, kReleaseTimeRise, kReleaseTimeFall,
    kMinHigh, kMinLow,          // WIDTH:
    kMinPeriod, kMaxPeriod,     // FREQ: 1/MAXFREQ and 1/MINFREQ
    kCheckTimes
};
struct CCheckClause {
    CheckKind kind = CheckKind::kGeneral;
    CExprProgram when;           // empty: always
    std::string message;         // MESSAGE, written after the clause's warning lines
    uint32_t errorLimit = 0;     // warnings of this clause at most (0: no limit)
    int clockEdge = 1;           // 1 LH, 0 HL
    int32_t clock = -1;          // SETUP_HOLD: clock variable
    std::vector<int32_t> data;   // SETUP_HOLD: data variables
    int32_t node = -1;           // WIDTH:, FREQ:
    double minFrequency = 0.0, maxFrequency = 0.0;
    double seconds[kCheckTimes] = {};
    uint32_t units[kCheckTimes] = {};
};

// The compiled primitive, shared by the device description during the run.
struct CExpressionDevice {
    bool pinDelay = false;
    int32_t inputSide = 0;   // names below this are the input-side pins
    int32_t outputs = 0;     // the outputs follow the input side
    int32_t enables = 0;     // PINDLY: enable pins follow the path inputs
    std::vector<CNameEntry> names;
    std::vector<CLogicAssignment> assignments;   // LOGICEXP
    std::vector<CPinDelayRule> rules;            // PINDLY
    int delayColumn = 1;                         // 0 minimum, 1 typical, 2 maximum
    std::vector<CCheckClause> clauses;           // CONSTRAINT, and the check sections of a PINDLY
    uint32_t defaultErrorLimit = 0;              // DIGERRDEFAULT
};

// A reading or compiling failure: the program's message id and its arguments.
struct CExprError {
    int message = 0;
    std::string first, second, third;
};

// Completes a (minimum, typical, maximum) delay from the members given: a missing minimum or maximum
// from the typical value by the DIGMNTYSCALE and DIGTYMXSCALE factors, a missing typical value as
// the mean of the other two or from the one given; with none given all three are 0.
void CompleteDelayTriple(double& mn, double& ty, double& mx, bool givenMin, bool givenTyp, bool givenMax,
                         double mnty, double tymx);

// Message ids.
constexpr int kMsgExprExpecting = 11902;        // "Expecting '%s' but found '%s'."
constexpr int kMsgExprUnknownName = 10401;      // "Unknown identifier '%.200s'."
constexpr int kMsgMustSpecifyLogic = 13221;
constexpr int kMsgAssignToInput = 13222;
constexpr int kMsgAssignExpression = 13223;
constexpr int kMsgExpectingAfter = 13225;       // "Expecting '%s' but found '%s' after value '%s'."
constexpr int kMsgIllegalVariable = 13226;
constexpr int kMsgMustSpecifyEnable = 13228;
constexpr int kMsgMustSpecifySection = 13229;
constexpr int kMsgAssignEnable = 13233;
constexpr int kMsgIllegalTemporary = 13243;
constexpr int kMsgIllegalEnableNode = 13244;
constexpr int kMsgIllegalOutputNode = 13245;
constexpr int kMsgNoDelayTriple = 29992;        // a delay expression without a final DELAY triple
constexpr int kMsgUnknownClauseItem = 13227;    // "Unknown format '%s' in Constraint."
constexpr int kMsgMustSpecifyCheck = 13230;
constexpr int kMsgNotInputNode = 13231;         // "Node '%s' must be an input node."
constexpr int kMsgIllegalDataRange = 13232;
constexpr int kMsgIllegalConstraintNode = 13246;
constexpr int kMsgIllegalDataNode = 13247;
constexpr int kMsgIllegalBoolean = 13248;

// Reads a LOGICEXP text ("LOGIC:" then name = {expression} ...) against its pins (inputs first).
// 0, or the message of the first fault in error.
int CompileLogicExpression(const std::string& text, const std::vector<std::string>& pins, int32_t inputs,
                           CExpressionDevice& device, CExprError& error);

// Reads a PINDLY text (BOOLEAN:, PINDLY:, TRISTATE: sections) against its pins: paths inputs,
// enables, references, then paths outputs.
int CompilePinDelay(const std::string& text, const std::vector<std::string>& pins, int32_t paths,
                    int32_t enables, int32_t references, CExpressionDevice& device, CExprError& error);

// Reads a CONSTRAINT text (SETUP_HOLD:, WIDTH:, FREQ:, GENERAL: sections; BOOLEAN: values) against
// its pins, all inputs. errorLimit is DIGERRDEFAULT, every clause's limit until its ERRORLIMIT.
int CompileConstraint(const std::string& text, const std::vector<std::string>& pins, uint32_t errorLimit,
                      CExpressionDevice& device, CExprError& error);
// Reads one check section's items from text at position at into the clause (constraint.cpp); at
// moves past what was read. Stops at the next section keyword or the end. 0 or a message id.
int ReadCheckItems(const std::string& text, size_t& at, CExpressionDevice& device, CCheckClause& clause,
                   CExprError& error);
// The section keyword at position at (a ":" must follow somewhere): its type 1-7, or 0; at moves
// past it.
int MatchSectionKeyword(const std::string& text, size_t& at);
// The characters of the names in the primitives' texts: letters, digits and _$/-+*%.
bool IsSectionNameChar(char c);
// A reader of a primitive's section text at a position it moves: blanks, name-character runs and
// what stands at the position for the "Expecting ... but found ..." messages.
class CSectionText {
public:
    CSectionText(const std::string& text, size_t& at) : text_(text), at_(at) {}
    void SkipBlanks();
    bool AtEnd();
    // The run of name characters at the position (empty when none), passed over.
    std::string Token();
    // What stands at the position: a name-character run, one other character, or "Nothing".
    std::string Found();

protected:
    const std::string& text_;
    size_t& at_;
};
// The readers' helpers: a number with scale suffix and unit, a valid variable name, a name-list
// look-up without regard to case (-1: absent), and a look-up that appends the name when absent.
bool ReadScaledNumber(const std::string& text, double& value);
bool ValidVariableName(const std::string& name);
int32_t FindVariable(const std::vector<CNameEntry>& names, const std::string& name);
int32_t FindOrAddVariable(std::vector<CNameEntry>& names, const std::string& name, int flag);
// Compiles a condition (WHEN, BOOLEAN) against the names.
bool CompileConditionText(const std::string& text, const std::vector<CNameEntry>& names, int32_t inputSide,
                          CExprProgram& program, CExprError& error);

// Completes the delay triples (a missing member from the given ones with DIGMNTYSCALE and
// DIGTYMXSCALE, as model triples are; negatives become 0) and converts every time to units.
void ConvertExpressionTimes(CExpressionDevice& device, double unit, double mntyscale, double tymxscale);

// The level a LOGICEXP program gives from the state array.
int EvaluateStateExpression(const CExprProgram& program, const std::vector<uint8_t>& state);

// What the pin-delay evaluator reads besides the state array.
struct CPinDelayInputs {
    const std::vector<uint8_t>* state = nullptr;
    const uint32_t* lastChange = nullptr;   // per input-side pin: time of its last change
    const uint8_t* lastCode = nullptr;      // its transition code (1 rise, 2 fall, 3 to unknown, 4 none)
    int32_t inputSide = 0;
    uint32_t now = 0;
    int oldClass = 0;                       // the output's old and new class (0, 1, 4 X or 5 Z)
    int newClass = 0;
};

// Runs a condition: its level ("1" true). An empty program is true.
int EvaluateCondition(const CExprProgram& program, const CPinDelayInputs& inputs);
// Runs a delay expression: the triple in units. False when it gives none (not possible for a
// program the compiler accepted).
bool EvaluateDelay(const CExprProgram& program, const CPinDelayInputs& inputs, uint32_t triple[3]);

// The classes of an output change for the transition predicates: final levels, Z for strength 0
// of a tri-state item, an unknown side read as the opposite of the known side.
void TransitionClasses(uint16_t oldWord, uint16_t newWord, bool tristate, int& oldClass, int& newClass);
// The transition code of an input change from one level to another (4: no change).
int TransitionCode(int oldLevel, int newLevel);

} // namespace digital
