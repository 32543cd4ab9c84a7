// Reading CONSTRAINT texts and the check sections of PINDLY texts into check clauses.
//
// A section keyword (SETUP_HOLD:, WIDTH:, FREQ:, GENERAL:) opens one clause; the items up to the
// next section keyword fill it: CLOCK LH|HL = node, DATA(n) = n nodes, NODE = node, the times
// (SETUPTIME ... RELEASETIME_HL, MIN_HI, MIN_LO), MINFREQ and MAXFREQ, WHEN = {condition},
// MESSAGE = "text" and ERRORLIMIT = whole number (0: no limit). BOOLEAN: sections assign named
// values, read before the checks. Every node an item names must be one of the primitive's pins.
#include "digital/logic_expression.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace digital {

namespace {

class CItemReader : public CSectionText {
public:
    using CSectionText::CSectionText;
    // True when a section keyword stands here (it is not consumed).
    bool AtSection()
    {
        SkipBlanks();
        size_t probe = at_;
        return MatchSectionKeyword(text_, probe) != 0;
    }
    bool Take(char c)
    {
        SkipBlanks();
        if (at_ >= text_.size() || text_[at_] != c)
            return false;
        ++at_;
        return true;
    }
    // The text up to the next c (not included); false when there is none.
    bool UpTo(char c, std::string& value)
    {
        const size_t end = text_.find(c, at_);
        if (end == std::string::npos)
            return false;
        value = text_.substr(at_, end - at_);
        at_ = end + 1;
        return true;
    }
};

int Fail(CExprError& error, int message, const std::string& first = "", const std::string& second = "",
         const std::string& third = "")
{
    error = {message, first, second, third};
    return message;
}

struct CTimeKeyword {
    const char* word;
    CheckTime slot;
};
constexpr CTimeKeyword kSetupHoldTimes[] = {
    {"SETUPTIME", kSetupTime},       {"SETUPTIME_HI", kSetupTimeHigh},     {"SETUPTIME_LO", kSetupTimeLow},
    {"HOLDTIME", kHoldTime},         {"HOLDTIME_HI", kHoldTimeHigh},       {"HOLDTIME_LO", kHoldTimeLow},
    {"RELEASETIME", kReleaseTime},   {"RELEASETIME_LH", kReleaseTimeRise}, {"RELEASETIME_HL", kReleaseTimeFall},
};
constexpr CTimeKeyword kWidthTimes[] = {{"MIN_HI", kMinHigh}, {"MIN_LO", kMinLow}};

} // namespace

