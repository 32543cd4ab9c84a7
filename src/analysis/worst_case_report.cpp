// The text report of a worst-case calculation: a title, the temperature, the counts, then per output
// its nominal value, the RSS and EVA tables (or one plain table), and the summary blocks of the
// worst-case changes, percent errors and values. Its spreadsheet copy holds the same texts in the
// cells of one sheet, a text line to a row, with the tables' parameter columns and the summary values
// as numbers.
#include "analysis/worst_case.h"

#include "platform/xlsx_book.h"
#include "support/spreadsheet_export.h"
#include "support/wait_dialog.h"

#include "support/date_time_text.h"
#include "support/message_text.h"
#include "support/owned_string.h"
#include "support/small_conversions.h"
#include "support/text_scan.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <functional>
#include <strings.h>

namespace {

// The blank after "Low" makes both RSS labels 24 characters long.
constexpr const char* kRssLowLabel = "By Root Sum Squared Low ";
constexpr const char* kRssHighLabel = "By Root Sum Squared High";
constexpr const char* kMcaLowLabel = "By Monte Carlo Analysis Low";
constexpr const char* kMcaHighLabel = "By Monte Carlo Analysis High";
constexpr const char* kEvaLowLabel = "By Extreme Value Low";
constexpr const char* kEvaHighLabel = "By Extreme Value High";
// The 3 in the width sums of SizeColumns and WriteTable is the length of this text; they have to
// change together.
constexpr const char* kSeparator = "   ";
constexpr double kStandardDeviations = 2.58;   // the "SD" option's default

// The attribute lets the compiler check the arguments against the format text.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...)
{
    // A result longer than 4095 characters is cut there; vsnprintf still ends it with a null.
    char buffer[4096];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Format(const CNumFormat& format, double value)
{
    char text[64];
    format.Format(text, sizeof text, value, 0, 0);
    return text;
}

// A negative value brings its own minus from the format; zero counts as positive and gets the
// plus.
std::string Signed(const CNumFormat& format, double value)
{
    const std::string text = Format(format, value);
    return value >= 0 ? "+" + text : text;
}

// The tolerance text with its first two separators shown as "=" and a blank.
std::string ShownTolerance(const std::string& text)
{
    // Works on a copy: "A\x01B\x02C" becomes "A=B C". The order of replacement decides the
    // character, not which separator is met, and a third separator stays as it is.
    std::string shown = text;
    int replaced = 0;
    for (char& c : shown)
        if ((c == '\x01' || c == '\x02') && replaced < 2)
            c = replaced++ == 0 ? '=' : ' ';
    return shown;
}

// The texts of one variable's row for one output.
struct CWorstCaseRowTexts {
    std::string name, nominal, tolerance;
    // Part k of set s is at 3 * s + k, so each set has to add three texts even when it has no
    // entry for the variable.
    std::vector<std::string> sets;   // Neg, Pos, Rnd per set
    std::string rssMin, rssMax, evaMin, evaMax;
    std::string rssLow, rssHigh, evaLow, evaHigh, varianceLow, varianceHigh;
    std::string ratio, percentRatio;
    // Numbers beside the texts, for sorting.
    double sortValues[15] = {};
};

// Plain is the table written when neither the RSS nor the EVA table is.
enum class CTableKind { Rss, Eva, Plain };

// One table column. Neighbours with the same group text share one heading above them, so the order
// of the columns decides what is grouped.
struct CColumn {
    std::string group;
    std::string heading;
    // Gives a reference into the row, so the row must outlive its use. The lambdas state their
    // return type for this reason: a deduced one would be a copy, and the reference would dangle.
    std::function<const std::string&(const CWorstCaseRowTexts&)> cell;
    int number = -1;   // the row's sort value that the cell shows, written as a number; -1 a text
    size_t width = 0;
    // Set for the "Tolerance" column. SizeColumns also takes it as the sign that the sets' columns
    // follow from index 3.
    bool fixedWidth = false;
};

// One summary row: label, value text, status (nonzero: the text is a status text).
struct CSummaryRow {
    std::string label;
    std::string value;
    bool status = false;
    double number = 0.0;   // the value, when there is no status
};

// A summary cell: its text (empty: the status text) and the number it shows.
struct CSummaryCell {
    std::string text;
    double number = 0.0;
};

// Whether a table cell's text shows a number (not "error", "" or a status text).
bool CellNumber(const std::string& text)
{
    // The first character decides: a digit or sign is a number, a letter is not. The cast is
    // needed because isalpha is undefined for negative char values.
    return !text.empty() && !std::isalpha(static_cast<unsigned char>(text[0]));
}

} // namespace

// Builds the text and, where there is a workbook, the same content in its cells in one pass.
// BuildRow collects warnings on the way, so the tables have to be written before the warnings at
// the end. The calculation is held by reference and must outlive the report.
class CWorstCaseReport {
public:
    explicit CWorstCaseReport(const CWorstCaseCalculation& calc, CMSExcel* excel = nullptr)
        : c_(calc), o_(calc.options_), excel_(excel)
    {
    }
    std::string Write(const std::string& title, double temperature, double seconds);

private:
    // Not const, because it records the names and warnings of sensitivities that could not be
    // computed.
    CWorstCaseRowTexts BuildRow(size_t output, size_t v);
    std::vector<CColumn> Columns(CTableKind kind) const;
    void SizeColumns(std::vector<CColumn>& columns);
    void WriteTable(std::string& out, CTableKind kind, std::vector<CColumn>& columns, size_t output);
    std::vector<size_t> SortedRows(const std::vector<CWorstCaseRowTexts>& rows) const;
    std::string StatusText(int status, size_t output) const;
    void WriteSummary(std::string& out, const std::vector<CSummaryRow>& rows);
    size_t LabelWidth() const;
    // The rows of the methods that ran, low and high end each: text(status, end, value) gives the
    // value's text and number, or an empty text for the status text (end 0 low, 1 high).
    using CCellText = std::function<CSummaryCell(int status, int end, double value)>;
    std::vector<CSummaryRow> MethodRows(size_t output, const CCellText& rss, const CCellText& mca,
                                        const CCellText& eva) const;

