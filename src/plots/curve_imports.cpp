/*
 * Gives expressions access to curve data from files. PrepareExpressionImports rewrites the text
 * and collects a table per data source, FillImportTables loads the points for the current run, and
 * EvalImportTables then looks the tables up at an X. The CImportScanRun handed to the fill carries
 * the names X may have and the temperature, case and second sweep value of the run. Failures are
 * shown to the user on the spot and come back as kStatusAlreadyReported, so a caller just stops.
 */
#include "plots/curve_imports.h"

#include "circuit/circuit_doc.h"
#include "expr/analysis_kinds.h"
#include "models/usrwav_files.h"
#include "netlist/run_object.h"
#include "netlist/search_paths.h"
#include "plots/g2d_doc.h"
#include "platform/file_names.h"
#include "platform/path_resolve.h"
#include "platform/presenter.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <strings.h>

namespace {

// Messages carry differing numbers of arguments while the dialog is passed four, so absent ones
// become empty strings.
const char* Arg(const CImportMessage& message, size_t i)
{
    return i < message.args.size() ? message.args[i].c_str() : "";
}

// Shows the message at the statement (its file and line); a message about a line of the import
// file names that line too.
void ShowImportMessage(CThread& run, const CImportMessage& message, const CMessageSource* where)
{
    const std::string line = message.line > 0 ? std::to_string(message.line) : std::string();
    const char* lineLabel = message.line > 0 ? "Import file line:" : nullptr;
    // The two format strings differ by the W that goes with the extra where argument; format and
    // argument list have to change together.
    if (where && where->kind != 0)
        WaitDialog(&run, 0, "WMEn", where, lineLabel, line.c_str(), message.id, Arg(message, 0), Arg(message, 1),
                   Arg(message, 2), Arg(message, 3));
    else
        WaitDialog(&run, 0, "MEn", lineLabel, line.c_str(), message.id, Arg(message, 0), Arg(message, 1),
                   Arg(message, 2), Arg(message, 3));
}

int Report(CThread& run, const CImportMessage& message, const CMessageSource* where)
{
    ShowImportMessage(run, message, where);
    return kStatusAlreadyReported;
}

bool ReadWholeFile(const std::string& path, std::string& bytes)
{
    // Binary mode keeps the bytes unchanged, which WAV data needs. An empty file counts as read
    // and gives no bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool HasExtension(const std::string& path, const char* extension)
{
    const std::string ext = std::filesystem::path(path).extension().string();
    return strcasecmp(ext.c_str(), extension) == 0;
}

// The channel a WAV curve names: its number (0 the first), "LEFT" 0 or "RIGHT" 1.
bool WavChannel(const std::string& name, int& channel)
{
    // A call without a column name takes the first channel.
    if (name.empty()) {
        channel = 0;
        return true;
    }
    if (strcasecmp(name.c_str(), "LEFT") == 0 || strcasecmp(name.c_str(), "L") == 0) {
        channel = 0;
        return true;
    }
    if (strcasecmp(name.c_str(), "RIGHT") == 0 || strcasecmp(name.c_str(), "R") == 0) {
        channel = 1;
        return true;
    }
    char* end = nullptr;
    const long value = std::strtol(name.c_str(), &end, 10);
    // The whole name has to be a number in range: "2" gives channel 2, while "2x", "-1" and
    // "65536" are refused.
    if (end == name.c_str() || *end != '\0' || value < 0 || value > 65535)
        return false;
    channel = static_cast<int>(value);
    return true;
}

CImportPoints PointsOfCurve(const CSourceCurve& curve)
{
    CImportPoints points;
    points.x = curve.x;
    points.y = curve.re;
    if (curve.IsComplex()) {
        points.yIm = curve.im;
        points.xIm.assign(curve.x.size(), 0.0);
    }
    // One step backwards clears the flag, equal neighbours do not: X 0, 1, 1, 2 stays ascending,
    // 0, 2, 1 does not.
    for (size_t k = 1; k < points.x.size(); ++k)
        if (points.x[k] < points.x[k - 1])
            points.ascending = false;
    return points;
}

bool SamePath(const std::string& a, const std::string& b)
{
    if (strcasecmp(a.c_str(), b.c_str()) == 0)
        return true;
    // Different spellings or links can lead to one file, so the file system is asked when the
    // texts differ. With an error code, equivalent returns false instead of throwing, for instance
    // when a file does not exist.
    std::error_code ec;
    return std::filesystem::equivalent(a, b, ec);
}

} // namespace

int PrepareExpressionImports(CThread& run, std::string& text, int plotIndex, bool xExpression,
                             std::vector<CImportTable>& tables, const CMessageSource* where)
{
    tables.clear();
    CImportMessage error;
    const int calls = RewriteDataSourceCalls(text, plotIndex, tables, error);
    // A negative count is a failure; 0 just means an expression without such calls, which passes.
    // Each failure path leaves tables empty, so no half-checked list reaches FillImportTables.
    if (calls < 0) {
        tables.clear();
        return Report(run, error, where);
    }
    for (const CImportTable& table : tables) {
        if (table.kind == kBufferCallKind) {
            CImportMessage message;
            message.id = kMsgImportBufferUnavailable;
            tables.clear();
            return Report(run, message, where);
        }
        // An X column read from IMPORT has nothing to be looked up at: its own X would be the key.
        if (xExpression && table.kind == kImportCallKind) {
            CImportMessage message;
            message.id = kMsgImportInX;
            // The message takes the call's text before tables.clear() destroys the table it comes
            // from.
            message.args = {table.callText};
            tables.clear();
            return Report(run, message, where);
        }
    }
    return kStatusOk;
}

CImportScanRun ImportScanOfKind(const CG2DDoc& document, int kind)
{
    // The order of xNames matters: FillImportTables names the first one when a curve has no data.
    CImportScanRun scan;
    if (IsAcTypeKind(kind)) {
        scan.xNames = {"FREQUENCY", "FREQ", "F"};
    } else if (kind == kAnalysisDc) {
        std::string name = document.dcSweepRun.SweepVariableHeader();
        // The cast to unsigned char keeps toupper defined for characters beyond ASCII, which are
        // negative where char is signed.
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        scan.xNames = {name};
        // The second variable counts only when its sweep method is set and it has a name;
        // otherwise dcName and dcValue keep their defaults.
        if (document.dcSweepRun.dcSweep.method[2] != 0 && !document.dcSweepRun.dcSweep.variable2Name.empty()) {
            std::string second = document.dcSweepRun.dcSweep.variable2Name;
            // The prefix is matched without regard to case and cut before the upper-casing, so
            // "Param Rload" becomes "RLOAD".
            if (strncasecmp(second.c_str(), "PARAM ", 6) == 0)
                second = second.substr(6);
            for (char& c : second)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            scan.dcName = second;
            scan.dcValue = document.dcSweepRun.dcSweep.variable2Value;
        }
    } else {
        scan.xNames = {"TIME", "T"};
    }
    return scan;
}

CImportScanRun ImportScanRunOf(const CG2DDoc& document, const CThread& run)
{
    CImportScanRun scan = ImportScanOfKind(document, run.AnalysisKindNow());
    scan.temperature = run.temperature;
    // A run whose case number is below 1 is treated as case 1.
    scan.caseNumber = run.monteCarloCase >= 1 ? static_cast<int>(run.monteCarloCase) : 1;
    return scan;
}

int FillImportTables(CG2DDoc& document, CThread& run, std::vector<CImportTable>& tables,
                     const std::vector<const std::vector<CImportTable>*>& earlier, const CImportScanRun& scan,
                     const CMessageSource* where)
{
    const std::string circuitPath = document.circuitDocument ? document.circuitDocument->path : std::string();
    const std::string folder = circuitPath.empty() ? std::string() : GetFileFolder(NativePath(circuitPath));
    for (size_t index = 0; index < tables.size(); ++index) {
        CImportTable& table = tables[index];
        // Starts the table afresh, so that points, lookup position and value of an earlier run do
        // not carry over.
        table.points.reset();
        table.lastIndex = 0;
        table.lastX = 0.0;
        table.value = CComplex{0.0, 0.0};
        table.runIndex = run.branchIndex;

        std::string path;
        std::vector<std::string> tried;
        if (FindFileInPaths(path, table.fileName.c_str(), kPathKindData, folder.empty() ? nullptr : folder.c_str(),
                            &tried) != kStatusOk) {
            const std::string searched = WriteFileSearchReport(tried);
            if (where && where->kind != 0)
                WaitDialog(&run, 0, "WMEn", where, "Searched:", searched.c_str(), kMsgImportCantOpen,
                           table.fileName.c_str());
            else
                WaitDialog(&run, 0, "MEn", "Searched:", searched.c_str(), kMsgImportCantOpen, table.fileName.c_str());
            return kStatusAlreadyReported;
        }

        // Tables of the same file and column share one copy of the points.
        std::vector<const std::vector<CImportTable>*> lenders = earlier;
        // Tables ahead of this one in the same list are filled by now and may lend as well. The
        // copy has to live until lender has been used, as lender can point into it.
        std::vector<CImportTable> before(tables.begin(), tables.begin() + static_cast<std::ptrdiff_t>(index));
        lenders.push_back(&before);
        // The first match wins, and the lists in earlier come before this one. The scan is not
        // compared, so the tables in earlier have to belong to the same run. Names are compared as
        // written in the call, not as resolved paths.
        const CImportTable* lender = nullptr;
        for (const std::vector<CImportTable>* list : lenders)
            for (const CImportTable& other : *list)
                if (!lender && other.points && other.kind == table.kind &&
                    strcasecmp(other.columnName.c_str(), table.columnName.c_str()) == 0 &&
                    strcasecmp(other.fileName.c_str(), table.fileName.c_str()) == 0)
                    lender = &other;
        if (lender) {
            table.points = lender->points;
            continue;
        }

        if (table.kind == kImportCallKind) {
            // An import from the file this document writes its numeric output to is refused before
            // the file is read. The resolved path is compared, so a different spelling in the call
            // does not get past it.
            const std::string own = document.GetNumericOutputName();
            if (!own.empty() && SamePath(own, path)) {
                CImportMessage message;
                message.id = kMsgImportWhileWritten;
                return Report(run, message, where);
            }
        }
        const std::string scanning = "Scanning import file " + path + " for " + table.columnName;
        GetPresenter().SetStatusText(scanning.c_str());
        std::string bytes;
        if (!ReadWholeFile(path, bytes)) {
            CImportMessage message;
            message.id = kMsgImportCantOpen;
            message.args = {path};
            return Report(run, message, where);
        }
        auto points = std::make_shared<CImportPoints>();
        const bool wav = IsWavFileName(path);
        // Only this scan takes the run's temperature, case and sweep value into account. An import
        // call on a .txt file comes here, on a .csv or WAV file it goes to the waveform parsers
        // below, as do the other kinds of call whatever the file.
        if (table.kind == kImportCallKind && !wav && !HasExtension(path, ".csv")) {
            CImportMessage error;
            std::vector<CImportMessage> warnings;
            // Warnings are shown even when the scan fails, ahead of its error.
            const bool read = ScanImportText(bytes, path, table.columnName, scan, *points, error, warnings);
            for (const CImportMessage& warning : warnings)
                ShowImportMessage(run, warning, where);
            if (!read)
                return Report(run, error, where);
        } else {
            CSourceCurve curve;
            CWavFormat format;
            std::string reason;
            bool read = false;
            if (wav) {
                // A name that is no channel leaves read false with a reason of its own, and so
                // ends in the same message as a parsing failure.
                int channel = 0;
                if (!WavChannel(table.columnName, channel))
                    reason = "'" + table.columnName + "' names no channel";
                else
                    read = ParseWavBytes(bytes, channel, 1.0, curve, format, reason);
            } else if (HasExtension(path, ".csv")) {
                read = ParseCsvWaveformText(bytes, table.columnName, curve, reason);
            } else {
                read = ParseUserWaveformText(bytes, table.columnName, curve, reason);
            }
            if (!read) {
                CImportMessage message;
                message.id = kMsgImportUnreadable;
                message.args = {path, reason};
                return Report(run, message, where);
            }
            *points = PointsOfCurve(curve);
            // A successful parse without points is still an error here, so that a table from these
            // parsers does not reach the lookup empty.
            if (points->Count() == 0) {
                CImportMessage message;
                message.id = kMsgImportNoData;
                message.args = {table.columnName, scan.xNames.empty() ? "T" : scan.xNames.front(), path};
                return Report(run, message, where);
            }
        }
        // Attached last: a table whose loading failed keeps null points, and the search above does
        // not accept it as a lender.
        table.points = std::move(points);
    }
    return kStatusOk;
}

void EvalImportTables(std::vector<CImportTable>& tables, double x)
{
    // FillImportTables must have succeeded for this list first, since a failed fill leaves a table
    // without points.
    for (CImportTable& table : tables)
        LookupImportTable(table, x);
}

