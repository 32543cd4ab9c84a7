/*
 * Maps the predefined attribute kinds between their ids and names. A lookup by id indexes the
 * table directly; a lookup by name asks a first-byte index where to start, then compares row by
 * row ignoring case. The index is built from the table once, on the first name lookup or by an
 * earlier call of BuildAttrFirstLetterIndex. A name without a match is handed to CirAttr as text.
 */
#include "support/attr_kinds.h"

#include <array>
#include <cstring>
#include <strings.h>

int AttributeLineStep = 11;
int DefaultAttrTextStyle = 0;

// Row i must hold id i + 1, because CirAttrKindName reaches a row by id - 1 alone. Leading and
// trailing blanks are part of the names and count in the comparison.
const CAttrKindRow CirAttrKindTable[kAttrKindCount] = {
    {1, "PART"},
    {2, "VALUE"},
    {3, "MODEL"},
    {4, "FILE"},
    {5, "NAME"},
    {6, "TIMING MODEL"},
    {7, "I/O MODEL"},
    {8, "MNTYMXDLY"},
    {9, "IO_LEVEL"},
    {10, "POWER NODE"},
    {11, "GROUND NODE"},
    {12, "FORMAT"},
    {13, "COMMAND"},
    {14, "TIMESTEP"},
    {15, "LOGIC"},
    {16, "PINDELAY"},
    {17, "CONSTRAINT"},
    {18, "DATA"},
    {19, "TEXT"},
    {20, "FORMULA"},
    {21, "INDUCTORS"},
    {22, "COUPLING"},
    {23, "TABLE"},
    {24, "LAPLACE"},
    {25, "FREQ"},
    {26, "CHEBYSHEV"},
    {27, "REF"},
    {28, "EXPRESSION"},
    {29, "PARAMS:"},
    {30, "SIGNAMES"},
    {31, "TEXT:"},
    {32, " ISDTOA "},
    {33, " SPICENAME "},
    {34, "KEYWORD"},
    {35, "IS"},
    {36, "CLOCK FREQUENCY"},
    {37, "ZEXP"},
    {38, "INPUT EXPR"},
    {39, "SAMPLE EXPR"},
    {40, "PERIOD"},
    {41, " TEMPPART"},
    {42, "PACKAGE"},
    {43, "GATE"},
    {44, "COMPNAME"},
    {45, " SLIDER_ORG "},
    {46, " COMPTEMPNAME"},
    {47, " CURRENT"},
    {48, " CURRENT_GATE"},
    {49, " CURRENT_DRAIN"},
    {50, " CURRENT_SOURCE"},
    {51, " CURRENT_BULK"},
    {52, " CURRENT_BASE"},
    {53, " CURRENT_COLL"},
    {54, " CURRENT_EMIT"},
    {55, " CURRENT_SUBS"},
    {56, " CURRENT_IN"},
    {57, " CURRENT_OUT"},
    {58, "NOISE_EXPRESSION"},
    {59, "POWER"},
    {60, "COST"},
    {61, "STATE"},
    {62, "TURN-ON VOLTAGES"},
    {63, "ON STATE"},
    {64, "HIGH"},
    {65, "LOW"},
    {66, "LIN"},
    {67, "ION"},
    {68, "IOFF"},
    {69, "RON"},
    {70, "ROFF"},
    {71, "RPSPV"},
    {72, "AMPS OR VOLTS"},
    {73, "ANALOG OR DIGITAL"},
    {74, "SCALE"},
    {75, "AUTOSCALE"},
    {76, "COLOR"},
    {77, "COLOR_INDEX"},
    {78, "RMOTOR"},
    {79, "LMOTOR"},
    {80, "INPUTEXPR"},
    {81, "ELAPSED_SCALE"},
    {82, "INCREMENT"},
    {83, "INITIAL"},
    {84, "MIN"},
    {85, "MAX"},
    {86, "DERIVATIVE"},
    {87, "SEED"},
    {88, "REPEAT"},
    {89, "INPUT_RESISTANCE"},
    {90, "GROUP"},
    {91, "RIN"},
    {92, "BIDIRECTIONAL"},
    {93, "SLIDERVALUEFORMAT"},
    {94, "COLOR_REF"},
    {95, "SHAPEGROUP"},
    {96, "COMBINATION"},
    {97, "ENABLE_EXPR"},
    {98, "LABEL"},
    {99, "CHARGE"},
    {100, "FLUX"},
    {101, "RESISTANCE"},
    {102, "INDUCTANCE"},
    {103, "CAPACITANCE"},
    {104, "PRECISION"},
    {105, "NUMBER_OF_DATAPOINTS"},
    {106, "TMAX_FOR_CONVOLUTION"},
    {107, "CHANNEL"},
    {108, "OPTIONAL:"},
    {109, " R_VALUE"},
    {110, " L_VALUE"},
    {111, " C_VALUE"},
    {112, " G_VALUE"},
    {113, "FSV"},
    {114, "#TITLE"},
    {115, "#DESCRIPTION"},
    {116, "#DESIGNED"},
    {117, "#COMPANY"},
    {118, "#CHECKED"},
    {119, "#APPROVED"},
    {120, "#DOC_N"},
    {121, "#DATE"},
    {122, "#MAXSHEET"},
    {123, "#SHEET"},
    {124, "#MAXPAGE"},
    {125, "#PAGE"},
    {126, "#SECTION"},
    {127, " SLIDERORGFORMAT"},
    {128, " WARNING"},
    {129, " WHOADDEDME"},
    {130, "SMOOTHING"},
    {131, "FRACTION"},
};

