/*
 * Runs one check between opening and closing its report. The log already writes into the report
 * when the version is probed, and the version digit picks the checker; once the report is open,
 * every path ends in CloseCheckReport.
 */
#include "tools/ibis_check_run.h"

#include "tools/ibis11.h"
#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"

#include "support/status_codes.h"
#include "support/wait_dialog.h"

#include <cstdio>

namespace {

constexpr int kReportLineNumberWidth = 4;

int CloseCheckReport(FILE* report, int status)
{
    // The log lets go of the report before it is closed, so that no later message goes to a closed
    // stream.
    LOG_SetFile(nullptr);
    fclose(report);
    return status;
}

}  // namespace

int IBIS_RunCheck(const std::string& ibisPath, const std::string& reportPath)
{
    FILE* report = fopen(reportPath.c_str(), "w");
    if (!report) {
        MessagePrintf(nullptr, 0, "%%EUnable to open file %s.", reportPath.c_str());
        return kStatusAlreadyReported;
    }
    LOG_SetFile(report);
    fprintf(report, "%s\n", kIbisCheckBanner);
    LOG_ResetCounts();
    unsigned long lines = 0;
    const int version = IBIS_Ver(ibisPath, &lines, kIbisFileIbs);
    if (version == 1) {
        // Only checked, by the 1.1 compatibility check: no root is left for the translator.
        IBIS11_Run(ibisPath);
        return CloseCheckReport(report, 0);
    }
    if (version == 2 || version == 3) {
        IBIS_ReadFile(ibisPath, kIbisFileIbs);
        return CloseCheckReport(report, 0);
    }
    // IBIS_Ver counts the lines it reads, so a count above zero means the file did open and names
    // the line where the search ended.
    if (lines > 0)
        fprintf(report, "ERROR (line %*lu) - IBIS Version Cannot Be Determined.  Exiting.\n", kReportLineNumberWidth, lines);
    else
        MessagePrintf(nullptr, 0, "%%EUnable to open file %s.", ibisPath.c_str());
    return CloseCheckReport(report, kStatusAlreadyReported);
}
