/*
 * Exports the measurement tables of a plot document as an Excel workbook and as delimited text
 * files. TableOf supplies the headers and row names and TableValue the cells, and both output
 * forms are built from these two, one block per run. Table 0 holds the performance functions and
 * table 1 the measures; for a workbook, -1 stands for both. WriteMeasurementFiles reads the
 * document's options and starts the exports that are switched on. The options, file names and list
 * of written files live in the CMeasurementsData of the document, which these functions also
 * update.
 */
#include "plots/measure_workbook.h"

#include "circuit/cir_file.h"
#include "circuit/circuit_doc.h"
#include "netlist/limit_fields.h"
#include "netlist/path_groups.h"
#include "plots/g2d_doc.h"
#include "plots/g2d_measures.h"
#include "plots/measurements_data.h"
#include "plots/text_macros.h"
#include "platform/presenter.h"
#include "platform/xlsx_book.h"
#include "support/num_format.h"
#include "support/spreadsheet_export.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The label of run (case) index, empty for a document of one run.
std::string RunLabel(const CG2DDoc& doc, int index, int runs)
{
    if (runs < 2 || !doc.circuitDocument)
        return {};
    CThread* run = doc.circuitDocument->GetThread();
    CTextMacroRequest request;
    request.runIndex = index;
    std::string label = doc.ExpandTextMacros(run, BuildRunLabel(doc, run, false, false, true), request);
    const size_t first = label.find_first_not_of(' ');
    // A label of blanks alone becomes empty, and the callers then leave it out. For "  Case=3 "
    // first is 2 and the last non-blank is at 7, so 7 - 2 + 1 = 6 characters are kept.
    return first == std::string::npos ? std::string() : label.substr(first, label.find_last_not_of(' ') - first + 1);
}

// What a table of the measurements bar holds: its headers ("Function" and a waveform each, or
// "Name" and "Value") and the names of its rows (the functions, or the shown measures' texts).
struct MeasurementTable {
    // The first header stands over the row names, so value column c belongs to headers[c + 1];
    // both writers subtract 1 when they ask for a cell.
    std::vector<std::string> headers;
    std::vector<std::string> names;
};

MeasurementTable TableOf(CG2DDoc& doc, int which)
{
    MeasurementTable table;
    if (which == 0) {
        const CMeasurementsData& set = MeasurementsOf(doc);
        table.headers.push_back("Function");
        for (const MeasurementWaveform& waveform : set.waveforms)
            table.headers.push_back(waveform.text);
        table.names = set.functions;
    } else {
        table.headers = {"Name", "Value"};
        for (int n = 0; n < CountMeasureBlocks(doc); ++n)
            table.names.push_back(MeasureBlockText(doc, n));
    }
    return table;
}

// The value of a table's cell (value column from 0) in one case, text what it shows.
double TableValue(CG2DDoc& doc, int which, int run, int row, int column, std::string& text, bool& failed)
{
    CMeasurementsData& set = MeasurementsOf(doc);
    if (which == 0)
        return set.PerformanceValue(doc, text, run, row, column, failed);
    // The measures table has a single value column, so column plays no part here.
    return set.MeasureValue(doc, text, run, row, failed);
}

// Table which of every run into the current worksheet, a block per run: the run's label, the
// headers and a row per name; stops at the first error.
void WriteWorkbookTable(CMSExcel& excel, CG2DDoc& doc, int which)
{
    const MeasurementTable table = TableOf(doc, which);
    const int rows = static_cast<int>(table.names.size());
    const int columns = static_cast<int>(table.headers.size());
    const int runs = MeasurementRunCount(doc);
    for (int e = 0; e < runs && excel.errorText.empty(); ++e) {
        const int f = e * (rows + 3) + 1;
        if (const std::string label = RunLabel(doc, e, runs); !label.empty())
            excel.SetText(1, f, kXlsxAlignLeft, 0, "%s", label.c_str());
        for (int g = 0; g < columns && excel.errorText.empty(); ++g) {
            excel.SetText(g + 1, f + 1, kXlsxAlignLeft, 0, "%s", table.headers[static_cast<size_t>(g)].c_str());
            for (int j = 0; j < rows; ++j) {
                if (g == 0) {
                    excel.SetText(1, f + j + 2, kXlsxAlignLeft, 0, "%s", table.names[static_cast<size_t>(j)].c_str());
                    continue;
                }
                std::string text;
                bool failed = false;
                const double value = TableValue(doc, which, e, j, g - 1, text, failed);
                // Zero, failed, empty and disabled cells are written as the texts they show.
                if (value != 0.0)
                    excel.SetText(g + 1, f + j + 2, kXlsxAlignRight, 0, value);
                else
                    excel.SetText(g + 1, f + j + 2, failed ? kXlsxAlignLeft : kXlsxAlignRight, 0, "%s", text.c_str());
            }
            // The width is fitted once per column, during the last run, when the cells of every
            // block in that column have been written.
            if (e == runs - 1)
                excel.AutoFitExcelColumn(g + 1);
        }
    }
}

} // namespace

