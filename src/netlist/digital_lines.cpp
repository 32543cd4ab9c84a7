// Digital netlist lines: the interface elements of N and O lines and the primitives of U lines.
#include "netlist/digital_primitives.h"
#include "netlist/element_lines.h"
#include "netlist/run_object.h"
#include "models/unknown_model_type.h"
#include "support/owned_string.h"
#include "support/source_files.h"
#include "netlist/space_scan.h"
#include "netlist/subckt_lookup.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <vector>

namespace {

using L = PrimitiveLayout;

// name, numbers, single element, fixed inputs, other pins, timing model, layout. A line names a timing
// model where its kind has a timing-model type: not PULLUP, PULLDN, STIM, PINDLY, CONSTRAINT or
// FSTIM, whose lines go from the nodes to the I/O model.
constexpr CDigitalPrimitive kPrimitives[] = {
    {"ADC", 1, nullptr, 0, 6, true, L::kPlain},
    {"DAC", 1, nullptr, 0, 3, true, L::kPlain},
    {"BUF", 0, nullptr, 1, 1, true, L::kPlain},
    {"INV", 0, nullptr, 1, 1, true, L::kPlain},
    {"AND", 1, nullptr, 0, 1, true, L::kPlain},
    {"NAND", 1, nullptr, 0, 1, true, L::kPlain},
    {"OR", 1, nullptr, 0, 1, true, L::kPlain},
    {"NOR", 1, nullptr, 0, 1, true, L::kPlain},
    {"XOR", 0, nullptr, 2, 1, true, L::kPlain},
    {"NXOR", 0, nullptr, 2, 1, true, L::kPlain},
    {"BUFA", 1, "BUF", 1, 1, true, L::kGateArray},
    {"INVA", 1, "INV", 1, 1, true, L::kGateArray},
    {"ANDA", 2, "AND", 0, 1, true, L::kGateArray},
    {"NANDA", 2, "NAND", 0, 1, true, L::kGateArray},
    {"ORA", 2, "OR", 0, 1, true, L::kGateArray},
    {"NORA", 2, "NOR", 0, 1, true, L::kGateArray},
    {"XORA", 1, "XOR", 2, 1, true, L::kGateArray},
    {"NXORA", 1, "NXOR", 2, 1, true, L::kGateArray},
    {"AO", 2, nullptr, 0, 1, true, L::kAndOr},
    {"OA", 2, nullptr, 0, 1, true, L::kAndOr},
    {"AOI", 2, nullptr, 0, 1, true, L::kAndOr},
    {"OAI", 2, nullptr, 0, 1, true, L::kAndOr},
    {"BUF3", 0, nullptr, 1, 2, true, L::kPlain},
    {"INV3", 0, nullptr, 1, 2, true, L::kPlain},
    {"AND3", 1, nullptr, 0, 2, true, L::kPlain},
    {"NAND3", 1, nullptr, 0, 2, true, L::kPlain},
    {"OR3", 1, nullptr, 0, 2, true, L::kPlain},
    {"NOR3", 1, nullptr, 0, 2, true, L::kPlain},
    {"XOR3", 0, nullptr, 2, 2, true, L::kPlain},
    {"NXOR3", 0, nullptr, 2, 2, true, L::kPlain},
    {"BUF3A", 1, "BUF3", 1, 2, true, L::kTristateArray},
    {"INV3A", 1, "INV3", 1, 2, true, L::kTristateArray},
    {"AND3A", 2, "AND3", 0, 2, true, L::kTristateArray},
    {"NAND3A", 2, "NAND3", 0, 2, true, L::kTristateArray},
    {"OR3A", 2, "OR3", 0, 2, true, L::kTristateArray},
    {"NOR3A", 2, "NOR3", 0, 2, true, L::kTristateArray},
    {"XOR3A", 1, "XOR3", 2, 2, true, L::kTristateArray},
    {"NXOR3A", 1, "NXOR3", 2, 2, true, L::kTristateArray},
    {"JKFF", 1, nullptr, 2, 5, true, L::kFlipFlop},
    {"DFF", 1, nullptr, 1, 5, true, L::kFlipFlop},
    {"SRFF", 1, nullptr, 2, 5, true, L::kFlipFlop},
    {"DLTCH", 1, nullptr, 1, 5, true, L::kFlipFlop},
    {"PULLUP", 1, nullptr, 0, 1, false, L::kPerElement},
    {"PULLDN", 1, nullptr, 0, 1, false, L::kPerElement},
    {"DLYLINE", 0, nullptr, 1, 1, true, L::kPlain},
    {"PLAND", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLOR", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLXOR", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNAND", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNOR", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNXOR", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLANDC", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLORC", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLXORC", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNANDC", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNORC", 2, nullptr, 0, 0, true, L::kPlain},
    {"PLNXORC", 2, nullptr, 0, 0, true, L::kPlain},
    {"STIM", 2, nullptr, 0, 0, false, L::kPlain},
    {"NBTG", 0, nullptr, 2, 1, true, L::kPlain},
    {"PBTG", 0, nullptr, 2, 1, true, L::kPlain},
    {"LOGICEXP", 2, nullptr, 0, 0, true, L::kLogicExpression},
    {"PINDLY", 3, nullptr, 0, 0, false, L::kPinDelay},
    {"CONSTRAINT", 1, nullptr, 0, 0, false, L::kConstraint},
    {"FSTIM", 1, nullptr, 0, 0, false, L::kPlain},
};

// Attribute ids of U lines.
constexpr int kAttrTimingModel = 6;
constexpr int kAttrMntymxdly = 8;
constexpr int kAttrIoLevel = 9;
constexpr int kAttrPowerNode = 10;
constexpr int kAttrGroundNode = 11;
constexpr int kAttrFormat = 12;
constexpr int kAttrCommand = 13;
constexpr int kAttrTimestep = 14;
constexpr int kAttrLogic = 15;
constexpr int kAttrPinDelay = 16;
constexpr int kAttrConstraint = 17;
constexpr int kAttrData = 18;
constexpr int kAttrSignames = 30;
constexpr int kAttrRepeat = 88;
constexpr int kAttrPinNames = 189;   // LOGICEXP, PINDLY, CONSTRAINT: the pins' names as written, blank-separated

// The match is case-sensitive and covers the whole prefix. With "PL" it picks the PLAND to PLNXORC
// rows but not PULLUP, PULLDN, PINDLY or PBTG, which differ in the second letter.
bool StartsWith(const char* text, const char* prefix) { return std::strncmp(text, prefix, std::strlen(prefix)) == 0; }

// Keeps one entry per id as long as attributes are set through here: an existing entry is
// overwritten, otherwise one is appended. A keyword given twice on a line therefore ends with its
// last value.
void SetAttr(CCirRecord* element, int id, const std::string& value)
{
    for (CCirAttrValue& entry : element->attributes)
        if (entry.id == id) {
            entry.value = value;
            return;
        }
    CCirAttrValue& entry = element->attributes.emplace_back();
    entry.id = id;
    entry.value = value;
}

// The reader of one digital line: its tokens, the element(s) made and the first failure.
class DigitalLine {
public:
    // Holds a reference to the run's token table, not a copy, so the line must be tokenized before
    // the reader is used, and tokenizing another text meanwhile would change the words under it.
    explicit DigitalLine(CThread& run) : run_(run), tokens_(run.subcktTokens) {}

