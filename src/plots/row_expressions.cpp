/*
 * Replaces a row's Y expression by its expanded list and reports a failed expansion itself,
 * leaving the caller's list unchanged.
 */
#include "plots/row_expressions.h"

#include "netlist/run_object.h"
#include "support/expansion_list.h"
#include "support/name_array.h"
#include "support/status_codes.h"
#include "support/wait_dialog.h"

namespace {

constexpr int kHelpExpansionList = 5503;

} // namespace

int ExpandRowExpression(CThread* run, const std::string& expression,
                        std::vector<std::string>& expressions, bool* fromList)
{
    CNameArray expanded;
    if (const int status = ExpandBrackets(run, expression.c_str(), expanded, true)) {
        WaitDialog(run, 0, "HE", kHelpExpansionList, status, expression.c_str());
        return kStatusAlreadyReported;
    }
    // No expanded names means the text stands for itself, so a successful call gives at least one
    // expression.
    const bool listed = expanded.Size() > 0;
    expressions = listed ? expanded.Names() : std::vector<std::string>{expression};
    if (fromList)
        *fromList = listed;
    return kStatusOk;
}
