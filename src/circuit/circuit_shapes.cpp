/*
 * Reads the shape sections kept from a circuit file and adds them to the import file of the shape
 * set or the title-block set, chosen by section name. Names are returned only for shapes that were
 * really added.
 */
#include "circuit/circuit_shapes.h"

#include "circuit/circuit_doc.h"
#include "components/shape_libraries.h"
#include "components/shape_text.h"

#include <strings.h>

CImportedShapes ImportCircuitShapes(const CCircuitFileState& state)
{
    CImportedShapes imported;
    const uint32_t version = ShapeVersionForCircuitVersion(state.version);
    for (const CKeptSection& section : state.keptSections) {
        const bool titleBlock = strcasecmp(section.name.c_str(), "TitleBlockDef") == 0;
        if (!titleBlock && strcasecmp(section.name.c_str(), "ShapeDef") != 0)
            continue;
        CShapeTextReader reader;
        reader.lines = section.lines;
        reader.version = version;
        CShapeDef shape;
        if (ReadShapeDef(reader, shape) != 0) {
            imported.faults.push_back(section.name + ", line " + std::to_string(reader.faultLine) + ": " + reader.fault);
            continue;
        }
        CShapeLibraries& set = titleBlock ? TitleBlockLibrarySet() : ShapeLibrarySet();
        bool added = false;
        AddShapeToImportFile(set, shape, &added);
        if (added)
            (titleBlock ? imported.titleBlocks : imported.shapes).push_back(shape.name);
    }
    return imported;
}