    // An empty token counts as the end of the line everywhere in this reader, so callers test the
    // text and not an index.
    const char* Peek(int ahead = 0) const { return tokens_.Token(static_cast<uint32_t>(at_ + ahead)); }
    // At the end it returns "" and leaves at_ where it is, so taking too much is harmless and
    // callers find a missing word by its emptiness. Callers that keep a word copy it into a
    // std::string, because the pointer belongs to the token table.
    const char* Take() { return *Peek() ? tokens_.Token(static_cast<uint32_t>(at_++)) : ""; }
    bool AtEnd() const { return !*Peek(); }
    // The tokens not taken yet.
    int64_t Remaining() const
    {
        // Counted in 64 bits, so that the caller can compare it with node counts worked out from
        // large numbers on the line.
        int64_t count = 0;
        while (static_cast<uint64_t>(at_) + static_cast<uint64_t>(count) < tokens_.count &&
               *tokens_.Token(static_cast<uint32_t>(at_ + count)))
            ++count;
        return count;
    }

    // Any failure comes back as null and its status is dropped; the callers answer null with
    // kStatusOutOfMemory.
    CCirRecord* NewElement(const std::string& part, int componentKind)
    {
        CCirRecord* element = nullptr;
        return run_.NewNetlistElement(part.c_str(), componentKind, &element) == 0 ? element : nullptr;
    }

