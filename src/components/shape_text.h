// The text of one shape: the body of a "shapedef" section (shape and title-block libraries, circuit
// files). Key=value lines, keys in any case; the writer's forms depend on the shape-text version:
// below 11.00 a Picture is written as a Rectangle, below 10.01 a Text is one line, below 10.00 no
// attribute lines are written and filled objects say ",SOLID" instead.
#pragma once
#include "components/shape_def.h"

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t kShapeTextVersion = 0xb0000;     // 11.00, what libraries are written in
constexpr uint32_t kShapeTextAttributes = 0xa0000;  // 10.00: attribute lines, new Root placement
constexpr uint32_t kShapeTextInfoLines = 0xa0001;   // 10.01: TextInfo lines, escaped texts

// Lines of a text being read, the next line to read and the version of the shape texts in it. A
// damaged line leaves its number (from 1) and the reason.
struct CShapeTextReader {
    std::vector<std::string> lines;   // without their line ends
    size_t next = 0;
    uint32_t version = kShapeTextVersion;
    int faultLine = 0;
    std::string fault;
    // True when the line starts a section ("[...]" after blanks).
    static bool IsSectionHeader(const std::string& line);
    // Splits a text at CR LF, LF or CR.
    static std::vector<std::string> SplitLines(const std::string& text);
};

// Reads the body of a shapedef section from the reader's next line up to the next section header
// (which stays next) into an empty shape. 0; 15009 with the reader's fault for a damaged line (a
// number that is no number, a count out of range, a value cut short): the objects read before it
// stay in the shape and the rest of the section is passed over.
int ReadShapeDef(CShapeTextReader& reader, CShapeDef& shape);
// Appends the body (each line ending in CR LF) in the version's forms: the name, then each object's
// lines and attributes. A Root without its included shape writes nothing.
void WriteShapeDef(std::string& out, const CShapeDef& shape, uint32_t version);
// The shape-text version of a circuit file's version (for files whose Main section names none).
uint32_t ShapeVersionForCircuitVersion(uint32_t circuitVersion);
