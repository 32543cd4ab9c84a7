/*
 * Reads the fuse maps of programmable arrays and works out from them which inputs feed an output
 * and what level results. ReadFuseData fills a map from digits in a definition and ReadJedecText
 * from a JEDEC text; in both, a nonzero byte is a connected fuse. A fuse layout turns an output
 * and input number into a fuse address, which PlaOutputTerms uses to collect the connected inputs
 * of one output. CPlaTermScan then combines the levels of such terms one at a time. The readers
 * return 0 or a message number that is also stored in the error record.
 */
#include "digital/pla.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace digital {

namespace {

constexpr CPlaKind kPlaKinds[] = {
    {"PLAND", PlaFunction::kAnd, false, false},   {"PLOR", PlaFunction::kOr, false, false},
    {"PLXOR", PlaFunction::kXor, false, false},   {"PLNAND", PlaFunction::kAnd, true, false},
    {"PLNOR", PlaFunction::kOr, true, false},     {"PLNXOR", PlaFunction::kXor, true, false},
    {"PLANDC", PlaFunction::kAnd, false, true},   {"PLORC", PlaFunction::kOr, false, true},
    {"PLXORC", PlaFunction::kXor, false, true},   {"PLNANDC", PlaFunction::kAnd, true, true},
    {"PLNORC", PlaFunction::kOr, true, true},     {"PLNXORC", PlaFunction::kXor, true, true},
};

// Fuse states while a JEDEC map is read.
constexpr uint8_t kFuseOpen = 0;
constexpr uint8_t kFuseConnected = 1;
// Exists only during reading: Finish replaces it by the default state or fails, so a map read
// successfully never holds it.
constexpr uint8_t kFuseUndefined = 2;

bool IsPlaBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Returns the number it stores, so that a caller can record an error and leave in one statement.
// The line is not known here; ReadJedecText adds it.
int Fail(CFuseError& error, int message, int argument = 0)
{
    error.message = message;
    error.argument = argument;
    return message;
}

// The value of a digit in the radix (bits per digit 1, 3 or 4), or -1.
int DigitValue(char c, int bits)
{
    int value = -1;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'A' && c <= 'F')
        value = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        value = c - 'a' + 10;
    // The limit follows from the digit width: 1 bit allows 0 and 1, 3 bits up to 7, 4 bits up to
    // 15. An '8' with 3 bits fails because 8 < 8 is false.
    return value >= 0 && value < (1 << bits) ? value : -1;
}

// The JEDEC reader's state: the map under construction and the default fuse state.
class CJedecReader {
public:
    CJedecReader(CFuseMap& map, CFuseError& error) : map_(map), error_(error) {}

    int Field(std::string_view field)
    {
        // The field must not be empty. ReadJedecText ensures this by starting each field at a
        // letter.
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(field[0])));
        if (letter == 'Q' && field.size() > 1 && std::toupper(static_cast<unsigned char>(field[1])) == 'F')
            return FuseCount(field.substr(2));
        if (letter == 'F')
            return DefaultState(field.substr(1));
        if (letter == 'L' || letter == 'K')
            return FuseBits(field.substr(1), letter == 'K');
        return 0;   // notes, checksums, pin counts, test vectors ...: not part of the map
    }

    int Finish()
    {
        // The map gets its size from the first L or K field, so a text with only a fuse count and
        // a default state ends here.
        if (map_.fuses.empty())
            return Fail(error_, kMsgFuseNoData);
        for (size_t a = 0; a < map_.fuses.size(); ++a) {
            if (map_.fuses[a] != kFuseUndefined)
                continue;
            // The error's argument is the address of the first fuse that no field has set.
            if (defaultState_ == kFuseUndefined)
                return Fail(error_, kMsgFuseUndefined, static_cast<int>(a));
            map_.fuses[a] = defaultState_;
        }
        return 0;
    }

