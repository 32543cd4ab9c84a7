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
    // The expression compiler.
    {807, "%EFunction '%s' can only be used in an analysis."},
    {810, "%EThe function '%s' can only be used for calculations within analysis text."},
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
    // The expression compiler.
    {10401, "%EUnknown identifier '%.200s'."},
    {10402, "%EUnknown identifier '%s' in '%.200s'."},
    {10403, "%EOperand expected in '%.200s'."},
    {10404, "%EIllegal constant '%s' in '%.200s'."},
    {10405, "%EFound unexpected ')' in '%.200s'."},
    {10406, "%EMissing ').' in '%.200s'."},
    {10407, "%EOperator expected '%.200s'."},
    {10408, "%EIllegal node name '%.200s' in '%.200s'."},
    {10409, "%EFormula too complex in '%.200s'."},
    {10411, "%EMissing expression."},
    {10417, "%EExpecting '(' to follow '%s' in '%.200s'."},
    {10418, "%EExpression not allowed in function '%.200s'."},
    {10419, "%ENot enough parameters found in function '%.200s'."},
    {10420, "%EToo many parameters found in function '%.200s'."},
    {10421, "%ECan't use expression '%s' in Harmonic Distortion analysis."},
    {10422, "%ECan't use '%s' in function '%s' on arg. no. '%s'\nfor expression %.200s."},
    {10423, "%ECan't nest case."},
    {10424, "%EMissing or invalid expression."},
    {10425, "%ECan only use expression '%s' in analysis limit dialog box."},
    {10426, "%ECan't use expression '%s' in AC analysis."},
    {10427, "%ECan't use expression '%s' in DC analysis."},
    {10428, "%ECan't use expression '%s' in Transient analysis."},
    {10429, "%ECan't Mix %s."},
    {10430, "%ETable is missing last Yn parameter."},
    {10431, "%ENesting to deep."},
    {10432, "%ECan not calculate '%s' at this time. '%.200s'."},
    {10433, "%EIllegal index variable '%s' in Series '%s'."},
    {10434, "%ECan't calculate '%s' at this time."},
    {10435, "%ECan't find waveform '%s' in '%s'."},
    {10436, "%ECan't use '%s' \nfor expression %.200s."},
    {10437, "%EThe second derivative parameter must be just one variable, not an expression."},
    {10439, "%ELast(expr,n) n must be a constant integer and greater than or equal to zero."},
    {10440, "%ECondition missing ':'."},
    {10441, "%ECondition missing '?'."},
    // Expression evaluation.
    {10444, "%EA stack overflow occurred in an array variable. It probably contains a self-reference."},
    {10445, "%EThe argument of the RNDI function is the time interval between random values and must be a positive, non-zero constant, like 10ns."},
    {10446, "%ENot enough indexes found in the reference to .array '%.200s'.\nDimensions needed %s."},
    {10447, "%EToo many indexes found in the reference to .array '%.200s'.\nDimensions needed %s."},
    // .ARRAY and .VAR statements.
    {10448, "%EOnly positive integers are allowed for dimension specifications for .Array '%s'."},
    {10449, "%EThe Array element has exceeded the maximum number of dimensions limit."},
    {10451, "%EA dimension value is missing within the .Array statement."},
    {10452, "%ECan't use '%s' within a Der operator."},
    {10453, "%EIllegal index variable '%s' in Prod '%s'."},
    {10456, "%ECan't use expression '%s' in Intermodulation Distortion analysis."},
    {10459, "%EThe branch selection operator (@) cannot be used with a '%s' function."},
    {10465, "%ECan't use expression '%s' in Stability analysis."},
    {10466, "%ECan not do math with Add() Function."},
    {10467, "Not Available"},
    {10592, "%EThe symbolic derivative has exceeded the specified size limit."},
    // Controlled-source references of F and H elements.
    {10799, "%ECan't find the source '%s'."},
    // Model statements: the argument is the model name.
    {10820, "%E.Spice commands not allowed in a .Subckt."},
    {10834, "%EMissing model statement '%s'."},
    {10868, "%EStatement is Recursive."},
    // Levels of the expanded netlist; the argument is the macro or subcircuit name.
    {10871, "%EMissing value for '%s'."},
    {10878, "%ERecursive macro found '%s'."},
    // Define tables and symbol substitution.
    {10880, "%EExpecting '(' to follow '%s'."},
    {10881, "%EStatement too complex."},
    {10882, "%EMissing identifier in %s."},
    {10884, "%EParameter count mismatch."},
    {10885, "%EDuplicate statement '%s'."},
    {10886, "%EIllegal character in %s identifier"},
    {10889, "%EIllegal use of reserved variable or symbol, '%s'."},
    {10890, "%EMissing '}' in %s."},
    // Text sources and conditional blocks of netlist text.
    {10902, "%EOndrix does not support CHEBYSHEV."},
    {10903, "%ECan't find subckt %s."},
    {10904, "%ENode %s from subckt %s does not match any defined pin name for this part."},
    {10905, "%EUnknown command."},
    {10907, "%EToo many .includes."},
    {10908, "%EMissing nodes."},
    {10909, "%EToo many nodes passed to subckt '%s'."},
    {10910, "%EUnknown component %s."},
    {10913, "%EIllegal number of gates."},
    {10914, "%EIllegal pin count."},
    {10918, "%EMissing .ENDS for .SUBCKT %s."},
    {10919, "%EToo few nodes passed to subckt '%s'."},
    {10922, "%EIllegal number '%s'."},
    {10923, "%ECan't use 0 for a digital node name."},
    {10929, "%EDuplicate definition for %s %s."},
    {10930, "%ENot a SUBCKT param %s."},
    {10931, "%E.Ends statement Found outside of a .Subckt."},
    // .ARRAY and .VAR statements (10936 also for other statements that take an item's name).
    {10934, "%EMissing values in an .Array statement. Syntax is .ARRAY NAME v1,...vn . Ex. .ARRAY RCAR 1K,2K,3K"},
    {10935, "%EMissing array name in an .Array statement. Syntax is .ARRAY NAME v1,...vn . Ex. .ARRAY CVAL .01u,.1u"},
    {10936, "%EThe NAME in a %s statement is already used in another statement."},
    {10937, "%EFound unexpected '%s' within the Array element."},
    {10938, "%EMissing a '}' after '%s' within the Array element"},
    {10939, "%EExpecting a '{' before '%s' within the Array element."},
    {10940, "%EExpecting a ',' before '%s' within the Array element."},
    {10941, "%EExpecting a ')' before '%s'\nThe dimension list for an array must be in the form (n1,n2,n3) where n are integers."},
    {10942, "%ECan't have more than one .TR statement."},
    {10943, "%EMissing values."},
    {10944, "%ETime values must be in increasing order."},
    {10945, "%EMaximum time step values must be > 0."},
    {10946, "%ETime values must be >= 0."},
    {10953, "%ECan't ground pin %s."},
    {10956, "%EMissing $ENCRIPTED_END for $ENCRIPTED_START."},
    {10960, "%EThe user path name '%s' does not exist."},
    {10974, "%ECan't have more than one .RELTOL statement."},
    {11010, "%EExpecting '=' to follow the name."},
    {11036, "%EOnly .Measure statements are allowed in a .BEGIN_MEASURE / .END_MEASURE block."},
    {11350, "%EAn unexpected .ELSE has been found."},
    {11351, "%EAn unexpected .ELIF has been found."},
    {11352, "%EAn unexpected .ENDIF has been found."},
    {11353, "%EA .ENDIF statement is missing for a .IF condition."},
    {11354, "%EToo many nested .IF statements are present."},
    // Tolerances: the argument is the keyword (LOT or DEV).
    {11863, "%E<%s #> must be in range of 0 to 99."},
    // .OPTIONS statements.
    {11895, "%EMethod must be followed by either GEAR or TRAP."},
    {11896, "%EMissing value for '%s'."},
    {11897, "%EBad value following %s."},
    {11898, "%WIgnoring .options that are in Macro/Subckt."},
    {11900, "%EExpecting '%s'."},
    {11901, "%EExpecting '%s' to follow '%s'."},
    {11902, "%EExpecting '%s' but found '%s'."},
    {11903, "%EExtra text '%.200s' found."},
    {13510, "%EThat file name is already in use.\n%s."},
    {13781, "%ECan't use '%s' variable in '%s'."},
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
    // Status texts of a running analysis, by analysis kind.
    {13991, "Running Transient Analysis."},
    {13992, "Running AC Analysis."},
    {13993, "Running DC Analysis."},
    {13994, "Running Harmonic Distortion Analysis"},
    {13995, "Running Intermodulation Distortion Analysis"},
    {13996, "Running Stability Analysis"},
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
    {14190, "%EFailed to converge in specified number of iterations at time=%g."},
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
    {15040, "%EMissing parameter."},
    {15047, "%EMissing Quotes in %s."},
    {15051, "%EMatrix is singular."},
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
    // Label of the analysis-limits field a run message concerns.
    {16801, "For Limit Field:"},
    // Names of the SPICE dialects.
    // Status lines of the macro and subcircuit expansion.
    {17903, "Processing subcircuits %s %s."},
    {17904, "Remapping nodes."},
    {17907, "Scan for AtoD interface."},
    {17909, "Clearing arrays."},
    {19601, "SPICE2G"},
    {19602, "PSPICE"},
    {19603, "SPICE3"},
    {19604, "HSPICE"},
    {19605, "ONDXSPICE"},
    {19606, "AMBIGUOUS"},
    {19891, "%EMissing LOT keyword in .define statement."},
    {19892, "%EUse of LOT='%%' with a define statement requires that the expression be constant during the run."},
    {19893, "%EIllegal identifier in %s statement."},
    {19894, "%EThe LOT keyword is not available for use with a define with parameters."},
    // Expression evaluation: functions not available yet, malformed code, a header without run.
    {29901, "%EThis function is not available yet."},
    {29902, "%EThe expression holds an operation that cannot be evaluated."},
    {29903, "%EThe expression is not bound to a run."},
    // The expression compiler: a word read as a number where a device could be named.
    {29904, "%W'%s' is read as the number %s in '%.200s': no device of that name was found."},
    // Texts of the differentiation of an expression text; the argument is the variable's name.
    {29910, "'%s' is not a valid differentiation variable."},
    {29911, "Can't find a valid differentiation variable."},
    // Formula texts that cannot be read; the argument is the delimiter or the character met.
    {29920, "Missing ending '%c'."},
    {29921, "Missing '\"'"},
    {29922, "Missing '(' after if"},
    {29923, "Missing ',' for if"},
    {29924, "Missing ')' for if"},
    {29925, "Missing '(' after str"},
    {29926, "Missing ')' for str"},
    {29927, "Unknown '%c'"},
    // .OPTIONS values outside their option's limits: the keyword, the minimum and the maximum.
    {29960, "%EThe value of %s must lie between %s and %s."},
    {29961, "%EThe value of %s must be 0 or lie between %s and %s."},
    // Model statements and model libraries.
    {29970, "%EModel '%s' is defined more than once."},
    {29971, "%EUnknown model type '%s'."},
    {29972, "%EError in .MODEL '%s': %s"},
    {29973, "%ECan't find the AKO model '%s' of '%s'."},
    {29974, "%EThe AKO models of '%s' refer to each other."},
    {29975, "%EThe AKO model '%s' is not of type %s."},
    {29976, "%EThe binary model library '%s' cannot be read."},
    {29980, "%EThe %s devices load matrix elements they did not reserve."},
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
