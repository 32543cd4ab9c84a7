// The edit of one graphic object of a schematic (a line, shape, arc, brace or Region Enable box),
// without windows: the values the graphic object dialog shows (the option word, the style and, for a
// Region Enable box, its expression) read from the object's file keys and attributes, and written
// back as one undo step "Change Object".
//
//   CGraphicObjectValues values = LoadGraphicObjectValues(object);   // the dialog edits values
//   ApplyGraphicObjectValues(doc, object, values, true);              // one step; Undo takes it back
#pragma once
#include "cirdata/circuit_records.h"
#include "plots/plot_object.h"

#include <cstdint>
#include <string>

class CCTDoc;

struct CGraphicObjectValues {
    int kind = 0;              // the graphic kind (1 Line ... 19 Title Block)
    uint16_t options = 0;      // end styles (bits 0-3 and 12-15), round corners (2)
    CObjectStyle style;        // border and fill colours, weight, line and fill pattern
    // Region Enable: the FORMULA value, its show flags, and whether the box shows a check box.
    std::string expression;
    int attrFlags = kAttrShowsValue;
    bool check = false;

    bool operator==(const CGraphicObjectValues&) const = default;
};

// The values of a schematic graphic object: its file keys ("EndPoint", "BeginPoint", "Rounded",
// "CBorder", "CFill", "Weight", "Pattern", "Fill Pattern", "Check") and its FORMULA attribute (a
// missing one reads as an empty expression shown by value). A weight outside 1 to 10 reads as 1.
CGraphicObjectValues LoadGraphicObjectValues(const CCirRecord& object);
// The values into the object: the style keys are replaced where the first of them stood (the
// object's other keys stay), a key that says what an object without it reads is left out; a Region
// Enable box sets FORMULA (added when missing; with its check box on, any expression but "0" becomes
// "1"), its show flag and its text's x offset (8 with round corners).
void StoreGraphicObjectValues(const CGraphicObjectValues& values, CCirRecord& object);
// The values applied to the object of the document's circuit, with the undo step "Change Object"
// when saveUndo (a dialog's first apply; later applies change the same step's result). The document
// is marked changed and told. 0, or the reported status (nothing changed).
int ApplyGraphicObjectValues(CCTDoc& doc, CCirRecord& object, const CGraphicObjectValues& values, bool saveUndo);
