#include "models/usrwav_files.h"

#include "support/number_text.h"
#include "support/text_copy.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

bool SameText(const std::string& a, const std::string& b)
{
    return Upper(a) == Upper(b);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c != '\r') {
            line += c;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

std::string LineReason(size_t index, const std::string& what)
{
    return "line " + std::to_string(index + 1) + ": " + what;
}

// A number with an optional engineering suffix and unit letters ("1m", "4.7u", "2ms"); false when
// the word is not one.
bool ReadNumber(const std::string& word, double& value)
{
    if (word.empty())
        return false;
    const char first = word[0];
    if (!(std::isdigit(static_cast<unsigned char>(first)) || first == '+' || first == '-' || first == '.'))
        return false;
    int error = 0;
    value = StrToValue(word.c_str(), &error, nullptr, nullptr);
    return error == 0;
}

// The independent variable named by an X= value or a CSV heading: 0 time, 1 frequency, -1 neither.
int VariableKind(const std::string& word)
{
    const std::string upper = Upper(Trimmed(word));
    if (upper == "T" || upper == "TIME")
        return 0;
    if (upper == "F" || upper == "FREQ" || upper == "FREQUENCY")
        return 1;
    return -1;
}

// Splits a data line at blanks, tabs and commas.
bool StartsLikeNumber(const std::string& line)
{
    const char c = line.empty() ? '\0' : line[0];
    return std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Appends a point, refusing an x below the one before.
bool AddPoint(CSourceCurve& curve, double x, double re, const double* im, size_t line, std::string& reason)
{
    if (!curve.x.empty() && x < curve.x.back()) {
        reason = LineReason(line, "the x values decrease");
        return false;
    }
    curve.x.push_back(x);
    curve.re.push_back(re);
    if (im)
        curve.im.push_back(*im);
    return true;
}

// One [Waveform] section while it is read.
struct UserWaveform {
    CSourceCurve curve;
    bool complexGiven = false;
    long declaredPoints = -1;
    size_t headerLine = 0;
};

bool FinishWaveform(UserWaveform& wave, std::string& reason)
{
    if (wave.curve.name.empty()) {
        reason = LineReason(wave.headerLine, "the waveform has no Name");
        return false;
    }
    if (wave.declaredPoints >= 0 && static_cast<size_t>(wave.declaredPoints) != wave.curve.Count()) {
        reason = "waveform '" + wave.curve.name + "' has " + std::to_string(wave.curve.Count()) +
                 " data lines, its Points key says " + std::to_string(wave.declaredPoints);
        return false;
    }
    if (wave.curve.Count() == 0) {
        reason = "waveform '" + wave.curve.name + "' has no data";
        return false;
    }
    return true;
}

// Little-endian readers over the bytes of a WAV file.
uint32_t Le32(const std::string& b, size_t at)
{
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t Le16(const std::string& b, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8);
}

// One sample of the given encoding at the byte offset, at full scale 1.
double SampleAt(const std::string& b, size_t at, int encoding, int bits)
{
    if (encoding == 3) {
        if (bits == 32) {
            const uint32_t word = Le32(b, at);
            float value;
            std::memcpy(&value, &word, sizeof value);
            return static_cast<double>(value);
        }
        const uint64_t word = static_cast<uint64_t>(Le32(b, at)) | static_cast<uint64_t>(Le32(b, at + 4)) << 32;
        double value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }
    switch (bits) {
    case 8:
        return (static_cast<double>(static_cast<unsigned char>(b[at])) - 128.0) / 128.0;
    case 16:
        return static_cast<double>(static_cast<int16_t>(Le16(b, at))) / 32768.0;
    case 24: {
        int32_t value = static_cast<int32_t>(static_cast<unsigned char>(b[at])) |
                        static_cast<int32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
                        static_cast<int32_t>(static_cast<unsigned char>(b[at + 2])) << 16;
        if (value & 0x800000)
            value -= 0x1000000;
        return static_cast<double>(value) / 8388608.0;
    }
    default:
        return static_cast<double>(static_cast<int32_t>(Le32(b, at))) / 2147483648.0;
    }
}

} // namespace

bool ParseUserWaveformText(const std::string& text, const std::string& name, CSourceCurve& curve,
                           std::string& reason)
{
    const std::vector<std::string> lines = Lines(text);
    std::vector<UserWaveform> waves;
    bool inMain = false;
    bool seenSection = false;
    UserWaveform* wave = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trimmed(lines[i]);
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            const std::string header = Upper(line);
            if (!seenSection && header != "[MAIN]") {
                reason = LineReason(i, "the file does not begin with the section [Main]");
                return false;
            }
            if (wave && !FinishWaveform(*wave, reason))
                return false;
            seenSection = true;
            inMain = header == "[MAIN]";
            wave = nullptr;
            if (header == "[WAVEFORM]") {
                waves.emplace_back();
                wave = &waves.back();
                wave->headerLine = i;
            }
            continue;
        }
        if (!seenSection) {
            reason = LineReason(i, "the file does not begin with the section [Main]");
            return false;
        }
        const size_t equals = line.find('=');
        if (wave && StartsLikeNumber(line) && equals == std::string::npos) {
            const std::vector<std::string> words = SplitOnAny(line, " \t,");
            double values[3] = {};
            bool numbers = words.size() == 2 || words.size() == 3;
            for (size_t k = 0; numbers && k < words.size(); ++k)
                numbers = ReadNumber(words[k], values[k]);
            if (!numbers) {
                reason = LineReason(i, "'" + line + "' is not a row of two or three numbers");
                return false;
            }
            const bool complexRow = words.size() == 3;
            if (wave->curve.Count() == 0) {
                wave->complexGiven = complexRow;
            } else if (complexRow != wave->complexGiven) {
                reason = LineReason(i, "'" + line + "' has another number of values than the rows before it");
                return false;
            }
            if (!AddPoint(wave->curve, values[0], values[1], complexRow ? &values[2] : nullptr, i, reason))
                return false;
            continue;
        }
        if (equals == std::string::npos) {
            reason = LineReason(i, "'" + line + "' is neither a key nor a row of numbers");
            return false;
        }
        const std::string key = Upper(Trimmed(line.substr(0, equals)));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (inMain) {
            if (key == "FILETYPE" && !SameText(value, "USR")) {
                reason = LineReason(i, "the file type is '" + value + "', not USR");
                return false;
            }
            if (key == "PROGRAM" && !SameText(value, "Ondrix") && !SameText(value, "Ondrix V")) {
                reason = LineReason(i, "the file was written by '" + value + "'");
                return false;
            }
            continue;
        }
        if (!wave)
            continue;   // a section this reader does not know
        if (wave->curve.Count() > 0) {
            reason = LineReason(i, "'" + line + "' follows the data of the waveform");
            return false;
        }
        if (key == "NAME") {
            wave->curve.name = value;
        } else if (key == "X") {
            const int kind = VariableKind(value);
            if (kind < 0) {
                reason = LineReason(i, "X is '" + value + "', not T, TIME, F, FREQ or FREQUENCY");
                return false;
            }
            wave->curve.overFrequency = kind == 1;
        } else if (key == "POINTS") {
            double count = 0.0;
            // A count is a whole number of the range of long (2^63 and above do not convert).
            if (!ReadNumber(value, count) || !(count >= 0.0 && count < 0x1p63) || count != std::floor(count)) {
                reason = LineReason(i, "Points is '" + value + "', not a count");
                return false;
            }
            wave->declaredPoints = static_cast<long>(count);
        }
    }
    if (!seenSection) {
        reason = "the file does not begin with the section [Main]";
        return false;
    }
    if (wave && !FinishWaveform(*wave, reason))
        return false;
    if (waves.empty()) {
        reason = "the file holds no [Waveform] section";
        return false;
    }
    for (UserWaveform& candidate : waves) {
        if (name.empty() || SameText(candidate.curve.name, name)) {
            curve = std::move(candidate.curve);
            return true;
        }
    }
    reason = "the file holds no waveform '" + name + "'";
    return false;
}

