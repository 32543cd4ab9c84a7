/*
 * Turns a Touchstone data file into a list of frequency points, each with an n by n complex
 * matrix. ReadTouchstoneFile puts defaults into the device record, loads the lines and walks them:
 * option lines change the record through ParseTouchstoneOptions, and data lines are then scaled
 * and converted by what the record holds, so options take effect just for the table after them.
 * Errors are reported through Reporter where they are found and come back as
 * kStatusAlreadyReported. TouchstonePortCount works from the file name alone and does not open the
 * file.
 */
#include "models/touchstone_reader.h"

#include "models/nport_devices.h"
#include "run/value_eval.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kMsgIllegalFormat = 28802;
constexpr int kMsgFourEntryKind = 28803;
constexpr int kMsgNoTable = 28804;
constexpr int kMsgShortPoint = 28805;
constexpr int kMsgFrequencyOrder = 28806;
constexpr int kMsgNotANumber = 28807;
constexpr int kMsgCannotOpen = 28808;
constexpr double kDegree = 0.017453292519943295;
constexpr double kZeroFrequency = 1e-9;

bool IsBlank(char c)
{
    return c == ' ' || (c >= 9 && c <= 13);
}

// The line with its comment cut and leading blanks skipped; trailing blanks removed too.
std::string Clean(const std::string& raw)
{
    // Without a '!' find gives npos and substr keeps the whole line; a line holding just a comment
    // comes out empty.
    std::string line = raw.substr(0, raw.find('!'));
    size_t start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    size_t end = line.size();
    while (end > start && IsBlank(line[end - 1]))
        --end;
    return line.substr(start, end - start);
}

// Suits lines that open with a frequency. A line beginning with a sign is refused, so continuation
// lines, whose first value may be negative, must not be put to this test.
bool IsDataLine(const std::string& line)
{
    if (line.empty())
        return false;
    const auto digit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    return digit(line[0]) || (line[0] == '.' && line.size() > 1 && digit(line[1]));
}

std::vector<std::string> Tokens(const std::string& line)
{
    std::vector<std::string> tokens;
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size())
            return tokens;
        const size_t start = at;
        while (at < line.size() && !IsBlank(line[at]))
            ++at;
        tokens.push_back(line.substr(start, at - start));
    }
}

// The file's messages name the element, the data file and the line of it.
struct Reporter {
    CThread* run;
    CNPortDevice& record;

    template <typename... Args>
    int At(int line, int id, Args... args) const
    {
        const std::string number = std::to_string(line);
        WaitDialog(run, 0, "dNMME", nullptr, static_cast<CCirObject*>(record.component), "Data file:",
                   record.filePath.c_str(), line > 0 ? "Data line:" : nullptr, number.c_str(), id, args...);
        return kStatusAlreadyReported;
    }
};

std::string Number(double x)
{
    char text[40];
    std::snprintf(text, sizeof text, "%g", x);
    return text;
}

// A number of the file: a plain number, else a value text as the netlist reads one. false when it
// is neither.
bool ReadNumber(const std::string& token, double& value)
{
    char* end = nullptr;
    // The whole token must be consumed: 2.5e9 ends here, while 10k stops at the k and goes to the
    // evaluator, whose result replaces the partial 10.
    value = std::strtod(token.c_str(), &end);
    if (end && *end == '\0' && end != token.c_str())
        return true;
    char* message = nullptr;
    value = EvalValueErr(token.c_str(), &message, nullptr, false);
    if (message) {
        std::free(message);
        return false;
    }
    return true;
}

CComplex PairValue(int format, double a, double b)
{
    if (format == kNPortFormatRI)
        return {a, b};
    // DB values are 20·log10 of the magnitude and angles are in degrees: the pair -20, 90 gives
    // magnitude 0.1 and a value of about 0 + 0.1j.
    const double magnitude = format == kNPortFormatDB ? std::pow(10.0, a / 20.0) : a;
    const double angle = b * kDegree;
    return {magnitude * std::cos(angle), magnitude * std::sin(angle)};
}

// Whether text at position at starts with word and is followed by a blank or the end.
bool TakeWord(const std::string& text, size_t& at, const char* word, bool& badEnd)
{
    const size_t length = std::strlen(word);
    if (text.compare(at, length, word) != 0)
        return false;
    // The word is taken even when something is glued to it, so callers must look at badEnd
    // afterwards: MAG counts as MA with a bad end.
    if (at + length < text.size() && !IsBlank(text[at + length]))
        badEnd = true;
    at += length;
    return true;
}

} // namespace