    // Shows the message about the first element with its line; the line's result becomes 15055.
    template <class... Args>
    void Report(CCirRecord* element, int messageId, Args... args)
    {
        // File and line are shown only when the origin is of kind 2 with a file index of 0 or
        // more; otherwise null labels are passed. The strings are named locals so that their
        // c_str() pointers live through the dialog call.
        const CSourceOrigin& origin = element->origin;
        const bool known = origin.kind == 2 && origin.file >= 0;
        const std::string file = known ? SourceFileName(origin.file) : "";
        const std::string line = std::to_string(origin.line);
        WaitDialog(&run_, 0, "NMME", static_cast<CCirObject*>(element), known ? "File:" : nullptr, file.c_str(),
                   known ? "Line:" : nullptr, line.c_str(), messageId, args...);
        // Reporting does not stop the reading. The caller decides whether to return or go on, and
        // a status set earlier is not replaced by a later message.
        if (status_ == 0)
            status_ = kStatusAlreadyReported;
    }

    // The next token as a node name: an optional pin of the enclosing subcircuit that its call left
    // open stands for its default node.
    std::string TakeNode(int level)
    {
        // The substitution has to come before Take, since it works on the token at at_. The result
        // is a copy, and is empty when the line has ended.
        run_.SubstituteOptionalNode(tokens_, level, at_);
        return Take();
    }

    // Binds the node (its optional-pin alias applied) to a pin of the element and gives the node its number.
    int Bind(CCirRecord* element, size_t pin, const std::string& node)
    {
        // EnterPinNode wants a writable, terminated buffer. A fresh copy for each call leaves node
        // unchanged, so that the same name can be bound to several elements in turn, as the shared
        // nodes of a flip-flop line are.
        std::vector<char> name(node.begin(), node.end());
        name.push_back('\0');
        return run_.EnterPinNode(element, name.data(), static_cast<int>(pin));
    }

    // Another simulator's element of the same letter (the SPICE3 lossy line O, the distributed RC
    // line U) names its model among its words: when a word not taken yet is a card of a type this
    // program does not read, the card is reported (true), rather than the line's form.
    bool ReportUnreadCard()
    {
        // Looks ahead without taking anything, so after false the caller can still report the form
        // of the line from the same position. Words already taken are not examined.
        for (int64_t ahead = 0; ahead < Remaining(); ++ahead)
            if (ReportModelOfUnknownType(run_, Peek(static_cast<int>(ahead)), run_.currentSection)) {
                // Set directly because this message does not go through Report.
                status_ = kStatusAlreadyReported;
                return true;
            }
        return false;
    }

    // The rest of the line joined by blanks; the tokens are used up.
    std::string Rest()
    {
        // Words are joined by single blanks, so the spacing of the line is not kept.
        std::string text;
        while (!AtEnd()) {
            if (!text.empty())
                text += ' ';
            text += Take();
        }
        return text;
    }

