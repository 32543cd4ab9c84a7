/*
 * Reads [Ramp] data and waveform or pulse tables line by line and reports what is missing or
 * inconsistent. For each keyword the caller runs the New function, then ParseLine for the data
 * lines and Check at the end. A ramp is handed in by the caller, but a table is not: WVFRM_New
 * stores it in g_ramp, WVFRM_ParseLine fills it there and WVFRM_Check closes it, so these calls
 * must not be interleaved for two tables. Most mistakes are logged and reading goes on with
 * whatever could be understood.
 */
#include "tools/ibis_ramp.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_parse.h"

#include <cstring>
#include <new>

namespace {

// Going over either limit is reported, but the extra table or row is kept.
constexpr int kMaxTables = 100;
constexpr int kMaxTimeRows = 100;

// The line of the last [Ramp], the table that takes data lines and the line of its keyword.
struct RampState {
    unsigned long rampLine = 0;
    WVFRM* current = nullptr;
    unsigned long tableLine = 0;
};

// The table pointer is only borrowed; the list that WVFRM_New appended to owns the table.
RampState g_ramp;

const char* const kCorners[] = {"Typical", "Minimum", "Maximum"};
// The order must match the indices into WVFRM::fixtures, such as kRFixture and kVFixture, because
// WVFRM_ParseLine uses the place of the name as the index.
const char* const kFixtureNames[] = {"R_fixture", "V_fixture", "V_fixture_min", "V_fixture_max", "C_fixture",
                                     "L_fixture", "R_dut",     "L_dut",         "C_dut"};

// The first item of a line, ended by a blank, a tab or "=".
std::string FirstItem(const std::string& line)
{
    TOKENLIST first;
    // With "=" as a separator, "R_fixture=50" gives "R_fixture" even without blanks.
    CMN_SplitTokens(line.c_str(), 1, '=', first);
    return first.tokens[0];
}

// Extra items after a keyword that takes none.
void CheckKeywordLine(const std::string& keywordLine, const char* name)
{
    const char* rest = keywordLine.c_str();
    if (CMN_SkipKeyword(rest) == 0) {
        LOG_BugAtLine("Should Not Be Here: %s, %d", "ibis\\RAMP", 0);
        return;
    }
    TOKENLIST items;
    CMN_SplitTokens(rest, 0, 0, items);
    // The keyword counts as an item, so one stray word is reported as 2 items where 1 is expected.
    if (items.found > 0)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", items.found + 1, name, 1);
}

// One corner "dV/dT" or NA: 1 when read.
int ParseRatio(const char* text, double& dV, double& dT, int& state, const char* name, const char* corner)
{
    // Set first, so that a missing text and an unreadable one both leave the corner absent.
    state = kIbisValueAbsent;
    if (!text)
        return 0;
    TOKENLIST items;
    // The slash comes back as an item of its own: "2.2/1.1n" splits into "2.2", "/" and "1.1n".
    CMN_SplitTokens(text, 3, '/', items);
    if (items.found == 1 && CMN_StrEqualNoCase(items.tokens[0].c_str(), "NA")) {
        state = kIbisValueNA;
        return 1;
    }
    if (items.found == 3 && items.tokens[1] == "/") {
        const int parsedV = CMN_ParseNumber(items.tokens[0].c_str(), &dV);
        const int parsedT = CMN_ParseNumber(items.tokens[2].c_str(), &dT);
        // A result of 2 is accepted as a number and only draws a warning; 0 is the failure.
        if (parsedV == 2)
            LOG_WarningAtLine("Suspicious %s %s Value (\"%s\"); Numeric in Scale", corner, name, items.tokens[0].c_str());
        if (parsedT == 2)
            LOG_WarningAtLine("Suspicious %s %s Value (\"%s\"); Numeric in Scale", corner, name, items.tokens[2].c_str());
        if (parsedV != 0 && parsedT != 0) {
            state = kIbisValueNumber;
            return 1;
        }
    }
    // One half may have been read before the other failed, as in "2.2/abc", so both are cleared.
    dV = dT = 0.0;
    LOG_ErrorAtLine("Invalid %s %s Value (\"%s\")", name, corner, text);
    return 0;
}

void CheckRateSigns(const RAMPRATE& rate, int corner)
{
    if (rate.dV[corner] <= 0)
        LOG_ErrorAtLine("%s must be greater than 0 in a Ramp specification", "dV");
    if (rate.dT[corner] <= 0)
        LOG_ErrorAtLine("%s must be greater than 0 in a Ramp specification", "dT");
}

void SetRateValues(const char* const texts[3], const char* name, RAMPRATE& rate)
{
    // The typical corner must be a number, while NA is accepted for the minimum and maximum.
    if (ParseRatio(texts[0], rate.dV[0], rate.dT[0], rate.state[0], name, kCorners[0]) == 1) {
        if (rate.state[0] == kIbisValueNA)
            LOG_ErrorAtLine("'NA' not allowed for %s Typical value", name);
        else
            CheckRateSigns(rate, 0);
    }
    for (int corner = 1; corner < 3; ++corner) {
        ParseRatio(texts[corner], rate.dV[corner], rate.dT[corner], rate.state[corner], name, kCorners[corner]);
        if (rate.state[corner] != kIbisValueNA)
            CheckRateSigns(rate, corner);
    }
}

void ParseRate(const std::string& line, RAMPRATE*& slot, const char* name, const char* modelName)
{
    // The first definition is kept and the repeated line is ignored.
    if (slot) {
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", name, modelName);
        return;
    }
    // The slot is filled before the values are read, so a line with bad values still counts as
    // defined for RAMP_Check and for a later duplicate.
    slot = new (std::nothrow) RAMPRATE;
    if (!slot) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\RAMP", 0);
        return;
    }
    // The line is known to begin with this name, since RAMP_ParseLine matched its first item, so
    // its length can be skipped.
    const char* rest = CMN_SkipBlanks(line.c_str());
    rest = CMN_SkipBlanks(rest + std::strlen(name));
    TOKENLIST corners;
    CMN_SplitTokens(rest, 3, 0, corners);
    // A single value lacks both other corners and draws two messages; two values lack only the
    // maximum.
    if (corners.found == 1 || corners.found == 2) {
        if (corners.found == 1)
            LOG_ErrorAtLine("No %s Value Was Provided for %s", "minimum", name);
        LOG_ErrorAtLine("No %s Value Was Provided for %s", "maximum", name);
    } else if (corners.found != 3) {
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", corners.found, name, 3);
    }
    // Corners that were not given stay null, which ParseRatio takes as absent. The pointers refer
    // to the strings in corners and are valid only as long as it lives.
    const char* texts[3] = {};
    // Runs to stored rather than found, because found also counts items beyond the three asked
    // for.
    for (int i = 0; i < corners.stored; ++i)
        texts[i] = corners.tokens[static_cast<size_t>(i)].c_str();
    SetRateValues(texts, name, *slot);
}