private:
    int FuseCount(std::string_view rest)
    {
        if (count_ > 0)
            return Fail(error_, kMsgFuseSecondCount);
        size_t at = 0;
        while (at < rest.size() && IsPlaBlank(rest[at]))
            ++at;
        int64_t value = 0;
        size_t digits = 0;
        // Capping after each digit stops a long number from overflowing, yet keeps it above the
        // limit so that the range test below still refuses it.
        for (; at < rest.size() && std::isdigit(static_cast<unsigned char>(rest[at])); ++at, ++digits)
            value = std::min<int64_t>(value * 10 + (rest[at] - '0'), int64_t{kMaxFuseCount} + 1);
        while (at < rest.size() && IsPlaBlank(rest[at]))
            ++at;
        if (!digits || at != rest.size() || value < 1 || value > kMaxFuseCount)
            return Fail(error_, kMsgFuseCount, kMaxFuseCount);
        count_ = static_cast<size_t>(value);
        return 0;
    }

    int DefaultState(std::string_view rest)
    {
        size_t at = 0;
        while (at < rest.size() && IsPlaBlank(rest[at]))
            ++at;
        if (at >= rest.size() || (rest[at] != '0' && rest[at] != '1'))
            return Fail(error_, kMsgFuseDefault);
        // JEDEC writes a connected fuse as 0, while the map stores it as 1, so the digit is turned
        // round. A later F field replaces an earlier one.
        defaultState_ = rest[at] == '0' ? kFuseConnected : kFuseOpen;
        return 0;
    }

    int FuseBits(std::string_view rest, bool hexadecimal)
    {
        if (count_ == 0)
            return Fail(error_, kMsgFuseNoCount);
        // Allocated once, so further fields add to the same map, and a fuse given twice keeps the
        // later state.
        if (map_.fuses.empty())
            map_.fuses.assign(count_, kFuseUndefined);
        // The address: a decimal number up to the first blank.
        size_t at = 0;
        // The address must follow the letter directly; a blank there leaves it empty and the field
        // is refused.
        const size_t addressStart = at;
        while (at < rest.size() && !IsPlaBlank(rest[at]))
            ++at;
        const std::string_view address = rest.substr(addressStart, at - addressStart);
        std::string_view bits = rest.substr(at);
        bool anyBit = false;
        for (char c : bits)
            anyBit = anyBit || !IsPlaBlank(c);
        if (address.empty() || !anyBit)
            return Fail(error_, kMsgFuseAddress);
        bool negative = false;
        size_t d = 0;
        if (address[0] == '-' || address[0] == '+') {
            negative = address[0] == '-';
            d = 1;
        }
        if (d >= address.size())
            return Fail(error_, kMsgFuseAddress);
        int64_t value = 0;
        for (; d < address.size(); ++d) {
            if (!std::isdigit(static_cast<unsigned char>(address[d])))
                return Fail(error_, kMsgFuseIllegalValue, static_cast<unsigned char>(address[d]));
            value = std::min<int64_t>(value * 10 + (address[d] - '0'), int64_t{kMaxFuseCount} + 1);
        }
        // Only a value below zero is refused, so "-0" passes as address 0.
        if (negative && value > 0)
            return Fail(error_, kMsgFuseNegative, static_cast<int>(-value));
        std::string expanded;
        if (hexadecimal) {
            for (char c : bits) {
                if (IsPlaBlank(c))
                    continue;
                const int digit = DigitValue(c, 4);
                if (digit < 0)
                    return Fail(error_, kMsgFuseIllegalValue, static_cast<unsigned char>(c));
                // The highest bit comes first: 'A' becomes "1010". The loop below can then treat
                // both field kinds alike.
                for (int b = 3; b >= 0; --b)
                    expanded += (digit >> b) & 1 ? '1' : '0';
            }
            // The view now points into expanded, which is why that string is declared outside this
            // block.
            bits = expanded;
        }
        // For "L0010 0110" the address is 10, and fuses 10 to 13 become 1, 0, 0, 1.
        size_t next = static_cast<size_t>(value);
        for (char c : bits) {
            if (IsPlaBlank(c))
                continue;
            if (c != '0' && c != '1')
                return Fail(error_, kMsgFuseIllegalValue, static_cast<unsigned char>(c));
            // Tested for each bit, so it catches both a start address beyond the map and data that
            // runs over its end.
            if (next >= count_)
                return Fail(error_, kMsgFuseTooMany);
            map_.fuses[next++] = c == '0' ? kFuseConnected : kFuseOpen;
        }
        return 0;
    }

    CFuseMap& map_;
    CFuseError& error_;
    // Zero until a QF field is read. A nonzero count refuses a second QF field and is required
    // before L and K fields.
    size_t count_ = 0;
    // Applied only in Finish, so the F field may stand before or after the fuse data.
    uint8_t defaultState_ = kFuseUndefined;
};

} // namespace