    CThread& run_;
    CTokenTable& tokens_;
    // Index of the next token to take. JoinExpressionTokens is also given its address and
    // continues from there.
    int at_ = 0;
    // 0 while nothing has been reported; the line functions return it as their result.
    int status_ = 0;
};

// N and O lines: name, analog nodes, interface model, DGTLNET = node, I/O model, [IS = value].
int AddInterfaceLine(CThread& run, const char* text, int componentKind, int analogNodes)
{
    // The tokens must be in the run's table before the reader starts; a failure here returns
    // before any element exists.
    if (const int rc = run.subcktTokens.Tokenize(text, kTokenWords))
        return rc;
    DigitalLine line(run);
    const int level = run.currentLevel;
    CCirRecord* element = line.NewElement(line.Take(), componentKind);
    if (!element)
        return kStatusOutOfMemory;
    // Analog nodes take pins 0 to analogNodes - 1: pins 0 to 2 for an N line, 0 and 1 for an O
    // line.
    for (int i = 0; i < analogNodes; ++i) {
        const std::string node = line.TakeNode(level);
        if (node.empty()) {
            line.Report(element, kMsgMissingNodes);
            return line.status_;
        }
        if (const int rc = line.Bind(element, static_cast<size_t>(i), node))
            return rc;
    }
    // Stored without a check: at the end of the line the model is an empty text.
    SetAttr(element, kAttrModel, line.Take());
    const std::string word = line.Take();
    if (word != kDigitalNetKeyword) {
        // A lossy line such as O1 1 0 2 0 LMOD is read here as nodes 1 and 0, model 2 and word 0.
        // LMOD is still untaken, so the look-ahead can find its card and report that instead of
        // the missing keyword.
        if (componentKind == kCompKindDigitalOutput && line.ReportUnreadCard())
            return line.status_;
        line.Report(element, kMsgExpectingFound, kDigitalNetKeyword, word.empty() ? "nothing" : word.c_str());
        // An O line ends here, while an N line goes on with its I/O model and IS item after the
        // message, its digital pin left unbound. Its result is still the reported status.
        if (componentKind == kCompKindDigitalOutput)
            return line.status_;
    } else {
        if (std::strcmp(line.Peek(), "=") != 0) {
            line.Report(element, kMsgExpecting, "=");
            return line.status_;
        }
        line.Take();
        const std::string node = line.TakeNode(level);
        if (node.empty()) {
            line.Report(element, kMsgMissingNodes);
            return line.status_;
        }
        // The digital node takes the pin after the analog ones: pin 3 of an N line, pin 2 of an O
        // line.
        if (const int rc = line.Bind(element, static_cast<size_t>(analogNodes), node))
            return rc;
    }
    SetAttr(element, kAttrIoModel, line.Take());
    // Only N lines have this item. On an O line the word IS stays untaken and falls into the extra
    // text below.
    if (componentKind == kCompKindDigitalInput && std::strcmp(line.Peek(), "IS") == 0) {
        line.Take();
        if (std::strcmp(line.Peek(), "=") != 0) {
            line.Report(element, kMsgExpectingAfter, "=", "IS");
            return line.status_;
        }
        line.Take();
        SetAttr(element, kAttrIs, line.Take());
    }
    // Leftover words are reported, but the element and the attributes already set stay in place.
    if (!line.AtEnd()) {
        const std::string extra = line.Rest();
        line.Report(element, kMsgExtraText, extra.c_str());
    }
    return line.status_;
}

// The numbers in parentheses after the type; false after the message.
bool ReadPrimitiveNumbers(DigitalLine& line, CCirRecord* element, int count, std::vector<int>& numbers)
{
    // Types without numbers leave the list empty and the position unchanged, so the next word is
    // the power node.
    if (count == 0)
        return true;
    if (std::strcmp(line.Take(), "(") != 0) {
        line.Report(element, kMsgExpecting, "(");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Parentheses and commas are tokens of their own: AO(2,3) is read as "(", 2, ",", 3, ")"
        // and gives {2, 3}.
        if (i > 0 && std::strcmp(line.Take(), ",") != 0) {
            line.Report(element, kMsgExpecting, ",");
            return false;
        }
        const std::string token = line.Take();
        if (token == ")" || token.empty()) {
            line.Report(element, kMsgExpecting, "value");
            return false;
        }
        char* end = nullptr;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // otherwise refuse a good number.
        errno = 0;
        const long value = std::strtol(token.c_str(), &end, 10);
        // A count beyond an int cannot be a pin or gate count of any line (and would wrap).
        if (*end || !std::isdigit(static_cast<unsigned char>(token[0])) || errno == ERANGE ||
            value > std::numeric_limits<int>::max()) {
            // Reached for a sign (-2), trailing letters (2A) or a value above the largest int.
            // Zero passes here; the pin and gate counts are tested by AddDigitalPrimitive.
            line.Report(element, kMsgIllegalNumber, token.c_str());
            return false;
        }
        numbers.push_back(static_cast<int>(value));
    }
    if (std::strcmp(line.Take(), ")") != 0) {
        line.Report(element, kMsgExpecting, ")");
        return false;
    }
    return true;
}

} // namespace