    // The copy's cells: a text (left-aligned) or a number (right-aligned) into the row of the next
    // text line of out.
    void Cell(const std::string& out, int column, const std::string& text, int alignment = kXlsxAlignLeft);
    void Cell(const std::string& out, int column, double value);
    // The sheet row is the number of line ends so far plus one: after two finished lines the next
    // cells go to row 3. A line's cells therefore have to be set before its line end is added to
    // out.
    static int Row(const std::string& out) { return 1 + static_cast<int>(std::count(out.begin(), out.end(), '\n')); }

    const CWorstCaseCalculation& c_;
    const CWCToleranceList& o_;
    CMSExcel* excel_;   // the spreadsheet copy's workbook, or none
    int widestRow_ = 0;   // the most columns a row of the copy has
    // The copy's group headings: first column, column count and text, each centred across its
    // columns; after the columns are fitted, each group's columns are widened to hold its heading.
    struct CGroupHeading {
        int first;
        int count;
        std::string text;
    };
    std::vector<CGroupHeading> groupHeadings_;
    void WidenGroupColumns();
    // Filled by BuildRow, each name once, in the order they were met.
    std::vector<std::string> namesWithoutSensitivity_;
    std::string warningZeroOutput_, warningZeroInput_;
};

void CWorstCaseReport::Cell(const std::string& out, int column, const std::string& text, int alignment)
{
    if (!excel_)
        return;
    // The text goes through "%s", since headings such as "%/% Ratio" and tolerances hold percent
    // signs that would otherwise be read as format codes.
    excel_->SetText(column, Row(out), alignment, 0, "%s", text.c_str());
    // Write fits the columns from 1 up to this one.
    widestRow_ = std::max(widestRow_, column);
}

void CWorstCaseReport::Cell(const std::string& out, int column, double value)
{
    if (!excel_)
        return;
    excel_->SetText(column, Row(out), kXlsxAlignRight, 0, value);
    widestRow_ = std::max(widestRow_, column);
}

// Called for a nonzero status. Statuses without a text of their own give "Error".
std::string CWorstCaseReport::StatusText(int status, size_t output) const
{
    if (status == kWcHistogramMissing)
        return Printf("Histogram for %s not found", o_.outputs[output].c_str());
    if (status == kWcHistogramEmpty)
        return "Histogram has no data";
    if (status == 15056)
        return "User hit Esc";
    return "Error";
}

// Builds one variable's texts and sort values for one output. It serves twice: for all outputs
// when the widths are measured, and for one output when its table is written.
CWorstCaseRowTexts CWorstCaseReport::BuildRow(size_t output, size_t v)
{
    const CWCInputVar& var = c_.vars_[v];
    const CWCSensEntry& entry = var.sens[output];
    const double y0 = c_.results_[output].nominal;
    const double x0 = var.nominal, x1 = var.perturbed;
    CWorstCaseRowTexts row;
    row.name = var.displayName;
    row.nominal = Format(o_.formats[kWcFmtNominal], var.nominal);
    row.tolerance = ShownTolerance(var.quantity.toleranceText);
    for (const CWCToleranceColumn& set : c_.sets_.columns) {
        // A variable that is not in the sets, or whose row is past the set's entries, uses the
        // empty entry, so three texts are still added and the columns' indexes hold.
        const bool has = var.setRow >= 0 && static_cast<size_t>(var.setRow) < set.entries.size();
        const CWCToleranceEntry none;
        const CWCToleranceEntry& e = has ? set.entries[static_cast<size_t>(var.setRow)] : none;
        row.sets.push_back(e.negText);
        row.sets.push_back(e.posText);
        row.sets.push_back(e.rndText);
    }
    const auto listName = [this, &var] {
        if (std::find(namesWithoutSensitivity_.begin(), namesWithoutSensitivity_.end(), var.displayName) ==
            namesWithoutSensitivity_.end())
            namesWithoutSensitivity_.push_back(var.displayName);
    };
    if (c_.ranSens_) {
        const int status = var.status[kWcMethodSens][output];
        const double y1 = entry.sensOutput;
        if (status != 0) {
            row.ratio = row.percentRatio = "error";
        } else if (x0 == x1) {
            // The input did not move, so the quotient would divide by zero; it is shown as 0 and
            // the variable is named in the warning under the table.
            row.ratio = "0";
            listName();
        } else {
            // Change of output per change of input. With outputs 10 and 10.5 at inputs 1000 and
            // 1010 it is -0.5 / -10 = 0.05.
            const double ratio = (y0 - y1) / (x0 - x1);
            row.ratio = Format(o_.formats[kWcFmtSensitivity], ratio);
            row.sortValues[13] = ratio;
        }
        if (status == 0) {
            // A nominal of zero gives 0 here instead of a division by zero, and is then marked
            // "**" below.
            const double relativeInput = x0 == 0 ? 0.0 : (x1 - x0) / x0;
            if (y0 == 0) {
                // The mark refers to the warning that Write puts after the last output. The text
                // is assigned, not appended, so it appears once however many rows have the mark.
                row.percentRatio = "*";
                warningZeroOutput_ = "* Can't compute sensitivity because output variable value is zero.";
            } else if (x0 == 0 || relativeInput == 0) {
                row.percentRatio = "**";
                warningZeroInput_ = "** Can't compute sensitivity because input variable value is zero.";
            } else if (x0 == x1 || y1 == 0) {
                row.percentRatio = "0";
                listName();
            } else {
                // Relative change of output over relative change of input. With the numbers 10,
                // 10.5, 1000 and 1010 it is 0.05 / 0.01 = 5.
                const double ratio = ((y1 - y0) / y0) / relativeInput;
                row.percentRatio = Format(o_.formats[kWcFmtSensitivityPercent], ratio);
                row.sortValues[14] = ratio;
            }
        }
    }
    if (c_.ranRss_ || c_.ranEva_) {
        // With a nominal output of zero the four percent texts stay empty, and the copy gets empty
        // text cells for them.
        if (y0 != 0) {
            row.rssMin = Format(o_.formats[kWcFmtTolerances], var.rssMin);
            row.rssMax = Format(o_.formats[kWcFmtTolerances], var.rssMax);
            // The minimum is shown without its sign; the sort value below takes the absolute value
            // too, so that order and text agree.
            row.evaMin = Format(o_.formats[kWcFmtTolerances], std::fabs(var.evaMin));
            row.evaMax = Format(o_.formats[kWcFmtTolerances], var.evaMax);
        }
        // A failed RSS run replaces the RSS texts only; the EVA limits do not depend on it.
        const bool rssFailed = var.status[kWcMethodRss][output] != 0;
        row.evaLow = Format(o_.formats[kWcFmtParameter], entry.evaLow);
        row.evaHigh = Format(o_.formats[kWcFmtParameter], entry.evaHigh);
        row.rssLow = rssFailed ? "error" : Format(o_.formats[kWcFmtParameter], entry.rssLow);
        row.rssHigh = rssFailed ? "error" : Format(o_.formats[kWcFmtParameter], entry.rssHigh);
        // The variance is the output's change from nominal: 9.8 at a nominal of 10 gives -0.2.
        row.varianceLow = rssFailed ? "error" : Format(o_.formats[kWcFmtVariances], entry.rssLowOutput - y0);
        row.varianceHigh = rssFailed ? "error" : Format(o_.formats[kWcFmtVariances], entry.rssHighOutput - y0);
    }
    // In the order of the sort columns. Places 0 and 2, the name and the tolerance, are compared
    // as texts and hold 0. Places 13 and 14 are carried over from above, as the copy below would
    // otherwise wipe them.
    const double numbers[15] = {0,
                                var.nominal,
                                0,
                                var.rssMin,
                                var.rssMax,
                                std::fabs(var.evaMin),
                                var.evaMax,
                                entry.rssLow,
                                entry.rssHigh,
                                entry.evaLow,
                                entry.evaHigh,
                                entry.rssLowOutput - y0,
                                entry.rssHighOutput - y0,
                                row.sortValues[13],
                                row.sortValues[14]};
    std::copy(std::begin(numbers), std::end(numbers), row.sortValues);
    return row;
}

// Gives the row indexes in ascending order of the chosen column and leaves the rows themselves in
// place.
std::vector<size_t> CWorstCaseReport::SortedRows(const std::vector<CWorstCaseRowTexts>& rows) const
{
    std::vector<size_t> order(rows.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const int column = o_.sortColumn;
    const auto numeric = [](const std::string& a, const std::string& b) {
        // A letter at the start means a text such as "error". The "*" and "**" marks pass as
        // numbers and are sorted by their value, which is 0.
        return !a.empty() && !b.empty() && !std::isalpha(static_cast<unsigned char>(a[0])) &&
               !std::isalpha(static_cast<unsigned char>(b[0]));
    };
    // Covers the columns whose texts are looked at; 3 to 10 are compared by value alone and do not
    // come here.
    const auto textOf = [column](const CWorstCaseRowTexts& row) -> const std::string& {
        switch (column) {
        case 1: return row.nominal;
        case 2: return row.tolerance;
        case 11: return row.varianceLow;
        case 12: return row.varianceHigh;
        case 13: return row.ratio;
        case 14: return row.percentRatio;
        default: return row.name;
        }
    };
    std::stable_sort(order.begin(), order.end(), [&](size_t ia, size_t ib) {
        const CWorstCaseRowTexts& a = rows[ia];
        const CWorstCaseRowTexts& b = rows[ib];
        int result = 0;
        if (column >= 3 && column <= 10) {
            const double x = a.sortValues[column], y = b.sortValues[column];
            result = x < y ? -1 : (x > y ? 1 : 0);
        } else if (column == 1 || column >= 11) {
            // The sort value behind an "error" text means nothing, so such a pair is compared as
            // texts. A letter sorts after digits and signs, which puts the failed rows last.
            if (numeric(textOf(a), textOf(b))) {
                const double x = a.sortValues[column], y = b.sortValues[column];
                result = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                result = strcasecmp(textOf(a).c_str(), textOf(b).c_str());
            }
        } else if (column == 2) {
            result = strcasecmp(a.tolerance.c_str(), b.tolerance.c_str());
        }
        // Equal rows are ordered by name. Column 0 and numbers outside the known columns leave the
        // result at 0 and so sort by name alone.
        if (result == 0)
            result = str_cmpnatural(a.name.c_str(), b.name.c_str());
        return result < 0;
    });
    return order;
}

// SizeColumns relies on the order: name, nominal value, tolerance, then three columns for each set
// from index 3. The method's columns follow, and the sensitivities come last.
std::vector<CColumn> CWorstCaseReport::Columns(CTableKind kind) const
{
    std::vector<CColumn> columns;
    const auto add = [&columns](std::string group, std::string heading,
                                std::function<const std::string&(const CWorstCaseRowTexts&)> cell, int number = -1) {
        columns.push_back(CColumn{std::move(group), std::move(heading), std::move(cell), number});
    };
    add("", "Name", [](const CWorstCaseRowTexts& r) -> const std::string& { return r.name; });
    add("Nominal", "Value", [](const CWorstCaseRowTexts& r) -> const std::string& { return r.nominal; });
    // A plain table shows tolerances only when Monte Carlo ran, as nothing else in it would use
    // them.
    if (kind != CTableKind::Plain || c_.ranMca_) {
        add("Initial", "Tolerance", [](const CWorstCaseRowTexts& r) -> const std::string& { return r.tolerance; });
        columns.back().fixedWidth = true;
        for (size_t s = 0; s < c_.sets_.columns.size(); ++s) {
            static const char* const kParts[] = {"Neg", "Pos", "Rnd"};
            // The index is captured by value because the cell is read long after the loops have
            // ended. The Rnd of the second set is 3 * 1 + 2 = 5.
            for (size_t k = 0; k < 3; ++k)
                add(c_.sets_.columns[s].name, kParts[k],
                    [index = 3 * s + k](const CWorstCaseRowTexts& r) -> const std::string& { return r.sets[index]; });
        }
    }
    // The last argument is the place in sortValues from which the copy takes the number. Columns
    // without one, such as the nominal value and the sensitivities, go into the sheet as text.
    if (kind == CTableKind::Rss) {
        add("Total RSS Tolerances", "Min%",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.rssMin; }, 3);
        add("Total RSS Tolerances", "Max%",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.rssMax; }, 4);
        add("RSS Parameter Values", "Low",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.rssLow; }, 7);
        add("RSS Parameter Values", "High",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.rssHigh; }, 8);
        add("RSS Variance Values", "Low",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.varianceLow; }, 11);
        add("RSS Variance Values", "High",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.varianceHigh; }, 12);
    } else if (kind == CTableKind::Eva) {
        add("Total EVA Tolerances", "Min%",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.evaMin; }, 5);
        add("Total EVA Tolerances", "Max%",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.evaMax; }, 6);
        add("EVA Parameter Values", "Low",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.evaLow; }, 9);
        add("EVA Parameter Values", "High",
            [](const CWorstCaseRowTexts& r) -> const std::string& { return r.evaHigh; }, 10);
    }
    if (c_.ranSens_) {
        add("Sensitivity", "Ratio", [](const CWorstCaseRowTexts& r) -> const std::string& { return r.ratio; });
        add("Sensitivity", "%/% Ratio", [](const CWorstCaseRowTexts& r) -> const std::string& { return r.percentRatio; });
    }
    return columns;
}

