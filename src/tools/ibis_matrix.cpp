/*
 * Builds a package model's matrices row by row and checks each when it ends. MTX_New ends the
 * previous matrix and makes the new one current, MTX_NewRow sizes a row from the matrix type and
 * the rows already there, and MTX_AddRowData fills the last row by the rules of that type.
 * MTX_Finish then compares the row count with the pin count. The type and, for banded matrices,
 * the bandwidth have to be known before the first row, because they decide its width.
 * g_currentMatrix only refers to a matrix; the slot given to MTX_New keeps it.
 */
#include "tools/ibis_matrix.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_package.h"

#include <algorithm>
#include <new>

namespace {

constexpr const char* kRowModule = "ibis\\ROW";

// The matrix last made and not finished yet.
MTX* g_currentMatrix = nullptr;

// Counts by walking the list. While data is added the result is the 1-based number of the row
// being filled; in MTX_NewRow it is the 0-based index of the row about to be made.
unsigned RowCount(const MTX& matrix)
{
    unsigned count = 0;
    for (const ROW* row = matrix.rows; row; row = row->next)
        ++count;
    return count;
}

ROW* LastRow(const MTX& matrix)
{
    ROW* last = matrix.rows;
    while (last && last->next)
        last = last->next;
    return last;
}

bool IsBanded(const MTX& matrix)
{
    return matrix.eMatrixType == kMatrixBanded || matrix.eMatrixType == kMatrixBandedCircleBack;
}

// A word of a row's data: 1 with the value, 0 after "Unable to convert row data." (the rest of the
// line is dropped by the caller).
int RowValue(const std::string& word, double* value)
{
    const int parsed = CMN_ParseNumber(word.c_str(), value);
    if (parsed == 0) {
        LOG_ErrorAtLine("Unable to convert row data.");
        return 0;
    }
    // A suspicious number is stored all the same, with a warning; only an unreadable one ends the
    // line.
    if (parsed == 2)
        LOG_WarningAtLine("Suspicious row data.");
    return 1;
}

// Every row of the banded current matrix widened to the new count; false when the line stops.
bool MTX_MakeCircleBack(unsigned newColumnCount)
{
    MTX* matrix = g_currentMatrix;
    if (!matrix) {
        LOG_BugAtLine("gpMtx is NULL, cannot reset banded wrap type.");
        return false;
    }
    if (matrix->eMatrixType == kMatrixBandedCircleBack) {
        LOG_BugAtLine("gpMtx->eMatrixType is alreaded banded wrap");
        return false;
    }
    if (matrix->eMatrixType != kMatrixBanded) {
        LOG_BugAtLine("gpMtx->eMatrixType is not a banded type, cannot reset banded wrap type.");
        return false;
    }
    // The type changes before the limit is tested, so a matrix refused here stays circle-back and
    // a later row does not try the change again.
    matrix->eMatrixType = kMatrixBandedCircleBack;
    // Bands that wrap round must not meet themselves: 10 pins allow a bandwidth of (10 - 1) / 2 =
    // 4, and 5 is refused.
    const unsigned limit = (matrix->numberOfPins - 1) / 2;
    if (limit < matrix->bandwidth) {
        LOG_ErrorAtLine("Bandwidth for this Banded, circle-back matrix exceeds the limit of %u.", limit);
        return false;
    }
    return ROW_SetColumnCount(matrix->rows, newColumnCount) == 1;
}

// The first empty slot of the row, or its column count when it is full.
unsigned FirstEmptySlot(const ROW& row)
{
    unsigned slot = 0;
    while (slot < row.uiColumnCount && row.At(slot))
        ++slot;
    return slot;
}

// Values fill the row from the diagonal rightwards and may continue over several lines, since each
// goes to the first empty slot. A full row can grow only where the matrix edge cut it short, and
// that turns the whole matrix into the circle-back form.
void AddBandedData(MTX& matrix, ROW& row, const TOKENLIST& words)
{
    const unsigned rowIndex = RowCount(matrix);
    for (const std::string& word : words.tokens) {
        double value = 0.0;
        if (RowValue(word, &value) == 0)
            return;
        unsigned slot = FirstEmptySlot(row);
        if (slot == row.uiColumnCount) {
            // With 10 pins and bandwidth 2, row 9 was cut to 2 slots. A third value passes, as 2 <
            // 3 and 10 < 9 + 2, and widens the rows to 3. Row 5 already has its 3 slots, so a
            // fourth value there is an error.
            const bool mayGrow = row.uiColumnCount < matrix.bandwidth + 1 &&
                                 matrix.numberOfPins < rowIndex + row.uiColumnCount &&
                                 matrix.eMatrixType != kMatrixBandedCircleBack;
            if (!mayGrow) {
                LOG_ErrorAtLine("Only %u columns of data allowed for this Row .", row.uiColumnCount);
                return;
            }
            const unsigned newCount = matrix.bandwidth + 1;
            if (newCount <= row.uiColumnCount) {
                LOG_BugAtLine("%s:%d:(uiNewColCount <%u> <= pLastRow->uiColumnCount <%u>", kRowModule, 302, newCount,
                              row.uiColumnCount);
                return;
            }
            if (!MTX_MakeCircleBack(newCount))
                return;
        }
        // After a growth, slot still holds the old column count, which is the index of the first
        // added column.
        row.Slot(slot) = value;
        // The first value of a banded or full row is its diagonal, so one stored value is enough
        // to set this.
        row.selfCoupled = true;
    }
}

void AddFullData(ROW& row, const TOKENLIST& words)
{
    for (const std::string& word : words.tokens) {
        double value = 0.0;
        if (RowValue(word, &value) == 0)
            return;
        const unsigned slot = FirstEmptySlot(row);
        if (slot == row.uiColumnCount) {
            LOG_ErrorAtLine("More row data than allowed for this row.");
            return;
        }
        row.Slot(slot) = value;
        row.selfCoupled = true;
    }
}

void AddSparseData(MTX& matrix, ROW& row, const TOKENLIST& words)
{
    if (words.found == 0) {
        LOG_ErrorAtLine("No Column Index.");
        return;
    }
    const std::string& index = words.tokens[0];
    // Sparse rows name their columns, so the diagonal is present only when the row's own pin is
    // named.
    if (index == row.pin)
        row.selfCoupled = true;
    const unsigned place = PKGMDL_PinIndex(index);
    if (place == 0) {
        LOG_ErrorAtLine("Unable to find Pin <%s> in Package Model Pin_Number list.", index.c_str());
        return;
    }
    // Places count from 1 in the package's pin list, and rows are taken in that order. In the
    // third row, place 2 belongs to the lower triangle and is refused, 3 is the diagonal, and slot
    // index 2 receives it.
    if (place < RowCount(matrix)) {
        LOG_ErrorAtLine("This Row Column Index defines an entry in the lower matrix triangle.");
        return;
    }
    if (place > row.uiColumnCount) {
        LOG_BugAtLine("%s:%d:(uiColIndex > pLastRow->uiColumnCount)", kRowModule, 433);
        return;
    }
    std::optional<double>& slot = row.Slot(place - 1);
    // The reference leads into the row itself, so a filled slot shows that the column was named
    // before; the first value is kept.
    if (slot) {
        LOG_ErrorAtLine("Duplicate Row column index %u.", place);
        return;
    }
    if (words.found < 2) {
        LOG_ErrorAtLine("No row data.");
        return;
    }
    double value = 0.0;
    if (RowValue(words.tokens[1], &value) == 0)
        return;
    slot = value;
    if (words.found > 2)
        LOG_ErrorAtLine("Excessive data <%s>, only Index and Value should be specified for a Sparse_matrix.",
                        words.tokens[2].c_str());
}

}  // namespace