int TouchstonePortCount(const std::string& path)
{
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.find('.', slash == std::string::npos ? 0 : slash + 1);
    if (dot == std::string::npos || dot + 1 >= path.size())
        return 0;
    // Skips the dot and the character after it: for amp.s4p atoi reads "4p" and gives 4. No digits
    // there gives 0.
    return std::atoi(path.c_str() + dot + 2);
}

int ParseTouchstoneOptions(CThread* run, CNPortDevice& record, const std::string& line, int lineNumber)
{
    // Drops the '#', so line must not be empty. The upper-case copy makes the matching ignore
    // case, while messages quote line as written.
    std::string text = line.substr(1);
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const Reporter report{run, record};
    const auto illegal = [&] { return report.At(lineNumber, kMsgIllegalFormat, line.c_str()); };
    size_t at = 0;
    const auto skip = [&] {
        while (at < text.size() && IsBlank(text[at]))
            ++at;
    };
    struct Unit {
        const char* word;
        double multiplier;
    };
    static constexpr Unit kUnits[] = {{"HZ", 1.0}, {"KHZ", 1e3}, {"MHZ", 1e6}, {"GHZ", 1e9}, {"THZ", 1e12}};
    // A pass tries unit, kind, format and reference in that order and takes at most one of each;
    // repeating it allows other orders. For "# RI GHZ" the first pass takes RI and the second GHZ.
    // Items not named keep what the record held.
    while (true) {
        skip();
        if (at >= text.size())
            return kStatusOk;
        const size_t start = at;
        bool badEnd = false;
        for (const Unit& unit : kUnits) {
            if (TakeWord(text, at, unit.word, badEnd)) {
                record.frequencyUnit = unit.multiplier;
                break;
            }
        }
        if (badEnd)
            return illegal();
        skip();
        if (at < text.size() && std::strchr("SYZHGAT", text[at])) {
            const char letter = text[at];
            const size_t next = at + 1;
            // "R" of the reference is not a kind; a longer word is no kind either.
            if (next >= text.size() || IsBlank(text[next])) {
                record.letter = letter;
                at = next;
            }
        }
        skip();
        static constexpr struct Format {
            const char* word;
            int format;
        } kFormats[] = {{"MA", kNPortFormatMA}, {"RI", kNPortFormatRI}, {"DB", kNPortFormatDB}};
        // Formats are tried before the reference; otherwise the R of RI would be read as a
        // reference without a number.
        for (const Format& format : kFormats) {
            if (TakeWord(text, at, format.word, badEnd)) {
                record.dataFormat = format.format;
                break;
            }
        }
        if (badEnd)
            return illegal();
        skip();
        if (at < text.size() && text[at] == 'R') {
            ++at;
            skip();
            std::string digits;
            // The text is upper case by now, so E covers both exponent letters: "R 1e3" gives
            // 1000. In "R 50K" the K is left over and makes the line illegal.
            while (at < text.size() && digits.size() < 99 && std::strchr("0123456789+-.E", text[at]))
                digits += text[at++];
            double value = 0.0;
            if (digits.empty() || !ReadNumber(digits, value))
                return illegal();
            if (at < text.size() && !IsBlank(text[at]))
                return illegal();
            record.z0 = value;
        }
        // A pass that took nothing would repeat for ever on the same unknown word.
        if (at == start)
            return illegal();
    }
}

