// The curves of an analysis window saved to files: a user waveform file (.USR) of named waveforms, a
// CSV table over the first curve's X values, or a WAV file with one channel per curve. The readers
// of these files are models/usrwav_files.h (the WAVEFORMX/WAVEFORMY sources read what is saved here).
//
// What is saved is chosen per curve (CCurveSaveChoice in every plot record) and per document
// (CCurveSaveSettings: the file, the number format of the text files, the WAV sample rate, bits and
// full-scale range).
#pragma once
#include "support/num_format.h"

#include <cstdint>
#include <string>
#include <vector>

class CANDoc;
class CPlot;

constexpr uint32_t kWavDefaultRate = 11025;
constexpr int kWavDefaultBits = 16;

// The document's save settings.
struct CCurveSaveSettings {
    CCurveSaveSettings() { format.Set("9E"); }
    std::string fileName;     // "" until the user names one
    CNumFormat format;        // the numbers of .USR and .CSV files
    uint32_t sampleRate = 0;  // 0: 11025
    int bits = 0;             // 8, 16, 24 or 32; others: 16
    double range = 0.0;       // the full-scale value of the WAV samples; 0: 1
    bool autoSave = false;    // the chosen curves are saved after every run of a single branch
};

// One curve as it goes into a file.
struct CSavedCurve {
    std::string name;           // its name in the file
    bool overFrequency = false; // its X is a frequency (else a time or a swept value)
    std::vector<double> x;
    std::vector<double> y;
};

// The WAV output settings with the defaults applied: a rate of 0 is 11025, bits other than 8, 16,
// 24 and 32 are 16, a range of 0 is 1 (a negative range counts by its size).
struct CWavSettings {
    uint32_t rate = kWavDefaultRate;
    int bits = kWavDefaultBits;
    double range = 1.0;
};
CWavSettings WavSettingsOf(const CCurveSaveSettings& settings);

// Whether the file name ends in the extension (".WAV", any case).
bool HasFileExtension(const std::string& name, const char* extension);
// The name with an extension other than ".USR", ".CSV" (and ".WAV" when WAV files are allowed)
// replaced by ".USR"; a name without extension gets ".USR".
std::string FixWaveformExtension(const std::string& name, bool wavAllowed);
// WAV output is offered for every analysis but AC (1), DC (2) and Stability (5).
bool WavAllowedFor(int analysisKind);

// The text of a user waveform file holding the curves; the waveforms of existing (the text of the
// file written before, may be empty) whose names none of the curves has are kept before them.
std::string UserWaveformText(const std::vector<CSavedCurve>& curves, const CNumFormat& format,
                             const std::string& existing);
// The user waveform file text without the waveforms of those names (any case); "" when none is left.
std::string RemoveUserWaveforms(const std::string& existing, const std::vector<std::string>& names);
// A CSV table: a heading line ("T" or "F", then the curves' names) and one row per X of the first
// curve, the other curves interpolated there (linearly; their end values beyond their ends).
std::string CsvWaveformText(const std::vector<CSavedCurve>& curves, const CNumFormat& format);
// The frames a WAV file of the curves holds at the rate: one per 1/rate from each curve's first X
// over the longest curve, and the first.
size_t WavFrameCount(const std::vector<CSavedCurve>& curves, uint32_t rate);
// The bytes of a PCM WAV file (RIFF, a "fmt " chunk, a "data" chunk) with one channel per curve in
// their order: each curve at every 1/rate from its first X, divided by the range and held to -1 .. 1.
std::string WavFileBytes(const std::vector<CSavedCurve>& curves, const CWavSettings& wav);
// The largest magnitude of the curves' values (the range that plays them without clipping); 1 when
// all are 0.
double WavAutoRange(const std::vector<CSavedCurve>& curves);

// The checked curves of the plots in their save order (then in record order), each as its chosen
// branch of the document's store holds it, or at its number of points evenly over that branch's X
// span when it does not save the actual points. A curve whose number of points is 0 or below, or
// whose branch holds no point, is left out.
std::vector<CSavedCurve> CollectSavedCurves(CANDoc& document, const std::vector<CPlot>& plots);
// The point count of a plot's branch in the store (its last index - its first + 1; 0 none).
int BranchPointCount(const CPlot& plot, int branch);

// Writes the chosen curves of the document's plots into the file by its extension (.CSV, .WAV, else
// .USR) through a temporary file that replaces it only when all was written. 0, or a message id
// with *reason saying why (kMsgNothingToSave, kMsgCurveFileNotWritten).
int SaveCurvesToFile(CANDoc& document, const std::string& path, std::string* reason);
// The names of the waveforms of a user waveform file, in file order. 0 or kMsgCurveFileNotRead.
int ReadSavedWaveformNames(const std::string& path, std::vector<std::string>* names, std::string* reason);
// Deletes the waveforms of those names (any case) from the user waveform file. 0 or a message id
// as above (kMsgCurveFileNotRead when the file cannot be read).
int DeleteSavedWaveforms(const std::string& path, const std::vector<std::string>& names, std::string* reason);

// After OK: each of the document's plots that comes from an Analysis Limits row gives the row its
// number of points saved and its place among the saved curves.
void WriteSaveChoicesToRows(class CG2DDoc& doc);

// After a run: when the document saves its chosen curves automatically, names a file and every plot
// holds one branch, the curves are saved there; a failure is reported. 0 or the reported message id.
int AutoSaveCurves(CANDoc& document);

constexpr int kMsgNothingToSave = 31590;       // "%ENo curve is chosen, or the chosen curves hold no points."
constexpr int kMsgCurveFileNotWritten = 31591; // "%ECan't write the curve file '%s': %s."
constexpr int kMsgCurveFileNotRead = 31592;    // "%ECan't read the curve file '%s': %s."
constexpr int kMsgNoSoundOutput = 31593;       // "%ESound output is not available: ..."
