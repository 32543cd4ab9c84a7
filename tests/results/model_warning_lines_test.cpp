// The lines of the "Warnings" section by warning kind: the parameter and model names, the limits
// with "small"/"min" and "big"/"max", the source file only when the model came from one, and no
// line for the junction-potential kind (it goes to the temperature warnings).
#include "results/numeric_output.h"

#include "plots/analysis_doc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

CAnalysisWarning Warning(int kind, const char* name, const char* model, double value = 0.0, double limit = 0.0,
                         const char* file = "")
{
    CAnalysisWarning warning;
    warning.kind = kind;
    warning.name = name;
    warning.modelName = model;
    warning.value = value;
    warning.limit = limit;
    warning.sourceFileName = file;
    return warning;
}

TEST(ModelWarningLines, EachKindHasItsText)
{
    const struct {
        CAnalysisWarning warning;
        const char* line;
    } cases[] = {
        {Warning(kWarningUnknownParameter, "BFF", "Q1MOD"), "Warning unknown parameter BFF in model Q1MOD."},
        {Warning(kWarningDuplicatedParameter, "IS", "DX"), "Warning duplicated parameter IS in model DX."},
        {Warning(kWarningUnknownOption, "FOOBAR", ""), "Warning unknown .options parameter FOOBAR."},
        {Warning(kWarningBelowMinimum, "BF", "QX", 0.5, 1.0, "/lib/bjt.lib"),
         "Warning parameter BF=0.5 is too small(min=1) in model QX. From File /lib/bjt.lib"},
        // Without a source file the line ends right after the model name.
        {Warning(kWarningAboveMaximum, "VAF", "QX", 2e4, 1e3), "Warning parameter VAF=20000 is too big(max=1000) in model QX."},
        {Warning(kWarningNegativePotential, "", "DHOT", 700.0), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WarningLine(c.warning), c.line) << c.warning.kind;
}

} // namespace