std::string MeasurementWorkbookName(const CG2DDoc& doc, int which)
{
    const std::string circuit = doc.circuitDocument ? doc.circuitDocument->path : std::string();
    std::filesystem::path path = circuit.empty() ? std::filesystem::path("untitled") : std::filesystem::path(circuit);
    const char* suffix = which == 0 ? "_Performance" : which == 1 ? "_Measure" : "_Measurements";
    // Only the file name is replaced, so the workbook lands beside the circuit: "/work/amp.cir"
    // with which 0 gives "/work/amp_Performance.xlsx". Without a circuit file the name is
    // relative.
    path.replace_filename(path.stem().string() + suffix + ".xlsx");
    return path.string();
}

int WriteMeasurementsExcel(CG2DDoc& doc, int which, const std::string& path)
{
    CMSExcel excel;
    if (!excel.NewExcelBook(false, 2)) {
        ReportExcelError(excel.errorText.c_str());
        return kStatusAlreadyReported;
    }
    for (int table = 0; table < 2 && excel.errorText.empty(); ++table) {
        // With both tables, each goes to its own sheet, 1 or 2. A single table stays on the sheet
        // that is current in the new book, whichever table it is.
        if (which == -1)
            excel.SetSheet(table + 1);
        if (which != -1 && which != table)
            continue;
        excel.SetSheetName(MeasurementsTabName(table));
        WriteWorkbookTable(excel, doc, table);
    }
    excel.fileName = path;
    if (excel.Show())
        return kStatusOk;
    ReportExcelError(excel.errorText.c_str());
    return kStatusAlreadyReported;
}

int WriteMeasurementFiles(CG2DDoc& doc)
{
    if (MeasurementKindOf(doc) < 0)
        return kStatusOk;
    CMeasurementsData& set = MeasurementsOf(doc);
    // Cleared before the options are tested, so that names from an earlier export do not remain
    // when every option is off.
    set.filesWritten.clear();
    const bool texts[2] = {set.generatePerformanceText, set.generateMeasureText};
    if (!set.generatePerformanceExcel && !set.generateMeasureExcel && !texts[0] && !texts[1])
        return kStatusOk;
    CPresenter& presenter = GetPresenter();
    // Kept so that the status bar gets its former text back once the files are written, whether or
    // not they succeeded.
    const std::string status = presenter.StatusText();
    presenter.SetStatusText("Writing Measure");
    int result = kStatusOk;
    if (set.generatePerformanceExcel || set.generateMeasureExcel) {
        // Both options together make one workbook (-1) rather than two; otherwise the one that is
        // set picks the table.
        const int which = set.generatePerformanceExcel && set.generateMeasureExcel ? -1 : set.generateMeasureExcel ? 1 : 0;
        result = WriteMeasurementsExcel(doc, which, MeasurementWorkbookName(doc, which));
    }
    // The text files are tried even when the workbook failed. A later success does not reset
    // result, so the caller sees the last failure.
    for (int which = 0; which < 2; ++which) {
        if (!texts[which])
            continue;
        std::string path;
        if (const int written = WriteMeasurementsText(doc, which, &path); written != kStatusOk)
            result = written;
        else
            set.filesWritten.push_back(path);
    }
    presenter.SetStatusText(status.c_str());
    return result;
}

const char* MeasurementsTabName(int which)
{
    return which == 0 ? "Performance" : ".Measure";
}

