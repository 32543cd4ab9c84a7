/*
 * Names, opens, fills and closes the text report of an analysis run. A run reaches its report
 * through reportStream, which points either at the document's shared stream or at a stream the run
 * owns for its Monte Carlo case. The writers open that stream on first need through
 * OpenNumericOutput, and a null stream afterwards means the run goes on without a report. The
 * once-per-file head comes first, then a boxed header per branch, then operating point parts and
 * waveform tables. The flags mainHeaderWritten and branchHeaderWritten and the kept column widths
 * carry the state between these calls.
 */
#include "results/numeric_output.h"
#include "results/sensitivity.h"
#include "results/transfer_function.h"

#include "platform/folders.h"
#include "circuit/circuit_doc.h"
#include "circuit/output_file_name.h"
#include "engine/nonconvergence.h"
#include "models/library_path.h"
#include "netlist/digital_state_text.h"
#include "netlist/run_object.h"
#include "platform/path_resolve.h"
#include "platform/presenter.h"
#include "platform/tick_count.h"
#include "plots/g2d_doc.h"
#include "plots/limits_data.h"
#include "results/device_table.h"
#include "support/file_utils.h"
#include "support/main_frame.h"
#include "support/owned_string.h"
#include "plots/document_macros.h"
#include "support/message_info.h"
#include "support/message_text.h"
#include "support/res_string.h"
#include "support/status_codes.h"
#include "support/text_copy.h"
#include "support/text_switches.h"
#include "support/wait_dialog.h"
#include "support/workspace_state.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <strings.h>
#include <string>
#include <vector>

// Name given for a batch run; empty means there is none. GetNumericOutputName reads it when the
// document has no user name of its own, and empties it once the name has been refused.
std::string BatchNumericOutputName;

// Both ids are string resources read by PrintTemperatureWarnings. The text of the first is used as
// a printf format there, so it must take a string (the model name) and then a floating-point
// number.
constexpr int kMessageNegativePotential = 13690;
constexpr int kMessageCheckTemperature = 13691;

namespace {

namespace fs = std::filesystem;

// Longest path kept by ResolveReportName, in chars and without a terminating zero; a longer one is
// cut at its end.
constexpr size_t kMaxPathChars = 259;

// Extensions a report never takes: circuits, libraries, the program's own files and pictures.
constexpr const char* kRefusedExtensions[] = {".cir", ".lib", ".mac", ".ckt", ".lbr", ".exe", ".shp",
                                              ".cmp", ".pkg", ".pdf", ".bin", ".bmp", ".emf", ".wmf",
                                              ".gif", ".tif", ".tiff", ".jpg", ".jpeg"};

// Brings a path to one spelling so that two paths can be compared as text. weakly_canonical
// resolves links and ".." for the part that exists and accepts a tail that does not, which matters
// because a report is usually named before it is created. When the file system reports an error,
// the path is only tidied as text.
std::string NormalPath(const std::string& path)
{
    std::error_code error;
    fs::path normal = fs::weakly_canonical(fs::absolute(fs::path(path), error), error);
    if (error)
        normal = fs::path(path).lexically_normal();
    return normal.string();
}

// Tells whether a path lies below a folder. Only the folder is normalized here, so the caller
// passes a path that has already been through NormalPath. An unset folder contains nothing.
bool LiesIn(const std::string& path, const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string prefix = NormalPath(folder);
    if (prefix.empty())
        return false;
    // The closing slash makes the comparison stop at a whole folder name: with "/opt/lib/" the
    // path "/opt/library/x.txt" is outside, while a bare "/opt/lib" would match it.
    if (prefix.back() != '/')
        prefix += '/';
    return path.compare(0, prefix.size(), prefix) == 0;
}

// A user's name is taken relative to the circuit's folder, in the case the disk has it.
std::string ResolveReportName(const std::string& name, const CCTDoc* circuit)
{
    std::string path = NativePath(name);
    // Only a relative name is joined to the circuit's folder. With the circuit
    // "/work/amp/stage.cir" the name "out.txt" becomes "/work/amp/out.txt"; an absolute name, or
    // one whose circuit has no path yet, goes to ResolvePath unchanged.
    if (!path.empty() && path[0] != '/' && circuit && !circuit->path.empty()) {
        const std::string folder = fs::path(NativePath(circuit->path)).parent_path().string();
        if (!folder.empty())
            path = folder + "/" + path;
    }
    path = ResolvePath(path.c_str());
    if (path.size() > kMaxPathChars)
        path.resize(kMaxPathChars);
    return path;
}

const char* OnOff(int flag)
{
    return flag ? "On" : "Off";
}

// Underlines a title with as many '=' as it has characters, so "Limits" gets six, and ends both
// lines.
void WriteTitle(CTextFile& stream, const char* title)
{
    stream.Printf("%s\n%s\n", title, std::string(std::char_traits<char>::length(title), '=').c_str());
}

// A text without its blanks (column headers hold none).
std::string WithoutBlanks(std::string text)
{
    std::erase(text, ' ');
    return text;
}

// The text has to fit in 64 bytes with its terminating zero; the buffer's size is passed along as
// the limit.
std::string FormatNumber(const CNumFormat& format, double value)
{
    char buffer[64];
    format.Format(buffer, sizeof buffer, value, 0, 0);
    return buffer;
}

} // namespace

// ---- names ----

bool IsAllowedNumericOutputName(const std::string& resolvedPath)
{
    const size_t slash = resolvedPath.find_last_of('/');
    const size_t dot = resolvedPath.find_last_of('.');
    // A dot counts as the start of an extension only in the last path component: "/jobs.cir/out"
    // has none, while "/jobs/out.CIR" is refused because the comparison ignores case.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
        const std::string extension = resolvedPath.substr(dot);
        for (const char* refused : kRefusedExtensions) {
            if (strcasecmp(extension.c_str(), refused) == 0)
                return false;
        }
    }
    // The settings, the trace log, the model libraries and their index belong to the program.
    const std::string path = NormalPath(resolvedPath);
    // The folder test uses the normalized path, so a name that reaches one of these folders
    // through ".." or a link is refused as well.
    if (LiesIn(path, RootFolder()) || LiesIn(path, LibraryIndexFolder()))
        return false;
    for (const std::string& folder : LibraryFolders()) {
        if (LiesIn(path, folder))
            return false;
    }
    return true;
}

