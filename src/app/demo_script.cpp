/*
 * Compiles demonstration text into opcode bytes with a table of entries, stores and loads the two
 * as a binary file, and reads the operands back while a script plays. CompileDemoScript goes line
 * by line: Tokenize splits the line, kStatements supplies the opcode and operand pattern, and
 * CompileOperands encodes the rest. CDemoProgram walks the same bytes with one shared position, so
 * operands must be read in the order the pattern wrote them. The event queue and the pointer path
 * at the end do not depend on the script bytes.
 */
#include "app/demo_script.h"

#include "support/status_codes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace demo_script {
namespace {

constexpr char kProduct[] = "Ondrix";
constexpr size_t kHeaderSize = 24;

// A statement of the text form: its name, its opcode and its operands, blank-separated: b byte,
// s short, w word, c condition, tN text of at most N characters, gN a guarded text command (the
// text command 34 and its text follow the guard), aN the optional argument of a call.
struct CStatement {
    const char* name;
    uint8_t opcode;
    const char* operands;
};

// The lookup takes the first row whose name matches. Names here must be lower case, because the
// statement word is lowered before it is compared. Changing a pattern changes the bytes written
// for that opcode, so whatever reads its operands must change with it.
constexpr CStatement kStatements[] = {
    {"nop", kDemoNop, "s"},
    {"key", kDemoKey, "s"},
    {"circuit", kDemoCircuitFront, ""},
    {"analysis", kDemoAnalysisFront, ""},
    {"guardtext", kDemoGuardEdit, "w g500"},
    {"drag", 9, "s s s s"},
    {"check", kDemoCheck, "w"},
    {"checkstate", kDemoCheckState, "w b"},
    {"message", kDemoMessage, "c t200 t1000 s s"},
    {"gridmove", 13, "s s s"},
    {"wait", kDemoWait, "s"},
    {"component", 17, "t601"},
    {"viewmove", 18, "s s s"},
    {"dragsmall", 21, "b b b b"},
    {"speed", kDemoSpeed, "s"},
    {"fast", kDemoFast, "s"},
    {"viewpoint", kDemoViewPoint, "s s s"},
    {"tool", kDemoToolButton, "w"},
    {"click", kDemoClick, "w"},
    {"press", kDemoLeftPress, "s"},
    {"release", kDemoLeftRelease, "s"},
    {"rightpress", kDemoRightPress, "s"},
    {"rightrelease", kDemoRightRelease, "s"},
    {"cleartext", kDemoClearText, ""},
    {"text", kDemoSetText, "t500"},
    {"box", 35, "b b"},
    {"menu", kDemoMenu, "w"},
    {"gridclick", 37, "s s s"},
    {"place", 38, "b b b"},
    {"close", kDemoClose, ""},
    {"altkey", kDemoAltKey, "b"},
    {"jump", kDemoJump, "c s"},
    {"moveto", kDemoMoveToControl, "w"},
    {"picknoted", kDemoPickNoted, ""},
    {"call", kDemoCall, "s a200"},
    {"return", kDemoReturn, ""},
    {"toolcomponent", 46, "t601"},
    {"post", kDemoPostToWindow, "w"},
    {"ctrldown", kDemoCtrlDown, ""},
    {"ctrlup", kDemoCtrlUp, ""},
    {"shiftdown", kDemoShiftDown, ""},
    {"shiftup", kDemoShiftUp, ""},
    {"combo", kDemoCombo, "w t100"},
    {"page", 55, "w"},
    {"postframe", kDemoPostToFrame, "w"},
    {"filter", 57, ""},
    {"filterplot", 58, ""},
    {"multiselect", 59, "w t500"},
    {"partmove", 60, "t500 s"},
    {"partclick", 61, "t500 s"},
    {"tabpage", 62, "w w"},
    {"attributes", 63, ""},
    {"listview", 65, "w t500"},
    {"clearoptimizer", 66, ""},
    {"clickid", kDemoClickId, "w"},
    {"guardcombo", kDemoGuardCombo, "w g500"},
    {"select", kDemoSelectText, "w s s"},
    {"replace", kDemoReplaceText, "w t200"},
    {"altdown", kDemoAltDown, ""},
    {"altup", kDemoAltUp, ""},
    {"clickslow", kDemoClickSlow, "w"},
    {"nopbyte", kDemoNopByte, "b"},
    {"notelist", kDemoNoteListItem, "w t500"},
    {"textclick", 76, "s s s"},
    {"filetext", kDemoFileText, "t500"},
    {"tab", kDemoTab, "w w"},
    {"end", kDemoEnd, ""},
};

// Shifting the bits out low byte first keeps the file independent of the host's byte order: 300
// becomes 2C 01 00 00.
void PutInt(std::string& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Does no bounds check, so the caller must make sure that four bytes lie at the offset. The step
// through uint8_t keeps a byte of 0x80 or more from spreading its sign into the higher bits.
int32_t GetInt(const std::string& data, size_t at)
{
    uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= static_cast<uint32_t>(static_cast<uint8_t>(data[at + static_cast<size_t>(i)])) << (8 * i);
    return static_cast<int32_t>(bits);
}

std::string Lower(std::string text)
{
    // tolower is undefined for a negative char, hence the cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A token of a statement line: a word or number, or a text that stood in double quotes.
struct CScriptToken {
    std::string text;
    bool quoted = false;
};

// The tokens of a line; an error text for a text without its closing quote.
std::string Tokenize(const std::string& line, std::vector<CScriptToken>& tokens)
{
    size_t i = 0;
    while (i < line.size()) {
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
            continue;
        }
        CScriptToken token;
        // A quote opens a text only at the start of a token; inside a bare word it is an ordinary
        // character. No blank is needed after the closing quote.
        if (line[i] == '"') {
            token.quoted = true;
            bool closed = false;
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                }
                // An escaped quote does not end the text, and a backslash before anything but n
                // yields that character itself. A backslash that ends the line is kept, and the
                // text then counts as unclosed.
                if (line[i] == '\\' && i + 1 < line.size()) {
                    const char next = line[++i];
                    token.text.push_back(next == 'n' ? '\n' : next);
                } else {
                    token.text.push_back(line[i]);
                }
            }
            if (!closed)
                return "a text without its closing quote";
        } else {
            while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
                token.text.push_back(line[i++]);
        }
        tokens.push_back(std::move(token));
    }
    return "";
}