// The record's ports and filePath must be set beforehand. Points is not cleared, and the order
// check and the final emptiness check look at whatever it holds, so pass an empty vector. After a
// failure it keeps the points read before the error.
int ReadTouchstoneFile(CThread* run, CNPortDevice& record, std::vector<NPortPoint>& points, std::string* optionText)
{
    // These stand when the file has no option line or when its option line leaves items out.
    record.letter = 'S';
    record.dataFormat = kNPortFormatMA;
    record.frequencyUnit = 1e9;
    record.z0 = 50.0;
    const Reporter report{run, record};
    const auto fail = [](int status) { return status; };
    std::ifstream file(record.filePath, std::ios::binary);
    if (!file) {
        if (!record.searchReport.empty() || !record.filePath.empty()) {
            WaitDialog(run, 0, "dNrE", nullptr, static_cast<CCirObject*>(record.component), record.searchReport.c_str(),
                       kStatusFileNotFound, record.filePath.c_str());
        } else {
            report.At(0, kMsgCannotOpen, record.filePath.c_str());
        }
        return fail(kStatusAlreadyReported);
    }
    std::vector<std::string> lines;
    for (std::string raw; std::getline(file, raw);) {
        // Binary mode can leave the carriage return of a CRLF file at the end of a line.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        lines.push_back(std::move(raw));
    }
    const int n = record.ports;
    const size_t entries = static_cast<size_t>(n) * static_cast<size_t>(n);
    bool tableBegun = false;
    for (size_t index = 0; index < lines.size(); ++index) {
        const int lineNumber = static_cast<int>(index) + 1;
        const std::string line = Clean(lines[index]);
        if (line.empty())
            continue;
        if (!tableBegun && line[0] == '#') {
            if (optionText)
                *optionText += line + "\n";
            if (ParseTouchstoneOptions(run, record, line, lineNumber) != kStatusOk)
                return fail(kStatusAlreadyReported);
            if (n > 2 && std::strchr("AGHT", record.letter)) {
                report.At(lineNumber, kMsgFourEntryKind);
                return fail(kStatusAlreadyReported);
            }
            continue;
        }
        // Before the table other lines are skipped; once it has begun, the first one ends the
        // reading, and that includes a later '#' line.
        if (!IsDataLine(line)) {
            if (tableBegun)
                break;
            continue;
        }
        tableBegun = true;
        std::vector<std::string> tokens = Tokens(line);
        double frequency = 0.0;
        if (!ReadNumber(tokens[0], frequency)) {
            report.At(lineNumber, kMsgNotANumber, tokens[0].c_str());
            return fail(kStatusAlreadyReported);
        }
        frequency *= record.frequencyUnit;
        // Frequencies must rise strictly, compared after scaling to hertz. A leading 0 is stored
        // as 1e-9, so a second 0 is caught too.
        if (!points.empty() && frequency <= points.back().frequency) {
            // Two-port noise parameters (frequency, minimum noise figure, reflection, resistance)
            // follow the table at frequencies starting again from low.
            if (n == 2 && tokens.size() == 5)
                break;
            report.At(lineNumber, kMsgFrequencyOrder, Number(frequency).c_str(), Number(points.back().frequency).c_str());
            return fail(kStatusAlreadyReported);
        }
        NPortPoint point;
        point.frequency = frequency == 0.0 ? kZeroFrequency : frequency;
        point.matrix.assign(entries, CComplex{});
        // The values of the point: the rest of this line, then (other than two ports) the lines
        // that follow until the matrix is full.
        std::vector<std::string> values(tokens.begin() + 1, tokens.end());
        int lastLine = lineNumber;
        // A two-port point has to fit on one line, a frequency and 8 values. For 3 ports 18 values
        // are gathered over as many lines as needed; moving index here keeps the outer loop from
        // taking those lines as new points.
        if (n != 2) {
            while (values.size() < 2 * entries && index + 1 < lines.size()) {
                ++index;
                const std::string more = Clean(lines[index]);
                if (more.empty())
                    continue;
                lastLine = static_cast<int>(index) + 1;
                for (std::string& token : Tokens(more))
                    values.push_back(std::move(token));
            }
        }
        if (values.size() < 2 * entries) {
            report.At(lastLine, kMsgShortPoint, std::to_string(values.size()).c_str(), std::to_string(n).c_str(),
                      std::to_string(2 * entries).c_str());
            return fail(kStatusAlreadyReported);
        }
        for (size_t e = 0; e < entries; ++e) {
            double a = 0.0;
            double b = 0.0;
            for (const auto& [token, target] : {std::pair{&values[2 * e], &a}, {&values[2 * e + 1], &b}}) {
                if (!ReadNumber(*token, *target)) {
                    report.At(lastLine, kMsgNotANumber, token->c_str());
                    return fail(kStatusAlreadyReported);
                }
            }
            // Two-port lines hold 11 21 12 22.
            size_t position = e;
            // The matrix is kept row by row, so 21, second in the file, goes to position 2 and 12
            // to position 1; other port counts keep the file's order.
            if (n == 2)
                position = e == 1 ? 2 : e == 2 ? 1 : e;
            point.matrix[position] = PairValue(record.dataFormat, a, b);
        }
        points.push_back(std::move(point));
    }
    if (points.empty()) {
        report.At(0, kMsgNoTable, record.filePath.c_str());
        return fail(kStatusAlreadyReported);
    }
    return kStatusOk;
}