// Measures the rows of all outputs, so that the tables of different outputs get the same widths.
// Building them also records warnings, which Write clears afterwards.
void CWorstCaseReport::SizeColumns(std::vector<CColumn>& columns)
{
    // Every row of every output, built for the widths; set texts of every entry.
    std::vector<CWorstCaseRowTexts> rows;
    for (size_t i = 0; i < o_.outputs.size(); ++i)
        if (!o_.outputs[i].empty())
            for (size_t v = 0; v < c_.vars_.size(); ++v)
                rows.push_back(BuildRow(i, v));
    // 3 is the length of the headings "Neg", "Pos" and "Rnd".
    size_t setText = 3, setName = 0;
    for (const CWCToleranceColumn& set : c_.sets_.columns) {
        setName = std::max(setName, set.name.size());
        for (const CWCToleranceEntry& e : set.entries)
            setText = std::max({setText, e.negText.size(), e.posText.size(), e.rndText.size()});
    }
    // A set's name spreads over three columns and the two separators between them. A name of 20
    // characters asks for 20 / 3 = 6 each, and 3 * 6 + 6 = 24 holds it.
    const size_t setWidth = std::max(setText, setName / 3);
    for (size_t k = 0; k < columns.size(); ++k) {
        CColumn& column = columns[k];
        // k >= 3 is tested first, so columns[2] exists when it is read. In a plain table without
        // tolerances that column is not fixed, and no column counts as a set's.
        const bool setColumn = k >= 3 && columns[2].fixedWidth && k < 3 + 3 * c_.sets_.columns.size();
        if (column.fixedWidth) {
            // Comes to 9, the length of "Tolerance". A longer tolerance text is not cut; it moves
            // the rest of its line to the right.
            column.width = std::max<size_t>(column.heading.size(), 7);
        } else if (setColumn) {
            column.width = setWidth;
        } else {
            column.width = column.heading.size();
            for (const CWorstCaseRowTexts& row : rows)
                column.width = std::max(column.width, column.cell(row).size());
        }
    }
    // A pair narrower than its group heading is widened to it.
    for (size_t k = 1; k + 1 < columns.size(); ++k) {
        CColumn& first = columns[k];
        CColumn& second = columns[k + 1];
        // True for exactly two neighbours of one group; the three columns of a set are ruled out
        // by the column after the second.
        const bool pair = !first.group.empty() && first.group == second.group &&
                          (k + 2 >= columns.size() || columns[k + 2].group != first.group) &&
                          (columns[k - 1].group != first.group);
        if (pair && first.width + second.width + 3 < first.group.size()) {
            // "Total RSS Tolerances" has 20 characters. Two columns of 4 with the separator make
            // 11, so 9 are short: the first gets 4 and the second 5, and 8 + 9 + 3 = 20.
            const size_t shortfall = first.group.size() - first.width - second.width - 3;
            first.width += shortfall / 2;
            second.width += shortfall - shortfall / 2;
        }
    }
}