// A number operand in [low, high]; an error text otherwise.
std::string ReadNumber(const CScriptToken& token, long low, long high, long& value)
{
    char* end = nullptr;
    // A quoted token must be ruled out before *end is looked at, since end stays null for it.
    // Input such as 12x stops at the x and is refused. strtol clamps a value too large for long,
    // which the range check then rejects.
    value = token.quoted ? 0 : std::strtol(token.text.c_str(), &end, 10);
    if (token.quoted || token.text.empty() || *end)
        return "expects a number, found \"" + token.text + "\"";
    if (value < low || value > high)
        return "the number " + token.text + " is outside " + std::to_string(low) + " to " + std::to_string(high);
    return "";
}

// Takes one or two tokens, an optional "not" and the condition, and moves next past them on
// success. Bit 7 carries the inversion, which is why a number may only go up to 127: "not weekend"
// is 80 | 0x80 = 0xD0.
std::string ReadCondition(const std::vector<CScriptToken>& tokens, size_t& next, long& value)
{
    bool inverted = false;
    if (next < tokens.size() && !tokens[next].quoted && Lower(tokens[next].text) == "not") {
        inverted = true;
        ++next;
    }
    if (next >= tokens.size())
        return "expects a condition";
    const std::string name = Lower(tokens[next].text);
    static const std::map<std::string, long> kNames{{"always", 1}, {"never", 0}, {"weekend", 80}};
    if (auto found = kNames.find(name); found != kNames.end() && !tokens[next].quoted)
        value = found->second;
    else if (std::string error = ReadNumber(tokens[next], 0, 127, value); !error.empty())
        return "expects a condition (always, never, weekend or a number), found \"" + tokens[next].text + "\"";
    ++next;
    if (inverted)
        value |= 0x80;
    return "";
}

void PutText(std::vector<uint8_t>& bytes, const std::string& text)
{
    bytes.insert(bytes.end(), text.begin(), text.end());
    bytes.push_back(0);
}

