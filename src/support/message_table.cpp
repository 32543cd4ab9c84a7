#include "support/message_table.h"

#include <algorithm>
#include <iterator>

namespace {

// Rows in ascending id order; the order is checked at compile time below.
constexpr MessageRow kMessageTable[] = {
    // Button captions of the message dialog.
    {1, "&OK"},
    {2, "&Cancel"},
    {3, "&Abort"},
    {4, "&Retry"},
    {5, "&Ignore"},
    {6, "&Yes"},
    {7, "&No"},
    {9, "&Help..."},
    // Caption words of the two severities.
    {kMsgErrorCaption, "Error"},
    {kMsgWarningCaption, "Warning"},
    {32, "Yes to &All"},
    {33, "No to All"},
    {34, "&Syntax..."},
    {35, "Continue"},
    {36, "Change..."},
    {264, "Missing file name."},
    // Symbolic derivatives: an operation without a rule (the argument is its text).
    {870, "Unable to calculate the derivative of %s."},
    {5262, "%EAt least one pin name must be specified for the bus."},
    {5355, "%EThis File is not a recognizable format."},
    // Expansion lists; the argument is the expanded text.
    {5500, "%EA list value is missing after a comma in the expansion list. E.g: '[A,]'\n%s"},
    {5501, "%EA comma or colon may be missing in the expansion list. E.g: '[A B]'\n%s"},
    {5502, "%EThe ending bracket ']' is missing in the expansion list. E.g: '[A,B'\n%s"},
    // Descriptions of numeric display formats; the argument is the digit count.
    {5791, "%d Digit Scientific"},
    {5792, "%d Digit Engineering"},
    {5793, "%d Digit Decimal"},
    {5794, "%d Digit Default"},
    // Expression evaluation.
    {10444, "%EA stack overflow occurred in an array variable. It probably contains a self-reference."},
    {10592, "%EThe symbolic derivative has exceeded the specified size limit."},
    {10960, "%EThe user path name '%s' does not exist."},
    {13510, "%EThat file name is already in use.\n%s."},
    // Display names of the analysis kinds 0 to 9.
    {13960, "Transient"},
    {13961, "AC"},
    {13962, "DC"},
    {13963, "Harmonic Distortion"},
    {13964, "Intermodulation Distortion"},
    {13965, "Stability"},
    {13966, "Dynamic AC"},
    {13967, "Dynamic DC"},
    {13968, "Transfer Function"},
    {13969, "DC OP Worst Case"},
    // Model parameter checks; the arguments are the parameter's name and value.
    {14070, "%E%s=%g Value must be greater than zero."},
    {14071, "%E%s=%g Value must be greater than or equal to zero."},
    {14072, "%E%s=%g Value must be >=0 and <=1."},
    {14073, "%E%s=%g Value must be >=0 and <=3."},
    {14074, "%E%s=%g Value must be >=1 and <=3."},
    {14075, "%E%s=%s Value must be \"0\",\"1\",\"R\",\"F\",\"X\",\"Z\",\"\"."},
    // LEVEL checks; the argument of 14076, 14078 and 14079 is the list of MOSFET LEVEL values.
    {14076, "%ELEVEL must be %s"},
    {14077, "%ELEVEL must be 1,2 or 3"},
    {14078, "%ELEVEL must be %s\nThermal definitions must use a Thermal model."},
    {14079, "%ELEVEL must be %s\nNon-Thermal definitions can not use a Thermal model."},
    {14080, "%ELEVEL must be 1, 2, 21, 500 or 501"},
    {14083, "%ELEVEL must be 1 or 2"},
    {14084, "%ELEVEL must be 1, 2, 4 or 200"},
    {14085, "%E%s=%g Value must be >=1 and <=4."},
    {15002, "%EInsufficient memory."},
    {15003, "%EFloating point '%s'."},
    {15007, "%EError in loading file %s."},
    {15009, "%EBad format in loading file '%s'."},
    {15010, "%EInvalid File name. '%s'"},
    {15011, "%EText too long to be stored in file '%s'."},
    {15012, "%EThe protected file '%s' cannot be read."},
    {15022, "%EFile not found '%s'."},
    {15023, "%ECannot access '%s'."},
    {15038, "%EMust specify filename."},
    // Floating-point failures.
    {15099, "%EFloating point 'math error'"},
    {15100, "%EFloating point 'invalid operation'"},
    {15101, "%EFloating point 'denormal'"},
    {15102, "%EFloating point 'division by zero'"},
    {15103, "%EFloating point 'overflow'"},
    {15104, "%EFloating point 'underflow'"},
    {15105, "%EFloating point 'inexact'"},
    {15106, "%EFloating point 'unemulated'"},
    {15107, "%EFloating point 'neg sqrt()'"},
    {15108, "%EFloating point 'stack overflow'"},
    {15109, "%EFloating point 'stack underflow'"},
    {15111, "%EFloating point Unknown error"},
    {15112, "%EFloating point 'Multiple Faults'"},
    {15159, "%EMemory Access Violation."},
    // 15950 + errno: the C library's own texts (message_text.h), not rows of this table.
    // Names of the SPICE dialects.
    {19601, "SPICE2G"},
    {19602, "PSPICE"},
    {19603, "SPICE3"},
    {19604, "HSPICE"},
    {19605, "ONDXSPICE"},
    {19606, "AMBIGUOUS"},
    // Expression evaluation: functions not available yet, malformed code, a header without run.
    {29901, "%EThis function is not available yet."},
    {29902, "%EThe expression holds an operation that cannot be evaluated."},
    {29903, "%EThe expression is not bound to a run."},
    // Texts of the differentiation of an expression text; the argument is the variable's name.
    {29910, "'%s' is not a valid differentiation variable."},
    {29911, "Can't find a valid differentiation variable."},
};

constexpr bool IdsAscendUnique()
{
    for (size_t i = 1; i < std::size(kMessageTable); ++i)
        if (kMessageTable[i - 1].id >= kMessageTable[i].id)
            return false;
    return true;
}
static_assert(IdsAscendUnique(), "message ids must ascend and be unique");

} // namespace

const char* FindMessageText(int id)
{
    const auto* end = std::end(kMessageTable);
    const auto* row = std::lower_bound(std::begin(kMessageTable), end, id,
                                       [](const MessageRow& r, int key) { return r.id < key; });
    return row != end && row->id == id ? row->text : nullptr;
}