// Writes one output's table: title, group headings, column headings, the sorted rows, then the
// warning about sensitivities set to 0. The columns must have been through SizeColumns, as their
// widths pad the text here.
void CWorstCaseReport::WriteTable(std::string& out, CTableKind kind, std::vector<CColumn>& columns, size_t output)
{
    if (kind != CTableKind::Plain) {
        // The EVA columns are the same for both kinds of extreme value run; doEva tells which
        // title applies.
        const char* title = kind == CTableKind::Rss ? "RSS Table"
                            : o_.doEva              ? "Normal EVA Table"
                                                    : "Optimized EVA Table";
        Cell(out, 1, title);
        out += std::string(title) + "\n";
    }
    // The copy's column blocks (first column, count), each framed from the headings down.
    std::vector<std::pair<int, int>> blocks = {{1, 1}};
    // Taken after the title, so that the frames leave the title out.
    const int headingRow = Row(out);
    const int nameWidth = static_cast<int>(columns[0].width);
    // The group headings, each centred over its columns.
    bool groups = false;
    std::string headings = Printf("%-*s", nameWidth, "");
    // Each turn takes one run of columns with the same group; k jumps to the end of the run at the
    // bottom.
    for (size_t k = 1; k < columns.size();) {
        size_t end = k;
        size_t span = 0;
        while (end < columns.size() && columns[end].group == columns[k].group) {
            // Counts the separators inside the group as well: columns of 8 and 9 span 8 + 3 + 9 =
            // 20.
            span += columns[end].width + (end > k ? 3 : 0);
            ++end;
        }
        const std::string& heading = columns[k].group;
        groups = groups || !heading.empty();
        // Name, value and tolerance stand alone; a group of more columns is a set or a pair.
        blocks.emplace_back(static_cast<int>(k) + 1, static_cast<int>(end - k));
        if (!heading.empty()) {
            Cell(out, static_cast<int>(k) + 1, heading, kXlsxAlignCenterAcross);
            if (excel_) {
                excel_->CenterAcrossSelection(static_cast<int>(k) + 1, static_cast<int>(end - k), Row(out));
                // Kept for WidenGroupColumns, which can compare widths only once the columns are
                // fitted.
                groupHeadings_.push_back({static_cast<int>(k) + 1, static_cast<int>(end - k), heading});
            }
        }
        const int length = static_cast<int>(heading.size());
        // "Nominal" over a column of 10 has 3 to spare: it is set right in 8 characters and 2
        // blanks follow. A heading wider than its span has none to spare and is written in full.
        const int spare = std::max(0, static_cast<int>(span) - length);
        headings += Printf("%s%*s%*s", kSeparator, length + spare / 2, heading.c_str(), spare - spare / 2, "");
        k = end;
    }
    if (groups)
        out += headings + "\n";
    for (size_t k = 0; k < columns.size(); ++k)
        Cell(out, static_cast<int>(k) + 1, columns[k].heading, k == 0 ? kXlsxAlignLeft : kXlsxAlignRight);
    std::string line = Printf("%-*s", nameWidth, columns[0].heading.c_str());
    for (size_t k = 1; k < columns.size(); ++k)
        line += Printf("%s%*s", kSeparator, static_cast<int>(columns[k].width), columns[k].heading.c_str());
    out += line + "\n";
    // Built again for this output alone, which also records the names and marks that its warnings
    // need.
    std::vector<CWorstCaseRowTexts> rows;
    for (size_t v = 0; v < c_.vars_.size(); ++v)
        rows.push_back(BuildRow(output, v));
    for (const size_t v : SortedRows(rows)) {
        Cell(out, 1, rows[v].name);
        for (size_t k = 1; k < columns.size(); ++k) {
            const std::string& text = columns[k].cell(rows[v]);
            // The copy gets the unrounded value; an "error" or empty text stays a text.
            if (columns[k].number >= 0 && CellNumber(text))
                Cell(out, static_cast<int>(k) + 1, rows[v].sortValues[columns[k].number]);
            else
                Cell(out, static_cast<int>(k) + 1, text, kXlsxAlignRight);
        }
        line = Printf("%-*s", nameWidth, rows[v].name.c_str());
        for (size_t k = 1; k < columns.size(); ++k)
            line += Printf("%s%*s", kSeparator, static_cast<int>(columns[k].width), columns[k].cell(rows[v]).c_str());
        out += line + "\n";
    }
    // Row(out) is already the line after the table, so the frames end one above it. This has to
    // come before the warning, which would otherwise be framed too.
    if (excel_)
        for (const auto& [first, count] : blocks)
            excel_->SetExcelBorderWidth(first, headingRow, first + count - 1, Row(out) - 1, kXlsxBorderMedium);
    if (!namesWithoutSensitivity_.empty()) {
        std::string names;
        for (const std::string& name : namesWithoutSensitivity_)
            names += (names.empty() ? "" : ",") + name;
        out += "\n";
        const std::string warning = "Warning output function can't compute sensitivity, sensitivity set to 0. for " +
                                    names + ".";
        Cell(out, 1, warning);
        out += warning + "\n";
    }
    out += "\n";
}