// Picks the report's path: the user's name if it is acceptable, else the batch name, else a name
// derived from the circuit. This is no plain getter: a refused name brings up a message and is
// erased from the document or the batch setting, so the next call takes the fallback silently.
std::string CG2DDoc::GetNumericOutputName()
{
    auto automaticName = [this]() {
        // A dynamic mode of 0 or more takes the place of the analysis kind when the file name is
        // built; a negative mode means that none is active.
        const int letterKind = WorkspaceState().dynamicMode.mode >= 0 ? WorkspaceState().dynamicMode.mode : analysisKind;
        const std::string fromCircuit =
            ResolveReportName(FindCircuitFileName(circuitDocument, letterKind, "NO", false), circuitDocument);
        if (BatchNumericOutputName.empty())
            return fromCircuit;
        // The batch run's name is the user's too: it may not overwrite what the program keeps.
        const std::string path = ResolveReportName(
            FindCircuitFileName(circuitDocument, letterKind, "NO", false, BatchNumericOutputName), circuitDocument);
        if (IsAllowedNumericOutputName(path))
            return path;
        // Refused once: the name is emptied, so that the later calls of the run take the
        // automatic name without telling again.
        WaitDialog(nullptr, 0, "E", kMessageIllegalNumericOutputName, path.c_str());
        BatchNumericOutputName.clear();
        return fromCircuit;
    };
    if (numericOutput.userFileName.empty())
        return automaticName();

    const std::string path = ResolveReportName(numericOutput.userFileName, circuitDocument);
    // A path that is open in the program as something other than a text document is refused too,
    // whatever its extension, so that the report does not overwrite the file behind an open
    // document.
    const CDoc* open = FindOpenDocument(path.c_str());
    if (IsAllowedNumericOutputName(path) && !(open && !open->IsTextDocument()))
        return path;
    WaitDialog(nullptr, 0, "E", kMessageIllegalNumericOutputName, path.c_str());
    numericOutput.userFileName.clear();
    return automaticName();
}

// ---- opening and closing ----

int CG2DDoc::OpenNumericOutput(CThread* run, bool useShared)
{
    if (!run)
        return kStatusOk;
    std::string path = GetNumericOutputName();
    const int caseNumber = static_cast<int>(run->monteCarloCase);
    CTextFile* stream = nullptr;
    if (useShared || caseNumber < 1) {
        if (!sharedOutput)
            sharedOutput = std::make_unique<CTextFile>();
        run->reportStream = sharedOutput.get();
        // The stream is already open for an earlier caller: this run just joins it. Returning here
        // also keeps the header flag and the column widths, which belong to the file in progress.
        if (sharedOutput->mode != kStreamClosed)
            return kStatusOk;
        if (sharedOutput->status == kStatusAlreadyReported) {
            run->reportStream = nullptr;
            return kStatusAlreadyReported;
        }
        stream = sharedOutput.get();
    } else {
        // The case number goes behind the whole name, extension included: "out.txt" becomes
        // "out.txt3" for case 3, so parallel cases do not write to one file.
        path += std::to_string(caseNumber);
        run->ownReport = std::make_unique<CTextFile>();
        run->reportStream = run->ownReport.get();
        stream = run->ownReport.get();
    }
    // A Monte Carlo case's report holds the case of every stepping case: the first stepping case
    // starts it, the later ones add to it.
    const bool adding = stream != sharedOutput.get() && steppingCounter > 1 && steppingCounter <= steppingCount;
    // A read-only report or a folder that cannot take it is refused with a message: the old file
    // stays as it is, and the run goes on without a report.
    const int status = CheckFileWritable(nullptr, path.c_str()) != 0 ? kStatusAlreadyReported
                       : adding ? stream->OpenWrite(path.c_str(), "at+")
                                : stream->OpenOutput(path.c_str());
    // A newly opened report of the nominal case needs its main header again. Cases with a number
    // leave the flag alone.
    if (caseNumber == 0)
        mainHeaderWritten = 0;
    if (status == kStatusAlreadyReported) {
        // The shared stream keeps the refusal until the run's end: its later writers neither try
        // nor tell again.
        stream->RecordFailure(kStatusAlreadyReported);
        run->reportStream = nullptr;
        if (stream != sharedOutput.get())
            run->ownReport.reset();
    } else if (status != kStatusOk) {
        if (stream == sharedOutput.get()) {
            run->reportStream = nullptr;
            WaitDialog(run, 0, "E", status, path.c_str());
        } else {
            ::CloseNumericOutput(*run, path.c_str());
        }
    }
    // Widths grown for an earlier report must not widen the columns of this one. The early returns
    // above skip this, so a shared report that stays open keeps its widths from branch to branch.
    reportColumnWidths.clear();
    return status;
}

// Ends one run's use of its report. A borrowed shared stream is merely let go, because other runs
// may still be writing to it; only a stream the run owns is closed and freed. A second call finds
// a null pointer and returns kStatusOk.
int CloseNumericOutput(CThread& run, const char* name)
{
    if (!run.reportStream)
        return kStatusOk;
    if (!run.ownReport || run.reportStream != run.ownReport.get()) {
        run.reportStream = nullptr;
        return kStatusOk;
    }
    // Closing is done explicitly before the object is released, so that a failure to write out the
    // last data gives a status that can be shown.
    const int status = run.ownReport->Close();
    run.ownReport.reset();
    run.reportStream = nullptr;
    if (status != kStatusOk)
        WaitDialog(&run, 0, "E", status, name ? name : run.sourceFileName.c_str());
    return status;
}

bool NoiseReportWanted(const CG2DDoc& doc) { return doc.numericOutput.includeNoise || doc.noiseReportMark; }

// Clears the pointer of every slot's run that borrows the shared stream. Runs with a report of
// their own keep it; CloseCaseOutputs deals with those.
void DetachNumericOutput(CG2DDoc& doc)
{
    if (!doc.circuitDocument || !doc.sharedOutput)
        return;
    for (int slot = 0; slot < doc.circuitDocument->SlotCount(); ++slot) {
        CThread* run = doc.circuitDocument->SlotThread(slot);
        if (run && run->reportStream == doc.sharedOutput.get())
            run->reportStream = nullptr;
    }
}

// Closes the shared report at the end of a run. The runs are detached first, so a later write
// finds no stream and has to go through OpenNumericOutput, which opens the file anew. The stream
// object itself stays with the document for the next run.
int CG2DDoc::CloseNumericOutput()
{
    DetachNumericOutput(*this);
    if (!sharedOutput)
        return kStatusOk;
    if (sharedOutput->mode == kStreamClosed) {
        // The next run tries a report that this one could not open.
        sharedOutput->status = kStatusOk;
        return kStatusOk;
    }
    return sharedOutput->Close();
}

