// The circuit file's "AObject" section: one graphic object of an analysis window, its keys read
// into a CPlotObject and written from it, in the order and forms of this program's file version.
//
//   CObjectReadFault fault;
//   std::string analysis;
//   if (!ReadPlotObjectLines(section.lines, version, object, &fault, &analysis)) -> fault.line, fault.reason
//   if (PlotObjectIsWritten(object, version)) lines = WritePlotObjectLines(object, "Transient");
#pragma once
#include "plots/plot_object.h"

#include <cstdint>
#include <string>
#include <vector>

// Why a section's line was refused: its index among the section's lines and the reason.
struct CObjectReadFault {
    int line = -1;
    std::string reason;
};

// Reads the key lines of one section into the object (which holds its defaults). Unknown keys are
// kept in keptLines, in file order. analysis receives the value of an "Analysis" key ("" when none).
// False with the fault for a line that is no key and value, or a number, a position or a vertex
// that does not parse. An object whose "Object" names no known kind reads with kind 0. A Picture's
// image comes from its picture-data keys, recorded in (or, for "UseImageID", taken from) images,
// which lives for the whole file (null: the section's own keys only); picture-data keys that give
// no image are kept as they are.
bool ReadPlotObjectLines(const std::vector<std::string>& lines, uint32_t version, CPlotObject& object,
                         CObjectReadFault* fault, std::string* analysis, CImageIdReader* images = nullptr);

// Whether a save in the file version (major << 16 | minor) writes the object: not when it was made
// by the document (origin 6), nor a Text with an empty text, nor kind 0, nor a kind the version
// does not know (polygons in 5.20, Performance Tags below 9, pictures below 10, title blocks
// below 11).
bool PlotObjectIsWritten(const CPlotObject& object, uint32_t version);

// The key lines of the object's section. analysisName: the kind's name in a 2D window (written as
// the "Analysis" key), null or "" elsewhere. An embedded Picture's image is written through images,
// which lives for the whole file (null: as the file's first image).
std::vector<std::string> WritePlotObjectLines(const CPlotObject& object, const char* analysisName,
                                              CImageIdWriter* images = nullptr);

// One polygon coordinate as the file writes it: "MIN", "MAX" or the number with 10 significant
// digits.
std::string FormatVertexValue(double value, int endCode);
// The next comma-separated item of text (advanced past it and its comma) as a coordinate: "MIN"
// gives the end code 1 and the value 0, "MAX" 2 and 0, anything else the code 0 and the number.
// False when the item is no number.
bool ParseVertexValue(const char*& text, double* value, int32_t* endCode);