// Uses the workbook without a check, so it is called only when there is one, and after the
// fitting, which would undo the added widths.
void CWorstCaseReport::WidenGroupColumns()
{
    // A heading wider than its columns together gives each of them an equal share of the shortfall.
    for (const CGroupHeading& group : groupHeadings_) {
        double width = 0.0;
        // Widths are read anew for each group, so columns that an earlier table's heading has
        // widened are not widened again without need.
        for (int column = group.first; column < group.first + group.count; ++column)
            width += excel_->GetColumnWidth(column);
        const double needed = XlsxFitWidth(group.text.size());
        if (width >= needed)
            continue;
        // With 22 needed and two columns of 8, each gets (22 - 16) / 2 = 3 more.
        const double share = (needed - width) / group.count;
        for (int column = group.first; column < group.first + group.count; ++column)
            excel_->SetColumnWidth(column, excel_->GetColumnWidth(column) + share);
    }
}

// Counts the methods that ran, so labels that do not appear take no room. The Monte Carlo detail
// labels have at most 26 characters and fit in the 28 of "By Monte Carlo Analysis High".
size_t CWorstCaseReport::LabelWidth() const
{
    size_t width = 0;
    if (c_.ranRss_)
        width = std::max({width, std::strlen(kRssLowLabel), std::strlen(kRssHighLabel)});
    if (c_.ranMca_)
        width = std::max({width, std::strlen(kMcaLowLabel), std::strlen(kMcaHighLabel)});
    if (c_.ranEva_)
        width = std::max({width, std::strlen(kEvaLowLabel), std::strlen(kEvaHighLabel)});
    return width;
}