void ParseRLoad(const std::string& line, RAMP& ramp, const char* modelName)
{
    // Unlike a repeated dV/dt line, a repeated R_load is reported and then read, so the later
    // value replaces the earlier one.
    if (ramp.rLoadGiven)
        LOG_ErrorAtLine("%s Already Defined For Model '%s'", "R_load", modelName);
    TOKENLIST items;
    CMN_SplitTokens(line.c_str(), 3, '=', items);
    if (items.found < 3) {
        LOG_ErrorAtLine("Invalid Ramp %s Line", "R_load");
        return;
    }
    if (items.found > 3)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", items.found, "R_load", 3);
    if (items.tokens[1] != "=") {
        LOG_ErrorAtLine("Invalid Ramp %s Line", "R_load");
        return;
    }
    const int parsed = CMN_ParseNumber(items.tokens[2].c_str(), &ramp.rLoad);
    if (parsed == 0) {
        LOG_ErrorAtLine("Invalid %s Value (\"%s\")", "R_load", items.tokens[2].c_str());
        return;
    }
    if (parsed == 2)
        LOG_WarningAtLine("Suspicious %s %s Value (\"%s\"); Numeric in Scale", "Ramp", "R_load", items.tokens[2].c_str());
    // Set only after a number was read, so a failed line does not make the next R_load a
    // duplicate.
    ramp.rLoadGiven = true;
}