int ReadCheckItems(const std::string& text, size_t& at, CExpressionDevice& device, CCheckClause& clause,
                   CExprError& error)
{
    CItemReader reader(text, at);
    // A node of the clause: a valid name that is one of the input-side pins.
    const auto readNode = [&](int invalidMessage, int32_t& node) {
        const std::string name = reader.Token();
        if (!ValidVariableName(name))
            return Fail(error, invalidMessage);
        node = FindVariable(device.names, name);
        if (node < 0 || node >= device.inputSide)
            return Fail(error, kMsgNotInputNode, name);
        return 0;
    };
    const auto expectAfter = [&](char c, const std::string& keyword) {
        if (reader.Take(c))
            return 0;
        return Fail(error, kMsgExpectingAfter, std::string(1, c), reader.Found(), keyword);
    };
    while (!reader.AtEnd() && !reader.AtSection()) {
        const std::string keyword = reader.Token();
        if (keyword.empty())
            return Fail(error, kMsgExprExpecting, "keyword", reader.Found());
        const CTimeKeyword* time = nullptr;
        if (clause.kind == CheckKind::kSetupHold)
            for (const CTimeKeyword& k : kSetupHoldTimes)
                if (keyword == k.word)
                    time = &k;
        if (clause.kind == CheckKind::kWidth)
            for (const CTimeKeyword& k : kWidthTimes)
                if (keyword == k.word)
                    time = &k;
        const bool frequency = clause.kind == CheckKind::kFrequency && (keyword == "MINFREQ" || keyword == "MAXFREQ");
        if (time || frequency) {
            if (const int failed = expectAfter('=', keyword))
                return failed;
            const std::string value = reader.Token();
            double number = 0.0;
            if (!ReadScaledNumber(value, number) || number < 0.0)
                return Fail(error, kMsgExpectingAfter, "value", value.empty() ? reader.Found() : value, keyword);
            if (time) {
                clause.seconds[time->slot] = number;
            } else if (keyword == "MINFREQ") {
                clause.minFrequency = number;
                clause.seconds[kMaxPeriod] = number > 0.0 ? 1.0 / number : 0.0;
            } else {
                clause.maxFrequency = number;
                clause.seconds[kMinPeriod] = number > 0.0 ? 1.0 / number : 0.0;
            }
        } else if (keyword == "CLOCK" && clause.kind == CheckKind::kSetupHold) {
            const std::string edge = reader.Token();
            if (edge != "LH" && edge != "HL")
                return Fail(error, kMsgExpectingAfter, "LH or HL", edge.empty() ? reader.Found() : edge, "CLOCK");
            clause.clockEdge = edge == "LH" ? 1 : 0;
            if (const int failed = expectAfter('=', keyword))
                return failed;
            if (const int failed = readNode(kMsgIllegalConstraintNode, clause.clock))
                return failed;
        } else if (keyword == "DATA" && clause.kind == CheckKind::kSetupHold) {
            if (const int failed = expectAfter('(', keyword))
                return failed;
            std::string count;
            reader.SkipBlanks();
            count = reader.Token();
            const bool digits = !count.empty() && std::strspn(count.c_str() + (count[0] == '-'), "0123456789") ==
                                                      count.size() - (count[0] == '-' ? 1 : 0);
            const long n = digits ? std::strtol(count.c_str(), nullptr, 10) : 0;
            if (!digits || n <= 0 || n > 100000)
                return Fail(error, kMsgIllegalDataRange, count);
            if (const int failed = expectAfter(')', keyword))
                return failed;
            if (const int failed = expectAfter('=', keyword))
                return failed;
            clause.data.clear();
            for (long k = 0; k < n; ++k) {
                if (reader.AtEnd() || reader.AtSection())
                    return Fail(error, kMsgExpectingAfter, "values", reader.Found(), "DATA");
                int32_t node = -1;
                if (const int failed = readNode(kMsgIllegalDataNode, node))
                    return failed;
                clause.data.push_back(node);
            }
        } else if (keyword == "NODE" && (clause.kind == CheckKind::kWidth || clause.kind == CheckKind::kFrequency)) {
            if (const int failed = expectAfter('=', keyword))
                return failed;
            if (const int failed = readNode(kMsgIllegalConstraintNode, clause.node))
                return failed;
        } else if (keyword == "WHEN") {
            if (const int failed = expectAfter('=', keyword))
                return failed;
            if (const int failed = expectAfter('{', keyword))
                return failed;
            std::string condition;
            if (!reader.UpTo('}', condition))
                return Fail(error, kMsgExpectingAfter, "}", "Nothing", keyword);
            if (!CompileConditionText(condition, device.names, device.inputSide, clause.when, error))
                return error.message;
        } else if (keyword == "MESSAGE") {
            if (const int failed = expectAfter('=', keyword))
                return failed;
            if (const int failed = expectAfter('"', keyword))
                return failed;
            if (!reader.UpTo('"', clause.message))
                return Fail(error, kMsgExpectingAfter, "\"", "Nothing", keyword);
        } else if (keyword == "ERRORLIMIT") {
            if (const int failed = expectAfter('=', keyword))
                return failed;
            const std::string value = reader.Token();
            char* end = nullptr;
            const long long limit = std::strtoll(value.c_str(), &end, 10);
            if (value.empty() || *end != '\0' || limit < 0)
                return Fail(error, kMsgExpectingAfter, "whole number", value.empty() ? reader.Found() : value, keyword);
            clause.errorLimit = limit > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                                            : static_cast<uint32_t>(limit);
        } else {
            return Fail(error, kMsgUnknownClauseItem, keyword);
        }
    }
    return 0;
}

int CompileConstraint(const std::string& text, const std::vector<std::string>& pins, uint32_t errorLimit,
                      CExpressionDevice& device, CExprError& error)
{
    device = {};
    device.defaultErrorLimit = errorLimit;
    device.inputSide = static_cast<int32_t>(pins.size());
    for (const std::string& pin : pins) {
        if (!ValidVariableName(pin))
            return Fail(error, kMsgIllegalVariable, pin);
        std::string name = pin;
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        device.names.push_back({name, kNameInput});
    }
    size_t at = 0;
    CItemReader reader(text, at);
    int section = 0;
    while (!reader.AtEnd()) {
        size_t probe = at;
        const int type = MatchSectionKeyword(text, probe);
        if (type >= 1 && type <= 5) {
            at = probe;
            section = type;
            if (type == 1)
                continue;
            CCheckClause clause;
            clause.kind = static_cast<CheckKind>(type);
            clause.errorLimit = errorLimit;
            if (const int failed = ReadCheckItems(text, at, device, clause, error))
                return failed;
            device.clauses.push_back(std::move(clause));
            continue;
        }
        if (!section)
            return Fail(error, kMsgMustSpecifyCheck);
        if (section != 1) {
            // Only an item the section does not know can stand here.
            return Fail(error, kMsgUnknownClauseItem, reader.Token());
        }
        // BOOLEAN: name = {condition}
        const std::string target = reader.Token();
        if (target.empty())
            return Fail(error, kMsgExprExpecting, "name", reader.Found());
        if (!reader.Take('='))
            return Fail(error, kMsgExpectingAfter, "=", reader.Found(), target);
        if (!reader.Take('{'))
            return Fail(error, kMsgExpectingAfter, "{", reader.Found(), target);
        std::string condition;
        if (!reader.UpTo('}', condition))
            return Fail(error, kMsgExpectingAfter, "}", "Nothing", target);
        CPinDelayRule rule;
        rule.kind = RuleKind::kBoolean;
        if (!CompileConditionText(condition, device.names, device.inputSide, rule.program, error))
            return error.message;
        if (!ValidVariableName(target))
            return Fail(error, kMsgIllegalBoolean);
        rule.target = FindOrAddVariable(device.names, target, kNameTemporary);
        if (rule.target < device.inputSide)
            return Fail(error, kMsgAssignToInput, target);
        device.rules.push_back(std::move(rule));
    }
    return 0;
}

} // namespace digital