bool ParseCsvWaveformText(const std::string& text, const std::string& name, CSourceCurve& curve,
                          std::string& reason)
{
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::string> headings;
    size_t headingLine = 0;
    int column = -1;
    int imagColumn = -1;
    CSourceCurve result;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string line = Trimmed(lines[i]);
        if (line.empty())
            continue;
        std::vector<std::string> cells;
        std::string cell;
        for (const char c : line) {
            if (c == ',') {
                cells.push_back(Trimmed(cell));
                cell.clear();
            } else {
                cell += c;
            }
        }
        cells.push_back(Trimmed(cell));
        if (headings.empty()) {
            headings = cells;
            headingLine = i;
            const int kind = VariableKind(headings[0]);
            if (kind < 0) {
                reason = LineReason(i, "the first heading is '" + headings[0] + "', not T, TIME, F, FREQ or FREQUENCY");
                return false;
            }
            result.overFrequency = kind == 1;
            for (size_t k = 1; k < headings.size() && column < 0; ++k) {
                const std::string upper = Upper(headings[k]);
                const bool imaginary = upper.rfind("IM(", 0) == 0;
                if (!imaginary && (name.empty() || SameText(headings[k], name)))
                    column = static_cast<int>(k);
            }
            if (column < 0) {
                reason = name.empty() ? "the file holds no curve column" : "the file holds no column '" + name + "'";
                return false;
            }
            result.name = headings[static_cast<size_t>(column)];
            for (size_t k = 1; k < headings.size(); ++k)
                if (SameText(headings[k], "IM(" + result.name + ")"))
                    imagColumn = static_cast<int>(k);
            continue;
        }
        if (cells.size() != headings.size()) {
            reason = LineReason(i, "'" + line + "' has " + std::to_string(cells.size()) + " values for " +
                                       std::to_string(headings.size()) + " headings");
            return false;
        }
        std::vector<double> values(cells.size());
        for (size_t k = 0; k < cells.size(); ++k) {
            if (!ReadNumber(cells[k], values[k])) {
                reason = LineReason(i, "'" + cells[k] + "' is not a number");
                return false;
            }
        }
        const double* im = imagColumn >= 0 ? &values[static_cast<size_t>(imagColumn)] : nullptr;
        if (!AddPoint(result, values[0], values[static_cast<size_t>(column)], im, i, reason))
            return false;
    }
    if (headings.empty()) {
        reason = "the file is empty";
        return false;
    }
    if (result.Count() == 0) {
        reason = LineReason(headingLine, "no data rows follow the headings");
        return false;
    }
    curve = std::move(result);
    return true;
}