// Ends the reports of all slots. Runs that borrow the shared stream only lose their pointer to it,
// so the shared file itself still needs the member CloseNumericOutput. No name is passed, so a
// failure message shows the run's source file name.
void CloseCaseOutputs(CG2DDoc& doc)
{
    if (!doc.circuitDocument)
        return;
    for (int slot = 0; slot < doc.circuitDocument->SlotCount(); ++slot) {
        if (CThread* run = doc.circuitDocument->SlotThread(slot))
            ::CloseNumericOutput(*run, nullptr);
    }
}

// Collects what failed in all slots of the circuit and adds it to the report after the run. The
// batch log gets the convergence records even when numeric output is switched off; the engine's
// failure text goes to the report only.
void WriteRunFailures(CG2DDoc& document)
{
    CCTDoc* circuit = document.circuitDocument;
    CThread* main = circuit ? circuit->GetThread() : nullptr;
    if (!main)
        return;
    std::vector<CThread*> runs;
    for (int slot = 0; slot < circuit->SlotCount(); ++slot)
        runs.push_back(circuit->SlotThread(slot));
    std::string records;
    // The records are first written to a string through a text stream, because the same text is
    // needed twice: for the batch log and for the report.
    CTextFile recordText;
    recordText.OpenString(&records);
    ReportNonConvergence(runs, nullptr, &recordText, ReadFamilyNonConvergence);
    const std::string& failures = main->engine.failureText;
    if (failures.empty() && records.empty())
        return;
    if (!records.empty())
        BatchLogMessage(nullptr, "", records.c_str());
    if (!document.numericOutput.includeNumericOutput)
        return;
    // The shared stream is asked for explicitly, so the failures land in the common report even if
    // the main run last stood at a numbered Monte Carlo case.
    if (!main->reportStream)
        document.OpenNumericOutput(main, true);
    CTextFile* stream = main->reportStream;
    if (!stream || stream->mode != kStreamWrite)
        return;
    if (!failures.empty())
        stream->Printf("\n%s\n", failures.c_str());
    if (!records.empty())
        stream->Printf("\n%s", records.c_str());
}

// Deletes a report that ended up with nothing in it. Asking for the name can bring up the refusal
// message and clear the stored name, as in GetNumericOutputName.
void RemoveEmptyNumericOutput(CG2DDoc& document)
{
    // A report still being written is no empty report; the component parameters dialog's runs
    // keep theirs.
    if ((document.sharedOutput && document.sharedOutput->mode != kStreamClosed) || ParametersDialogOpen)
        return;
    const std::string path = document.GetNumericOutputName();
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // Up to two bytes count as empty, which covers a file holding just one line break. The error
    // code keeps a missing file from throwing, and in that case nothing is removed.
    if (!error && size <= 2)
        fs::remove(path, error);
}

// ---- the once-per-file part ----

std::string PrintRunOptions(const CG2DDoc& doc)
{
    const int kind = doc.analysisKind;
    const int count = GetLimitFieldCount(kind);
    const char* extraLabel = kind == kAnalysisTransient ? "Operating Point Only"
                             : kind == kAnalysisDc      ? "Variable 1 Method"
                                                        : "State Variables";
    // The label column is as wide as the longest label, taken from fixed candidates and the field
    // names of this analysis kind. "Ignore Expression Errors" makes it at least 24 characters, so
    // "Operating Point" is followed by nine blanks of padding and one separating blank.
    int width = 0;
    for (const char* label : {"Auto Scale Ranges", "Ignore Expression Errors", extraLabel})
        width = std::max(width, static_cast<int>(std::char_traits<char>::length(label)));
    for (int field = 0; field < count; ++field)
        width = std::max(width, static_cast<int>(std::char_traits<char>::length(GetLimitFieldName(kind, field))));

    std::string text;
    auto line = [&](const std::string& label, const std::string& value) {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, "%-*s %s\n", width, label.c_str(), value.c_str());
        text += buffer;
    };
    const CLimitsRecord texts = doc.RunLimits();
    // Prints one limit field by its index, with the sweep method in front when there is one: a
    // prefix "Linear" and a value "27" give "Linear 27".
    auto field = [&](int index, const char* prefix) {
        const std::string& value = texts.Text(index);
        line(GetLimitFieldName(kind, index), *prefix ? std::string(prefix) + " " + value : value);
    };
    // The order of each table is the numbering of the stored setting, and the three differ: the
    // value 1 reads "Linear" in the first two but "List" in the third. Reordering a table would
    // print wrong methods.
    static constexpr const char* kFrequencyMethods[] = {"Auto", "Linear", "Log", "List"};
    static constexpr const char* kVariable2Methods[] = {"None", "Linear", "Log", "List"};
    static constexpr const char* kValueMethods[] = {"Linear", "List", "Log"};
    // An index outside the table gives an empty text instead of a read past its end.
    auto pick = [](const char* const* names, int size, int value) { return value >= 0 && value < size ? names[value] : ""; };

    const char* temperatureMethodName = pick(kValueMethods, 3, doc.temperatureMethod);
    // DC sweeps are listed by hand because each variable has a method line of its own that is not
    // a limit field. The other kinds can walk through their fields by index and only add a prefix
    // to some of them.
    if (kind == kAnalysisDc) {
        line("Variable 1 Method", pick(kFrequencyMethods, 4, doc.dcSweepMethod[0]));
        field(kDcName1, "");
        field(kDcRange1, "");
        line("Variable 2 Method", pick(kVariable2Methods, 4, doc.dcSweepMethod[1]));
        field(kDcName2, "");
        field(kDcRange2, "");
        line(GetLimitFieldName(kind, kDcTemperature),
             std::string(temperatureMethodName) + " " + texts.Text(kDcTemperature));
        field(kDcPoints, "");
        field(6, "");
    } else {
        const int temperatureField = GetTemperatureFieldIndex(kind);
        for (int index = 0; index < count; ++index) {
            const char* prefix = "";
            if (index == temperatureField)
                prefix = temperatureMethodName;
            else if ((kind == kAnalysisAc || kind == kAnalysisStability) && index == 0)
                prefix = pick(kFrequencyMethods, 4, doc.acSweepMethod);
            else if (kind == kAnalysisHarmonic && index == 0)
                prefix = pick(kValueMethods, 3, doc.fundamentalMethod);
            else if ((kind == kAnalysisHarmonic && index == 2) || (kind == kAnalysisIntermodulation && index == 5))
                prefix = pick(kValueMethods, 3, doc.amplitudeMethod);
            field(index, prefix);
        }
    }
    line("Run Options", doc.runOption == 1 ? (doc.saveContent == 2 ? "Save All" : "Save V and I")
                        : doc.runOption == 2 ? "Retrieve"
                                         : "Normal");
    if (kind != kAnalysisDc) {
        static constexpr const char* kStateModes[] = {"Zero", "Read", "Leave", "Retrace"};
        line("State Variables", pick(kStateModes, 4, doc.stateVariablesMode));
        line("Operating Point", OnOff(doc.operPointOption));
        if (kind == kAnalysisTransient)
            line("Operating Point Only", OnOff(doc.operPointOnlyOption));
    }
    line("Auto Scale Ranges", OnOff(doc.autoScaleRanges));
    line("Accumulate Plots", OnOff(doc.accumulatePlots));
    if (kind == kAnalysisTransient)
        line("Fixed Time Step", OnOff(doc.fixedTimeStepOption));
    if (kind == kAnalysisTransient || kind == kAnalysisHarmonic || kind == kAnalysisIntermodulation)
        line("Periodic Steady State", OnOff(doc.doPssOption));
    line("Ignore Expression Errors", OnOff(doc.ignoreExpressionErrors));

    if (doc.monteCarloEnabled) {
        static constexpr const char* kDistributions[] = {"", "Gauss", "Uniform", "Worst Case"};
        text += "\nMonte Carlo Options\n===================\n";
        // The mask keeps the index within the four names: option bits of 6 (binary 110) give 2,
        // "Uniform".
        text += std::string("Distribution to Use: ") + kDistributions[doc.optionBits & 3] + "\n";
        text += "Number of Runs       " + doc.monteCarloRuns + "\n";
        if (!TrimmedCopy(doc.monteCarloReportWhen).empty())
            text += "Report When          " + doc.monteCarloReportWhen + "\n";
    }

    bool steppingTitle = false;
    for (int i = 0; i < kStepEntryCount; ++i) {
        const CStepParam& step = doc.stepEntries[static_cast<size_t>(i)];
        if (!step.InUse())
            continue;
        // The section title waits for the first entry in use, so a document without stepping shows
        // no empty section.
        if (!steppingTitle) {
            text += "\nStepping Options\n================\n";
            text += doc.steppingSimultaneous ? "Stepping is Simultaneous\n\n" : "Stepping is Nested\n\n";
            steppingTitle = true;
        }
        text += "Step What  " + step.name + " " + step.parameter + "\n";
        text += "From       " + step.from + "\n";
        // A list holds all its values in the From text, so it has no To and Step Value lines. The
        // list flag also wins over the log flag when the method is named below.
        if (!(step.flags & kStepList)) {
            text += "To         " + step.to + "\n";
            text += "Step Value " + step.step + "\n";
        }
        text += std::string("Method     ") +
                ((step.flags & kStepList) ? "List" : (step.flags & kStepLog) ? "Log" : "Linear") + "\n\n";
    }
    text += "\n";
    return text;
}