// The match is exact, including case. The result points into the static table and must not be
// freed; an unknown type gives null.
const CPlaKind* FindPlaKind(std::string_view type)
{
    for (const CPlaKind& row : kPlaKinds)
        if (type == row.name)
            return &row;
    return nullptr;
}

// Four inputs and three outputs need 12 fuses, or 24 when each input also has a complement fuse.
size_t DefinitionFuseCount(int inputs, int outputs, bool complemented)
{
    if (inputs <= 0 || outputs <= 0)
        return 0;
    return static_cast<size_t>(inputs) * static_cast<size_t>(outputs) * (complemented ? 2u : 1u);
}

// The map has fuseCount entries whatever the text holds: missing digits leave zeros and surplus
// bits are dropped without an error.
int ReadFuseData(std::string_view text, size_t fuseCount, CFuseMap& map, CFuseError& error)
{
    map = CFuseMap{};
    map.fuses.assign(fuseCount, 0);
    error = CFuseError{};
    if (text.empty())
        return 0;
    size_t at = 0;
    while (at < text.size() && (IsPlaBlank(text[at]) || text[at] == '{' || text[at] == '('))
        ++at;
    const char radix = at < text.size() ? text[at] : '\0';
    // The radix letter must be upper case. It gives the number of fuses per digit: "X$A5$" sets
    // fuses 0, 2, 5 and 7. Unlike in JEDEC text, a 1 here is stored as 1.
    const int bits = radix == 'B' ? 1 : radix == 'O' ? 3 : radix == 'X' ? 4 : 0;
    if (!bits)
        return Fail(error, kMsgFuseRadix);
    const size_t open = text.find('$', at);
    if (open == std::string_view::npos)
        return 0;
    const size_t close = text.find('$', open + 1);
    // Without a closing '$' the digits run to the end of the text.
    const std::string_view digits =
        text.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
    size_t next = 0;
    for (char c : digits) {
        if (IsPlaBlank(c))
            continue;
        const int value = DigitValue(c, bits);
        if (value < 0)
            return Fail(error, kMsgFuseIllegalValue, static_cast<unsigned char>(c));
        for (int b = bits - 1; b >= 0; --b, ++next)
            if (next < fuseCount)
                map.fuses[next] = static_cast<uint8_t>((value >> b) & 1);
    }
    return 0;
}

int ReadJedecText(std::string_view text, CFuseMap& map, CFuseError& error)
{
    map = CFuseMap{};
    error = CFuseError{};
    CJedecReader reader(map, error);
    // Whatever stands before the first '*' is a header and is passed over, though its line breaks
    // count for the line numbers.
    size_t star = text.find('*');
    int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(
                                                                              star == std::string_view::npos ? text.size() : star),
                                               '\n'));
    while (star != std::string_view::npos) {
        size_t at = star + 1;
        while (at < text.size() && !std::isalpha(static_cast<unsigned char>(text[at]))) {
            line += text[at] == '\n';
            ++at;
        }
        if (at >= text.size())
            break;
        const size_t end = text.find('*', at);
        if (end == std::string_view::npos)
            break;   // a last field without its '*' (the transmission checksum) is not read
        // Saved before line moves past the field, so that an error names the line where the field
        // starts.
        const int fieldLine = line;
        line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(at),
                                            text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
        if (const int status = reader.Field(text.substr(at, end - at))) {
            error.line = fieldLine;
            map.fuses.clear();
            return status;
        }
        star = end;
    }
    // These errors concern the whole map, so no field line is stored with them.
    if (const int status = reader.Finish()) {
        map.fuses.clear();
        return status;
    }
    map.fromJedec = true;
    return 0;
}

