// The measurement tables of a 2D analysis document as text files and a spreadsheet workbook. At the
// end of each run the document writes what its measurement set asks for (the circuit file's
// "Measurements" section of its analysis kind, or the Measurement Options): the workbook holds the
// "Performance" table, the ".Measure" table or both (on worksheets 1 and 2), one block per run
// (case) with the run's label, the headers and a row per function or measure; values are numbers,
// and zero, failed, empty and disabled cells the texts they show. It goes beside the circuit as
// <name>_Performance.xlsx, <name>_Measure.xlsx or, with both tables, <name>_Measurements.xlsx.
#pragma once
#include <string>

class CG2DDoc;

// The workbook's path: the circuit's folder and name followed by "_Measure" (table 1),
// "_Performance" (0) or "_Measurements" (both, -1), with the extension "xlsx".
std::string MeasurementWorkbookName(const CG2DDoc& doc, int which);
// Writes the table which (0 Performance, 1 .Measure, -1 both) of every run into a new workbook of
// two worksheets at path; a failure is reported ("While saving to Excel:"). 0, or 15055 once a
// failure was reported.
int WriteMeasurementsExcel(CG2DDoc& doc, int which, const std::string& path);
// The end-of-run writer: the workbook and the text files the document's measurement set asks for
// ("Writing Measure" on the status bar meanwhile); the text files written are kept in the set's
// filesWritten for the window program to show. 0, or 15055 once a failure was reported.
int WriteMeasurementFiles(CG2DDoc& doc);

// One table of the measurements bar as text: per case (every case for run -1), with withLabels
// the case's label when it has one, the header line and a line per row, the columns as wide as
// their longest text over those cases and set apart by the delimiter, names and headers left-
// and values right-aligned, an empty line after each case. which: 0 Performance, 1 .Measure.
std::string MeasurementTableText(CG2DDoc& doc, int which, char delimiter, int run, bool withLabels);
// The text file of table which: the set's file name for it (MeasurementFilePath: a relative name
// in the circuit's folder, "<Data>name" in the data folders), or <circuit>_Performance.txt / <circuit>_Measure.txt beside the circuit, which the set
// then keeps. written gets the path. 0, or 15055 once a failure was reported with the path (with
// the name, when it names no folder).
int WriteMeasurementsText(CG2DDoc& doc, int which, std::string* written);
// The default text file name of table which: the circuit's name followed by "_Performance" or
// "_Measure", extension "txt" (in the circuit's folder).
std::string DefaultMeasurementFileName(const CG2DDoc& doc, int which);
// A measurement file's name as the set keeps it (ShortenDataPath of netlist/path_groups.h with
// the circuit's folder): relative to the circuit's folder, "<Data>..." in a data folder, or whole.
std::string ShortMeasurementFileName(const CG2DDoc& doc, const std::string& path);
// The file a measurement file name stands for (ResolveDataPath with the circuit's folder); empty
// when its prefix names no folder.
std::string MeasurementFilePath(const CG2DDoc& doc, const std::string& name);
// "Performance" or ".Measure".
const char* MeasurementsTabName(int which);