void PrintLimits(const CG2DDoc& doc, CTextFile& stream)
{
    WriteTitle(stream, "Limits");
    stream.Write(PrintRunOptions(doc).c_str());
}

// ---- the main header ----

std::string AnalysisTitleName(int kind, int dynamicMode)
{
    if (dynamicMode == 6)
        return "Dynamic AC";
    if (dynamicMode == 7)
        return "Dynamic DC";
    static constexpr const char* kNames[] = {"Transient Analysis",           "AC Analysis",
                                             "DC Analysis",                  "Harmonic Distortion Analysis",
                                             "Intermodulation Distortion Analysis", "Stability Analysis"};
    return kind >= 0 && kind < 6 ? kNames[kind] : "";
}

namespace {

// The lines of a template: the Header page writes a line break as the two characters '\' 'n'.
std::vector<std::string> TemplateLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        // A real line break and the two-character form both end a line. The lookahead keeps a
        // backslash at the very end, or one before another letter, as ordinary text.
        if (text[i] == '\n' || (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
            lines.push_back(line);
            line.clear();
            // Steps over the 'n' of the two-character form; without this it would start the next
            // line.
            i += text[i] == '\\' ? 1 : 0;
        } else if (text[i] != '\r') {
            line += text[i];
        }
    }
    // Text after the last break still forms a line, but a break at the very end adds no empty one:
    // "a\n" gives one line, while "a\n\nb" gives three.
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Line index of the title: the left text's line from column 0, the centre's centred, the right's
// ending at the width; false when no text has that line.
bool FormatTitleLine(std::string& line, int width, size_t index, const std::vector<std::string> (&texts)[3])
{
    bool any = false;
    line.assign(static_cast<size_t>(std::max(width, 0)), ' ');
    for (int part = 0; part < 3; ++part) {
        if (index >= texts[part].size())
            continue;
        any = true;
        const std::string& text = texts[part][index];
        const size_t length = std::min(text.size(), line.size());
        // Starting columns for a width of 72 and a text of 12 characters: 0 for the left, 30 for
        // the centre, 60 for the right. The length was cut to the width above, so neither
        // subtraction can go below zero. Where texts overlap, the later part covers the earlier
        // one.
        const size_t column = part == 0 ? 0 : part == 1 ? (line.size() - length) / 2 : line.size() - length;
        line.replace(column, length, text, 0, length);
    }
    // For a line of blanks find_last_not_of returns npos, and adding 1 wraps to 0, so the whole
    // line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    return any;
}

} // namespace

// Turns the left, centre and right templates into title lines and returns them as one string. Rows
// are produced until none of the three texts has a line left, so the tallest text sets the height
// and three empty templates give an empty title without a frame.
std::string FormatPrintTitle(const std::string (&templates)[3], int lineWidth, const CG2DDoc& document,
                             bool monteCarlo, bool banner)
{
    // The frame takes eight characters, "*** " in front and " ***" behind. With a line width of 80
    // the text gets 72, and the rows of stars are the full 80 long.
    const int width = lineWidth - (banner ? 8 : 0);
    std::string analysis = AnalysisTitleName(document.analysisKind, WorkspaceState().dynamicMode.mode);
    if (monteCarlo && !analysis.empty())
        analysis = "Monte Carlo " + analysis;
    std::vector<std::string> texts[3];
    for (int part = 0; part < 3; ++part) {
        std::string text = templates[part];
        // The analysis name is put in before the document macros are expanded, since the expansion
        // is given only the circuit and knows nothing of the analysis kind or the Monte Carlo
        // prefix.
        ReplaceAllNoCase(text, "$analysis", analysis);
        // The expansion takes the address of the pointer and may replace the buffer, so it works
        // on a heap copy, which str_free releases after the lines have been taken from it.
        char* expanded = str_dup(text.c_str());
        ExpandDocumentMacros(&expanded, document.circuitDocument);
        texts[part] = TemplateLines(expanded ? expanded : text.c_str());
        str_free(&expanded);
    }
    const std::string stars(static_cast<size_t>(std::max(lineWidth, 0)), '*');
    std::string title;
    std::string line;
    for (size_t index = 0; FormatTitleLine(line, width, index, texts); ++index) {
        if (banner && index == 0)
            title += stars + "\n";
        if (banner) {
            // FormatTitleLine strips trailing blanks, so they are added back here to keep the
            // right-hand stars in one column.
            const size_t pad = line.size() < static_cast<size_t>(std::max(width, 0)) ? width - line.size() : 0;
            title += "*** " + line + std::string(pad, ' ') + " ***\n";
        } else {
            title += line + "\n";
        }
    }
    if (banner && !title.empty())
        title += stars + "\n";
    return title;
}