void MTX_New(MTX** slot, const char* typeWord, unsigned numberOfPins)
{
    // Has to come first: it checks the previous matrix while that is still the current one.
    MTX_Finish();
    MTX* matrix = new (std::nothrow) MTX;
    if (!matrix) {
        LOG_ErrorAtLine("Unable to allocate MTX.");
        return;
    }
    matrix->numberOfPins = numberOfPins;
    *slot = matrix;
    // Made current before the type word is examined. A matrix with a missing or unknown type
    // therefore still exists, but gets no rows, and MTX_Finish reports the shortage.
    g_currentMatrix = matrix;
    if (!*typeWord) {
        LOG_ErrorAtLine("Matrix type not specified.");
        return;
    }
    static const struct {
        const char* word;
        int type;
    } kTypes[] = {{"Banded_matrix", kMatrixBanded}, {"Sparse_matrix", kMatrixSparse}, {"Full_matrix", kMatrixFull}};
    for (const auto& type : kTypes)
        if (CMN_StrEqualNoCase(typeWord, type.word))
            matrix->eMatrixType = type.type;
    if (matrix->eMatrixType == kMatrixUnknown)
        LOG_ErrorAtLine("Unknown matrix type '%s'.", typeWord);
}

void MTX_SetBandwidth(MTX& matrix, const char* text)
{
    if (!IsBanded(matrix)) {
        LOG_ErrorAtLine("Bandwidth only allowed for Banded Matrices");
        return;
    }
    // Set even if the number turns out bad, so that MTX_CheckBandwidth does not report the keyword
    // as missing on top of that.
    matrix.bandwidthGiven = true;
    const int parsed = CMN_ParseUnsigned(text, &matrix.bandwidth);
    if (parsed == 0)
        LOG_ErrorAtLine("Bad Bandwidth value.");
    else if (parsed == 2)
        LOG_ErrorAtLine("Suspicious Bandwidth value.");
    // The value is reported but kept; MTX_NewRow limits the row width by the pin count. With 4
    // pins, 3 is the largest bandwidth accepted.
    if (matrix.bandwidth >= matrix.numberOfPins)
        LOG_ErrorAtLine("Bandwidth <%u> must be less than Number_of_Pins <%u>.", matrix.bandwidth,
                        matrix.numberOfPins);
}