// Hands over a text that PutText can store. The limit counts characters after the escapes are
// resolved, and a zero byte is refused because it would end the stored text early.
std::string ReadTextOperand(const std::vector<CScriptToken>& tokens, size_t& next, size_t limit, std::string& text)
{
    if (next >= tokens.size() || !tokens[next].quoted)
        return "expects a text in double quotes";
    text = tokens[next++].text;
    if (text.size() > limit)
        return "the text is longer than " + std::to_string(limit) + " characters";
    if (text.find('\0') != std::string::npos)
        return "the text holds a zero byte";
    return "";
}

// The operands of the statement from the tokens after its name, appended to the bytes; the call
// or jump target is noted. An error text when they do not fit.
std::string CompileOperands(const CStatement& statement, const std::vector<CScriptToken>& tokens,
                            std::vector<uint8_t>& bytes, long& target)
{
    std::istringstream kinds(statement.operands);
    std::string kind;
    // Token 0 is the statement's name, so operands start at 1 and tokens[next - 1] exists in the
    // messages below.
    size_t next = 1;
    while (kinds >> kind) {
        // Reading the last kind runs into the end of the pattern, so peek gives EOF there and a
        // blank before that.
        const bool last = kinds.peek() == EOF;
        long value = 0;
        std::string error;
        const char letter = kind[0];
        const size_t limit = kind.size() > 1 ? std::strtoul(kind.c_str() + 1, nullptr, 10) : 0;
        if (letter == 'c') {
            error = ReadCondition(tokens, next, value);
            if (error.empty())
                bytes.push_back(static_cast<uint8_t>(value));
        } else if (letter == 't' || letter == 'g') {
            std::string text;
            error = ReadTextOperand(tokens, next, limit, text);
            if (error.empty()) {
                // The embedded opcode makes the guarded text a complete command of its own:
                // guardtext 7 "ab" becomes 8, 7, 0, 34, 'a', 'b', 0.
                if (letter == 'g')
                    bytes.push_back(kDemoSetText);
                PutText(bytes, text);
            }
        } else if (letter == 'a') {
            // A flag byte tells whether an argument follows, so a call without one differs from a
            // call with an empty text: call 7 gives 44, 7, 0, 0, while call 7 "x" gives 44, 7, 0,
            // 1, 'x', 0.
            if (next >= tokens.size()) {
                bytes.push_back(0);
            } else {
                std::string text;
                error = ReadTextOperand(tokens, next, limit, text);
                if (error.empty()) {
                    bytes.push_back(1);
                    PutText(bytes, text);
                }
            }
        } else if (next >= tokens.size()) {
            error = "expects " + std::string(letter == 'b' ? "a byte" : "a number") + " after \"" +
                    tokens[next - 1].text + "\"";
        } else {
            const long low = letter == 's' ? -32768 : 0;
            const long high = letter == 'b' ? 255 : letter == 's' ? 32767 : 65535;
            error = ReadNumber(tokens[next++], low, high, value);
            if (error.empty()) {
                // Low byte first, as ReadWord expects. A negative short is stored in two's
                // complement: -2 becomes FE FF, which ReadShort turns back into -2.
                bytes.push_back(static_cast<uint8_t>(value & 0xFF));
                if (letter != 'b')
                    bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
                // The target of a call (its first operand) or a jump (its last).
                if ((statement.opcode == kDemoCall && next == 2) || (statement.opcode == kDemoJump && last))
                    target = value;
            }
        }
        if (!error.empty())
            return error;
    }
    // Leftover tokens are an error, so a surplus operand is not silently dropped.
    if (next < tokens.size())
        return "\"" + std::string(statement.name) + "\" takes no more operands than " +
               (*statement.operands ? "\"" + std::string(statement.operands) + "\"" : std::string("none")) +
               ", found \"" + tokens[next].text + "\"";
    return "";
}

} // namespace
} // namespace demo_script

using namespace demo_script;

// With duplicate ids the first entry wins. The loop stops at the shorter of the two lists, so an
// id without a position is not found.
int CDemoScript::FindDemoStart(int id) const
{
    for (size_t i = 0; i < ids.size() && i < positions.size(); ++i)
        if (ids[i] == id)
            return positions[i];
    return -1;
}