namespace {

// firstRow[byte]: 1 + the index of the first row whose name begins with that byte; 0 none.
struct FirstLetterIndex {
    std::array<int, 256> firstRow{};
    FirstLetterIndex()
    {
        // Walking backwards lets the lowest row write last: the entry for P is set by several rows
        // and ends as 1, for PART in row 0. The unsigned cast keeps bytes above 127 from becoming
        // negative indexes.
        for (int row = kAttrKindCount - 1; row >= 0; --row)
            firstRow[static_cast<unsigned char>(CirAttrKindTable[row].name[0])] = row + 1;
    }
};

const FirstLetterIndex& LetterIndex()
{
    // A function-local static is built on the first call, and once only even if several threads
    // arrive together.
    static const FirstLetterIndex index;
    return index;
}

} // namespace

void BuildAttrFirstLetterIndex()
{
    LetterIndex();
}

const char* CirAttrKindName(int id)
{
    return id >= 1 && id <= kAttrKindCount ? CirAttrKindTable[id - 1].name : nullptr;
}

CCirAttr CirAttrKindFromName(const char* name)
{
    if (!name)
        return CirAttr(name);
    // The index only finds where rows with the exact first byte begin; a name typed in the other
    // case starts its search at that case's rows.
    const auto search = [name](unsigned char first) -> int {
        const int start = LetterIndex().firstRow[first];
        if (start == 0)
            return 0;
        // Rows sharing a first letter are not adjacent, so the scan runs on to the end of the
        // table: PERIOD starts at row 0 and is found at row 39.
        for (int row = start - 1; row < kAttrKindCount; ++row)
            if (strcasecmp(CirAttrKindTable[row].name, name) == 0)
                return CirAttrKindTable[row].id;
        return 0;
    };
    // An empty name gives byte 0, which begins no row, so it ends up at CirAttr(name).
    const unsigned char first = static_cast<unsigned char>(name[0]);
    int id = search(first);
    // No table name begins with a small letter, so "value" finds nothing under v; under V the scan
    // starts at row 1 and returns id 2.
    if (id == 0 && first >= 'a' && first <= 'z')
        id = search(static_cast<unsigned char>(first - 'a' + 'A'));
    return id ? CirAttr(id) : CirAttr(name);
}