// Each output's fuses lie together, with an input's complement fuse right after its direct one.
// With 3 complemented inputs the steps are 2 and 6, so output 1, input 2 has fuses 10 and 11.
CFuseLayout DataFuseLayout(int inputs, bool complemented)
{
    CFuseLayout layout;
    layout.first = 0;
    layout.complement = 1;
    layout.inputStep = complemented ? 2 : 1;
    layout.outputStep = layout.inputStep * std::max(inputs, 0);
    return layout;
}

CFuseLayout JedecFuseLayout(int inputs, bool complemented, double offset, double compOffset, double inScale,
                            double outScale)
{
    const auto whole = [](double v) {
        // The clamp must precede the cast, since converting a double outside the integer's range
        // is undefined. A value that is not finite becomes -1.
        return std::isfinite(v) ? static_cast<int64_t>(std::clamp(std::trunc(v), -1e15, 1e15)) : int64_t{-1};
    };
    CFuseLayout layout = DataFuseLayout(inputs, complemented);
    layout.first = whole(offset);
    layout.complement = whole(compOffset);
    if (inScale > 0.0)
        layout.inputStep = whole(inScale);
    // Uses the input step as set just above, so the order matters: 4 inputs with an input scale of
    // 3 and no output scale give an output step of 12.
    layout.outputStep = outScale > 0.0 ? whole(outScale) : layout.inputStep * std::max(inputs, 0);
    return layout;
}

int PlaOutputTerms(const CFuseMap& map, const CFuseLayout& layout, int inputs, int output, bool complementedKind,
                   std::vector<CPlaTerm>& terms)
{
    terms.clear();
    const int64_t count = static_cast<int64_t>(map.fuses.size());
    // Reports through its result whether the address lies in the map, and through set whether that
    // fuse is connected.
    const auto fuse = [&](int64_t address, bool& set) {
        if (address < 0 || address >= count)
            return false;
        set = map.fuses[static_cast<size_t>(address)] != 0;
        return true;
    };
    for (int i = 0; i < inputs; ++i) {
        const int64_t offset = int64_t{output} * layout.outputStep + int64_t{i} * layout.inputStep;
        bool direct = false, inverse = false;
        if (!fuse(layout.first + offset, direct))
            return kMsgPlaTooMuchData;
        // Other kinds have no complement fuses, so layout.complement plays no part for them.
        if (complementedKind && !fuse(layout.complement + offset, inverse))
            return kMsgPlaTooMuchData;
        if (direct)
            terms.push_back({i, false});
        else if (inverse)
            terms.push_back({i, true});
    }
    return 0;
}

// Starts from the value that leaves the first term unchanged. An output without terms therefore
// reads 1 for AND and 0 for OR and XOR, before any inversion.
CPlaTermScan::CPlaTermScan(PlaFunction function)
    : function_(function), result_(function == PlaFunction::kAnd ? int{kLevel1} : int{kLevel0})
{
}

void CPlaTermScan::Add(StateWord input, bool complemented)
{
    // Once a 0 has reached an AND or a 1 an OR, no later term can change the result.
    if (decided_)
        return;
    int level = LevelOf(input);
    // An undriven input counts as unknown. This comes before the complement, so NotLevel gets no
    // level above kLevelX.
    if (StrengthOf(input) == 0 || level > kLevelX)
        level = kLevelX;
    if (complemented)
        level = NotLevel(level);
    // The gates' tables: an array's AND and OR are the gates' AND and OR of its terms.
    switch (function_) {
    case PlaFunction::kAnd:
        result_ = AndLevels(result_, level);
        decided_ = result_ == kLevel0;
        break;
    case PlaFunction::kOr:
        result_ = OrLevels(result_, level);
        decided_ = result_ == kLevel1;
        break;
    case PlaFunction::kXor:
        // No single level settles an XOR, so decided_ stays false and every term is taken.
        result_ = XorLevels(result_, level);
        break;
    }
}

int CPlaTermScan::Result(bool inverted) const
{
    // Inversion waits until here because Add tests the plain result: a NAND with a 0 input stops
    // at 0 and returns 1.
    return inverted ? NotLevel(result_) : result_;
}

} // namespace digital