std::string MeasurementTableText(CG2DDoc& doc, int which, char delimiter, int run, bool withLabels)
{
    const MeasurementTable table = TableOf(doc, which);
    const std::vector<std::string>& headers = table.headers;
    const std::vector<std::string>& names = table.names;
    const int runs = MeasurementRunCount(doc);
    // A negative run means all of them, 0 to runs - 1; any other value writes just that run and is
    // not checked against the count.
    const int first = run < 0 ? 0 : run;
    const int last = run < 0 ? runs - 1 : run;
    auto value = [&](int r, int row, int column) {
        std::string text;
        bool failed = false;
        TableValue(doc, which, r, row, column, text, failed);
        return text;
    };
    // Each value is read once (a failed cell shows its text only when it is computed): the first
    // pass measures the columns over every case written, the second writes.
    std::vector<std::vector<std::string>> texts;
    // Each column is as wide as its widest text, header included, over all the runs written, so
    // the columns line up from block to block.
    std::vector<size_t> widths(headers.size(), 0);
    for (size_t c = 0; c < headers.size(); ++c)
        widths[c] = headers[c].size();
    for (const std::string& name : names)
        widths[0] = std::max(widths[0], name.size());
    for (int r = first; r <= last; ++r)
        for (size_t row = 0; row < names.size(); ++row) {
            // One entry per run and row, in run order and then row order. The writing pass must
            // walk in the same order, as it finds its cells by position alone.
            texts.emplace_back();
            for (size_t c = 1; c < headers.size(); ++c) {
                texts.back().push_back(value(r, static_cast<int>(row), static_cast<int>(c) - 1));
                widths[c] = std::max(widths[c], texts.back().back().size());
            }
        }
    // Runs on across the blocks and is not reset per run: with 3 names and all runs written, row 2
    // of run 1 is entry 1 * 3 + 2 = 5.
    size_t line = 0;
    std::string out;
    auto pad = [](const std::string& text, size_t width, bool right) {
        // The sizes are unsigned, so the comparison guards the subtraction against wrapping. A
        // 3-character text in a width of 8 gets 5 spaces.
        const std::string fill(width > text.size() ? width - text.size() : 0, ' ');
        return right ? fill + text : text + fill;
    };
    for (int r = first; r <= last; ++r) {
        if (withLabels)
            if (const std::string label = RunLabel(doc, r, runs); !label.empty())
                out += label + "\n";
        for (size_t c = 0; c < headers.size(); ++c)
            out += (c ? std::string(1, delimiter) : std::string()) + pad(headers[c], widths[c], false);
        out += "\n";
        for (size_t row = 0; row < names.size(); ++row, ++line) {
            out += pad(names[row], widths[0], false);
            for (size_t c = 1; c < headers.size(); ++c)
                out += std::string(1, delimiter) + pad(texts[line][c - 1], widths[c], true);
            out += "\n";
        }
        out += "\n";
    }
    return out;
}

std::string DefaultMeasurementFileName(const CG2DDoc& doc, int which)
{
    const std::string circuit = doc.circuitDocument ? doc.circuitDocument->path : std::string();
    const std::string stem = circuit.empty() ? std::string("untitled") : std::filesystem::path(circuit).stem().string();
    // A bare name without a folder, "amp_Measure.txt" for "/work/amp.cir"; MeasurementFilePath
    // places it in the circuit's folder.
    return stem + (which == 0 ? "_Performance" : "_Measure") + ".txt";
}

namespace {

// The folder that relative names of the measurement files are taken in: the circuit's; empty for a
// document without a circuit file.
std::string MeasurementFileFolder(const CG2DDoc& doc)
{
    const std::string circuit = doc.circuitDocument ? doc.circuitDocument->path : std::string();
    return circuit.empty() ? std::string() : std::filesystem::path(circuit).parent_path().string();
}

} // namespace

std::string ShortMeasurementFileName(const CG2DDoc& doc, const std::string& path)
{
    return ShortenDataPath(path, MeasurementFileFolder(doc));
}

std::string MeasurementFilePath(const CG2DDoc& doc, const std::string& name)
{
    return ResolveDataPath(name, MeasurementFileFolder(doc));
}

int WriteMeasurementsText(CG2DDoc& doc, int which, std::string* written)
{
    CMeasurementsData& set = MeasurementsOf(doc);
    // A reference, so a default name chosen here is stored in the document's settings and used
    // again by the next export.
    std::string& name = which == 0 ? set.performanceFileName : set.measureFileName;
    if (name.empty())
        name = DefaultMeasurementFileName(doc, which);
    const std::string path = MeasurementFilePath(doc, name);
    std::ofstream file;
    if (!path.empty()) {
        // The table is computed before the file is opened, so an existing file is not emptied
        // until its new content is ready.
        const std::string text = MeasurementTableText(doc, which, static_cast<char>(set.textDelim), -1, true);
        // Binary mode keeps the line ends as "\n" on every platform.
        file.open(path, std::ios::binary | std::ios::trunc);
        if (file)
            file << text;
        // Closing flushes the buffered text and sets the stream's fail state if that does not
        // succeed, so the test below also catches a disk that fills up at the end.
        if (file)
            file.close();
    }
    // The empty path needs its own test: a stream that was never opened has no error set and would
    // pass as good.
    if (path.empty() || !file) {
        CThread* run = doc.circuitDocument ? doc.circuitDocument->GetThread() : nullptr;
        MessagePrintf(run, 0, "#ECannot write the %s table to '%s'.", MeasurementsTabName(which),
                      (path.empty() ? name : path).c_str());
        return kStatusAlreadyReported;
    }
    // Filled in only on success; a caller that does not need the path may pass null.
    if (written)
        *written = path;
    return kStatusOk;
}
