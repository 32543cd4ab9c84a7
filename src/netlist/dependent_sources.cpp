// Dependent and behavioural source lines: E, F, G and H in their plain, VALUE, TABLE, LAPLACE and
// FREQ forms, B sources of the SPICE3 and HSPICE dialects, and A lines with port specifications.
#include "components/comp_kind_rows.h"
#include "netlist/element_lines.h"
#include "netlist/element_text.h"
#include "netlist/run_object.h"
#include "support/message_source.h"
#include "support/owned_string.h"
#include "support/text_copy.h"
#include "support/token_table.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

namespace {

// The '=' is optional: where none stands, only blanks are passed, so "VALUE {x}" and "VALUE = {x}"
// leave the cursor at the same brace.
void SkipEquals(const char** cursor)
{
    AdvanceSpace(cursor, 1);
    if (**cursor == '=') {
        ++*cursor;
        AdvanceSpace(cursor, 1);
    }
}

// Whether the braced expression is just a node voltage, V(a) or V(a,b) (extra parentheses allowed);
// its node names go to nodes (one or two entries, possibly empty).
bool IsNodeVoltage(const std::string& group, std::vector<std::string>& nodes)
{
    // group must still have both its braces, as the first and last character are dropped unseen.
    std::string inner = TrimmedCopy(group.substr(1, group.size() - 2));
    // Repeated until a pass changes nothing, because trimming after one strip can bring another
    // pair to the ends, as in "( (V(a)) )".
    for (;;) {
        std::vector<char> buffer(inner.begin(), inner.end());
        buffer.push_back('\0');
        StripOuterParens(buffer.data());
        std::string stripped = TrimmedCopy(buffer.data());
        if (stripped == inner)
            break;
        inner = stripped;
    }
    // "V()" is the shortest text let through. It yields one empty name, which the caller reports
    // as a missing node.
    if (inner.size() < 3 || std::toupper(static_cast<unsigned char>(inner[0])) != 'V')
        return false;
    size_t open = 1;
    while (open < inner.size() && (inner[open] == ' ' || inner[open] == '\t'))
        ++open;
    if (open >= inner.size() || inner[open] != '(' || inner.back() != ')')
        return false;
    // For "V(a,b)" open is 1 and the size 6, so three characters from index 2 are taken: "a,b".
    const std::string arguments = inner.substr(open + 1, inner.size() - open - 2);
    // The first '(' and the last ')' need not belong together: "V(a)-V(b)" gives "a)-V(b" here. An
    // inner parenthesis therefore means an expression, not a single voltage.
    if (arguments.find_first_of("()") != std::string::npos)
        return false;
    nodes.clear();
    size_t start = 0;
    for (;;) {
        const size_t comma = arguments.find(',', start);
        const size_t length = comma == std::string::npos ? std::string::npos : comma - start;
        nodes.push_back(TrimmedCopy(arguments.substr(start, length)));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    if (nodes.size() > 2)
        return false;
    // A blank inside a name or one of these operators means the argument is computed. '-' is not
    // in the set, so "V(n-1)" counts as the node n-1.
    for (const std::string& node : nodes) {
        for (char c : node) {
            if (c == ' ' || c == '\t' || std::strchr("*/+^", c))
                return false;
        }
    }
    return true;
}

// Whether some element pin of the run is bound to that node name.
bool NodeNameInUse(CThread& run, const std::string& name)
{
    // Walks every pin of every element, comparing without case. The name must already be in the
    // form PinName gives, which is why InternalNodeName scopes its candidate first.
    for (CLinkNode* node = run.Circuit().objectList.head; node; node = node->next) {
        for (const CElementPin& pin : ObjectOfNode(node)->pins) {
            if (strcasecmp(run.nodes.PinName(pin).c_str(), name.c_str()) == 0)
                return true;
        }
    }
    return false;
}

// The internal node of an element: its PART and the suffix, with _1, _2 ... when that name is taken.
std::string InternalNodeName(CThread& run, CCirRecord* element, const char* suffix)
{
    const std::string base = element->GetAttrValue(CirAttr(kAttrPart)) + suffix;
    std::string candidate = base;
    for (int n = 1;; ++n) {
        // The test uses the name scoped to the element's level, but the unscoped candidate is
        // returned. When no scoped name comes back, the candidate counts as free.
        char* scoped = run.MakeScopedName(candidate.c_str(), element->level, false);
        const bool taken = scoped && NodeNameInUse(run, scoped);
        str_free(&scoped);
        if (!taken)
            return candidate;
        // Built from base each time so that suffixes do not pile up: E1_NFV, E1_NFV_1, E1_NFV_2.
        candidate = base + "_" + std::to_string(n);
    }
}

// Binds an element pin to a node by name and enters the node into the run's node table (a pin bound
// by name alone has no node until something enters it).
int EnterPin(CThread& run, CCirRecord* element, int pin, const std::string& name)
{
    // EnterPinNode gets a writable, null-terminated copy, which lives only for the call, so the
    // caller's name cannot be changed through it.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    return run.EnterPinNode(element, buffer.data(), pin);
}

// The auxiliary VALUE source that computes a controlling expression onto an internal node; the
// element's controlling pins become that node and ground.
int AddControlSource(CThread& run, CCirRecord* element, const std::string& expression)
{
    const std::string part = element->GetAttrValue(CirAttr(kAttrPart));
    // Chosen before the new source exists; both the source's output pin and the element's
    // controlling pin are later entered under this one name, which is what connects them.
    const std::string node = InternalNodeName(run, element, "_NFV");
    CCirRecord* source = nullptr;
    // The name is made here, so it skips the part-name check ('$' is no part-name character).
    if (const int rc = run.NewNetlistElement(part.c_str(), kCompNFV, &source); rc != kStatusOk)
        return rc;
    // Replaces the part name the source was created with, so that the element E1 and its helper
    // E_$$E1$$ stay distinct.
    source->SetAttrValue(CirAttr(kAttrPart), "E_$$" + part + "$$");
    // Set before the pins are entered: the node name was found free at the element's level, so the
    // source has to stand on that level too.
    source->level = element->level;
    source->SetAttrValue(CirAttr(kAttrValue), expression);
    source->SetAttrValue(CirAttr(kAttrAddedBy), part);
    if (const int rc = EnterPin(run, source, 0, node); rc != kStatusOk)
        return rc;
    if (const int rc = EnterPin(run, source, 1, "0"); rc != kStatusOk)
        return rc;
    if (const int rc = EnterPin(run, element, 2, node); rc != kStatusOk)
        return rc;
    return EnterPin(run, element, 3, "0");
}

} // namespace

// Reads the name and two output nodes, picks the element kind from the next word, creates the
// element and then reads the rest as that form requires. The caller supplies the kinds, so the
// same code serves voltage and current sources. AddBLine also ends here with a rewritten line.
int CThread::AddDependentSource(char* line, int plainKind, int valueKind, int tableKind, int laplaceKind,
                                int freqKind)
{
    const char* cursor = line;
    NodeSlot slots[3] = {};
    cursor = ScanNameAndNodes(slots, 2, &cursor);
    // Kept because the scan for a keyword moves the cursor past the next word, and in the plain
    // form that word already belongs to the value.
    const char* afterNodes = cursor;
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    if (std::strcmp(word, "CUR") == 0 || std::strcmp(word, "VOL") == 0)
        std::strcpy(word, "VALUE");
    // A word that names no form leaves the plain kind in place, and the word then stays part of
    // the stored value.
    int kind = plainKind;
    if (std::strcmp(word, "VALUE") == 0)
        kind = valueKind;
    else if (std::strcmp(word, "TABLE") == 0)
        kind = tableKind;
    else if (std::strcmp(word, "LAPLACE") == 0)
        kind = laplaceKind;
    else if (std::strcmp(word, "FREQ") == 0)
        kind = freqKind;

    CCirRecord* element = nullptr;
    if (const int rc = NewNetlistElement(slots[0], kind, &element); rc != kStatusOk)
        return rc;
    if (const int rc = AddElementNodes(element, slots, 2, line); rc != kStatusOk)
        return rc;
    // Tested only now because the message is reported on the element, which has to exist first.
    if (std::strcmp(word, "CHEBYSHEV") == 0) {
        return ReportElementError(this, element, kMsgNoChebyshev);
    }
    // The comparison with plainKind keeps these attributes off a plain line even if a caller
    // passes the same kind for two forms.
    const bool convolution = kind != plainKind && (kind == laplaceKind || kind == freqKind);
    if (convolution) {
        element->SetAttrValue(CirAttr(kAttrDataPoints), "8192");
        element->SetAttrValue(CirAttr(kAttrTmaxConvolution), "");
    }

    if (kind == plainKind) {
        SetValueText(element, afterNodes, kind);
        return kStatusOk;
    }
    if (kind == valueKind) {
        SkipEquals(&cursor);
        // The value cannot be longer than the rest of the line, so that length plus the terminator
        // is enough.
        std::string value(std::strlen(cursor) + 1, '\0');
        const int length = ScanToken(this, cursor, element->level, value.data(), static_cast<int>(value.size()),
                                     kScanExpression | kScanStopAtTokenEnd);
        SetValueText(element, value.c_str(), kind);
        // What follows the expression is read as keyword items. Which ones are allowed depends on
        // the dialect, and a noise expression is further limited to kCompNFI.
        cursor += length;
        int allowed = kItemTripDv | kItemTripDt;
        if (CurrentDialect() == kDialectOndxSpice)
            allowed |= kind == kCompNFI ? (kItemFreq | kItemNoiseExpression) : kItemFreq;
        return ReadElementKeywordItems(element, cursor, allowed);
    }

    // TABLE, LAPLACE and FREQ: a controlling expression in braces.
    SkipEquals(&cursor);
    std::string expression;
    if (const int rc = ReadBracedGroup(this, element, expression, &cursor); rc != kStatusOk)
        return rc;
    // Drops an '=' between the controlling expression and its data, as in "TABLE {V(1)} = (0,0)
    // (1,5)", so it does not become part of the value.
    SkipEquals(&cursor);
    std::vector<std::string> nodes;
    if (IsNodeVoltage(expression, nodes)) {
        // The controlling pins follow the two output pins: for V(a,b), a goes to pin 2 and b to
        // pin 3. An empty name, as in "V(a,)", is reported.
        for (size_t i = 0; i < nodes.size(); ++i) {
            if (nodes[i].empty()) {
                return ReportElementError(this, element, kMsgMissingNodes);
            }
            if (const int rc = EnterPin(*this, element, static_cast<int>(2 + i), nodes[i]); rc != kStatusOk)
                return rc;
        }
        // A single controlling node is measured against ground.
        if (nodes.size() == 1) {
            if (const int rc = EnterPin(*this, element, 3, "0"); rc != kStatusOk)
                return rc;
        }
    } else if (const int rc = AddControlSource(*this, element, expression.substr(1, expression.size() - 2));
               rc != kStatusOk) {
        return rc;
    }
    if (kind == freqKind) {
        std::string keywords;
        for (;;) {
            // Scans with a copy of the cursor, which is moved on only after a word is recognised.
            // The first word that is no output form thus remains at the start of the data.
            const char* p = cursor;
            char form[100];
            ScanIdentifier(form, sizeof form, &p, 1);
            if (!form[0] || AcOutputFormIndex(form) < 0)
                break;
            keywords += form;
            keywords += ' ';
            cursor = p;
        }
        if (!keywords.empty())
            element->SetAttrValue(CirAttr(kAttrKeyword), keywords);
    }
    SetValueText(element, cursor, kind);
    return kStatusOk;
}

// In a SPICE3 dialect the line is rewritten as a VALUE source and handed to AddDependentSource;
// otherwise it is a GaAs FET and the untouched line goes to AddDeviceLine.
int CThread::AddBLine(char* line)
{
    CTextFile* source = CurrentTextSource();
    const int dialect = CurrentDialect();
    NodeSlot slots[3] = {};
    const char* cursor = line;
    cursor = ScanNameAndNodes(slots, 2, &cursor);
    char word[100];
    ScanIdentifier(word, sizeof word, &cursor, 1);
    const bool sourceForm = (std::strcmp(word, "I") == 0 || std::strcmp(word, "V") == 0);
    // The first B line settles an ambiguous dialect: "I=" or "V=" after the nodes means SPICE3,
    // anything else PSpice. The decision is stored with the text source, or with the run when
    // there is none, and so also governs later lines.
    if (dialect == kDialectAmbiguous) {
        const char* p = cursor;
        AdvanceSpace(&p, 1);
        const int decided = sourceForm && *p == '=' ? kDialectSpice3 : kDialectPSpice;
        if (source)
            source->spiceType = decided;
        else
            spiceDialect = decided;
    }
    // Asks for the dialect again, since the local copy may still hold the ambiguous value just
    // replaced.
    if (!IsSpice3Dialect(CurrentDialect()))
        return AddDeviceLine(line, kCompGaAsFet, 3);
    AdvanceSpace(&cursor, 1);
    if (*cursor == '=')
        ++cursor;
    AdvanceSpace(&cursor, 1);
    std::string expression = cursor;
    while (!expression.empty() && std::isspace(static_cast<unsigned char>(expression.back())))
        expression.pop_back();
    // The fixed part of the format takes 11 characters and the terminator one, so 16 covers both.
    const size_t size = std::strlen(slots[0]) + std::strlen(slots[1]) + std::strlen(slots[2]) + expression.size() + 16;
    std::string rewritten(size, '\0');
    // "B1 3 0 V=V(1)*2" becomes "B1 3 0 VALUE={V(1)*2}".
    std::snprintf(rewritten.data(), size, "%s %s %s VALUE={%s}", slots[0], slots[1], slots[2], expression.c_str());
    rewritten.resize(std::strlen(rewritten.c_str()));
    // Every word other than I, not just V, leads to the voltage kinds.
    if (std::strcmp(word, "I") == 0)
        return AddDependentSource(rewritten.data(), kCompGIofV, kCompNFI, kCompNTIofV, kCompLFIofV, kCompLTIofV);
    return AddDependentSource(rewritten.data(), kCompEVofV, kCompNFV, kCompNTVofV, kCompLFVofV, kCompLTVofV);
}

int CThread::AddTableModelLine(char* line)
{
    const char* cursor = line;
    char name[100];
    ScanIdentifier(name, sizeof name, &cursor, 1);
    CTokenTable tokens;
    if (const int rc = tokens.Split(line, 1); rc != kStatusOk)
        return rc;
    // Reads as empty beyond the last token, so a line that is too short fails the shape test
    // instead of reaching past the table.
    const auto token = [&](uint32_t i) { return i < tokens.count ? tokens.Token(i) : ""; };
    const auto isPort = [](const char* text) { return std::strlen(text) == 3 && text[0] == '%'; };
    const CSourceOrigin origin = CurrentLineOrigin();
    CMessageSource place;
    place.kind = origin.kind;
    place.level = origin.level;
    place.sourceIndex = origin.file;
    // name port ( node , node ) port ( node , node ) model
    bool shaped = true;
    // A null entry accepts any non-empty token; a string must match exactly. In "A1 %vd (1,2) %id
    // (3,4) M" the ports are tokens 1 and 7 and the model is 13.
    static constexpr const char* kPunct[] = {nullptr, nullptr, "(", nullptr, ",", nullptr, ")", nullptr, "(", nullptr,
                                             ",", nullptr, ")", nullptr};
    for (uint32_t i = 0; i < 14 && shaped; ++i) {
        if (kPunct[i])
            shaped = std::strcmp(token(i), kPunct[i]) == 0;
        else
            shaped = token(i)[0] != '\0';
    }
    // Token 14 must be empty, so anything after the model name makes the line illegal.
    shaped = shaped && token(14)[0] == '\0' && isPort(token(1)) && isPort(token(7));
    if (!shaped) {
        WaitDialog(this, 0, "dWsF", nullptr, &place, 'E', "Error Illegal command in %s.", line);
        return kStatusAlreadyReported;
    }
    // Both ports are three characters long here ("%VD", "%ID"...): the second names the quantity.
    const auto quantity = [&](uint32_t i) {
        const std::string_view port = token(i);
        return static_cast<char>(std::tolower(static_cast<unsigned char>(port.size() > 1 ? port[1] : '\0')));
    };
    const char in = quantity(1);
    const char out = quantity(7);
    // A port such as "%gd" has the right length and passes the shape test, but its second
    // character names neither voltage nor current.
    if ((in != 'v' && in != 'i') || (out != 'v' && out != 'i')) {
        WaitDialog(this, 0, "dF", nullptr, "Error Illegal command in %s.", line);
        return kStatusAlreadyReported;
    }
    // The first port is the controlling one, the second the output: "%vd" then "%id" gives a
    // current controlled by a voltage, kCompNTIofV.
    const int kind = in == 'v' ? (out == 'v' ? kCompNTVofV : kCompNTIofV) : (out == 'v' ? kCompNTVofI : kCompNTIofI);
    CCirRecord* element = nullptr;
    if (const int rc = NewNetlistElement(name, kind, &element); rc != kStatusOk)
        return rc;
    // The second port's nodes come first because the output pins are 0 and 1 and the controlling
    // pins 2 and 3, the order AddDependentSource uses as well.
    const char* pinNodes[4] = {token(9), token(11), token(3), token(5)};
    for (int pin = 0; pin < 4; ++pin) {
        if (const int rc = BindElementPin(element, pin, pinNodes[pin]); rc != kStatusOk)
            return rc;
    }
    element->SetAttrValue(CirAttr(kAttrModel), token(13));
    return kStatusOk;
}
