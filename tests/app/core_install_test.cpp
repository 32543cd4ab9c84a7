// The composition root: every required service is present after start-up, and an empty seam is
// named instead of doing nothing at run time.
#include "app/batch_run.h"
#include "app/core_install.h"
#include "expr/derivative.h"
#include "expr/expr_documents.h"
#include "expr/rpn_opcodes.h"
#include "expr/rpn_eval_frame.h"
#include "models/model_parameters.h"
#include "models/model_types.h"
#include "netlist/info_listing.h"
#include "netlist/run_messages.h"
#include "netlist/schematic_macros.h"
#include "netlist/user_break.h"
#include "netlist/section_definitions.h"
#include "support/math_error.h"
#include "support/workspace_state.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

// Empties the seams one at a time and checks that CheckCoreServices names the gap and that
// InstallCore closes it. The seams are shared by the whole process, so a removal lasts until
// InstallCore runs again. This first test installs nothing itself and needs the services in place
// before its body starts.
TEST(CoreInstall, EveryRequiredServiceIsInstalled)
{
    // Preset so that the comparison below proves a successful check clears the string.
    std::string missing = "stale";
    EXPECT_TRUE(CheckCoreServices(&missing));
    EXPECT_EQ(missing, "");
}

TEST(CoreInstall, AMissingServiceIsNamedAndInstallingAgainRestoresIt)
{
    const struct {
        const char* service;
        // Clearing one opcode's action must be enough for its whole group to be reported, as with
        // kOpPerfLast for "stored-result operations".
        std::function<void()> remove;
    } cases[] = {
        {"circuit text reader", [] { SetCircuitTextReader(nullptr); }},
        {"derivative compiler", [] { g_compileForDerivative = nullptr; }},
        {"batch circuit runner", [] { SetBatchCircuitRunner(nullptr); }},
        {"stored-result operations", [] { InstallEvalAction(kOpPerfLast, nullptr, 0); }},
        {"core-variable operations", [] { InstallEvalAction(kOpCoreHil, nullptr, 0); }},
        {"expression documents", [] { SetExprDocuments(nullptr); }},
        {"user-break site", [] { SetUserBreakSite(nullptr); }},
        {"run-message windows", [] { SetRunMessageWindows(nullptr); }},
        {"Info listing source", [] { SetInfoListingSource(nullptr); }},
        {"generation windows", [] { SetGenerationWindows(nullptr); }},
        {"model-parameter lookup", [] { SetModelParameterLookup(nullptr); }},
        {"exception report", [] { SetExceptionReportHook(nullptr); }},
        {"workspace", [] { SetWorkspaceState(nullptr); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.service);
        c.remove();
        std::string missing;
        EXPECT_FALSE(CheckCoreServices(&missing));
        EXPECT_EQ(missing, c.service);
        // Each pass must end fully installed, or the next case would start with two gaps. The
        // checks above are EXPECT, so this call still runs when one fails.
        EXPECT_TRUE(InstallCore(&missing)) << missing;
        EXPECT_EQ(missing, "");
    }
}

// Expressions of model parameters name the parameters of their model type through the catalogue.
TEST(CoreInstall, TheModelParameterLookupIsTheCatalogue)
{
    bool numeric = false;
    // Zero is a valid index; only -1 means not found.
    EXPECT_GE(FindModelParameter(kModelNmos, "VTO", &numeric), 0);
    EXPECT_TRUE(numeric);
    // Set to the opposite of the expected result, so a lookup that leaves the flag unwritten on
    // failure is caught.
    numeric = true;
    EXPECT_EQ(FindModelParameter(kModelNmos, "NOSUCHPARAMETER", &numeric), -1);
    EXPECT_FALSE(numeric);
}