std::string WriteDemoFile(const CDemoScript& script)
{
    // The explicit length keeps the zero byte of the tag. Tag 4, number 4, product 12 and number 4
    // make up the 24 bytes of kHeaderSize, so these writes must change together with it and with
    // ReadDemoFile.
    std::string out("DMO\0", 4);
    PutInt(out, 1);
    std::string product(kProduct);
    product.resize(12, '\0');
    out += product;
    PutInt(out, 0);
    PutInt(out, static_cast<int32_t>(script.bytes.size()));
    out.append(script.bytes.begin(), script.bytes.end());
    PutInt(out, static_cast<int32_t>(script.ids.size()));
    for (int32_t id : script.ids)
        PutInt(out, id);
    for (int32_t position : script.positions)
        PutInt(out, position);
    return out;
}

int ReadDemoFile(const std::string& data, CDemoScript& script)
{
    script = {};
    // Data too short for the header and the length field is a bad format, unless its first four
    // bytes already show another tag. Past this check GetInt can read the length at offset 24.
    if (data.size() < kHeaderSize + 4)
        return data.size() >= 4 && data.compare(0, 4, std::string("DMO\0", 4)) != 0 ? kStatusUnrecognizedFormat
                                                                                     : kStatusBadFormat;
    // The product name is compared up to its terminating zero, so the padding after it does not
    // matter. The two header numbers are not examined.
    if (data.compare(0, 4, std::string("DMO\0", 4)) != 0 ||
        std::strncmp(data.c_str() + 8, kProduct, 12) != 0)
        return kStatusUnrecognizedFormat;
    const int32_t length = GetInt(data, kHeaderSize);
    size_t at = kHeaderSize + 4;
    // The extra 4 leaves room for the entry count: a length of 10 needs at least 28 + 10 + 4 = 42
    // bytes.
    if (length < 0 || data.size() < at + static_cast<size_t>(length) + 4)
        return kStatusBadFormat;
    script.bytes.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                        data.begin() + static_cast<std::ptrdiff_t>(at + static_cast<size_t>(length)));
    at += static_cast<size_t>(length);
    const int32_t count = GetInt(data, at);
    at += 4;
    // An entry takes 8 bytes, 4 for its id and 4 for its position. Dividing the remaining size
    // instead of multiplying the count avoids an overflow with a huge count. The bytes are already
    // assigned here, so a failure has to empty the script again.
    if (count < 0 || (data.size() - at) / 8 < static_cast<size_t>(count)) {
        script = {};
        return kStatusBadFormat;
    }
    for (int32_t i = 0; i < count; ++i)
        script.ids.push_back(GetInt(data, at + 4 * static_cast<size_t>(i)));
    at += 4 * static_cast<size_t>(count);
    for (int32_t i = 0; i < count; ++i)
        script.positions.push_back(GetInt(data, at + 4 * static_cast<size_t>(i)));
    return kStatusOk;
}

// When the file cannot be opened the script keeps its former content, whereas a failed
// ReadDemoFile leaves it empty. Binary mode stops the platform from translating line-end bytes
// inside the script.
int LoadDemoFile(const std::string& path, CDemoScript& script)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return kMsgFileNotFound;
    const std::string data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return ReadDemoFile(data, script);
}