void ParseFixture(const std::string& line, WVFRM& table, int field, const char* tableName)
{
    const char* name = kFixtureNames[field];
    // A late fixture is reported but still stored.
    if (table.rows)
        LOG_ErrorAtLine("%s specified after beginning of timing data", name);
    WVFRM::Fixture& fixture = table.fixtures[field];
    if (fixture.given) {
        LOG_ErrorAtLine("Duplicate definition for %s %s", tableName, name);
        return;
    }
    // Marked before the line is read, so that a malformed R_fixture is not reported a second time
    // as undefined by WVFRM_Check. Its value then stays empty, which the waveform check in
    // ibis_plausibility.cpp treats as an open load.
    fixture.given = true;
    TOKENLIST items;
    CMN_SplitTokens(line.c_str(), 3, '=', items);
    if (items.found < 3) {
        LOG_ErrorAtLine("Invalid %s line", tableName);
        return;
    }
    if (items.found > 3)
        LOG_ErrorAtLine("Incorrect Number of Line Items (%d) For %s: Expecting %d", items.found, tableName, 3);
    if (items.tokens[1] != "=") {
        LOG_ErrorAtLine("Invalid %s line", tableName);
        return;
    }
    double value = 0.0;
    const int parsed = CMN_ParseNumber(items.tokens[2].c_str(), &value);
    if (parsed == 0) {
        LOG_ErrorAtLine("Invalid %s Value (\"%s\")", tableName, items.tokens[2].c_str());
        return;
    }
    if (parsed == 2)
        LOG_WarningAtLine("Suspicious %s %s Value (\"%s\"); Numeric in Scale", tableName, name, items.tokens[2].c_str());
    fixture.value = value;
}

void ParseTimeRow(const std::string& line, WVFRM& table, const char* tableName)
{
    RNGP* row = nullptr;
    if (RNGP_Parse(line, tableName, "Time", &row) == 0)
        return;
    // Comparing with exactly 101 gives the message once per table, not for every further row.
    const int count = RNGP_Append(table.rows, row);
    if (count == kMaxTimeRows + 1)
        LOG_ErrorAtLine("More than 100 data points provided for %s table", tableName);
    if (row->first.state == kIbisValueNA)
        LOG_ErrorAtLine("'NA' not allowed for %s value", "Time");
    // The link to the previous row is read after the append. Equal times are an error as well, so
    // 1n followed by 1n is reported.
    const RNGP* previous = row->previous;
    if (row->first.IsNumber() && previous && previous->first.IsNumber() && previous->first.value >= row->first.value)
        LOG_ErrorAtLine("Time value did not increase");
}

// Index 0 is typical, 1 minimum and 2 maximum, as in kCorners.
const IbisValue& Corner(const RNGP& row, int corner)
{
    return corner == 0 ? row.typ : corner == 1 ? row.min : row.max;
}