bool ParseWavBytes(const std::string& bytes, int channel, double scale, CSourceCurve& curve, CWavFormat& format,
                   std::string& reason)
{
    const size_t size = bytes.size();
    if (size < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        reason = "it is not a RIFF/WAVE file";
        return false;
    }
    const uint64_t riffSize = Le32(bytes, 4);
    if (riffSize + 8 > size || riffSize < 4) {
        reason = "the RIFF chunk says " + std::to_string(riffSize) + " bytes, the file holds " +
                 std::to_string(size - 8) + " after its header (truncated file)";
        return false;
    }
    const size_t end = static_cast<size_t>(riffSize + 8);
    bool haveFormat = false;
    int blockAlign = 0;
    size_t at = 12;
    while (at + 8 <= end) {
        const std::string id = bytes.substr(at, 4);
        const uint64_t chunkSize = Le32(bytes, at + 4);
        const size_t body = at + 8;
        if (body + chunkSize > end) {
            reason = "the '" + id + "' chunk says " + std::to_string(chunkSize) + " bytes, the file holds " +
                     std::to_string(end - body) + " (truncated file)";
            return false;
        }
        if (id == "fmt ") {
            if (chunkSize < 16) {
                reason = "the 'fmt ' chunk is too short";
                return false;
            }
            int encoding = Le16(bytes, body);
            format.channels = Le16(bytes, body + 2);
            format.sampleRate = Le32(bytes, body + 4);
            blockAlign = Le16(bytes, body + 12);
            format.bits = Le16(bytes, body + 14);
            if (encoding == 0xFFFE && chunkSize >= 26)
                encoding = Le16(bytes, body + 24);   // the sub-format of the extensible form
            format.encoding = encoding;
            const bool pcm = encoding == 1 && (format.bits == 8 || format.bits == 16 || format.bits == 24 || format.bits == 32);
            const bool ieee = encoding == 3 && (format.bits == 32 || format.bits == 64);
            if (!pcm && !ieee) {
                reason = "its encoding (format " + std::to_string(encoding) + ", " + std::to_string(format.bits) +
                         " bits) is not supported: only PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits";
                return false;
            }
            if (format.channels < 1 || format.sampleRate == 0 || blockAlign != format.channels * format.bits / 8) {
                reason = "its format chunk is inconsistent (channels " + std::to_string(format.channels) +
                         ", sample rate " + std::to_string(format.sampleRate) + ", block size " +
                         std::to_string(blockAlign) + ")";
                return false;
            }
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat) {
                reason = "its 'data' chunk comes before the 'fmt ' chunk";
                return false;
            }
            if (channel < 0 || channel >= format.channels) {
                reason = "it has no channel " + std::to_string(channel) + " (its channels are 0 to " +
                         std::to_string(format.channels - 1) + ")";
                return false;
            }
            format.frames = static_cast<size_t>(chunkSize) / static_cast<size_t>(blockAlign);
            if (format.frames == 0) {
                reason = "its 'data' chunk holds no samples";
                return false;
            }
            CSourceCurve result;
            result.x.resize(format.frames);
            result.re.resize(format.frames);
            const size_t width = static_cast<size_t>(format.bits / 8);
            for (size_t frame = 0; frame < format.frames; ++frame) {
                const size_t offset = body + frame * static_cast<size_t>(blockAlign) + static_cast<size_t>(channel) * width;
                result.x[frame] = static_cast<double>(frame) / static_cast<double>(format.sampleRate);
                result.re[frame] = scale * SampleAt(bytes, offset, format.encoding, format.bits);
            }
            result.name = "channel " + std::to_string(channel);
            curve = std::move(result);
            return true;
        }
        at = body + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
    }
    reason = haveFormat ? "it has no 'data' chunk" : "it has no 'fmt ' chunk";
    return false;
}

