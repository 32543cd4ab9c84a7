// The shapes a schematic circuit file carries: its "ShapeDef" sections (the shapes its components
// use) and "TitleBlockDef" sections (the shapes of its title blocks). After a circuit is read, each
// one the libraries lack joins its set's import file ("import.shp", "import.tbk"), so that the
// circuit draws with the shapes it was saved with. The sections themselves stay carried and are
// written back as read. The import files are kept in memory; nothing is written to the disk.
#pragma once
#include <string>
#include <vector>

struct CCircuitFileState;

struct CImportedShapes {
    std::vector<std::string> shapes;        // names added to the shape set
    std::vector<std::string> titleBlocks;   // names added to the title-block set
    // Sections whose body could not be read: "section, line n: reason".
    std::vector<std::string> faults;
};

CImportedShapes ImportCircuitShapes(const CCircuitFileState& state);