// A pulse table returns to where it began, and its offsets keep their side of zero.
void CheckPulseTable(const WVFRM& table, const char* name, int line, int rows)
{
    const RNGP* first = table.rows;
    const RNGP* last = first;
    while (last && last->next)
        last = last->next;
    // With fewer than two rows first and last may be null or the same row, so the comparison is
    // left out.
    if (rows >= 2) {
        for (int corner = 0; corner < 3; ++corner) {
            const IbisValue& start = Corner(*first, corner);
            const IbisValue& end = Corner(*last, corner);
            // The values are compared exactly, without a tolerance, and a corner with NA at either
            // end is skipped.
            if (start.state != kIbisValueNA && end.state != kIbisValueNA && start.value != end.value)
                LOG_Error("First %s Value should be the same as the Last for %s Waveform Beginning at Line %d",
                          kCorners[corner], name, line);
        }
    }
    // The text of the name picks the allowed side of zero: the GND table warns on negative
    // offsets, any other name on positive ones. Zero passes in both, and the caller's spelling has
    // to match this string.
    const bool gnd = std::strcmp(name, "GND Pulse Table") == 0;
    for (int corner = 0; corner < 3; ++corner) {
        for (const RNGP* row = table.rows; row; row = row->next) {
            const IbisValue& cell = Corner(*row, corner);
            if (!cell.IsNumber() || (gnd ? cell.value >= 0 : cell.value <= 0))
                continue;
            if (gnd)
                LOG_Warning("Found some %s (%s) offsets less than 0 for Table Beginning at Line %d", name,
                            kCorners[corner], line);
            else
                LOG_Warning("Found some %s (%s) offsets greater than 0 for Table Beginning at Line %d", name,
                            kCorners[corner], line);
            // One warning per corner is enough, so the rest of the column is not searched.
            break;
        }
    }
}

}  // namespace

// The ramp owns both rates, which ParseRate allocates.
RAMP::~RAMP()
{
    delete rising;
    delete falling;
}

// Frees the rows but not the next table; a whole list has to go through WVFRM_FreeList.
WVFRM::~WVFRM()
{
    RNGP_FreeList(rows);
}

void RAMP_New(const std::string& keywordLine, RAMP*& slot)
{
    // A second [Ramp] is an error, yet it replaces the first one, and the data lines that follow
    // fill the new record.
    if (slot) {
        LOG_ErrorAtLine("Ramp Already Defined");
        delete slot;
        slot = nullptr;
    }
    slot = new (std::nothrow) RAMP;
    if (!slot) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\RAMP", 0);
        return;
    }
    CheckKeywordLine(keywordLine, "Ramp");
    // Kept for the messages of RAMP_Check, which therefore has to run before the next RAMP_New.
    g_ramp.rampLine = PARSE_GetLineNumber();
}

void RAMP_ParseLine(const std::string& line, RAMP& ramp, const char* modelName)
{
    const std::string item = FirstItem(line);
    if (item == "dV/dt_r")
        ParseRate(line, ramp.rising, "dV/dt_r", modelName);
    else if (item == "dV/dt_f")
        ParseRate(line, ramp.falling, "dV/dt_f", modelName);
    else if (item == "R_load")
        ParseRLoad(line, ramp, modelName);
    else
        LOG_ErrorAtLine("Unknown Line Among Ramp Data");
}

void RAMP_Check(const RAMP& ramp)
{
    const int line = static_cast<int>(g_ramp.rampLine);
    // A null rate means that no such line was met, not that its values were bad.
    if (!ramp.rising)
        LOG_Error("%s Not Defined For Ramp Beginning on Line %d", "dV/dt_r", line);
    if (!ramp.falling)
        LOG_Error("%s Not Defined For Ramp Beginning on Line %d", "dV/dt_f", line);
}

void WVFRM_New(const std::string& keywordLine, WVFRM*& list, const char* tableName)
{
    int before = 0;
    // Walking the links rather than the tables lets an empty list and a longer one be extended in
    // the same way.
    WVFRM** link = &list;
    for (; *link; link = &(*link)->next)
        ++before;
    WVFRM* table = new (std::nothrow) WVFRM;
    if (!table) {
        LOG_Bug("Unable to Allocate Memory: %s %d", "ibis\\WVFRM", 0);
        return;
    }
    *link = table;
    // before counts the tables already in the list, so the 101st is the first to be reported.
    if (before >= kMaxTables)
        LOG_ErrorAtLine("More than 100 %ss are defined", tableName);
    CheckKeywordLine(keywordLine, tableName);
    g_ramp.current = table;
    g_ramp.tableLine = PARSE_GetLineNumber();
}