void BuildPrintTitle(const std::string (&templates)[3], CTextFile& stream, const CThread& run,
                     const CG2DDoc& document, bool monteCarlo, bool banner)
{
    stream.Write(FormatPrintTitle(templates, run.reportLineWidth, document, monteCarlo, banner).c_str());
}

namespace {

// A model parameter's value as the warnings show it.
std::string FormatModelValue(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

// Makes one readable line from a warning record, or an empty string for kinds that have no line
// here. PrintWarnings skips the empty ones; kWarningNegativePotential is one of them and is
// reported by PrintTemperatureWarnings.
std::string WarningLine(const CAnalysisWarning& warning)
{
    char line[1024];
    switch (warning.kind) {
    case kWarningUnknownParameter:
        std::snprintf(line, sizeof line, "Warning unknown parameter %s in model %s.", warning.name.c_str(),
                      warning.modelName.c_str());
        return line;
    case kWarningDuplicatedParameter:
        std::snprintf(line, sizeof line, "Warning duplicated parameter %s in model %s.", warning.name.c_str(),
                      warning.modelName.c_str());
        return line;
    case kWarningUnknownOption:
        return "Warning unknown .options parameter " + warning.name + ".";
    case kWarningBelowMinimum:
    case kWarningAboveMaximum: {
        const bool below = warning.kind == kWarningBelowMinimum;
        // A parameter BF of 0.5 with a minimum of 1 in model Q1 reads "Warning parameter BF=0.5 is
        // too small(min=1) in model Q1." The formatted values are temporaries that live until the
        // end of this call, so their c_str pointers stay valid for it.
        std::snprintf(line, sizeof line, "Warning parameter %s=%s is too %s(%s=%s) in model %s.", warning.name.c_str(),
                      FormatModelValue(warning.value).c_str(), below ? "small" : "big", below ? "min" : "max",
                      FormatModelValue(warning.limit).c_str(), warning.modelName.c_str());
        std::string text = line;
        if (!warning.sourceFileName.empty())
            text += " From File " + warning.sourceFileName;
        return text;
    }
    default:
        return {};
    }
}

// Sends the document's warnings to the report, to the error window if there is a main frame, and
// to the batch log if one is open. The lines are gathered first, so that a document without
// printable warnings gets no title anywhere.
void PrintWarnings(const CG2DDoc& document, CTextFile& stream)
{
    std::vector<std::string> lines;
    for (const CAnalysisWarning& warning : document.warnings) {
        const std::string line = WarningLine(warning);
        // A run that reads its netlist again records its warnings again: each is listed once.
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }
    if (lines.empty())
        return;
    WriteTitle(stream, "Warnings");
    CPresenter& presenter = GetPresenter();
    const bool errorWindow = GetMainFrame() != nullptr;
    if (errorWindow)
        presenter.AddError(CErrorEntry{"Warnings\n"});
    for (const std::string& line : lines) {
        stream.Printf("%s\n", line.c_str());
        if (errorWindow)
            presenter.AddError(CErrorEntry{line + "\n"});
        // Nobody reads the numeric output of a batch run unasked: its report names the warning too.
        if (IsBatchReportOpen())
            BatchLogMessage(nullptr, WarningCaptionWord(), line.c_str());
    }
    stream.Write("\n");
}

// Lists the models that met a negative potential, followed by one closing hint to check the
// temperature. The first record of a model supplies the value shown; later records of that model
// are skipped. The whole text is built before writing, so nothing is output when no such warning
// exists.
void PrintTemperatureWarnings(const CG2DDoc& doc, CTextFile& stream)
{
    if (!doc.numericOutput.includeNumericOutput || doc.warnings.empty())
        return;
    // One line per model, however often its runs met it.
    std::vector<std::string> models;
    std::string text = "\n";
    for (const CAnalysisWarning& warning : doc.warnings) {
        if (warning.kind != kWarningNegativePotential ||
            std::find(models.begin(), models.end(), warning.modelName) != models.end())
            continue;
        models.push_back(warning.modelName);
        char format[512], line[1024];
        GetResString(format, sizeof format, kMessageNegativePotential);
        std::snprintf(line, sizeof line, format, warning.modelName.c_str(), warning.value);
        text += line;
    }
    if (models.empty())
        return;
    char check[512];
    GetResString(check, sizeof check, kMessageCheckTemperature);
    text += check;
    stream.Write(text.c_str());
}

// Explains the short names in the table headers: a curve with an alias is headed by it instead of
// by its expression, so this list gives the expression behind it. Curves whose Y is not printed or
// that have no alias are left out.
void PrintAliases(const CG2DDoc& doc, CTextFile& stream, const CCurveSource& curves)
{
    if (!doc.numericOutput.includeWaveformHeaders)
        return;
    bool any = false;
    for (int i = 0; i < curves.CurveCount(); ++i) {
        const CPrintedCurve& curve = curves.Curve(i);
        if (!curve.printY || curve.alias.empty())
            continue;
        if (!any)
            stream.Write("Alias:\n");
        any = true;
        stream.Printf("%s=%s\n", curve.alias.c_str(), curve.yExpression.c_str());
    }
    if (any)
        stream.Write("\n");
}

// ---- the branch header ----

void PrintBoxedLine(std::string& text, int width, const char* format, ...)
{
    char line[2000];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    char framed[2100];
    std::snprintf(framed, sizeof framed, "*   %-*s   *\r\n", width, line);
    text += framed;
}

// Frames the branch text with stars, each line centred. Blank lines are dropped from the box.
// Every line ends in a plain '\n', and the box is preceded by an empty line.
std::string FormatBranchHeaderBox(const std::string& branchText, int lineWidth)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (;;) {
        const size_t end = branchText.find('\n', start);
        lines.push_back(branchText.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    // The box covers about two thirds of the report's line and grows with a longer text. With a
    // line width of 80 this gives 160 / 3 - 8 = 45, and 53 stars. There is at least one line, so
    // the width cannot stay negative even for a line width of 0.
    int width = lineWidth * 2 / 3 - 8;
    for (const std::string& line : lines)
        width = std::max(width, static_cast<int>(line.size()));
    const std::string stars(static_cast<size_t>(width) + 8, '*');
    std::string box = "\n" + stars + "\n";
    for (const std::string& line : lines) {
        const std::string trimmed = TrimmedCopy(line, " \t\r");
        if (trimmed.empty())
            continue;
        // Half of the free space goes in front, rounded down, and the format below fills the rest
        // behind: 11 characters in a width of 45 get 17 blanks before them and 17 after.
        const std::string centred(static_cast<size_t>((width - static_cast<int>(trimmed.size())) / 2), ' ');
        char framed[4096];
        std::snprintf(framed, sizeof framed, "*** %-*s ***\n", width, (centred + trimmed).c_str());
        box += framed;
    }
    return box + stars + "\n";
}

// Writes the box only if something will stand beneath it: values, model parameters or an operating
// point. A run can ask for branch output itself even when the document's setting is off.
void WriteBranchHeader(CG2DDoc& doc, CThread* run, bool withOperatingPoint, const std::string& branchText)
{
    if (!run || (!doc.numericOutput.includeBranchHeader && !run->branchOutputOption))
        return;
    const CNumericOutputSettings& settings = doc.numericOutput;
    const bool somethingFollows = settings.includeWaveformValues || settings.includeModelParameters ||
                                  settings.includeOperatingPoint || withOperatingPoint;
    if (!somethingFollows || !run->reportStream)
        return;
    // Remembers that this case has its header, so WriteNumericOutput does not repeat it. The
    // vector grows on demand and new entries start at 0, meaning not written. A negative index has
    // no entry.
    if (run->reportCaseIndex >= 0) {
        const size_t index = static_cast<size_t>(run->reportCaseIndex);
        if (doc.branchHeaderWritten.size() <= index)
            doc.branchHeaderWritten.resize(index + 1, 0);
        doc.branchHeaderWritten[index] = 1;
    }
    run->reportStream->Write(FormatBranchHeaderBox(branchText, run->reportLineWidth).c_str());
}

// ---- a run's report ----

int CG2DDoc::WriteNumericOutput(CThread* run, bool withOperatingPoint, bool forceBranch,
                                const std::string& branchText, const CCurveSource* curves)
{
    // These tests come before anything is opened, so a run in probe or optimizer mode, or with
    // numeric output switched off, does not create or empty a file.
    if (!run || probeMode || analysisKind == 9 || analysisKind == 10 || optimizerMode ||
        !numericOutput.includeNumericOutput)
        return 0;
    const uint32_t started = TickCount();
    CRunSectionTimer timer(run->runTimes, CRunTimeCounters::kInputOutput);
    if (!run->reportStream)
        OpenNumericOutput(run, false);
    CTextFile* stream = run->reportStream;
    if (!stream)
        return 0;
    char status[256];
    GetResString(status, sizeof status, kMessageWritingNumericOutput);
    GetPresenter().SetStatusText(status);

    const bool branchOutput = waveformOutput || withOperatingPoint || run->branchOutputOption || forceBranch;
    const bool oncePart = branchOutput || !warnings.empty() || numericOutput.includeAnalysisLimits;
    // The head belongs to the first case only; an index of -1 (no case yet) counts as first as
    // well. Later cases find mainHeaderWritten set.
    if (oncePart && run->reportCaseIndex <= 0 && !mainHeaderWritten) {
        if (!WriteReportHead(*run, *stream, curves))
            return static_cast<int>(TickCount() - started);
    }
    // The size test comes before the element access, because the vector may be shorter than the
    // index: a case beyond its end has had no header.
    const bool headerDone = run->reportCaseIndex >= 0 &&
                            static_cast<size_t>(run->reportCaseIndex) < branchHeaderWritten.size() &&
                            branchHeaderWritten[static_cast<size_t>(run->reportCaseIndex)];
    if (branchOutput && run->reportCaseIndex >= 0 && !headerDone)
        WriteBranchHeader(*this, run, false, branchText);
    if (withOperatingPoint) {
        const bool models = numericOutput.includeModelParameters != 0;
        const bool values = OperatingPointWanted();
        // Noise needs both the wish for it and a noise file in this run; the wish alone prints
        // nothing.
        const bool noise = NoiseReportWanted(*this) && run->noiseFile != nullptr;
        if (models || values || noise)
            PrintOperatingPointReport(*run, *this, models, values, noise);
    }
    const int elapsed = static_cast<int>(TickCount() - started);
    run->reportTime += elapsed;
    GetPresenter().SetStatusText("");
    return elapsed;
}

// Writes the part that stands once at the top of a file: title, limits, warnings and aliases.
// Returns false if the stream has failed, and the caller then writes nothing more in that call.
bool CG2DDoc::WriteReportHead(CThread& run, CTextFile& stream, const CCurveSource* curves)
{
    if (numericOutput.includeMainHeader)
        BuildPrintTitle(numericOutput.headerTemplates, stream, run, *this, run.monteCarloCase > 0,
                        true);
    // Set before the stream is checked, so a failed head is not attempted again at the next write.
    // On failure waveformOutput is cleared too.
    mainHeaderWritten = 1;
    if (stream.status != kStatusOk) {
        waveformOutput = 0;
        return false;
    }
    if (numericOutput.includeAnalysisLimits)
        PrintLimits(*this, stream);
    PrintWarnings(*this, stream);
    if (curves)
        PrintAliases(*this, stream, *curves);
    return true;
}

void CG2DDoc::WriteDeferredTableHeader(CThread& run, const std::string& branchText,
                                       const CCurveSource* curves)
{
    // Forgetting that the header was written makes the call below print it again above the table
    // that follows; the forced branch flag lets it through even without waveform output.
    if (run.reportCaseIndex >= 0 &&
        static_cast<size_t>(run.reportCaseIndex) < branchHeaderWritten.size())
        branchHeaderWritten[static_cast<size_t>(run.reportCaseIndex)] = 0;
    WriteNumericOutput(&run, false, true, branchText, curves);
}

void CG2DDoc::WriteOperatingPointOutput(CThread& run, const std::string& branchText)
{
    // Nothing to add: a run whose report holds no operating point writes none of its frame either.
    if (!numericOutput.includeModelParameters && !OperatingPointWanted() && !run.noiseFile)
        return;
    // WriteNumericOutput prints a branch header only for an index of 0 or more, so a run that has
    // no case index yet is counted as the first case.
    if (run.reportCaseIndex < 0)
        run.reportCaseIndex = 0;
    WriteNumericOutput(&run, true, false, branchText, nullptr);
}

// Called at an operating point: writes its part of the report, then the transfer function and
// sensitivity results. Those two are done for the first stepping case and the first case counter
// only, so they appear once and not for every combination.
void CG2DDoc::WriteNumericOutput(CThread& run, int operatingPoint)
{
    if (!operatingPoint)
        return;
    WriteOperatingPointOutput(run, "Transient Analysis");
    // A text's .TF and .SENS: at the first case's operating point.
    if (steppingCounter != 1 || caseCounter != 1)
        return;
    // Keeps the run's first error; a later failure does not replace it. A computation that yields
    // no result but leaves the status at kStatusOk is not treated as an error.
    const auto fail = [&](int status) {
        if (status != kStatusOk && run.errorStatus == kStatusOk)
            run.errorStatus = status;
    };
    // Opens the report if the operating point part above has not done so, as when none of its
    // settings are on. The stream is tested again afterwards because opening can be refused.
    const auto write = [&](const char* title, const std::string& text) {
        if (!run.reportStream)
            OpenNumericOutput(&run, false);
        if (run.reportStream) {
            WriteTitle(*run.reportStream, title);
            run.reportStream->Write(text.c_str());
        }
    };
    int status = kStatusOk;
    if (!run.tfOutputs.empty()) {
        CTransferFunction result;
        if (ComputeTransferFunction(run, result, &status))
            write("Transfer Function", TransferFunctionReport(result));
        else
            fail(status);
    }
    std::vector<CSensitivityOutput> sensitivities;
    if (ComputeSensitivities(run, sensitivities, &status))
        write("Sensitivity", SensitivityReport(sensitivities));
    else
        fail(status);
}

// ---- the waveform tables ----

namespace {

// The letter of a digital node's state word (level in bits 0-2, drive strength in bits 3-8): "Z"
// without strength, else "0", "R", "F", "1" or "X"; "?" for a value that is no state word.
char StateWordLetter(double value)
{
    // Written as a negated range test so that NaN, which fails every comparison, also gives '?'.
    // It also keeps the conversion to int within range.
    if (!(value >= 0.0 && value < 65536.0))
        return '?';
    // For 11 (binary 1011) the strength is 1 and the level 3, so letter 3 is taken. For 13 (binary
    // 1101) the level is 5, which is no valid level with a strength, and the result is '?'.
    const int word = static_cast<int>(value);
    if (((word >> 3) & 63) == 0)
        return DigitalStateLetter(5);
    return (word & 7) <= 4 ? DigitalStateLetter(word & 7) : '?';
}

// One table: the columns (curve, column 0 X or 1 Y) in order.
struct CTableColumn {
    int curve;
    int column;
};

// The value texts of one table, row by row, as its measure pass made them: the print pass writes
// them instead of looking every value up and formatting it again. Kept only for a table of at most
// kMaxKeptCells cells (about 1 MB): a long run's table is made anew, its curves may be paged out.
constexpr size_t kMaxKeptCells = 65536;
struct CTableTexts {
    std::string text;           // every cell's text, one after another
    std::vector<size_t> ends;   // where each cell's text ends in it
};

// Prints tables with aligned columns in two passes over the same columns: first without a stream
// to find the widths, then with one to write the rows. The curve source and the widths are held by
// reference, so both must outlive the writer, and the widths remain with the caller afterwards.
class CTableWriter {
public:
    CTableWriter(const CCurveSource& curves, std::vector<int32_t>& widths, char delimiter, bool headers)
        : curves_(curves), widths_(widths), delimiter_(delimiter), headers_(headers)
    {
        // Two widths per curve, X before Y. Existing entries keep their values, so a later branch
        // in the same report starts from the widths reached before, and its columns can only get
        // wider.
        widths_.resize(static_cast<size_t>(curves.CurveCount()) * 2, 0);
    }

    // The measure pass widens the columns and keeps the value texts; the print pass writes the
    // table with them (with texts of another table's size it makes them anew).
    void Run(const std::vector<CTableColumn>& columns, CTextFile* stream, CTableTexts& texts)
    {
        if (columns.empty())
            return;
        if (headers_) {
            // Two header rows: names first, units in brackets second. They pass through Emit in
            // both passes, so a long name widens its column just as a long value does.
            for (int headerRow = 0; headerRow < 2; ++headerRow) {
                std::vector<std::string> cells;
                for (const CTableColumn& c : columns)
                    cells.push_back(HeaderText(c, headerRow));
                Emit(columns, cells, stream);
            }
        }
        std::vector<std::string> cells(columns.size());
        const int points = curves_.PointCount();
        const bool measuring = stream == nullptr;
        const size_t cellCount = columns.size() * static_cast<size_t>(std::max(points, 0));
        // Kept texts are used only if their number fits this table exactly. A table above the
        // limit kept none, so the print pass formats its values anew.
        const bool kept = !measuring && cellCount > 0 && texts.ends.size() == cellCount;
        const bool keeping = measuring && cellCount <= kMaxKeptCells;
        if (measuring) {
            texts.text.clear();
            texts.ends.clear();
        }
        size_t cell = 0;
        for (int point = 0; point < points; ++point) {
            for (size_t i = 0; i < columns.size(); ++i, ++cell) {
                if (kept) {
                    // A cell's text starts where the one before it ends. For the cells "NA" and
                    // "1.5" the text is "NA1.5" and the ends are 2 and 5, so the second cell is 3
                    // characters from position 2.
                    const size_t begin = cell > 0 ? texts.ends[cell - 1] : 0;
                    cells[i].assign(texts.text, begin, texts.ends[cell] - begin);
                    continue;
                }
                cells[i] = ValueText(columns[i], point, measuring);
                if (keeping) {
                    texts.text += cells[i];
                    texts.ends.push_back(texts.text.size());
                }
            }
            Emit(columns, cells, stream);
        }
        if (stream)
            stream->Write("\n");
    }

private:
    // Place of a column in the flat list: curve 3 has its X width at 6 and its Y width at 7.
    int32_t& Width(const CTableColumn& c) { return widths_[static_cast<size_t>(c.curve * 2 + c.column)]; }

    std::string HeaderText(const CTableColumn& c, int headerRow) const
    {
        const CPrintedCurve& curve = curves_.Curve(c.curve);
        if (headerRow == 1) {
            const std::string& unit = c.column == 0 ? curve.xUnit : curve.yUnit;
            // A missing unit stays empty rather than becoming "()".
            return WithoutBlanks(unit.empty() ? unit : "(" + unit + ")");
        }
        if (c.column == 1)
            return WithoutBlanks(curve.alias.empty() ? curve.yExpression : curve.alias);
        return WithoutBlanks(curve.xExpression);
    }

    std::string ValueText(const CTableColumn& c, int point, bool measuring)
    {
        const CPrintedCurve& curve = curves_.Curve(c.curve);
        // The first points of a curve may have no value; they show "NA" so that the rows of all
        // curves in the table still line up. The width of 3 is the text plus one blank, as for the
        // numbers below.
        if (point < curve.leadingMissing) {
            if (measuring)
                Width(c) = std::max(Width(c), 3);
            return "NA";
        }
        const double value = c.column == 0 ? curves_.XValue(c.curve, point) : curves_.YValue(c.curve, point);
        std::string text = c.column == 1 && curve.digitalY
                               ? std::string(1, StateWordLetter(value))
                               : FormatNumber(c.column == 0 ? curve.xFormat : curve.yFormat, value);
        if (measuring)
            Width(c) = std::max(Width(c), static_cast<int32_t>(text.size()) + 1);
        return text;
    }

    void Emit(const std::vector<CTableColumn>& columns, const std::vector<std::string>& cells, CTextFile* stream)
    {
        // Without a stream the row is only measured. This is what takes the header texts into
        // account, as ValueText has already widened the columns for the values.
        if (!stream) {
            for (size_t i = 0; i < columns.size(); ++i)
                Width(columns[i]) = std::max(Width(columns[i]), static_cast<int32_t>(cells[i].size()));
            return;
        }
        // One write per row: each cell right-aligned in its column's width behind its delimiter.
        std::string& line = line_;
        line.assign(1, ' ');
        for (size_t i = 0; i < columns.size(); ++i) {
            // The first cell is preceded by a blank instead of the delimiter, so a row does not
            // begin with an empty field when the delimiter is a comma, for example.
            line += i == 0 ? ' ' : delimiter_;
            const size_t width = static_cast<size_t>(std::max(Width(columns[i]), 0));
            // A cell wider than its column is written in full; the test also keeps the unsigned
            // subtraction from wrapping.
            if (cells[i].size() < width)
                line.append(width - cells[i].size(), ' ');
            line += cells[i];
        }
        line += '\n';
        stream->Write(line.c_str());
    }

    const CCurveSource& curves_;
    std::vector<int32_t>& widths_;
    char delimiter_;
    bool headers_;
    std::string line_;   // the row being written, kept for its capacity
};

} // namespace

// Writes the waveform tables of one branch. The columns are sorted into tables according to the
// layout setting, all tables are measured, and then they are printed. If nothing is to be printed
// the title is left out, and empty tables are skipped by the writer.
void CG2DDoc::PrintWaveformValues(CThread* run, const CCurveSource& curves)
{
    if (!run || !numericOutput.includeNumericOutput || !numericOutput.includeWaveformValues || optimizerMode)
        return;
    CRunSectionTimer timer(run->runTimes, CRunTimeCounters::kInputOutput);
    if (!run->reportStream)
        OpenNumericOutput(run, false);
    CTextFile* stream = run->reportStream;
    if (!stream)
        return;
    const uint32_t started = TickCount();
    bool anyPrinted = false;
    for (int i = 0; i < curves.CurveCount(); ++i)
        anyPrinted = anyPrinted || curves.Curve(i).printX || curves.Curve(i).printY;
    if (anyPrinted && numericOutput.includeWaveformHeaders)
        stream->Write("Waveform Values\n===============\n");

    // The tables of the layout: every column side by side, or one table per curve (X then Y, or X
    // and Y together).
    std::vector<std::vector<CTableColumn>> tables;
    // Columns of one curve: only = 0 leaves the X column, 1 leaves the Y column, and -1 takes
    // both, in each case limited to what the curve wants printed.
    auto columnsOf = [&curves](int curve, int only) {
        std::vector<CTableColumn> columns;
        const CPrintedCurve& c = curves.Curve(curve);
        if (c.printX && only != 1)
            columns.push_back({curve, 0});
        if (c.printY && only != 0)
            columns.push_back({curve, 1});
        return columns;
    };
    if (numericOutput.tableLayout == 0) {
        tables.emplace_back();
        for (int i = 0; i < curves.CurveCount(); ++i)
            for (const CTableColumn& c : columnsOf(i, -1))
                tables.back().push_back(c);
    } else {
        for (int i = 0; i < curves.CurveCount(); ++i) {
            if (numericOutput.tableLayout == 3) {
                tables.push_back(columnsOf(i, -1));
            } else {
                // X and Y go into separate tables here. A curve that prints only one of them
                // leaves the other table empty, and CTableWriter::Run returns at once for that.
                tables.push_back(columnsOf(i, 0));
                tables.push_back(columnsOf(i, 1));
            }
        }
    }
    // A delimiter of zero means none was chosen; a blank takes its place, since a zero character
    // would end the row's C string early.
    CTableWriter writer(curves, reportColumnWidths, numericOutput.delimiter ? numericOutput.delimiter : ' ',
                        numericOutput.includeWaveformHeaders != 0);
    std::vector<CTableTexts> texts(tables.size());
    for (size_t i = 0; i < tables.size(); ++i)
        writer.Run(tables[i], nullptr, texts[i]);
    for (size_t i = 0; i < tables.size(); ++i) {
        // Tested before each table, so after a write error the remaining tables are given up and
        // waveform output is switched off for the document.
        if (stream->status != kStatusOk) {
            waveformOutput = 0;
            break;
        }
        writer.Run(tables[i], stream, texts[i]);
    }
    run->reportTime += static_cast<int32_t>(TickCount() - started);
}

// Closes a branch by writing its tables or, with finalExpressions, just a marker line with the
// case index in their place: case 2 gives "$$WaveformFinalExpr$$=2".
void CG2DDoc::EndBranchOutput(CThread* run, const CCurveSource& curves, bool finalExpressions)
{
    if (!run)
        return;
    if (!finalExpressions) {
        PrintWaveformValues(run, curves);
        return;
    }
    if (!run->reportStream)
        OpenNumericOutput(run, false);
    if (run->reportStream)
        run->reportStream->Printf("%s%d\n", "$$WaveformFinalExpr$$=", run->reportCaseIndex);
}