bool IsWavFileName(const std::string& path)
{
    return path.size() >= 4 && Upper(path.substr(path.size() - 4)) == ".WAV";
}

bool ReadSourceCurveFile(const std::string& path, const std::string& name, int channel, double scale,
                         CSourceCurve& curve, CWavFormat* format, std::string& reason)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = "it cannot be opened";
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string bytes = buffer.str();
    if (IsWavFileName(path)) {
        CWavFormat unused;
        return ParseWavBytes(bytes, channel, scale, curve, format ? *format : unused, reason);
    }
    if (path.size() >= 4 && Upper(path.substr(path.size() - 4)) == ".CSV")
        return ParseCsvWaveformText(bytes, name, curve, reason);
    return ParseUserWaveformText(bytes, name, curve, reason);
}

CCurveValue CurveValueAt(const CSourceCurve& curve, double x, size_t& hint)
{
    const size_t n = curve.Count();
    auto at = [&](size_t k) { return CCurveValue{curve.re[k], curve.IsComplex() ? curve.im[k] : 0.0}; };
    if (n == 0)
        return {};
    if (x <= curve.x.front())
        return at(0);
    if (x >= curve.x.back())
        return at(n - 1);
    // The interval with x(k) <= x < x(k+1), searched from the last one forward (at a jump of equal
    // x values the later point holds from that x on).
    auto holds = [&](size_t k) { return curve.x[k] <= x && x < curve.x[k + 1]; };
    size_t k = hint < n - 1 ? hint : 0;
    if (!holds(k)) {
        if (k + 2 < n && holds(k + 1)) {
            ++k;
        } else {
            const auto upper = std::upper_bound(curve.x.begin(), curve.x.end(), x);
            k = static_cast<size_t>(std::distance(curve.x.begin(), upper)) - 1;
        }
    }
    hint = k;
    const double h = curve.x[k + 1] - curve.x[k];
    const double w = h > 0.0 ? (x - curve.x[k]) / h : 1.0;
    const CCurveValue a = at(k);
    const CCurveValue b = at(k + 1);
    return {a.re + w * (b.re - a.re), a.im + w * (b.im - a.im)};
}