void CWorstCaseReport::WriteSummary(std::string& out, const std::vector<CSummaryRow>& rows)
{
    // Status texts are left out, so that a long one does not push the numbers of the other rows to
    // the right.
    size_t valueWidth = 0;
    for (const CSummaryRow& row : rows)
        if (!row.status)
            valueWidth = std::max(valueWidth, row.value.size());
    for (const CSummaryRow& row : rows) {
        Cell(out, 1, row.label);
        if (row.status)
            Cell(out, 2, row.value);
        else
            Cell(out, 2, row.number);
        out += Printf("%-*s %*s\n", static_cast<int>(LabelWidth()), row.label.c_str(), static_cast<int>(valueWidth),
                      row.value.c_str());
    }
}

// The three callbacks turn a method's value into what the block shows: a change, a percentage or
// the value itself. The order of the methods and the handling of failures are thus the same in
// each block.
std::vector<CSummaryRow> CWorstCaseReport::MethodRows(size_t output, const CCellText& rss, const CCellText& mca,
                                                      const CCellText& eva) const
{
    const CWCOutputResult& r = c_.results_[output];
    // The methods that run for all variables at once keep their status in every variable; a
    // failed random run of RSS is the failing variable's, and the bounds lack its change.
    const auto status = [this, output](int method) {
        // For RSS the first variable with a failure decides, since one missing change spoils the
        // sum of all. For the others the first variable stands for all, and without variables the
        // status is 0.
        if (method == kWcMethodRss)
            for (const CWCInputVar& var : c_.vars_)
                if (var.status[method][output] != 0)
                    return var.status[method][output];
        return c_.vars_.empty() ? 0 : c_.vars_.front().status[method][output];
    };
    std::vector<CSummaryRow> rows;
    const auto row = [&](const char* label, int method, int end, double value, const CCellText& text) {
        const int s = status(method);
        const CSummaryCell shown = text(s, end, value);
        // An empty text from the callback asks for the status text; the row is then marked so that
        // its number is not used.
        rows.push_back(CSummaryRow{label, shown.text.empty() ? StatusText(s, output) : shown.text, shown.text.empty(),
                                   shown.number});
    };
    if (c_.ranRss_) {
        row(kRssLowLabel, kWcMethodRss, 0, r.rssLow, rss);
        row(kRssHighLabel, kWcMethodRss, 1, r.rssHigh, rss);
    }
    if (c_.ranMca_) {
        row(kMcaLowLabel, kWcMethodMcaLow, 0, r.mcaLow, mca);
        row(kMcaHighLabel, kWcMethodMcaHigh, 1, r.mcaHigh, mca);
    }
    if (c_.ranEva_) {
        row(kEvaLowLabel, kWcMethodEvaLow, 0, r.evaLow, eva);
        row(kEvaHighLabel, kWcMethodEvaHigh, 1, r.evaHigh, eva);
    }
    return rows;
}