std::vector<std::string> CompileDemoScript(const std::string& text, const std::string& fileName,
                                           CDemoScript& script)
{
    script = {};
    std::vector<std::string> errors;
    // The line is kept with the target because targets are checked only after the whole text is
    // read: a call or jump may name a routine defined further down. These errors therefore come
    // after those of the lines.
    struct CTargetUse {
        long id;
        int line;
    };
    std::vector<CTargetUse> targets;
    std::map<long, int> routineLines;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) { errors.push_back(fileName + ":" + std::to_string(number) + ": " + what); };
    while (std::getline(lines, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<CScriptToken> tokens;
        if (std::string error = Tokenize(line, tokens); !error.empty()) {
            fail(error);
            continue;
        }
        // Only an unquoted # as the first character of the first token makes a comment; later in a
        // line it is part of an operand.
        if (tokens.empty() || (!tokens[0].quoted && tokens[0].text[0] == '#'))
            continue;
        const std::string name = Lower(tokens[0].text);
        if (name == "routine" && !tokens[0].quoted) {
            long id = 0;
            std::string error = tokens.size() == 2 ? ReadNumber(tokens[1], 1, 65535, id)
                                                   : std::string("\"routine\" takes one id");
            if (error.empty() && routineLines.count(id))
                error = "routine " + std::to_string(id) + " is defined twice (first at line " +
                        std::to_string(routineLines[id]) + ")";
            if (!error.empty()) {
                fail(error);
                continue;
            }
            routineLines[id] = number;
            script.ids.push_back(static_cast<int32_t>(id));
            // The entry points at the next byte to be written. With "routine 1", "nop 5" and
            // "routine 2" the positions are 0 and 3. Nothing is inserted between routines, so one
            // that lacks its own return, jump or end runs on into the next.
            script.positions.push_back(static_cast<int32_t>(script.bytes.size()));
            continue;
        }
        const auto statement = std::find_if(std::begin(kStatements), std::end(kStatements),
                                            [&](const CStatement& row) { return !tokens[0].quoted && name == row.name; });
        if (statement == std::end(kStatements)) {
            fail("unknown statement \"" + tokens[0].text + "\"");
            continue;
        }
        // Bytes ahead of the first routine would belong to no entry and could not be reached by an
        // id.
        if (script.ids.empty()) {
            fail("\"" + name + "\" before the first \"routine\" line");
            continue;
        }
        // The statement is built in its own buffer, so one that fails halfway adds no bytes to the
        // script.
        std::vector<uint8_t> bytes{statement->opcode};
        long target = -1;
        if (std::string error = CompileOperands(*statement, tokens, bytes, target); !error.empty()) {
            fail(error);
            continue;
        }
        if (target >= 0)
            targets.push_back({target, number});
        script.bytes.insert(script.bytes.end(), bytes.begin(), bytes.end());
    }
    for (const CTargetUse& use : targets)
        if (!routineLines.count(use.id))
            errors.push_back(fileName + ":" + std::to_string(use.line) + ": no routine " + std::to_string(use.id));
    // Reported only when nothing else is wrong, since a faulty routine line would also leave the
    // list empty.
    if (script.ids.empty() && errors.empty())
        errors.push_back(fileName + ":" + std::to_string(number) + ": no \"routine\" line");
    if (!errors.empty())
        script = {};
    return errors;
}

// The calls and the short-read flag of an earlier run are dropped even if the id is unknown. The
// position is then -1, which AtEnd treats as the end.
bool CDemoProgram::Start(int id)
{
    stack_.clear();
    shortRead_ = false;
    position_ = script_.FindDemoStart(id);
    return position_ >= 0;
}

// The position does not move at the end, so repeated reads keep giving 0. The flag stays set until
// the next Start, so a caller can read several operands and check once.
int CDemoProgram::ReadByte()
{
    if (AtEnd()) {
        shortRead_ = true;
        return 0;
    }
    return script_.bytes[static_cast<size_t>(position_++)];
}

int CDemoProgram::ReadWord()
{
    // The low byte is read in a statement of its own because C++ does not fix the order in which
    // the two sides of | are evaluated.
    const int low = ReadByte();
    return low | (ReadByte() << 8);
}

int CDemoProgram::ReadShort()
{
    return static_cast<int16_t>(static_cast<uint16_t>(ReadWord()));
}

// Reads on to the zero byte even after the limit is reached, so the position ends at the next
// operand however much was cut. The "$1" replacement comes afterwards, so cut describes the stored
// text and not the argument.
std::string CDemoProgram::ReadText(size_t limit, bool* cut)
{
    std::string text;
    if (cut)
        *cut = false;
    for (;;) {
        if (AtEnd()) {
            shortRead_ = true;
            break;
        }
        const char c = static_cast<char>(script_.bytes[static_cast<size_t>(position_++)]);
        if (!c)
            break;
        if (text.size() < limit)
            text.push_back(c);
        else if (cut)
            *cut = true;
    }
    if (text == "$1") {
        text.clear();
        if (!stack_.empty() && stack_.back().hasArgument)
            text = stack_.back().argument;
    }
    return text;
}

// Consumes the condition byte whatever the outcome. For example 0xD0 is condition 80 inverted: on
// Sunday (0) the condition fails, so the result is true.
bool CDemoProgram::TestCondition(int weekday)
{
    const int byte = ReadByte();
    const int which = byte & 0x7F;
    const bool holds = which == 1 || which == 77 || (which == 80 && (weekday == 5 || weekday == 6));
    return (byte & 0x80) ? !holds : holds;
}