// Compares the definition pointer, not type and numbers, because two AND-OR gates with equal
// numbers have separate definitions. Null when the element is null, has no definition, or has one
// that is not digital.
const CDigitalDef* CThread::DigitalDefOf(const CCirRecord* element) const
{
    if (!element || !element->compDef)
        return nullptr;
    for (const CDigitalDef& definition : digitalDefs)
        if (definition.compDef == element->compDef)
            return &definition;
    return nullptr;
}

// A null type finds nothing. The row returned lies in the constant table, so it stays valid for
// the whole run and must not be freed.
const CDigitalPrimitive* FindDigitalPrimitive(const char* type)
{
    for (const CDigitalPrimitive& row : kPrimitives)
        if (type && std::strcmp(row.name, type) == 0)
            return &row;
    return nullptr;
}

int CThread::AddDigitalInputLine(const char* line) { return AddInterfaceLine(*this, line, kCompKindDigitalInput, 3); }

int CThread::AddDigitalOutputLine(const char* line) { return AddInterfaceLine(*this, line, kCompKindDigitalOutput, 2); }

// Works in stages: read type and numbers, work out the counts, find or make the definition, make
// the elements, then bind nodes and set attributes. The first element is made early so that
// messages have something to name, and it remains when the line is refused.
int CThread::AddDigitalPrimitive(const char* text)
{
    if (const int rc = subcktTokens.Tokenize(text, kTokenWords))
        return rc;
    DigitalLine line(*this);
    const int level = currentLevel;
    const std::string part = line.Take();
    const std::string type = line.Take();
    const CDigitalPrimitive* row = FindDigitalPrimitive(type.c_str());
    CCirRecord* first = line.NewElement(part, 0);
    if (!first)
        return kStatusOutOfMemory;
    if (!row) {
        // A distributed RC line such as U1 1 2 0 UMOD has "1" where the type belongs, so no row is
        // found. The model name among the remaining words then decides which message is shown.
        if (!line.ReportUnreadCard())
            line.Report(first, kMsgUnknownComponent, type.c_str());
        return line.status_;
    }
    std::vector<int> numbers;
    if (!ReadPrimitiveNumbers(line, first, row->parameterCount, numbers))
        return line.status_;
    // The counts are worked out in 64 bits: numbers up to the largest int multiply without wrapping.
    const int64_t p1 = numbers.size() > 0 ? numbers[0] : 0;
    // Numbers the type does not have count as 0, so the sums below need no case for them.
    const int64_t p2 = numbers.size() > 1 ? numbers[1] : 0;
    const int64_t p3 = numbers.size() > 2 ? numbers[2] : 0;
    // For these types the last number counts elements, not pins: NANDA(2,4) is four gates of two
    // inputs, DFF(4) four flip-flops. Each such row has at least one number, which back() needs.
    const bool perElementCount = row->elementKind || row->layout == L::kFlipFlop || row->layout == L::kPerElement;
    const int64_t elements = perElementCount ? numbers.back() : 1;
    // Inputs of one gate: fixed by the type, else its first number.
    const int64_t inputs = row->inputsPerGate ? row->inputsPerGate : p1;

    int64_t nodeCount = 0;
    int64_t elementPins = 0;
    // nodeCount is what the line must list after power and ground; elementPins is what each
    // element gets. They differ where elements are repeated or share nodes.
    switch (row->layout) {
    case L::kGateArray:
        // NANDA(2,4): (2+1)*4 = 12 nodes on the line, 3 pins per gate.
        nodeCount = (inputs + 1) * elements;
        elementPins = inputs + 1;
        break;
    case L::kTristateArray:
        // The one shared enable is written once but is a pin of each gate. AND3A(2,4) lists 3*4+1
        // = 13 nodes, and each gate has 4 pins.
        nodeCount = (inputs + 1) * elements + 1;
        elementPins = inputs + 2;
        break;
    case L::kFlipFlop:
        // JKFF(2): two data and two output columns of two nodes plus three shared nodes, (2+2)*2+3
        // = 11 nodes, and 2+5 = 7 pins per flip-flop.
        nodeCount = (inputs + 2) * elements + 3;
        elementPins = inputs + 5;
        break;
    case L::kPerElement:
        nodeCount = elements;
        elementPins = 1;
        break;
    case L::kLogicExpression:
        nodeCount = elementPins = p1 + p2;
        break;
    case L::kPinDelay:
        // The first number counts twice, as inputs and as outputs: PINDLY(2,1,3) has 2*2+1+3 = 8
        // nodes.
        nodeCount = elementPins = 2 * p1 + p2 + p3;
        break;
    case L::kConstraint:
        nodeCount = elementPins = p1;
        break;
    case L::kAndOr:
        // AO(2,3) has 2*3 inputs and one output, 7 nodes.
        nodeCount = elementPins = p1 * p2 + 1;
        break;
    case L::kPlain:
        if (StartsWith(row->name, "PL"))
            nodeCount = p1 + p2;
        else if (type == "STIM" || type == "FSTIM")
            nodeCount = p1;
        else
            nodeCount = inputs + row->fixedPins;
        elementPins = nodeCount;
        break;
    }
    // CONSTRAINT may have no pins; for other layouts a count such as STIM(0,1) or LOGICEXP(0,0)
    // stops here.
    if (elementPins < 1 && row->layout != L::kConstraint) {
        line.Report(first, kMsgIllegalPinCount);
        return line.status_;
    }
    if (elements < 1) {
        line.Report(first, kMsgIllegalGateCount);
        return line.status_;
    }
    // The line must still hold the power and ground nodes and every node the counts ask for: a count
    // larger than the line is refused before any element or pin is made for it.
    if (nodeCount + 2 > line.Remaining()) {
        // NAND(2) needs 3+2 = 5 words. Model names and keywords count as words too, so passing
        // this test does not prove that all nodes are there, and the loops below test each one. It
        // does bound the counts by the length of the line, which lets later code narrow them to
        // int.
        line.Report(first, kMsgMissingNodes);
        return line.status_;
    }

    // The definition: an array's elements are of its single kind, each keeping the gate's inputs;
    // elements of one kind with the same numbers share it, except the AND-OR gates.
    const std::string kindName = row->elementKind ? row->elementKind : row->name;
    // The element count is dropped, so NANDA(2,4) keeps {2} and shares the definition of NAND(2),
    // and DFF(4) shares that of DFF(1). The pin counts agree: both NAND forms have 3 pins.
    const std::vector<int32_t> kept(numbers.begin(), numbers.end() - (perElementCount ? 1 : 0));
    const CDigitalDef* definition = nullptr;
    if (row->layout != L::kAndOr)
        for (const CDigitalDef& existing : digitalDefs)
            if (existing.type == kindName && existing.params == kept)
                definition = &existing;
    if (!definition) {
        CCompDef* compDef = NewNetlistCompDef(0);
        if (!compDef)
            return kStatusAlreadyReported;
        compDef->pinCount = static_cast<int32_t>(elementPins);
        try {
            digitalDefs.push_back(CDigitalDef{kindName, kept, static_cast<int32_t>(elementPins), compDef});
        } catch (const std::bad_alloc&) {
            return kStatusOutOfMemory;
        }
        // Taken after the push, once the entry is in its final place in the container.
        definition = &digitalDefs.back();
    }
    std::vector<CCirRecord*> made{first};
    // The first element keeps the line's name and the others get a number: U1 as NANDA(2,4) makes
    // U1, U1__1, U1__2 and U1__3. The index in made is the element number used when binding.
    for (int k = 1; k < elements; ++k) {
        CCirRecord* element = line.NewElement(part + "__" + std::to_string(k), 0);
        if (!element)
            return kStatusOutOfMemory;
        made.push_back(element);
    }
    for (CCirRecord* element : made) {
        element->compDef = definition->compDef;
        // All pins must exist before the node loop binds them by index.
        element->pins.resize(static_cast<size_t>(elementPins));
    }
    if (type == "STIM" && numbers.size() > 1)
        SetAttr(first, kAttrFormat, std::to_string(p2));

    // Power and ground are kept as names in attributes of each element; they take no pin, and pin
    // numbering starts with the node after them.
    for (int attr : {kAttrPowerNode, kAttrGroundNode}) {
        const std::string node = line.TakeNode(level);
        if (node.empty()) {
            line.Report(first, kMsgMissingNodes);
            return line.status_;
        }
        for (CCirRecord* element : made)
            SetAttr(element, attr, node);
    }

    // Node i of the line: which elements and which pin it binds.
    const bool namedPins = row->layout == L::kLogicExpression || row->layout == L::kPinDelay ||
                           row->layout == L::kConstraint;
    std::string pinNames;
    for (int i = 0; i < nodeCount; ++i) {
        // Copied before TakeNode, which may replace an optional pin by its default node. The pin
        // names must stay as the line wrote them.
        const std::string written = line.Peek();
        if (written.empty()) {
            line.Report(first, kMsgMissingNodes);
            return line.status_;
        }
        if (namedPins)
            pinNames += (pinNames.empty() ? "" : " ") + written;
        // The test is on the written word, so it does not look at the default node that an
        // optional pin stands for.
        if (namedPins && written == "0") {
            line.Report(first, kMsgDigitalNodeZero);
            return line.status_;
        }
        const std::string node = line.TakeNode(level);
        // The starting values, element 0 and pin i, are right for layouts with one element; the
        // cases below change them for the others.
        int element = 0;   // -1: every element
        int pin = i;
        const int n = static_cast<int>(elements);
        switch (row->layout) {
        case L::kGateArray:
            // Inputs come gate by gate. For NANDA(2,4), node 5 is gate 2, pin 1, and node 9 is
            // past the 8 inputs, so it is the output (pin 2) of gate 1. With 0 inputs this branch
            // is not entered, so nothing is divided by zero.
            if (i < inputs * n) {
                element = i / inputs;
                pin = i % inputs;
            } else {
                element = i - inputs * n;
                pin = inputs;
            }
            break;
        case L::kTristateArray:
            if (i < inputs * n) {
                element = i / inputs;
                pin = i % inputs;
            } else if (i == inputs * n) {
                // For AND3A(2,4), node 8 is the enable and goes to pin 2 of all gates; node 10 is
                // then the output of gate 10-8-1 = 1, on pin 3.
                element = -1;
                pin = inputs;
            } else {
                element = i - inputs * n - 1;
                pin = inputs + 1;
            }
            break;
        case L::kFlipFlop:
            if (i < 3) {
                element = -1;
                pin = i;
            } else {
                // Here nodes are grouped by pin, not by element. For DFF(2), nodes 3 and 4 are the
                // data of flip-flops 0 and 1 (pin 3), 5 and 6 their outputs (pin 4), 7 and 8 the
                // inverted outputs (pin 5).
                const int column = (i - 3) / n;   // data columns, then outputs, then inverted outputs
                element = (i - 3) % n;
                pin = 3 + column;
            }
            break;
        case L::kPerElement:
            element = i;
            pin = 0;
            break;
        default:
            break;
        }
        // With element -1 the node is bound in each element made; otherwise just the one whose
        // index matches.
        for (size_t k = 0; k < made.size(); ++k) {
            if (element >= 0 && static_cast<size_t>(element) != k)
                continue;
            if (const int rc = line.Bind(made[k], static_cast<size_t>(pin), node))
                return rc;
        }
    }

    // Set on the first element alone, as the three layouts with named pins make no others.
    if (namedPins)
        SetAttr(first, kAttrPinNames, pinNames);
    if (row->timingModel) {
        const std::string timingModel = line.Take();
        for (CCirRecord* element : made)
            SetAttr(element, kAttrTimingModel, timingModel);
    }
    {
        const std::string ioModel = line.Take();
        for (CCirRecord* element : made)
            SetAttr(element, kAttrIoModel, ioModel);
    }

    // Keyword items, in any order.
    const bool pl = StartsWith(row->name, "PL");
    // Stops at the first word that is not an item of this type and leaves it untaken, so that it
    // begins the expression or extra text read below.
    for (bool found = true; found && !line.AtEnd();) {
        found = false;
        const std::string keyword = line.Peek();
        // Which items are allowed depends on the type. MNTYMXDLY on a PULLUP line, for example, is
        // no item there and ends up in the extra text.
        const bool known = keyword == "IO_LEVEL" || (pl && keyword == "DATA") || (type == "STIM" && keyword == "TIMESTEP") ||
                           ((pl || type == "FSTIM") && keyword == "FILE") || (type == "FSTIM" && keyword == "SIGNAMES") ||
                           (keyword == "MNTYMXDLY" && type != "PULLUP" && type != "PULLDN" && type != "CONSTRAINT");
        if (!known)
            break;
        found = true;
        line.Take();
        if (std::strcmp(line.Peek(), "=") != 0) {
            line.Report(first, kMsgExpecting, "=");
            return line.status_;
        }
        line.Take();
        std::string value;
        int attr = 0;
        if (keyword == "DATA") {
            attr = kAttrData;
            // The value runs through the second '$', however the tokens divide it: B$01 and 10$
            // count one and then two, giving "B$01 10$". Without a second '$' it takes the rest of
            // the line.
            for (int dollars = 0; dollars < 2 && !line.AtEnd();) {
                const std::string token = line.Take();
                for (char c : token)
                    dollars += c == '$';
                if (!value.empty())
                    value += ' ';
                value += token;
            }
        } else if (keyword == "SIGNAMES") {
            attr = kAttrSignames;
            // Takes all remaining words, so SIGNAMES has to be the last item; a keyword after it
            // would be read as a signal name.
            value = line.Rest();
        } else {
            value = line.Take();
            attr = keyword == "IO_LEVEL" ? kAttrIoLevel
                   : keyword == "TIMESTEP" ? kAttrTimestep
                   : keyword == "FILE" ? kAttrFile
                                       : kAttrMntymxdly;
            if (attr == kAttrFile) {
                // A name written between bars is put in braces: |F| becomes {|F|}.
                if (!value.empty() && value[0] == '|')
                    value = "{" + value + "}";
                // Set together with FILE, and on the first element only, while the file name
                // itself goes to each element below.
                SetAttr(first, kAttrRepeat, "1");
            }
        }
        for (CCirRecord* element : made)
            SetAttr(element, attr, value);
    }

    // The rest is one expression text, joined as every expression of a line is (LOG read as LN
    // outside SPICE3 and HSPICE text).
    int joinStatus = kStatusOk;
    char* joined = JoinExpressionTokens(line.tokens_, &line.at_, &joinStatus);
    // Null with a status is a failed join, whose status is passed on; null without one is taken as
    // lack of memory.
    if (!joined)
        return joinStatus != kStatusOk ? joinStatus : kStatusOutOfMemory;
    std::string rest = joined;
    // The joined text is owned here, so it is released as soon as the std::string holds its copy.
    str_free(&joined);
    if (row->layout == L::kLogicExpression) {
        // StripOuterParens edits its text in place and may shorten it, so it gets a writable,
        // terminated copy, and the attribute is set from what is left.
        std::vector<char> buffer(rest.begin(), rest.end());
        buffer.push_back(0);
        StripOuterParens(buffer.data());
        SetAttr(first, kAttrLogic, buffer.data());
    } else if (row->layout == L::kPinDelay) {
        SetAttr(first, kAttrPinDelay, rest);
    } else if (row->layout == L::kConstraint) {
        SetAttr(first, kAttrConstraint, rest);
    } else if (type == "STIM") {
        SetAttr(first, kAttrCommand, rest);
    } else if (!rest.empty()) {
        // The other types have no expression, so words left over are reported. The elements stay
        // as built, and the line returns the reported status.
        line.Report(first, kMsgExtraText, rest.c_str());
    }
    return line.status_;
}