// Writes the report from top to bottom and returns the text. The order matters: the columns are
// sized before a table is written, what sizing recorded is cleared, and the sheet's columns are
// fitted once its tables are complete.
std::string CWorstCaseReport::Write(const std::string& title, double temperature, double seconds)
{
    // A date or time given with the calculation is used before the current one, which allows a
    // report with a fixed heading.
    const std::string date = c_.reportDate_.empty() ? FormatShortDate() : c_.reportDate_;
    const std::string time = c_.reportTime_.empty() ? FormatTimeNow() : c_.reportTime_;
    std::string out;
    Cell(out, 1, title);
    Cell(out, 2, date);
    Cell(out, 3, time);
    out += Printf("%s %s %s\n", title.c_str(), date.c_str(), time.c_str());
    char number[64];
    format_value_short(number, sizeof number, temperature);
    Cell(out, 1, "Temperature");
    Cell(out, 2, temperature);
    out += Printf("%s = %s\n\n", "Temperature", number);
    // Without a nominal run there is nothing to compare with, so the report ends after the
    // temperature and the run time.
    if (c_.nominalFailed_) {
        out += Printf("Run time=%g(Secs)\n", seconds);
        return out;
    }
    if (!c_.anyTolerance_) {
        // The text is a copy owned here and freed below. It may be null, which gives an empty
        // line.
        char* text = LoadStringDup(kMsgWcZeroTolerances);
        AddMessageCaption(&text, 0);
        Cell(out, 1, text ? text : "");
        out += std::string(text ? text : "") + "\n";
        str_free(&text);
    }
    Cell(out, 1, "Number of Input Variables");
    Cell(out, 2, static_cast<double>(c_.vars_.size()));
    out += Printf("Number of Input Variables = %d\n", static_cast<int>(c_.vars_.size()));
    Cell(out, 1, "Number of Output Variables");
    Cell(out, 2, static_cast<double>(o_.outputs.size()));
    out += Printf("Number of Output Variables = %d\n\n", static_cast<int>(o_.outputs.size()));
    // A table needs both its method to have run and its print option; if neither table qualifies,
    // the plain one takes their place.
    const bool rssTable = c_.ranRss_ && o_.printRssTable;
    const bool evaTable = c_.ranEva_ && o_.printEvaTable;
    std::vector<CColumn> rssColumns = Columns(CTableKind::Rss);
    std::vector<CColumn> evaColumns = Columns(CTableKind::Eva);
    std::vector<CColumn> plainColumns = Columns(CTableKind::Plain);
    // Without tolerances no table is written, so no widths are needed.
    if (c_.anyTolerance_) {
        if (rssTable)
            SizeColumns(rssColumns);
        if (evaTable)
            SizeColumns(evaColumns);
        if (!rssTable && !evaTable)
            SizeColumns(plainColumns);
    }
    // The widths built every row once: what the rows note comes from the tables below.
    namesWithoutSensitivity_.clear();
    warningZeroOutput_.clear();
    warningZeroInput_.clear();
    const CNumFormat& outFormat = o_.formats[kWcFmtOutput];
    const CNumFormat& percentFormat = o_.formats[kWcFmtPercent];
    for (size_t i = 0; i < o_.outputs.size(); ++i) {
        if (o_.outputs[i].empty())
            continue;
        const CWCOutputResult& r = c_.results_[i];
        const std::string nominal = Format(outFormat, r.nominal);
        Cell(out, 1, "Output Function");
        Cell(out, 2, o_.outputs[i]);
        out += Printf("Output Function = %s\n", o_.outputs[i].c_str());
        Cell(out, 1, "Nominal value");
        Cell(out, 2, r.nominal);
        out += Printf("Nominal value = %s\n", nominal.c_str());
        out += "\n";
        // Without tolerances an output shows its nominal value only.
        if (!c_.anyTolerance_)
            continue;
        if (rssTable)
            WriteTable(out, CTableKind::Rss, rssColumns, i);
        if (evaTable)
            WriteTable(out, CTableKind::Eva, evaColumns, i);
        if (!rssTable && !evaTable)
            WriteTable(out, CTableKind::Plain, plainColumns, i);
        // An empty cell for a failed method makes MethodRows put the reason in place of the
        // number.
        const auto anyStatus = [&](int s, int, double value) {
            return s != 0 ? CSummaryCell{} : CSummaryCell{Signed(outFormat, value), value};
        };
        const auto change = [&](int s, int, double value) { return anyStatus(s, 0, value - r.nominal); };
        if (c_.ranMca_ && o_.printMcDetail) {
            // A Monte Carlo status is the same in each variable, so the first one's is read;
            // front() needs at least one variable.
            const int low = c_.vars_.front().status[kWcMethodMcaLow][i];
            const int high = c_.vars_.front().status[kWcMethodMcaHigh][i];
            const auto value = [&](int s, double v) {
                return CSummaryRow{"", s ? StatusText(s, i) : Format(outFormat, v), s != 0, v};
            };
            // In the order of the labels below, which are filled in by index.
            std::vector<CSummaryRow> rows = {value(low, r.meanLow), value(low, r.sigmaLow), value(high, r.meanHigh),
                                             value(high, r.sigmaHigh)};
            const char* labels[] = {"Monte Carlo low run mean", "Monte Carlo low run sigma",
                                    "Monte Carlo high run mean", "Monte Carlo high run sigma"};
            for (size_t k = 0; k < rows.size(); ++k)
                rows[k].label = labels[k];
            WriteSummary(out, rows);
            out += "\n";
        }
        if (o_.printChange) {
            const std::string heading = Printf("Worst case change of %s relative to the nominal value of %s",
                                               o_.outputs[i].c_str(), nominal.c_str());
            Cell(out, 1, heading);
            out += heading;
            out += "\n";
            // The random changes of the variables are independent, so their squares are added and
            // the root is taken; the shift by the bias is added in full.
            double lowSum = 0.0, highSum = 0.0;
            for (const CWCInputVar& var : c_.vars_) {
                lowSum += std::pow(var.sens[i].rssLowOutput - r.nominal, 2);
                highSum += std::pow(var.sens[i].rssHighOutput - r.nominal, 2);
            }
            // With a nominal of 10, a biased output of 9.9 and random changes of 0.3 and 0.4 this
            // is -0.1 - 0.5 = -0.6.
            const double lowChange = (r.biasLow - r.nominal) - std::sqrt(lowSum);
            const double highChange = std::sqrt(highSum) + (r.biasHigh - r.nominal);
            // Leaves the value it is handed aside and picks one of the two changes by the end, low
            // or high.
            const auto rssChange = [&](int s, int end, double) {
                return anyStatus(s, end, end == 0 ? lowChange : highChange);
            };
            WriteSummary(out, MethodRows(i, rssChange, change, change));
            out += "\n";
        }
        // A nominal value of zero leaves the block out, as the percentage would divide by it.
        if (o_.printPercent && r.nominal != 0.0) {
            const std::string heading = Printf("Worst case percent error of %s relative to the nominal value of %s",
                                               o_.outputs[i].c_str(), nominal.c_str());
            Cell(out, 1, heading);
            out += heading;
            out += "\n";
            // A method whose run failed (or was stopped) shows why instead of a number.
            const auto percent = [&](int s, int, double v) {
                if (s != 0)
                    return CSummaryCell{};
                // 9.4 at a nominal of 10 gives -6. The division keeps the nominal's sign, so -9.4
                // at -10 gives -6 as well, although the value rose.
                const double percentError = (v - r.nominal) / r.nominal * 100.0;
                return CSummaryCell{Signed(percentFormat, percentError) + "%", percentError};
            };
            WriteSummary(out, MethodRows(i, percent, percent, percent));
        }
        if (o_.printValue) {
            Cell(out, 1, "Worst case value of " + o_.outputs[i]);
            out += Printf("%s %s\n", "Worst case value of", o_.outputs[i].c_str());
            WriteSummary(out, MethodRows(i, anyStatus, anyStatus, anyStatus));
        }
        out += "\n";
    }
    // Done before the two warnings below, so that their long texts in column 1 do not stretch it.
    // The group headings come after the fitting, which sets the widths they add to.
    if (excel_) {
        for (int column = 1; column <= widestRow_; ++column)
            excel_->AutoFitExcelColumn(column);
        WidenGroupColumns();
    }
    if (c_.ranSens_) {
        for (const std::string* warning : {&warningZeroOutput_, &warningZeroInput_})
            if (!warning->empty()) {
                Cell(out, 1, *warning);
                out += *warning + "\n";
            }
    }
    // Goes into the text only; the copy has no cell for the run time.
    out += Printf("Run time=%g(Secs)\n", seconds);
    return out;
}