void MTX_NewRow(MTX& matrix, const char* text)
{
    const unsigned n = RowCount(matrix);
    const unsigned pins = matrix.numberOfPins;
    unsigned columns = 0;
    // Banded and full rows shrink towards the lower right corner: a full matrix of 4 pins gets
    // rows of 4, 3, 2 and 1 slots, and a fifth [Row] gets none. The test of n against pins keeps
    // the unsigned subtraction from wrapping round.
    switch (matrix.eMatrixType) {
    case kMatrixBanded:
        if (n <= pins)
            columns = std::min(matrix.bandwidth + 1, pins - n);
        break;
    case kMatrixBandedCircleBack:
        // No row holds more values than the matrix has pins, whatever [Bandwidth] a later line
        // gave (it is reported there).
        if (n <= pins)
            columns = std::min(matrix.bandwidth + 1, pins);
        break;
    // Sparse rows have a slot for each pin, as AddSparseData addresses them by place in the pin
    // list.
    case kMatrixSparse:
        columns = pins;
        break;
    case kMatrixFull:
        if (n <= pins)
            columns = pins - n;
        break;
    default:
        break;
    }
    // Without a width no row is made, and the current row is cleared; otherwise the data that
    // follows would go into the previous row, which is still the last in the list.
    if (columns != 0)
        ROW_Add(matrix.rows, columns, text);
    else
        ROW_ClearCurrent();
}

void MTX_AddRowData(MTX& matrix, const std::string& line)
{
    ROW* row = LastRow(matrix);
    // Data after a [Row] that made no row (beyond the matrix's edge) is dropped with it.
    if (!row || row != ROW_Current())
        return;
    TOKENLIST words;
    // A sparse line needs its index, its value and one surplus word to quote in the error. For the
    // other types the line's length is a sufficient limit, as a line cannot hold more words than
    // characters.
    CMN_SplitTokens(line.c_str(), matrix.eMatrixType == kMatrixSparse ? 3 : static_cast<int>(line.size()), 0, words);
    // Cut to the words really stored, because the banded and full loops run over the whole vector.
    words.tokens.resize(static_cast<size_t>(words.stored));
    if (IsBanded(matrix))
        AddBandedData(matrix, *row, words);
    else if (matrix.eMatrixType == kMatrixFull)
        AddFullData(*row, words);
    else if (matrix.eMatrixType == kMatrixSparse)
        AddSparseData(matrix, *row, words);
}

void MTX_Finish()
{
    ROW_ClearCurrent();
    MTX* matrix = g_currentMatrix;
    if (!matrix)
        return;
    // Cleared before the checks, so a second call finds no matrix and reports nothing twice.
    g_currentMatrix = nullptr;
    const unsigned rows = RowCount(*matrix);
    if (rows != matrix->numberOfPins)
        LOG_ErrorAtLine("Expected %u Rows, found %u for Matrix ending previous to this line.", matrix->numberOfPins,
                        rows);
    if (rows == 0)
        return;
    if (matrix->eMatrixType == kMatrixUnknown)
        LOG_BugAtLine("gpMtx->eMatrixType is unknown, cannot determine CheckColumnCount.");
    // The flag is true for banded, circle-back and full matrices, whose rows are filled from the
    // left without gaps; a sparse row holds only the columns it named.
    ROW_CheckColumns(matrix->eMatrixType != kMatrixSparse && matrix->eMatrixType != kMatrixUnknown, matrix->rows);
}

void MTX_CheckBandwidth(const char* name, const MTX& matrix)
{
    if (IsBanded(matrix) && !matrix.bandwidthGiven)
        LOG_Error("The %s Matrix is Banded and requires the 'Bandwidth' keyword.", name);
}

void MTX_Free(MTX* matrix)
{
    if (!matrix)
        return;
    // A matrix may be freed before it was finished; the reference is dropped so that a later
    // MTX_Finish does not reach into released memory.
    if (matrix == g_currentMatrix)
        g_currentMatrix = nullptr;
    ROW_FreeList(matrix->rows);
    delete matrix;
}