// The call stack is left alone, so a Return after the jump still goes back to the caller of the
// routine that jumped. An unknown id leaves the position where it was.
bool CDemoProgram::JumpTo(int id)
{
    const int start = script_.FindDemoStart(id);
    if (start < 0)
        return false;
    position_ = start;
    return true;
}

// The operands of the call must already be read, because the current position is saved as the
// return point. The depth is tested before the id, so at the limit even an unknown id gives true.
bool CDemoProgram::Call(int id, bool hasArgument, const std::string& argument)
{
    if (static_cast<int>(stack_.size()) >= kDemoCallDepth)
        return true;
    const int start = script_.FindDemoStart(id);
    if (start < 0)
        return false;
    stack_.push_back({position_, hasArgument, argument});
    position_ = start;
    return true;
}

// Dropping the frame also brings the outer call's argument back into force for "$1".
bool CDemoProgram::Return()
{
    if (stack_.empty())
        return false;
    position_ = stack_.back().returnTo;
    stack_.pop_back();
    return true;
}

// Equal indices mean an empty queue, so one slot must stay free and at most 2199 events can wait.
// The write that would fill the last slot discards all of them, itself included, and the overflow
// flag then stays until Clear.
void CDemoQueue::Add(const CDemoEvent& event)
{
    events_[static_cast<size_t>(write_)] = event;
    write_ = (write_ + 1) % kDemoQueueSize;
    if (write_ == read_) {
        overflow_ = true;
        read_ = write_ = 0;
    }
}

std::vector<CDemoEvent> DemoPointerPath(int x0, int y0, int x, int y, int speed)
{
    std::vector<CDemoEvent> path;
    // The longer distance drives the steps and the other coordinate follows in proportion; a tie
    // counts as horizontal.
    const bool horizontal = std::abs(x - x0) >= std::abs(y - y0);
    const int start = horizontal ? x0 : y0;
    const int target = horizontal ? x : y;
    const int minorStart = horizontal ? y0 : x0;
    const int minorTarget = horizontal ? y : x;
    const int g = target > start ? 1 : target < start ? -1 : 0;
    const int l = speed * g;
    // A zero step means equal points or a speed of 0. Skipping the loop then avoids a division by
    // zero and an endless loop, and only the final move is left.
    if (l != 0) {
        const int span = std::abs(target - start);
        const int low = std::min(start, target);
        for (int m = start; g > 0 ? m < target : m > target;) {
            // r runs from -50 at one end to about 50 at the other, so 50 - |r| peaks halfway. Over
            // a span of 100 at speed 2 the step is 6 near the start and 15 at the middle.
            const int r = (m - low) * 100 / span - 50;
            int t = static_cast<int>((50 - std::abs(r)) * 0.1 * 1.5 * l);
            if (std::abs(t) < 3 * speed)
                t = 3 * l;
            // The cap comes after the minimum so that it limits that too: at speed 60 the minimum
            // of 180 becomes 150.
            if (std::abs(t) > 150)
                t = 150 * g;
            // The product is formed in long long because two large coordinate differences could
            // overflow an int.
            const int minor = minorStart + static_cast<int>(static_cast<long long>(minorTarget - minorStart) *
                                                             (m - start) / (target - start));
            CDemoEvent move{DemoEventKind::kMove, horizontal ? m : minor, horizontal ? minor : m, 10};
            path.push_back(move);
            const int after = m + t;
            // A step that would pass the target shrinks to the bare speed. At 96 of 100 with speed
            // 2, 96 + 6 is too far, so the path goes to 98 and then 100, where the loop ends. An
            // overshoot by the small step is not recorded, and the last move lands exactly on the
            // target.
            m = (g > 0 ? after > target : after < target) ? m + l : after;
        }
    }
    path.push_back({DemoEventKind::kMove, x, y, 0});
    return path;
}

// Fast mode shortens only waits above one tenth: 20 gives 100 ms, while -3 still gives 300 ms and
// 0 gives 0.
int DemoWaitMilliseconds(int tenths, bool fast)
{
    if (fast && tenths > 1)
        return 100;
    return std::abs(tenths) * 100;
}
