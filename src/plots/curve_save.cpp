/*
 * Turns the checked plots of a document into curves and stores them as a user waveform file, a CSV
 * table or a WAV file, chosen by the file name's extension. Saving first collects the curves in
 * save order, resampling where a point count was asked for, then builds the whole file in memory
 * and writes it through a temporary file. User waveform files are merged: the existing text is
 * split into named blocks, blocks with a saved name are replaced and the other named ones are
 * kept. Deleting waveforms uses the same splitting and writing. The automatic save wraps the
 * ordinary one and reports a failed write in a dialog.
 */
#include "plots/curve_save.h"

#include "plots/analysis_doc.h"
#include "plots/g2d_doc.h"
#include "plots/plot.h"
#include "support/number_text.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace curve_save_local {

std::string SavedNumber(double value, const CNumFormat& format)
{
    char text[64];
    FormatValueToRead(text, sizeof text, value, format.digits, format.letter, 0);
    return text;
}

// Case is ignored, so saving "VOUT" replaces a stored "Vout", and deleting either spelling removes
// it.
bool SameCurveName(const std::string& a, const std::string& b)
{
    return strcasecmp(a.c_str(), b.c_str()) == 0;
}

bool CurveNameListed(const std::string& name, const std::vector<std::string>& names)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameCurveName(n, name); });
}

std::string TrimmedFileLine(const std::string& line)
{
    // Carriage returns count as blanks because the text is split at line feeds, so files with CR
    // LF and plain LF endings parse alike.
    const size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}

// The [Waveform] sections of a user waveform file's text, each as its lines and its name.
struct UserWaveformBlock {
    // Stays empty until a Name line with a value is met; saving new curves drops blocks that are
    // still unnamed.
    std::string name;
    // Trimmed, non-empty lines with the Name line included, so a kept block can be written back
    // without knowing what its other lines mean.
    std::vector<std::string> lines;
};

// Splits the text in one pass. Lines outside a [Waveform] section are dropped, [Main] included,
// which is why UserWaveformFileText writes that section afresh.
std::vector<UserWaveformBlock> UserWaveformBlocks(const std::string& text)
{
    std::vector<UserWaveformBlock> blocks;
    bool inWaveform = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = TrimmedFileLine(text.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line[0] == '[') {
            // Any other section header ends the current waveform, so its lines are not added to
            // the block before it.
            inWaveform = strcasecmp(line.c_str(), "[Waveform]") == 0;
            if (inWaveform)
                blocks.emplace_back();
            continue;
        }
        if (!inWaveform || line.empty())
            continue;
        blocks.back().lines.push_back(line);
        // The first Name line with a value wins. Just blanks may stand between "Name" and "=", so
        // "Name = a" gives a, while "Names=a" is kept as an ordinary line.
        if (blocks.back().name.empty() && strncasecmp(line.c_str(), "Name", 4) == 0) {
            const size_t equals = line.find('=');
            if (equals != std::string::npos && TrimmedFileLine(line.substr(4, equals - 4)).empty())
                blocks.back().name = TrimmedFileLine(line.substr(equals + 1));
        }
    }
    return blocks;
}

std::string UserWaveformFileText(const std::vector<UserWaveformBlock>& blocks)
{
    // With no blocks left the text is empty, without even the [Main] section, so deleting the last
    // waveform leaves an empty file.
    if (blocks.empty())
        return {};
    std::string text = "[Main]\r\nFileType=USR\r\nVersion=2.00\r\nProgram=Ondrix\r\n";
    for (const UserWaveformBlock& block : blocks)
        text += "WaveformMenu=" + block.name + "\r\n";
    for (const UserWaveformBlock& block : blocks) {
        text += "\r\n[Waveform]\r\n";
        for (const std::string& line : block.lines)
            text += line + "\r\n";
    }
    return text;
}