std::string WriteWorstCaseReport(const CWorstCaseCalculation& calculation, const std::string& title,
                                 double temperature, double seconds)
{
    // Without a workbook the Cell calls do nothing, and only the text is made.
    return CWorstCaseReport(calculation).Write(title, temperature, seconds);
}

std::string WorstCaseWorkbookPath(const std::string& reportPath)
{
    // The extension is added to the report's own, not put in its place: "a.OWC" gives
    // "a.OWC.xlsx".
    return reportPath + ".xlsx";
}

int WriteWorstCaseWorkbook(const CWorstCaseCalculation& calculation, const std::string& path)
{
    CMSExcel excel;
    if (excel.NewExcelBook(false, 1)) {
        excel.SetSheetName(calculation.analysisName_.c_str());
        // Runs the whole report again for its cells and drops the text it returns.
        CWorstCaseReport(calculation, &excel)
            .Write(calculation.analysisName_ + " Worst Case", calculation.temperature_, calculation.seconds_);
        excel.fileName = path;
        // An error noted while the cells were written counts as a failure too, and Show is then
        // not called.
        if (excel.errorText.empty() && excel.Show())
            return kStatusOk;
    }
    // The copy is lost, the text report stands: say so, and why.
    WaitDialog(nullptr, 0, "E", kMsgExcelFailed);
    if (!excel.errorText.empty())
        ReportExcelError(excel.errorText.c_str());
    // The dialog has told the user already, so the status keeps the caller from reporting it
    // again.
    return kStatusAlreadyReported;
}