void WVFRM_ParseLine(const std::string& line, const char* tableName)
{
    WVFRM* table = g_ramp.current;
    // Lines that arrive while no table is open are dropped without a message.
    if (!table)
        return;
    const std::string item = FirstItem(line);
    for (int field = 0; field < 9; ++field) {
        if (item == kFixtureNames[field]) {
            ParseFixture(line, *table, field, tableName);
            return;
        }
    }
    double value = 0.0;
    int isNA = 0;
    // This only decides whether the line can be a data row; ParseTimeRow then reads the whole line
    // again. NA passes here so that it gets the more exact message there.
    if (CMN_GetValueOrNA(item.c_str(), &value, &isNA) == 0) {
        LOG_ErrorAtLine("Unknown Line Among %s Data", tableName);
        return;
    }
    ParseTimeRow(line, *table, tableName);
}

void WVFRM_Check(const char* name, bool waveform)
{
    const WVFRM* table = g_ramp.current;
    if (!table)
        return;
    const int line = static_cast<int>(g_ramp.tableLine);
    // Closes the table before the checks, so that later lines cannot be added to it; the local
    // pointer and line number carry on from here.
    g_ramp.current = nullptr;
    g_ramp.tableLine = 0;
    if (waveform && !table->fixtures[kRFixture].given)
        LOG_Error("%s Not Defined For %s Waveform Beginning on Line %d", "R_fixture", name, line);
    if (waveform && !table->fixtures[kVFixture].given)
        LOG_Error("%s Not Defined For %s Waveform Beginning on Line %d", "V_fixture", name, line);
    int rows = 0;
    // The typical entry is never filled, because that column is checked whether or not it has
    // numbers.
    bool anyNumber[3] = {};
    const RNGP* first = table->rows;
    const RNGP* last = nullptr;
    for (const RNGP* row = table->rows; row; row = row->next) {
        ++rows;
        last = row;
        anyNumber[1] = anyNumber[1] || row->min.IsNumber();
        anyNumber[2] = anyNumber[2] || row->max.IsNumber();
    }
    if (rows < 2) {
        LOG_Error("Require at least 2 Data Points for %s Waveform Beginning at Line %d", name, line);
    } else {
        // A minimum or maximum column that is NA throughout is allowed, but once it holds a number
        // both its ends must hold one. A minimum column of NA, 0.1, NA gives two errors, one for
        // the first row and one for the last.
        const auto checkEnd = [&](const RNGP& row, const char* end) {
            const IbisValue* const cells[] = {&row.typ, &row.min, &row.max};
            for (int corner = 0; corner < 3; ++corner)
                if (cells[corner]->state == kIbisValueNA && (corner == 0 || anyNumber[corner]))
                    LOG_Error("%s %s Value Cannot Be 'NA' for %s Waveform Beginning at Line %d", end, kCorners[corner],
                              name, line);
        };
        checkEnd(*first, "First");
        checkEnd(*last, "Last");
    }
    // Pulse tables have no required fixtures but must keep their offsets on one side of zero; this
    // is checked even when there are too few rows.
    if (!waveform)
        CheckPulseTable(*table, name, line, rows);
}

void WVFRM_FreeList(WVFRM* head)
{
    while (head) {
        WVFRM* next = head->next;
        // The open table may be in this list, and a pointer left in g_ramp would dangle after the
        // delete.
        if (head == g_ramp.current)
            g_ramp.current = nullptr;
        delete head;
        head = next;
    }
}

// Forgets the open table without freeing it, so that nothing from an earlier file receives lines
// of the next one.
void WVFRM_StartFile()
{
    g_ramp = RampState{};
}