// The curve's value at x: linear between the points around it, its end values beyond its ends.
double SavedValueAt(const CSavedCurve& curve, double x, size_t& hint)
{
    // The X values must ascend. hint is the caller's memory of the last interval for this one
    // curve, so a run of rising x walks the points once instead of searching from the start each
    // time.
    const size_t count = curve.x.size();
    if (count == 0)
        return 0.0;
    if (x <= curve.x.front())
        return curve.y.front();
    if (x >= curve.x.back())
        return curve.y.back();
    // An x before the remembered interval, or a hint beyond the last interval, restarts the walk
    // at the first point.
    if (hint >= count - 1 || curve.x[hint] > x)
        hint = 0;
    // Where two points share an X, the later one counts: for points at 1, 2, 2, 3 and x = 2, hint
    // stops at 2 and the result is y[2].
    while (hint + 1 < count - 1 && curve.x[hint + 1] <= x)
        ++hint;
    const double x0 = curve.x[hint];
    const double x1 = curve.x[hint + 1];
    if (x1 == x0)
        return curve.y[hint + 1];
    return curve.y[hint] + (curve.y[hint + 1] - curve.y[hint]) * (x - x0) / (x1 - x0);
}

// Puts out the low bytes, lowest first: 300 in 2 bytes becomes 2C 01. Higher bytes are cut off,
// which also gives a negative sample its two's complement form in 2 or 3 bytes.
void PutLittleEndian(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Writes the bytes through a temporary file beside the target, renamed over it once all is written.
bool WriteCurveFile(const std::string& path, const std::string& bytes, std::string* reason)
{
    // Lying beside the target, the temporary file is in the same directory, so the rename replaces
    // the target in one step. Until then a failure leaves the old file as it was.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            *reason = std::strerror(errno);
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so an error such as a full disk may show up only
        // now; the stream has to be tested after this call.
        out.close();
        if (!out) {
            *reason = "the disk refused the data";
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) {
        *reason = error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

bool ReadCurveFile(const std::string& path, std::string* text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace curve_save_local

using namespace curve_save_local;

// A zero rate or range, or a bit depth other than 8, 16, 24 or 32, leaves the default of
// CWavSettings in place.
CWavSettings WavSettingsOf(const CCurveSaveSettings& settings)
{
    CWavSettings wav;
    if (settings.sampleRate != 0)
        wav.rate = settings.sampleRate;
    if (settings.bits == 8 || settings.bits == 16 || settings.bits == 24 || settings.bits == 32)
        wav.bits = settings.bits;
    // The range becomes a divisor when samples are scaled, so zero and non-finite values are
    // refused and the sign is dropped.
    if (settings.range != 0.0 && std::isfinite(settings.range))
        wav.range = std::fabs(settings.range);
    return wav;
}

bool HasFileExtension(const std::string& name, const char* extension)
{
    const size_t length = std::strlen(extension);
    return name.size() >= length && strcasecmp(name.c_str() + name.size() - length, extension) == 0;
}

std::string FixWaveformExtension(const std::string& name, bool wavAllowed)
{
    if (HasFileExtension(name, ".USR") || HasFileExtension(name, ".CSV") ||
        (wavAllowed && HasFileExtension(name, ".WAV")))
        return name;
    // A dot counts as the start of an extension only after the last slash: "out.txt" becomes
    // "out.USR", but "run.1/out" becomes "run.1/out.USR".
    const size_t slash = name.find_last_of("/\\");
    const size_t dot = name.find_last_of('.');
    const std::string stem = dot != std::string::npos && (slash == std::string::npos || dot > slash) ? name.substr(0, dot) : name;
    return stem + ".USR";
}

bool WavAllowedFor(int analysisKind)
{
    return analysisKind != 1 && analysisKind != 2 && analysisKind != 5;
}

std::string UserWaveformText(const std::vector<CSavedCurve>& curves, const CNumFormat& format,
                             const std::string& existing)
{
    // The names being saved decide which stored blocks give way. Kept blocks come first in their
    // old order, and the new curves follow, so a replaced waveform moves to the end.
    std::vector<std::string> names;
    for (const CSavedCurve& curve : curves)
        names.push_back(curve.name);
    std::vector<UserWaveformBlock> blocks;
    for (UserWaveformBlock& block : UserWaveformBlocks(existing))
        if (!block.name.empty() && !CurveNameListed(block.name, names))
            blocks.push_back(std::move(block));
    for (const CSavedCurve& curve : curves) {
        UserWaveformBlock block;
        block.name = curve.name;
        block.lines.push_back("Name=" + curve.name);
        block.lines.push_back(curve.overFrequency ? "X=F" : "X=T");
        block.lines.push_back("Points=" + std::to_string(curve.x.size()));
        for (size_t i = 0; i < curve.x.size(); ++i)
            block.lines.push_back(SavedNumber(curve.x[i], format) + " " + SavedNumber(curve.y[i], format));
        blocks.push_back(std::move(block));
    }
    return UserWaveformFileText(blocks);
}

std::string RemoveUserWaveforms(const std::string& existing, const std::vector<std::string>& names)
{
    std::vector<UserWaveformBlock> blocks = UserWaveformBlocks(existing);
    blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                [&](const UserWaveformBlock& block) { return CurveNameListed(block.name, names); }),
                 blocks.end());
    return UserWaveformFileText(blocks);
}

std::string CsvWaveformText(const std::vector<CSavedCurve>& curves, const CNumFormat& format)
{
    if (curves.empty())
        return {};
    // The first curve's X values make the rows. The other curves are interpolated at them and hold
    // their end values outside their own span, so points they have in between do not appear.
    const CSavedCurve& first = curves.front();
    std::string text = first.overFrequency ? "F" : "T";
    for (const CSavedCurve& curve : curves)
        text += "," + curve.name;
    text += "\r\n";
    // One hint for each curve, since every curve has its own intervals.
    std::vector<size_t> hints(curves.size(), 0);
    for (size_t i = 0; i < first.x.size(); ++i) {
        text += SavedNumber(first.x[i], format);
        for (size_t c = 0; c < curves.size(); ++c) {
            const double y = c == 0 ? first.y[i] : SavedValueAt(curves[c], first.x[i], hints[c]);
            text += "," + SavedNumber(y, format);
        }
        text += "\r\n";
    }
    return text;
}

// The longest curve sets the count, with both ends included: 0.01 s at a rate of 8000 is 80
// periods and gives 81 frames.
size_t WavFrameCount(const std::vector<CSavedCurve>& curves, uint32_t rate)
{
    size_t frames = 0;
    for (const CSavedCurve& curve : curves) {
        if (curve.x.empty())
            continue;
        // A small allowance keeps a span of exactly n sample periods at n + 1 frames.
        const double periods = (curve.x.back() - curve.x.front()) * rate;
        // Without the allowance, a product rounded to just under 80 would be floored to 79 and
        // lose the last frame.
        frames = std::max(frames, static_cast<size_t>(std::floor(periods * (1.0 + 1e-12) + 1e-9)) + 1);
    }
    return frames;
}

std::string WavFileBytes(const std::vector<CSavedCurve>& curves, const CWavSettings& wav)
{
    const uint32_t channels = static_cast<uint32_t>(curves.size());
    const uint32_t bytesPerSample = static_cast<uint32_t>(wav.bits / 8);
    const size_t frames = WavFrameCount(curves, wav.rate);
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * bytesPerSample);
    std::string out;
    out.reserve(44 + dataSize);
    out += "RIFF";
    // The RIFF size leaves out its own 8 leading bytes: of the 44 header bytes, 36 follow this
    // field, and then the data.
    PutLittleEndian(out, 36 + dataSize, 4);
    out += "WAVEfmt ";
    PutLittleEndian(out, 16, 4);
    PutLittleEndian(out, 1, 2);   // PCM
    PutLittleEndian(out, channels, 2);
    PutLittleEndian(out, wav.rate, 4);
    PutLittleEndian(out, wav.rate * channels * bytesPerSample, 4);
    PutLittleEndian(out, channels * bytesPerSample, 2);
    PutLittleEndian(out, static_cast<uint32_t>(wav.bits), 2);
    out += "data";
    PutLittleEndian(out, dataSize, 4);
    // The largest sample, 32767 for 16 bits. Scaling by it both ways keeps the output symmetric,
    // from -32767 to 32767.
    const double full = std::ldexp(1.0, wav.bits - 1) - 1.0;
    std::vector<size_t> hints(curves.size(), 0);
    for (size_t frame = 0; frame < frames; ++frame) {
        for (size_t c = 0; c < curves.size(); ++c) {
            const CSavedCurve& curve = curves[c];
            // Time runs from each curve's own first X, so curves that start at different times all
            // begin at frame 0. A shorter curve holds its last value to the end of the file.
            const double t = (curve.x.empty() ? 0.0 : curve.x.front()) + static_cast<double>(frame) / wav.rate;
            // Values beyond the range are clipped, not wrapped. With a range of 5 and 16 bits, 2.5
            // becomes 0.5 and then sample 16384.
            const double value = std::clamp(SavedValueAt(curve, t, hints[c]) / wav.range, -1.0, 1.0);
            const int64_t sample = std::llround(value * full);
            // 8-bit WAV samples are unsigned with silence at 128, so -127 to 127 is stored as 1 to
            // 255; wider samples are signed.
            if (wav.bits == 8)
                PutLittleEndian(out, static_cast<uint32_t>(sample + 128), 1);
            else
                PutLittleEndian(out, static_cast<uint32_t>(sample), static_cast<int>(bytesPerSample));
        }
    }
    return out;
}

double WavAutoRange(const std::vector<CSavedCurve>& curves)
{
    double largest = 0.0;
    for (const CSavedCurve& curve : curves)
        for (double y : curve.y)
            if (std::isfinite(y))
                largest = std::max(largest, std::fabs(y));
    // Curves that are empty, all zero or without finite values give 1, so the result can be used
    // as a divisor.
    return largest > 0.0 ? largest : 1.0;
}

int BranchPointCount(const CPlot& plot, int branch)
{
    // A plot without branch lists is one branch, number 0, over the points 0 to lastPoint
    // inclusive.
    if (plot.branchFirst.empty())
        return branch == 0 ? plot.lastPoint + 1 : 0;
    if (branch < 0 || static_cast<size_t>(branch) >= plot.branchFirst.size() ||
        static_cast<size_t>(branch) >= plot.branchLast.size())
        return 0;
    // Both ends are inclusive, so first 10 and last 14 make 5 points; a last point before the
    // first counts as none.
    return std::max(0, plot.branchLast[branch] - plot.branchFirst[branch] + 1);
}

std::vector<CSavedCurve> CollectSavedCurves(CANDoc& document, const std::vector<CPlot>& plots)
{
    std::vector<size_t> chosen;
    for (size_t i = 0; i < plots.size(); ++i)
        if (plots[i].save.checked)
            chosen.push_back(i);
    // The stable sort leaves plots with the same order number in their order in the document.
    std::stable_sort(chosen.begin(), chosen.end(),
                     [&](size_t a, size_t b) { return plots[a].save.order < plots[b].save.order; });
    std::vector<CSavedCurve> curves;
    for (size_t index : chosen) {
        const CPlot& plot = plots[index];
        const int branch = plot.save.branch;
        const int count = BranchPointCount(plot, branch);
        if (count <= 0 || (!plot.save.actualPoints && plot.save.points <= 0))
            continue;
        const int first = plot.branchFirst.empty() ? 0 : plot.branchFirst[branch];
        CSavedCurve curve;
        curve.name = plot.save.newName.empty() ? plot.yExpression : plot.save.newName;
        curve.overFrequency = strcasecmp(plot.xExpression.c_str(), "F") == 0;
        for (int i = first; i < first + count; ++i) {
            curve.x.push_back(*document.GetValue(nullptr, plot.column[kPlotX], i));
            curve.y.push_back(*document.GetValue(nullptr, plot.column[kPlotY], i));
        }
        // Resampling spreads the points evenly from the first X to the last. When the requested
        // number equals the stored one, the stored points are kept, even if unevenly spaced.
        if (!plot.save.actualPoints && plot.save.points != count) {
            CSavedCurve even = curve;
            even.x.clear();
            even.y.clear();
            const int points = plot.save.points;
            size_t hint = 0;
            for (int k = 0; k < points; ++k) {
                // A single point takes the start of the curve, because the even step would divide
                // by points - 1 = 0. Five points over 0 to 1 fall at 0, 0.25, 0.5, 0.75 and 1.
                const double x = points == 1 ? curve.x.front()
                                             : curve.x.front() + (curve.x.back() - curve.x.front()) * k / (points - 1);
                even.x.push_back(x);
                even.y.push_back(SavedValueAt(curve, x, hint));
            }
            curve = std::move(even);
        }
        curves.push_back(std::move(curve));
    }
    return curves;
}

// reason is set when the write fails; kMsgNothingToSave comes back before the file is touched and
// leaves it unset.
int SaveCurvesToFile(CANDoc& document, const std::string& path, std::string* reason)
{
    std::vector<CPlot>* plots = document.PlotArray();
    const std::vector<CSavedCurve> curves = plots ? CollectSavedCurves(document, *plots) : std::vector<CSavedCurve>{};
    if (curves.empty())
        return kMsgNothingToSave;
    const CCurveSaveSettings& settings = document.curveSave;
    std::string bytes;
    if (HasFileExtension(path, ".WAV")) {
        bytes = WavFileBytes(curves, WavSettingsOf(settings));
    } else if (HasFileExtension(path, ".CSV")) {
        bytes = CsvWaveformText(curves, settings.format);
    } else {
        // Any extension other than .WAV and .CSV ends up here. A file that does not exist yet
        // leaves existing empty, and the new text then holds just the saved curves.
        std::string existing;
        ReadCurveFile(path, &existing);
        bytes = UserWaveformText(curves, settings.format, existing);
    }
    return WriteCurveFile(path, bytes, reason) ? 0 : kMsgCurveFileNotWritten;
}

int ReadSavedWaveformNames(const std::string& path, std::vector<std::string>* names, std::string* reason)
{
    std::string existing;
    if (!ReadCurveFile(path, &existing)) {
        *reason = std::strerror(errno);
        return kMsgCurveFileNotRead;
    }
    // Cleared only after the file was read, so on failure the caller keeps its earlier list.
    names->clear();
    for (const UserWaveformBlock& block : UserWaveformBlocks(existing))
        if (!block.name.empty())
            names->push_back(block.name);
    return 0;
}

int DeleteSavedWaveforms(const std::string& path, const std::vector<std::string>& names, std::string* reason)
{
    std::string existing;
    if (!ReadCurveFile(path, &existing)) {
        *reason = std::strerror(errno);
        return kMsgCurveFileNotRead;
    }
    // The file is rewritten even when no name matched; its [Main] section and menu lines are then
    // simply built again.
    return WriteCurveFile(path, RemoveUserWaveforms(existing, names), reason) ? 0 : kMsgCurveFileNotWritten;
}

int AutoSaveCurves(CANDoc& document)
{
    const CCurveSaveSettings& settings = document.curveSave;
    std::vector<CPlot>* plots = document.PlotArray();
    if (!settings.autoSave || settings.fileName.empty() || !plots)
        return 0;
    // One plot with several branches, checked or not, stops the automatic save, since a saved
    // curve holds a single chosen branch.
    for (const CPlot& plot : *plots)
        if (plot.branchFirst.size() > 1)
            return 0;
    std::string reason;
    const int status = SaveCurvesToFile(document, settings.fileName, &reason);
    // Having nothing to save is no error here: it shows no message and returns 0, unlike a direct
    // call of SaveCurvesToFile.
    if (status == kMsgCurveFileNotWritten)
        WaitDialog(nullptr, 0, "E", status, settings.fileName.c_str(), reason.c_str());
    return status == kMsgCurveFileNotWritten ? status : 0;
}

void WriteSaveChoicesToRows(CG2DDoc& doc)
{
    const std::vector<CPlot>& plots = doc.waveforms.plots;
    // plotRowLinks runs parallel to the plots: entry i is the row index of plot i. Plots without
    // an entry or with an index outside the rows are skipped.
    for (size_t i = 0; i < plots.size() && i < doc.plotRowLinks.size(); ++i) {
        const int link = doc.plotRowLinks[i];
        if (link < 0 || link >= static_cast<int>(doc.plotRows.size()))
            continue;
        CLimitRow& row = doc.plotRows[static_cast<size_t>(link)];
        // Negative choices are stored as 0.
        row.savePoints = std::max(0, plots[i].save.points);
        row.saveOrder = std::max(0, plots[i].save.order);
    }
}
