// The record arrays of the model families, checked whole: the flags word and check class of every
// record, the alternative names of each family, and the structures the families are built of.
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_types.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using NameSet = std::set<std::string>;

// Every record of the type has flags word `others` except the named groups, which carry their own.
struct FlagPlan {
    // An index into the model type table. Plans give it either as a named constant or as a bare
    // number such as 18.
    int type;
    // Expected word of a record that no group names. With an empty group list it applies to the
    // whole array, as for type 20.
    uint32_t others;
    // A list of pairs, so one word may be listed next to others in any order. The name sets must
    // not overlap, because GroupOf reports a name it finds in two of them.
    std::vector<std::pair<uint32_t, NameSet>> groups;
};

// Every record of the type has check class 'A' except the named ones.
struct CheckPlan {
    int type;
    // The expected class character and the records that carry it. An empty list asks for class 'A'
    // on every record of the type.
    std::vector<std::pair<char, NameSet>> classes;
};

// One expected entry of a type's alias list, checked against both the list itself and the record
// array it points into.
struct AliasRow {
    const char* name;
    // Position of the target in the type's record array. Inserting a record ahead of the target
    // shifts it, and the number here must follow.
    int index;
    const char* target;  // the record the name stands for
};
struct AliasPlan {
    // The types that share this one list. The test runs the full comparison for each of them.
    std::vector<int> types;
    // Compared position by position, so the order must be that of the type's own list. Left empty,
    // it asserts that the types accept no alternative names at all.
    std::vector<AliasRow> aliases;
};

// Must stay above kBsim12Flags, which copies it through With while it is being initialised.
// Objects at namespace scope in one source file are built in the order of their definitions, so
// moving this below would read a set that is not yet constructed.
const NameSet kTempRefs = {"T_MEASURED", "T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"};

// Takes the first set by value, so the caller's set stays as it was and the enlarged copy is
// returned. A name present in both sets is kept once.
NameSet With(NameSet names, const NameSet& more)
{
    names.insert(more.begin(), more.end());
    return names;
}

// The first 32 records of BSIM1 and BSIM2 and the records of both that carry other flags than 0x5.
const std::vector<std::pair<uint32_t, NameSet>> kBsim12Flags = {
    {0x161f, {"LEVEL"}},
    {0x105, {"L", "W"}},
    {0x12f, {"RD", "RS"}},
    {0x25, {"RG", "RDS"}},
    {0x125, {"RB"}},
    {0x2f, {"RSH"}},
    {0xf, {"IS", "JS", "PB", "MJ", "MJSW"}},
    {0x20f, {"CBD", "CBS", "CJ", "CJSW", "FC", "CGSO", "CGDO", "CGBO", "KF", "AF"}},
    {0x205, With({"TT", "XPART", "NLEV", "GDSNOI"}, kTempRefs)},
};
// The records of BSIM1 and BSIM2 expected to have class 'G'. The '+' records, such as PHI in both
// and TOX in BSIM1, are left out on purpose: a plan that named a record under two classes would
// fail in GroupOf.
const NameSet kBsim12NotNegative = {"L",  "W",    "RD",   "RS",  "RG",  "RB",   "RDS",  "RSH",  "IS",   "JS",
                                    "JSSW", "N",  "PB",   "PBSW", "CBD", "CBS", "CJ",   "CJSW", "MJ",   "MJSW",
                                    "FC",   "TT", "CGSO", "CGDO", "CGBO", "KF", "AF",   "GDSNOI"};

// The group a record belongs to in a plan, or none.
template <typename Value>
const Value* GroupOf(const std::vector<std::pair<Value, NameSet>>& groups, const std::string& name)
{
    // The result points into the caller's plan and stays valid only as long as that plan does.
    // Null means that no group names the record, and the caller then uses its default value.
    const Value* found = nullptr;
    // The loop goes on after a match, since stopping there would hide a second group naming the
    // same record. On such an overlap the test fails and the last matching group is returned.
    for (const auto& [value, names] : groups)
        if (names.count(name)) {
            EXPECT_EQ(found, nullptr) << name << " is named by two groups";
            found = &value;
        }
    return found;
}

// Every name a plan gives must be a record of the type.
template <typename Value>
void ExpectNamesExist(int type, const std::vector<std::pair<Value, NameSet>>& groups)
{
    // Without this check a misspelled name in a plan would match no record and could go unnoticed.
    // The exact lookup is used so that an alternative name is refused too: plans have to use the
    // names the records carry.
    for (const auto& group : groups)
        for (const std::string& name : group.second)
            EXPECT_GE(FindModelParameterExact(type, name.c_str()), 0) << "type " << type << ": " << name;
}

// The binning terms of a type and the parameter each belongs to: a record named by "L", "W" or "P"
// and a parameter of the type, where all three terms of that parameter exist.
std::map<std::string, std::string> BinningTerms(int type)
{
    // Maps term to parameter, for example LVTH0, WVTH0 and PVTH0 all to VTH0. A parameter
    // therefore appears three times as a value, and the number of entries is three times the
    // number of binned parameters.
    std::map<std::string, std::string> terms;
    for (const ModelParamRecord& record : ModelParams(type)) {
        const std::string name = record.name;
        // The length test has to come first. It keeps a bare "L" or "W" from giving an empty
        // parameter name, and strchr would also find the terminating zero of an empty name and
        // treat it as a match.
        if (name.size() < 2 || std::strchr("LWP", name[0]) == nullptr)
            continue;
        const std::string param = name.substr(1);
        // The first letter alone proves nothing, since ordinary records such as PB or LEVEL begin
        // with the same letters. Asking for the parameter and all three of its terms separates the
        // real terms from these.
        const bool binned = FindModelParameterExact(type, param.c_str()) >= 0 &&
                            FindModelParameterExact(type, ("L" + param).c_str()) >= 0 &&
                            FindModelParameterExact(type, ("W" + param).c_str()) >= 0 &&
                            FindModelParameterExact(type, ("P" + param).c_str()) >= 0;
        if (binned)
            terms[name] = param;
    }
    return terms;
}

// The filter is declared as a function and so is passed as a plain function pointer. The lambdas
// given to it may not capture anything, or they would no longer convert.
NameSet NamesOf(const std::map<std::string, std::string>& terms, bool wanted(const std::string& param))
{
    NameSet names;
    for (const auto& [term, param] : terms)
        if (wanted(param))
            names.insert(term);
    return names;
}

} // namespace

// Compares every record of each listed array with its plan. Of the N and P pairs one entry is
// taken here, and CheckClassesOfWholeArrays takes the other one for BSIM1 to BSIM4 and EKV.
TEST(ModelParamFamilies, FlagWordsOfWholeArrays)
{
    const auto bsim3Terms = BinningTerms(kModelBsim3N);
    // The three terms of VFBCV are filtered out because they carry 0x49 and have a group of their
    // own below. Left in, they would belong to two groups and fail. The names added by hand are
    // expected to carry the same word 0x45 as the terms.
    const NameSet bsim3Binning = With(
        NamesOf(bsim3Terms, [](const std::string& param) { return param != "VFBCV"; }),
        {"WINT", "LINT", "DLC", "DWC", "WLC", "WWC", "WWLC", "LLC", "LWC", "LWLC", "WL", "WLN", "WW", "WWN", "WWL",
         "LL", "LLN", "LW", "LWN", "LWL"});
    NameSet bsim4Binning = NamesOf(BinningTerms(kModelBsim4P), [](const std::string&) { return true; });
    // These 22 records, 661 to 682 inclusive, are taken by position and not by name. Records added
    // or moved before them change which ones are picked, so the bounds must be adjusted together
    // with the table. Any that are also binning terms merge in the set.
    for (int index = 661; index <= 682; ++index)
        bsim4Binning.insert(ModelParams(kModelBsim4P)[static_cast<size_t>(index)].name);
    const FlagPlan plans[] = {
        {kModelBsim4P,
         0x5,
         {{0x961f, {"LEVEL"}},
          {0x8205, {"T_MEASURED", "NLEV", "GDSNOI"}},
          {0x8005, {"T_ABS", "T_REL_GLOBAL", "T_REL_LOCAL"}},
          {0xf0005, {"VTH0"}},
          {0x45, bsim4Binning},
          {0x8045, {"LREF", "WREF", "BINFLAG", "VTH0M"}}}},
        {kModelBsim3N,
         0x5,
         {{0x961f, {"LEVEL"}},
          {0x8105, {"L", "W"}},
          {0x812f, {"RD", "RS"}},
          {0x8025, {"RG", "RDS"}},
          {0x8125, {"RB"}},
          {0x820f, {"CBD", "CBS"}},
          {0x8205, With({"TT", "NQSMOD", "NLEV", "GDSNOI"}, kTempRefs)},
          {0x8045, {"LREF", "WREF", "BINFLAG", "VTH0M"}},
          {0x2f, {"RSH"}},
          {0xf, {"JS", "PB", "MJ", "MJSW"}},
          {0x9, {"NJ", "XTI", "PBSWG", "MJSWG", "VFBCV"}},
          {0x20f, {"CJ", "CJSW", "CGSO", "CGDO", "CGBO", "KF", "AF"}},
          {0x209, {"CJSWG", "PARAMCHK", "VERSION"}},
          {0x205, {"TCJ", "TCJSW", "TCJSWG", "BINUNIT", "MOBMOD", "CAPMOD", "NOIMOD"}},
          {0xf0005, {"VTH0"}},
          {0x49, {"LVFBCV", "WVFBCV", "PVFBCV"}},
          {0x45, bsim3Binning}}},
        {kModelEkvN, 0x5, {{0x161f, {"LEVEL"}}, {0x205, {"T_MEASURED", "GDSNOI"}}}},
        {kModelIgbt, 0xf, {{0xf000f, {"AREA", "KF", "KP", "VT", "WB"}}, {0x205, kTempRefs}}},
        {kModelBsim1N, 0x5, kBsim12Flags},
        {18, 0x5, {{0x205, {"CLOAD"}}}},
        {19, 0x5, {{0x205, {"CLO", "CHI"}}}},
        {20, 0x205, {}}, {21, 0x205, {}}, {22, 0x205, {}}, {23, 0x205, {}}, {24, 0x205, {}},
        {25, 0x205, {}}, {26, 0x5, {}},   {27, 0x205, {}}, {28, 0x205, {}}, {29, 0x205, {}},
        {kModelUio, 0x205, {}},
        {kModelBsim2P, 0x5, kBsim12Flags},
        {kModelParkerSkellern, 0x205,
         {{0x1215, {"LEVEL"}}, {0x105, {"VTO", "BETA"}}, {0x25, {"RG"}}, {0x125, {"RD", "RS"}},
          {0x5, {"IS", "N", "VBI", "EG", "DELTA", "LAMBDA"}}}},
    };
    // The checks do not stop at the first mismatch, so one run lists each record whose word is
    // wrong, with its type and name.
    for (const FlagPlan& plan : plans) {
        // Runs before the comparison, so a wrong name in the plan is reported as such and not only
        // as a puzzling flag mismatch on some record.
        ExpectNamesExist(plan.type, plan.groups);
        for (const ModelParamRecord& record : ModelParams(plan.type)) {
            // A null group selects the plan's default word. For type 18, CLOAD is found in a group
            // and must have 0x205, while S0NAME is in none and must have 0x5.
            const uint32_t* group = GroupOf(plan.groups, record.name);
            // The given-state mark is the program's own, not one of the table's flag words.
            EXPECT_EQ(record.flags & ~kParamGivenMatters, group ? *group : plan.others)
                << "type " << plan.type << " record " << record.name;
        }
    }
}

// Types 18 and 19 are not listed here, because the classes of their state records follow a pattern
// that DigitalStatesFollowTheirPattern checks. Type 30 has no records to check.
TEST(ModelParamFamilies, CheckClassesOfWholeArrays)
{
    // A record that belongs to no class list must be 'A', so a new record with any other class has
    // to be entered here as well.
    const CheckPlan plans[] = {
        {kModelBsim4N, {{'3', {"NLEV"}}, {'G', {"GDSNOI"}}, {'+', {"LREF", "WREF"}}}},
        {kModelBsim3P,
         {{'G', {"L",    "W",    "RD",    "RS",    "RG",   "RB",   "RDS",   "RSH",  "JS",   "JSW",   "NJ",
                 "XTI",  "PB",   "PBSW",  "PBSWG", "CBD",  "CBS",  "CJ",    "CJSW", "CJSWG", "MJ",   "MJSW",
                 "MJSWG", "TT",  "CGSO",  "CGDO",  "CGBO", "KF",   "AF",    "PARAMCHK", "VERSION", "GDSNOI"}},
          {'3', {"NLEV"}},
          {'+', {"LREF", "WREF"}}}},
        {kModelEkvP, {{'G', {"IS", "GDSNOI"}}, {'3', {"NLEV"}}}},
        {27, {{'G', {"OFFSET", "COMPOFFSET", "INSCALE", "OUTSCALE"}}}},
        {20, {}}, {21, {}}, {22, {}}, {23, {}}, {24, {}}, {25, {}}, {26, {}}, {28, {}}, {29, {}}, {kModelUio, {}},
        {kModelBsim1P,
         {{'+', {"TOX", "PHI", "K1", "MUZ", "MUS", "U0", "VDD"}}, {'3', {"NLEV"}}, {'G', kBsim12NotNegative}}},
        {kModelBsim2N, {{'+', {"PHI"}}, {'3', {"NLEV"}}, {'G', kBsim12NotNegative}}},
        {kModelIgbt,
         {{'+', {"AGD", "AREA", "BVF", "BVN", "CGS", "COXD", "JSNE", "KF", "KP", "MUN", "MUP", "WB"}}}},
        {kModelParkerSkellern,
         {{'4', {"LEVEL"}},
          {'+', {"BETA", "VBI", "FC"}},
          {'G', {"RG", "RD", "RS", "IS", "CGD", "CGS", "CDS", "KF", "AF", "LAMBDA"}}}},
    };
    for (const CheckPlan& plan : plans) {
        ExpectNamesExist(plan.type, plan.classes);
        for (const ModelParamRecord& record : ModelParams(plan.type)) {
            // Points at a single character inside the plan and not at a terminated string. It may
            // be dereferenced, but must not be printed or compared as text.
            const char* group = GroupOf(plan.classes, record.name);
            EXPECT_EQ(record.checkClass, group ? *group : 'A') << "type " << plan.type << " record " << record.name;
        }
    }
}

// Each family accepts exactly its own alternative names, each standing for its record.
TEST(ModelParamFamilies, AlternativeNamesAreTheFamilysOwn)
{
    // Many of these names differ from the record's only by the letter O in place of the digit 0,
    // as in VTHO for VTH0. Others swap prefix and suffix, as in LVFB for VFBL.
    const AliasPlan plans[] = {
        {{kModelEkvN, kModelEkvP}, {{"EO", 54, "E0"}, {"QO", 52, "Q0"}}},
        {{kModelIgbt, kModelParkerSkellern}, {}},
        {{kModelBsim4N, kModelBsim4P},
         {{"VTHO", 91, "VTH0"}, {"LVTHO", 269, "LVTH0"}, {"WVTHO", 402, "WVTH0"}, {"PVTHO", 535, "PVTH0"}}},
        {{kModelBsim3N, kModelBsim3P},
         {{"JSSW", 10, "JSW"}, {"VTHO", 51, "VTH0"}, {"LVTHO", 52, "LVTH0"}, {"WVTHO", 53, "WVTH0"},
          {"PVTHO", 54, "PVTH0"}, {"N", 11, "NJ"}}},
        {{18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, kModelUio}, {}},
        {{44, 45, 46, 47, 48, 49, 104, 105, 50, 59, 60, 71, 78, 89, 90, 97, 98, 103, 106, 111}, {}},
        {{kModelBsim1N, kModelBsim1P},
         {{"WDF", 2, "W"}, {"TEMP", 29, "T_ABS"}, {"LVFB", 36, "VFBL"}, {"WVFB", 37, "VFBW"}, {"LPHI", 39, "PHIL"},
          {"WPHI", 40, "PHIW"}, {"LK1", 42, "K1L"}, {"WK1", 43, "K1W"}, {"LK2", 45, "K2L"}, {"WK2", 46, "K2W"}}},
        {{kModelBsim2N, kModelBsim2P},
         {{"LVFB", 36, "VFBL"}, {"WVFB", 37, "VFBW"}, {"LPHI", 39, "PHIL"}, {"WPHI", 40, "PHIW"}, {"LK1", 42, "K1L"},
          {"WK1", 43, "K1W"}, {"LK2", 45, "K2L"}, {"WK2", 46, "K2W"}, {"LETA0", 48, "LETA"},
          {"WETA0", 49, "WETA"}}},
    };
    for (const AliasPlan& plan : plans) {
        for (const int type : plan.types) {
            // The type number is added to each failure message, since several types share one plan
            // and the messages would otherwise look alike.
            SCOPED_TRACE(type);
            const std::span<const ModelParamAlias> aliases = ModelParamAliases(type);
            // Has to be an assertion that stops the test: the loop below reads plan.aliases at the
            // same positions and would run past its end if the type had more names than the plan.
            ASSERT_EQ(aliases.size(), plan.aliases.size());
            for (size_t i = 0; i < aliases.size(); ++i) {
                const AliasRow& row = plan.aliases[i];
                EXPECT_STREQ(aliases[i].name, row.name);
                EXPECT_EQ(aliases[i].index, row.index);
                // Ties the number to a name. If the alias and the plan agreed on an index that had
                // become stale after a table change, this line would still catch it.
                EXPECT_STREQ(ModelParams(type)[static_cast<size_t>(row.index)].name, row.target);
                // The tolerant lookup resolves the alternative name to its record, while the exact
                // one must answer -1. For BSIM1, TEMP gives 29 in the first and -1 in the second.
                // An alternative name therefore must not also be the name of a record of that
                // type.
                EXPECT_EQ(FindModelParameter(type, row.name), row.index) << row.name;
                EXPECT_EQ(FindModelParameterExact(type, row.name), -1) << row.name;
            }
        }
    }
}

// A new model holds its family's defaults for the polarity of its entry.
TEST(ModelParamFamilies, NewModelsStartWithTheirFamilysDefaults)
{
    // A sample of the tables rather than whole arrays. Many parameters appear for both entries of
    // a pair because the two differ, such as VTH0 with 0.7 for N and -0.7 for P, or U0 with 0.067
    // and 0.025.
    const struct {
        int type;
        const char* name;
        // NOT_GIVEN is compared like any other number, so it has to equal itself. A NaN could not
        // serve as the marker here.
        double value;
    } cases[] = {
        {kModelEkvN, "TNOM", 27},          {kModelEkvP, "LAMBDA", 0.5},     {kModelEkvN, "SATLIM", 54.59815},
        {kModelEkvP, "EKVDYN", 1},         {kModelEkvN, "GDSNOI", 1},       {kModelEkvP, "VTO", NOT_GIVEN},
        {kModelEkvN, "KP", NOT_GIVEN},     {kModelEkvP, "GAMMA", NOT_GIVEN}, {kModelEkvN, "PHI", NOT_GIVEN},
        {kModelEkvP, "COX", NOT_GIVEN},    {kModelEkvN, "UCRIT", NOT_GIVEN}, {kModelEkvP, "L", NOT_GIVEN},
        {kModelEkvN, "W", NOT_GIVEN},
        {kModelIgbt, "AREA", 1e-5},        {kModelIgbt, "KP", 0.38},        {kModelIgbt, "VT", 4.7},
        {kModelIgbt, "WB", 9e-5},          {kModelIgbt, "T_ABS", NOT_GIVEN},
        {kModelParkerSkellern, "LEVEL", 4}, {kModelParkerSkellern, "VTO", -2.5}, {kModelParkerSkellern, "BETA", 0.1},
        {kModelParkerSkellern, "P", 2},    {kModelParkerSkellern, "Q", 2},  {kModelParkerSkellern, "VBD", 1},
        {kModelParkerSkellern, "XI", 1000}, {kModelParkerSkellern, "Z", 0.5},
        {kModelBsim1N, "L", 5e-6},         {kModelBsim1P, "W", 5e-6},       {kModelBsim2N, "L", 0},
        {kModelBsim2P, "W", 0},            {kModelBsim1P, "TOX", 1e-7},     {kModelBsim2N, "TOX", 0.03},
        {kModelBsim1N, "U0", 670},         {kModelBsim2P, "MU0", 400},      {kModelBsim2N, "VGLOW", -0.15},
        {kModelBsim1P, "NLEV", NOT_GIVEN},
        {kModelBsim3P, "VTH0", -0.7},      {kModelBsim3N, "VTH0", 0.7},     {kModelBsim3P, "U0", 0.025},
        {kModelBsim3N, "U0", 0.067},       {kModelBsim3P, "LEVEL", 8},      {kModelBsim3N, "CAPMOD", 3},
        {kModelBsim3P, "NOIB", 2400},      {kModelBsim4P, "VTH0", -0.7},    {kModelBsim4N, "VTH0", 0.7},
        {kModelBsim4P, "U0", 0.025},       {kModelBsim4N, "U0", 0.067},     {kModelBsim4P, "VDDEOT", -1.5},
        {kModelBsim4N, "VDDEOT", 1.5},     {kModelBsim4P, "NOIA", 6.188e40}, {kModelBsim4N, "NOIA", 6.25e41},
        {kModelBsim4N, "LEVEL", 14},       {kModelBsim4P, "LEVEL", 14},     {kModelBsim4N, "CAPMOD", 2},
        {kModelBsim4P, "CAPMOD", 2},       {kModelBsim4N, "CDSCB", 0},      {kModelBsim4P, "LVTH0", 0},
        {kModelBsim4N, "PKGIDL", 0},
        {44, "TREF", 25},                  {45, "EXMOD", 1},                {44, "EXPHI", 1},
        {45, "IS", 2.2e-17},               {44, "BF", 215},                 {46, "MULT", 1},
        {47, "RTH", 300},                  {46, "CTH", 3e-9},               {48, "IS", 1.8e-16},
        {48, "BF", 131},                   {49, "TREF", 25},                {104, "TR", 25},
        {104, "IMAX", 1000},               {104, "TYPE", 1},                {104, "AB", 1e-12},
        {104, "LS", 1e-6},                 {104, "LG", 1e-6},               {104, "MULT", 1},
        {105, "TYPE", 1},                  {105, "IMAX", 1000},             {105, "TRJ", 21},
        {105, "VJUNREF", 2.5},             {105, "FJUNQ", 0.03},            {44, "LEVEL", 2},
        {47, "LEVEL", 21},                 {48, "LEVEL", 500},              {49, "LEVEL", 501},
        {104, "LEVEL", 4},                 {105, "LEVEL", 200},
        {55, "BET", 3.814e-4},             {54, "BET", 0.0019215},          {50, "BET", 0.0019215},
        {51, "BET", 3.814e-4},             {50, "THESR", 0.3562},           {51, "THESR", 0.73},
        {54, "ETAMOB", 1.4},               {55, "ETAMOB", 3},               {52, "BETSQ", 3.709e-4},
        {53, "BETSQ", 1.15e-4},            {57, "BETSQ", 1.15e-4},          {58, "POBET", 0.001922},
        {59, "POBET", 3.814e-4},           {66, "CS", 0},                   {69, "CSEXP", 1},
        {68, "NF", 1},                     {69, "NGCON", 1},                {68, "XGW", 1e-7},
        {61, "RTH", 300},                  {77, "CTH", 3e-9},               {60, "LEVEL", 11014},
        {93, "LEVEL", 31004},              {95, "LEVEL", 40001},            {88, "MULT", 1},
        {98, "TR", 21},                    {101, "TR", 21},                 {103, "TR", 21},
        {98, "QMC", 1},                    {100, "QMC", 1},                 {102, "QMC", 1},
        {99, "TOX", 2e-9},                 {98, "VFB", -1},                 {98, "NEFF", 5e23},
        {99, "BETN", 0.07},                {98, "RS", 30},                  {100, "TOXO", 2e-9},
        {101, "VFBO", -1},                 {100, "NSUBO", 3e23},            {101, "UO", 0.05},
        {102, "LMIN", 0},                  {103, "LMAX", 1},                {102, "WMIN", 0},
        {103, "WMAX", 1},                  {98, "MULT", 1},                 {101, "MULT", 1},
        {102, "MULT", 1},                  {100, "NF", 1},                  {103, "NF", 1},
        {107, "SWNQS", 0}, {108, "MUNQSO", 1}, {111, "LEVEL", 10219}, {kModelBsim4P, "PRGISL", NOT_GIVEN},
        {kModelBsim4N, "DLC", NOT_GIVEN}, {kModelBsim3N, "DSUB", NOT_GIVEN}, {kModelBsim3P, "LVTH0", 0},
        {kModelBsim2N, "GDSNOI", 1}, {kModelBsim1N, "LETA", 0},
    };
    for (const auto& c : cases) {
        // A fresh model for each row, so no value left by an earlier type can satisfy a later
        // check.
        CModel model;
        // Defaults are not asked for here, yet these families have to receive them. Only some
        // digital types react to this argument, as NewDigitalModelsStartUnsetOrWithDefaults shows.
        SetModelDefaults(model, c.type, false);
        const int index = FindModelParameterExact(c.type, c.name);
        // Stops on an unknown name. A result of -1 cast to an unsigned index would read far
        // outside the value list.
        ASSERT_GE(index, 0) << c.name;
        // Values share the index of their record. The comparison is exact, which works as long as
        // the defaults are copied from the table without arithmetic that could round them.
        EXPECT_EQ(model.values[static_cast<size_t>(index)], c.value) << "type " << c.type << " " << c.name;
    }
}

// BSIM1 and BSIM2: each length term directly follows its parameter and names it in its help text,
// and the width term follows the length term.
TEST(ModelParamFamilies, BsimGeometryTermsFollowTheirParameter)
{
    // The trailing space belongs to the prefix. Cutting the prefix off then leaves exactly the
    // parameter name, with no blank that would spoil the lookup.
    const std::string lengthHelp = "Length dependence of ";
    const std::string widthHelp = "Width dependence of ";
    const struct {
        int type;
        // Counts pairs and not records: 19 parameters mean 38 term records. The count also keeps
        // the test from passing when the loop recognises no terms at all.
        size_t terms;  // parameters with a length and a width term
        // For these names the suffix form is required, and for the others the prefix form. A term
        // that changes its spelling has to move in or out of this set.
        NameSet spelledAfter;  // the length terms named by a suffix L instead of a prefix
    } cases[] = {
        {kModelBsim1N, 19, {"VFBL", "PHIL", "K1L", "K2L"}},
        {kModelBsim2P, 37, {"VFBL", "PHIL", "K1L", "K2L"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const std::span<const ModelParamRecord> records = ModelParams(c.type);
        size_t terms = 0;
        // Begins at 1 because the first record has no parameter before it, and stops one short of
        // the end because the body reads the record after the current one.
        for (size_t i = 1; i + 1 < records.size(); ++i) {
            const std::string help = records[i].help;
            // Searching backwards from position 0 can match only at the very start, so this tests
            // whether the help text begins with the prefix.
            if (help.rfind(lengthHelp, 0) != 0) {
                // The width term of a proper pair is skipped at the end of the loop body, so a
                // width term that arrives here has no length term directly before it.
                EXPECT_NE(help.rfind(widthHelp, 0), 0u) << records[i].name << " has no length term before it";
                continue;
            }
            ++terms;
            // The parameter is taken from the help text and not from the record name, because the
            // names use two spellings. "Length dependence of VFB" gives VFB, whose term is named
            // VFBL.
            const std::string param = help.substr(lengthHelp.size());
            const int paramIndex = FindModelParameterExact(c.type, param.c_str());
            ASSERT_GE(paramIndex, 0) << param;
            // The parameter must stand at a lower index than its term. The distance between them
            // is not compared.
            EXPECT_LT(static_cast<size_t>(paramIndex), i);
            const std::string name = records[i].name;
            if (c.spelledAfter.count(name)) {
                EXPECT_EQ(name, param + "L");
                EXPECT_EQ(std::string(records[i + 1].name), param + "W");
            } else {
                // BSIM2's ETA0 keeps the terms of BSIM1's ETA.
                EXPECT_TRUE(name == "L" + param || (param == "ETA0" && name == "LETA")) << name;
                // Only the first letter is compared, because the rest of the name may differ from
                // the parameter, as with the terms of ETA0. The help text checked next settles
                // which parameter the record belongs to.
                EXPECT_EQ(records[i + 1].name[0], 'W');
            }
            EXPECT_EQ(records[i + 1].help, widthHelp + param);
            // Loops over the addresses of the two records, so both terms go through the same
            // checks without being copied.
            for (const ModelParamRecord* term : {&records[i], &records[i + 1]}) {
                EXPECT_EQ(term->defaultN, 0.0);
                EXPECT_EQ(term->flags, 0x5u);
                EXPECT_EQ(term->checkClass, 'A');
            }
            // Together with the loop's own increment this moves past the pair. Without it the
            // width term would be visited next and reported as having no length term before it.
            ++i;  // past the width term
        }
        EXPECT_EQ(terms, c.terms);
    }
}

// DOUTPUT and DINPUT: twenty states, each a state character followed by its voltage range or its
// drive; every state-name record (and DOUTPUT's SXNAME) is a checked character.
TEST(ModelParamFamilies, DigitalStatesFollowTheirPattern)
{
    const struct {
        int type;
        // Depends on how many records precede the states: three for type 18 and two for type 19. A
        // record added ahead of them moves this number.
        size_t first;  // index of S0NAME
        // The order is that of the records after the state name. The list's length also fixes how
        // far apart two states are, so a field added to the table needs only an entry here.
        std::vector<std::pair<std::string, std::string>> fields;  // name ending, help after "State 'k' "
    } cases[] = {
        {18, 3, {{"VLO", "low level voltage"}, {"VHI", "high level voltage"}}},
        {19, 2,
         {{"TSW", "switching time"},
          {"RLO", "resistance to low level node"},
          {"RHI", "resistance to high level node"}}},
    };
    for (const auto& c : cases) {
        const std::span<const ModelParamRecord> records = ModelParams(c.type);
        // One name record plus the fields: 3 for type 18 and 4 for type 19.
        const size_t stride = c.fields.size() + 1;
        for (int k = 0; k < 20; ++k) {
            const std::string state = std::to_string(k);
            // State 5 of type 18 begins at 3 + 3 * 5 = 18, and state 5 of type 19 at 2 + 4 * 5 =
            // 22.
            const size_t at = c.first + stride * static_cast<size_t>(k);
            SCOPED_TRACE(std::to_string(c.type) + " state " + state);
            EXPECT_EQ(std::string(records[at].name), "S" + state + "NAME");
            EXPECT_EQ(std::string(records[at].help), "State '" + state + "' character abbreviation");
            // The state name must be a character with class 'D', whereas the fields after it must
            // be real numbers with class 'A'.
            EXPECT_EQ(records[at].kind, kParamChar);
            EXPECT_EQ(records[at].checkClass, 'D');
            for (size_t f = 0; f < c.fields.size(); ++f) {
                const ModelParamRecord& record = records[at + 1 + f];
                EXPECT_EQ(std::string(record.name), "S" + state + c.fields[f].first);
                EXPECT_EQ(std::string(record.help), "State '" + state + "' " + c.fields[f].second);
                EXPECT_EQ(record.kind, kParamReal);
                EXPECT_EQ(record.checkClass, 'A');
            }
        }
    }
    // Index 63 is 3 + 3 * 20, the record directly after the fields of the last state. It changes
    // if states or fields are added.
    const ModelParamRecord& outside = ModelParams(18)[63];
    EXPECT_STREQ(outside.name, "SXNAME");
    EXPECT_EQ(outside.kind, kParamChar);
    EXPECT_EQ(outside.checkClass, 'D');
}

// The timing models list each quantity as minimum, typical and maximum; the tristate gate and the
// RAM begin with the records of the gate and the ROM.
TEST(ModelParamFamilies, TimingModelsComeInTriples)
{
    // Type 27 is left out because its records are not all timing triples, and type 30 because it
    // has none.
    for (const int type : {20, 21, 22, 23, 24, 25, 26, 28, 29}) {
        SCOPED_TRACE(type);
        const std::span<const ModelParamRecord> records = ModelParams(type);
        // The loop reads three records at a time, so an incomplete last triple would be read past
        // the end if the test went on.
        ASSERT_EQ(records.size() % 3, 0u);
        for (size_t i = 0; i < records.size(); i += 3) {
            // Drops the two-letter ending of the first record, so TPLHMN gives the stem TPLH and
            // the three names must be TPLHMN, TPLHTY and TPLHMX. A record that does not end in MN
            // fails the first comparison.
            const std::string stem = std::string(records[i].name).substr(0, std::strlen(records[i].name) - 2);
            EXPECT_EQ(std::string(records[i].name), stem + "MN");
            EXPECT_EQ(std::string(records[i + 1].name), stem + "TY");
            EXPECT_EQ(std::string(records[i + 2].name), stem + "MX");
            for (size_t k = i; k < i + 3; ++k) {
                // The condition covers both comparisons, since the conditional operator binds more
                // loosely than the "or". Types 20 and 21 default to 1e-8 and the other types of
                // this loop to 0.
                EXPECT_EQ(records[k].defaultN, type == 20 || type == 21 ? 1e-8 : 0.0) << records[k].name;
                EXPECT_EQ(records[k].middleN, 0.0);
            }
        }
    }
    // Each type must begin with all the records of its base, in the same order. A change to the
    // base array therefore has to be made in the longer one too.
    const struct {
        int type;
        int base;
    } extended[] = {{23, 22}, {29, 28}};
    for (const auto& e : extended) {
        const std::span<const ModelParamRecord> base = ModelParams(e.base);
        const std::span<const ModelParamRecord> records = ModelParams(e.type);
        // The longer array must really have records of its own. The assertion also keeps the loop
        // below inside it.
        ASSERT_GT(records.size(), base.size());
        for (size_t i = 0; i < base.size(); ++i) {
            EXPECT_STREQ(records[i].name, base[i].name);
            EXPECT_STREQ(records[i].help, base[i].help);
        }
    }
    // Fixed samples of the help texts. The remainder of the index divided by 3 tells the place in
    // the triple: 7 leaves 1, a typical value, while 14 and 35 leave 2, a maximum.
    EXPECT_STREQ(ModelParams(22)[1].help, "Delay low to high, nom");
    EXPECT_STREQ(ModelParams(24)[7].help, "min preb/clrb width low, nom");
    EXPECT_STREQ(ModelParams(26)[1].help, "Delay typical");
    EXPECT_STREQ(ModelParams(28)[14].help, "Delay:enable to data, hi to hiZ max");
    EXPECT_STREQ(ModelParams(29)[35].help, "Min hold time:write enable fall to address change max");
    EXPECT_STREQ(ModelParams(20)[0].help, "Minimum delay from rising edge of Convert to rising edge of Status");
}

// New digital models: the timing models that start unset hold -1 until the caller asks for the
// defaults; the programmable array and the I/O model always get theirs.
TEST(ModelParamFamilies, NewDigitalModelsStartUnsetOrWithDefaults)
{
    for (const bool wantDefaults : {false, true}) {
        CModel gate;
        // The request makes the difference for this type: 0, the default of its records, when
        // defaults are wanted, and -1 in every slot when they are not.
        SetModelDefaults(gate, 22, wantDefaults);
        ASSERT_EQ(gate.values.size(), 6u);
        for (const double value : gate.values)
            EXPECT_EQ(value, wantDefaults ? 0.0 : -1.0);

        CModel pld;
        // The same results are expected for both values of the request. The first six slots stay
        // at -1 even when defaults are asked for, so -1 is what they start with in either case.
        SetModelDefaults(pld, 27, wantDefaults);
        ASSERT_EQ(pld.values.size(), 10u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_EQ(pld.values[i], -1.0);
        EXPECT_EQ(pld.values[6], 0.0);
        EXPECT_EQ(pld.values[7], 1.0);

        CModel uio;
        // The request must make no difference here either: slots 2 and 3 hold 50 in both passes.
        SetModelDefaults(uio, kModelUio, wantDefaults);
        EXPECT_EQ(uio.values[2], 50.0);
        EXPECT_EQ(uio.values[3], 50.0);
    }

    // The bidirectional transfer gate has no parameters at all.
    EXPECT_NE(ModelTypeTable[30].params, nullptr);
    // The entry has to point at an array although that array holds no records, so the pointer
    // alone does not tell whether a type has parameters.
    EXPECT_TRUE(ModelParams(30).empty());
    CModel bgt;
    // Asking for defaults must not create slots: with no records, both the number list and the
    // text list of the model stay empty.
    SetModelDefaults(bgt, 30, true);
    EXPECT_TRUE(bgt.values.empty());
    EXPECT_TRUE(bgt.texts.empty());
    EXPECT_EQ(FindModelParameter(30, ""), -1);
    EXPECT_EQ(FindModelParameter(30, "TPLHMN"), -1);
}

// BSIM3: every binnable parameter is followed by its length, width and cross term (VFB, added
// last, by the length, cross and width term); the terms start at 0 and name their parameter.
TEST(ModelParamFamilies, Bsim3BinningTermsFollowTheirParameter)
{
    const auto terms = BinningTerms(kModelBsim3N);
    // 3 * 83 = 249 terms. Adding a binned parameter to the table raises the second factor by one.
    EXPECT_EQ(terms.size(), 3u * 83u);  // 82 binnable parameters and VFB
    const std::span<const ModelParamRecord> records = ModelParams(kModelBsim3N);
    // Each parameter occurs three times in the map, once for each term. Collecting them in a set
    // lets the loop visit a parameter once and check its three terms together.
    std::set<std::string> params;
    for (const auto& [term, param] : terms)
        params.insert(param);
    for (const std::string& param : params) {
        SCOPED_TRACE(param);
        // No test for -1 is needed, because BinningTerms returns only parameters it has found in
        // this same array.
        const size_t at = static_cast<size_t>(FindModelParameterExact(kModelBsim3N, param.c_str()));
        // The three terms are read at the next three indexes, so the last of them must still lie
        // inside the array.
        ASSERT_LT(at + 3, records.size());
        const std::string order = param == "VFB" ? "LPW" : "LWP";
        for (size_t k = 0; k < 3; ++k) {
            // VTH0 stands at 51, so LVTH0, WVTH0 and PVTH0 have to be at 52, 53 and 54. The alias
            // plan for BSIM3 uses the same four numbers.
            const ModelParamRecord& term = records[at + 1 + k];
            EXPECT_EQ(std::string(term.name), order[k] + param);
            const char* lead = order[k] == 'L' ? "Length" : order[k] == 'W' ? "Width" : "Cross-term";
            EXPECT_EQ(std::string(term.help), std::string(lead) + " dependence of " + param);
            EXPECT_EQ(term.defaultN, 0.0);
            EXPECT_EQ(term.defaultP, 0.0);
            EXPECT_EQ(term.checkClass, 'A');
        }
    }
}

// BSIM4: the terms of the 161 binnable parameters stand in three blocks of the core parameters'
// order, then beside the parameters added later; each names its parameter in lower case.
TEST(ModelParamFamilies, Bsim4BinningTermsNameTheirParameter)
{
    const auto terms = BinningTerms(kModelBsim4N);
    EXPECT_EQ(terms.size(), 483u);
    const std::span<const ModelParamRecord> records = ModelParams(kModelBsim4N);
    std::set<std::string> params;
    for (const auto& [term, param] : terms) {
        SCOPED_TRACE(term);
        params.insert(param);
        // The record names are in upper case but the help texts name the parameter in lower case:
        // LCDSC has "Length dependence of cdsc".
        std::string lower = param;
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const char* lead = term[0] == 'L' ? "Length" : term[0] == 'W' ? "Width" : "Cross-term";
        // Cannot be -1, since the term names were read from this very array.
        const int index = FindModelParameterExact(kModelBsim4N, term.c_str());
        const ModelParamRecord& record = records[static_cast<size_t>(index)];
        EXPECT_EQ(std::string(record.help), std::string(lead) + " dependence of " + lower);
        // The length test must come first, because subtracting 4 from a shorter length would wrap
        // around. PRGISL belongs to RGISL, which ends in GISL, so it starts not given; PKGIDL
        // belongs to KGIDL and starts at 0.
        const bool gisl = param.size() > 3 && param.compare(param.size() - 4, 4, "GISL") == 0;
        EXPECT_EQ(record.defaultN, gisl ? NOT_GIVEN : 0.0);
        EXPECT_EQ(record.defaultP, record.defaultN);
    }
    // Matches the 483 terms above, as 3 * 161 = 483. The two numbers have to be changed together.
    EXPECT_EQ(params.size(), 161u);

    // The terms of the core parameters: three blocks of 133 in one order, the length block first.
    for (size_t k = 0; k < 133; ++k) {
        // The blocks begin at 226, 359 and 492, each 133 after the one before. For k = 43 they
        // give LVTH0 at 269, WVTH0 at 402 and PVTH0 at 535, the indexes that the alias plan for
        // BSIM4 also holds.
        const std::string param = std::string(records[226 + k].name).substr(1);
        // Looks the name up with at, which throws if the record is not a binning term, so a
        // foreign record inside the block fails the test.
        EXPECT_EQ(terms.at(records[226 + k].name), param);
        EXPECT_EQ(std::string(records[359 + k].name), "W" + param);
        EXPECT_EQ(std::string(records[492 + k].name), "P" + param);
        // The core parameters all stand ahead of the first block. Terms of parameters added later
        // are outside these blocks and are covered by the loop over all terms above.
        EXPECT_LT(FindModelParameterExact(kModelBsim4N, param.c_str()), 226);
    }
    EXPECT_STREQ(records[226].help, "Length dependence of cdsc");
    // 624 is 492 + 132, the last record of the cross-term block.
    EXPECT_STREQ(records[624].help, "Cross-term dependence of moin");
}

// The records whose P-type default differs from the N-type one, and the parameters that start not
// given.
TEST(ModelParamFamilies, PolarityAndUnsetDefaultsOfTheMosfetTables)
{
    // The N entry is enough for each family, because a record holds the defaults of both
    // polarities side by side.
    const struct {
        int type;
        NameSet differing;
        // Counts only the N-type defaults that are not given. A record unset for P alone would
        // show up in the set of differing names instead.
        size_t notGiven;
    } cases[] = {
        {kModelBsim3N, {"VTH0", "U0", "NOIA", "NOIB", "NOIC"}, 32},
        {kModelBsim4N,
         {"VDDEOT", "VTH0", "EU", "UCS", "U0", "AIGC", "BIGC", "CIGC", "AIGSD", "BIGSD", "CIGSD", "AIGD", "BIGD",
          "CIGD", "NOIA", "NOIB"},
         99},
        {kModelBsim1N, {}, 6},
        {kModelBsim2N, {}, 5},
        {kModelEkvN, {}, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        NameSet differing;
        size_t notGiven = 0;
        for (const ModelParamRecord& record : ModelParams(c.type)) {
            if (record.defaultN != record.defaultP)
                differing.insert(record.name);
            // The comparison yields 0 or 1, so this counts the matching records.
            notGiven += record.defaultN == NOT_GIVEN;
        }
        EXPECT_EQ(differing, c.differing);
        EXPECT_EQ(notGiven, c.notGiven);
    }
}

// The reference values: the middle values repeat the defaults (of each polarity) or are 0 where the
// family says so, and low and high values are set only on the named records.
TEST(ModelParamFamilies, ReferenceValuesOfWholeArrays)
{
    const struct {
        int type;
        // Chooses what the middle value is compared with: the record's own default for the analog
        // families, or 0 for the digital ones.
        bool middleIsDefault;
        NameSet ranged;            // low and high set
        // These records are left out of the middle value check altogether, and their actual middle
        // values are not compared here.
        NameSet otherMiddle;       // middle neither the default nor 0
    } cases[] = {
        {kModelBsim4N, true, {"VTH0"}, {}},
        {kModelBsim3N, true, {"VTH0"}, {}},
        {kModelBsim1N, true, {}, {}},
        {kModelBsim2N, true, {}, {}},
        {kModelEkvN, true, {}, {"SATLIM"}},
        {kModelIgbt, true, {"AREA", "KF", "KP", "VT", "WB"}, {}},
        {kModelParkerSkellern, true, {}, {"P", "Q", "VBD", "XI"}},
        {18, false, {}, {}}, {19, false, {}, {}}, {20, false, {}, {}}, {22, false, {}, {}},
        {27, false, {}, {}}, {29, false, {}, {}}, {kModelUio, false, {}, {}},
    };
    for (const auto& c : cases) {
        for (const ModelParamRecord& record : ModelParams(c.type)) {
            SCOPED_TRACE(std::to_string(c.type) + " " + record.name);
            const bool ranged = c.ranged.count(record.name) != 0;
            // One value other than 0 is enough to count as ranged, because a bound may itself be
            // 0, as the low value of VTH0 is for N. The comparison works both ways: a record not
            // named in the set must have all four at 0.
            EXPECT_EQ(record.lowN != 0 || record.highN != 0 || record.lowP != 0 || record.highP != 0, ranged);
            // Ranged records are skipped as well, and the middle values of VTH0 are checked
            // separately below. Records that are not real numbers have no numeric default to
            // compare.
            if (c.otherMiddle.count(record.name) || ranged || record.kind != kParamReal)
                continue;
            EXPECT_EQ(record.middleN, c.middleIsDefault ? record.defaultN : 0.0);
            EXPECT_EQ(record.middleP, c.middleIsDefault ? record.defaultP : 0.0);
        }
    }
    // VTH0 of both BSIM tables ranges from 0 to 10 for N-type and from -10 to 0 for P-type models.
    for (const int type : {kModelBsim3N, kModelBsim4N}) {
        const ModelParamRecord& vth0 = ModelParams(type)[static_cast<size_t>(FindModelParameterExact(type, "VTH0"))];
        EXPECT_EQ(vth0.lowN, 0.0);
        EXPECT_EQ(vth0.highN, 10.0);
        EXPECT_EQ(vth0.lowP, -10.0);
        EXPECT_EQ(vth0.highP, 0.0);
        EXPECT_EQ(vth0.middleN, 0.7);
        EXPECT_EQ(vth0.middleP, -0.7);
    }
}

// The records the program adds to the BSIM4 table are exactly those whose flags carry 0x8000.
TEST(ModelParamFamilies, ProgramRecordsOfBsim4CarryTheirMark)
{
    NameSet marked;
    for (const ModelParamRecord& record : ModelParams(kModelBsim4N))
        if (record.flags & 0x8000)
            marked.insert(record.name);
    // An exact match of 11 names: seven listed here and the four temperature records. A BSIM4
    // record given or losing the bit has to be added or removed here and in the flags plan.
    EXPECT_EQ(marked, With({"LEVEL", "NLEV", "GDSNOI", "LREF", "WREF", "BINFLAG", "VTH0M"}, kTempRefs));
}

namespace {

// A type the compact-model kit computes: its instance parameters (the tail of its array), the
// records checked as zero or more and the records whose P-type default differs.
struct KitPlan {
    int type;
    // Listed in array order and compared from the array's end. Its length decides where the model
    // parameters stop, so a missing name shifts every comparison after it.
    std::vector<std::string> instances;
    // Expected to have class 'G'. Records not named here must have class 'A'.
    NameSet notNegative;
    // Must be complete: the test compares the whole set, so both a missing and an extra name fail.
    NameSet polar;
};

const std::vector<std::string> kMultOnly = {"MULT"};
const std::vector<std::string> kJuncapInstances = {"AB", "LS", "LG", "MULT"};

// The records of each MOS Model 11 list whose P-type default differs from the N-type one.
const NameSet kMos11PolarA = {
    "BET", "THESR", "THEPH", "ETAMOB", "THER", "THESAT", "THETH", "SDIBL", "SSF", "A1", "A2", "A3", "BINV",
    "COX", "CGDO", "CGSO", "NFA", "NFB", "NFC"
};
// Used by types 52 and 53 only.
const NameSet kMos11PolarB = {
    "BETSQ", "ETABET", "THESRR", "THEPHR", "ETAMOBR", "NUEXP", "THERR", "ETAR", "THESATR", "ETASAT",
    "THETHR", "SDIBLO", "BINV", "NFAR", "NFBR", "NFCR"
};
// Shared by the pairs beginning at 54, 60, 66 and 72. A change here alters what is expected of
// eight arrays.
const NameSet kMos11PolarC = {
    "BET", "ETABET", "THESR", "ETASR", "THEPH", "ETAPH", "ETAMOB", "NUEXP", "THER", "ETAR", "THESAT",
    "ETASAT", "THETH", "SDIBL", "SSF", "A1", "A2", "A3", "BINV", "COX", "CGDO", "CGSO", "NFA", "NFB", "NFC"
};
// Shared by the pairs beginning at 56, 62, 68 and 74, so the thermal and the extended arrays must
// differ by polarity in the same records as the plain one.
const NameSet kMos11PolarD = {
    "BETSQ", "ETABETR", "THESRR", "ETASR", "THEPHR", "ETAPH", "ETAMOBR", "NUEXP", "THERR", "ETAR", "THESATR",
    "ETASAT", "THETHR", "BINV", "NFAR", "NFBR", "NFCR"
};
// Shared by the pairs beginning at 58, 64, 70 and 76.
const NameSet kMos11PolarE = {
    "POBET", "POTHESR", "POTHEPH", "POETAMOB", "POTHER", "POTHESAT", "POTHETH", "POSDIBL", "POSSF", "POA1",
    "POA2", "POA3", "POBINV", "POCOX", "POCGDO", "POCGSO", "PONFA", "PONFB", "PONFC", "POTETABET",
    "POTETASR", "POTETAPH", "POTNUEXP", "POTETAR", "POTETASAT"
};
const std::vector<std::string> kGeometryInstances = {"L", "W", "MULT"};
// The order matters: the finger and gate contact records stand between W and MULT, which agrees
// with what Mos1102ExtendsMos1101 builds for the same arrays.
const std::vector<std::string> kFingerInstances = {"L", "W", "NF", "NGCON", "XGW", "MULT"};
const std::vector<std::string> kWidthInstances = {"W", "WD", "MULT"};
const std::vector<std::string> kPspElectricalInstances = {
    "DELVTO", "FACTUO", "ABSOURCE", "LSSOURCE", "LGSOURCE", "ABDRAIN", "LSDRAIN",
    "LGDRAIN", "AS", "PS", "AD", "PD", "JW", "MULT"};
// MULT is not the last name here; NF, NGCON and XGW follow it, unlike in kFingerInstances.
const std::vector<std::string> kPspGeometryInstances = {
    "L", "W", "SA", "SB", "SD", "SCA", "SCB", "SCC", "SC", "DELVTO", "FACTUO", "ABSOURCE", "LSSOURCE",
    "LGSOURCE", "ABDRAIN", "LSDRAIN", "LGDRAIN", "AS", "PS", "AD", "PD", "MULT", "NF", "NGCON", "XGW"};

// Builds the plans for the types from 44 to 111, one for each: eight written out, and 30 rows that
// each stand for two neighbouring types, 68 in all.
std::vector<KitPlan> KitPlans()
{
    std::vector<KitPlan> plans = {
        {44, kMultOnly, {"IS"}, {}},
        {45, kMultOnly, {"IS"}, {}},
        {46, kMultOnly, {"IS"}, {}},
        {47, kMultOnly, {"IS"}, {}},
        {48, kMultOnly, {"IS"}, {}},
        {49, kMultOnly, {"IS"}, {}},
        {104, kJuncapInstances, {}, {"TYPE"}},
        {105, kJuncapInstances, {}, {}},
    };
    // MOS Model 11, 20, 31 and 40: both entries of each pair.
    const struct {
        // The first type of the pair; the second is the next number.
        int type;
        std::vector<std::string> instances;
        NameSet polar;
    } mos[] = {
        {50, kMultOnly, kMos11PolarA},          {52, kGeometryInstances, kMos11PolarB},
        {54, kMultOnly, kMos11PolarC},          {56, kGeometryInstances, kMos11PolarD},
        {58, kGeometryInstances, kMos11PolarE}, {60, kMultOnly, kMos11PolarC},
        {62, kGeometryInstances, kMos11PolarD}, {64, kGeometryInstances, kMos11PolarE},
        {66, kMultOnly, kMos11PolarC},          {68, kFingerInstances, kMos11PolarD},
        {70, kFingerInstances, kMos11PolarE},   {72, kMultOnly, kMos11PolarC},
        {74, kFingerInstances, kMos11PolarD},   {76, kFingerInstances, kMos11PolarE},
        {78, kMultOnly, {}},                    {80, kWidthInstances, {}},
        {82, kMultOnly, {}},                    {84, kWidthInstances, {}},
        {86, kMultOnly, {}},                    {88, kWidthInstances, {}},
        {90, kMultOnly, {}},                    {92, kMultOnly, {}},
        {94, kMultOnly, {}},                    {96, kMultOnly, {}},
        {98, kPspElectricalInstances, {}},      {100, kPspGeometryInstances, {}},
        {102, kPspGeometryInstances, {}},       {106, kPspElectricalInstances, {}},
        {108, kPspGeometryInstances, {}},       {110, kPspGeometryInstances, {}},
    };
    // Both types of a pair get the same expectations, and no record of theirs is expected to have
    // class 'G'. The row for 50 yields the plans for 50 and 51.
    for (const auto& m : mos)
        for (const int type : {m.type, m.type + 1})
            plans.push_back({type, m.instances, {}, m.polar});
    return plans;
}

// A thermal variant and the array it extends.
struct ThermalPair {
    int plain;
    int thermal;
};

} // namespace

// Every kit table: LEVEL first, then the model parameters, then the instance parameters; no
// reference values, no temperature references; the value slots match the records.
TEST(ModelParamFamilies, KitTablesKeepTheirConventions)
{
    for (const KitPlan& plan : KitPlans()) {
        SCOPED_TRACE(plan.type);
        const ModelTypeEntry& entry = ModelTypeTable[plan.type];
        const std::span<const ModelParamRecord> records = ModelParams(plan.type);
        ASSERT_FALSE(records.empty());
        EXPECT_NE(entry.typeFlags & kModelTypeKit, 0);
        EXPECT_EQ(entry.tempParamIndex, 0);
        // Two ranges are needed because 104 and 105 lie between them and follow the ordinary rule.
        const bool psp = (plan.type >= 98 && plan.type <= 103) || (plan.type >= 106 && plan.type <= 111);
        // The PSP types need one value slot more than they have parameters, so code that sizes a
        // value list for them must go by valueCount and not by the number of records.
        EXPECT_EQ(entry.valueCount, entry.paramCount + (psp ? 1 : 0));

        EXPECT_STREQ(records[0].name, "LEVEL");
        EXPECT_EQ(records[0].flags, 0x161fu);
        // A model's default level must be the one that selects its own type. For type 60 that is
        // 11014, and the level lookup for 11014 leads back to 60.
        EXPECT_EQ(records[0].defaultN, SelectingLevel(plan.type));
        // For type 104 with its four instance names this is the array size less 4, so the last
        // four records are compared with AB, LS, LG and MULT.
        const size_t firstInstance = records.size() - plan.instances.size();
        NameSet polar;
        for (size_t i = 0; i < records.size(); ++i) {
            const ModelParamRecord& record = records[i];
            SCOPED_TRACE(record.name);
            // Three cases by position: the instance tail, the model parameters before it, and
            // record 0, whose different flags word was already checked above.
            if (i >= firstInstance) {
                EXPECT_EQ(std::string(record.name), plan.instances[i - firstInstance]);
                EXPECT_EQ(record.flags, 0x90fu);
            } else if (i > 0) {
                EXPECT_EQ(record.flags, 0x10fu);
            }
            EXPECT_EQ(record.kind, kParamReal);
            EXPECT_EQ(record.checkClass, plan.notNegative.count(record.name) ? 'G' : 'A');
            // Reference values are not used in these tables, so all six must be 0 for both
            // polarities.
            for (const double reference :
                 {record.lowN, record.middleN, record.highN, record.lowP, record.middleP, record.highP})
                EXPECT_EQ(reference, 0.0);
            if (record.defaultN != record.defaultP)
                polar.insert(record.name);
        }
        // Compared after the whole array has been read, so the message shows the complete set that
        // was found.
        EXPECT_EQ(polar, plan.polar);
    }
}

// A thermal variant is its array with the thermal network inserted before the first instance
// parameter; only the LEVEL default differs in the records they share.
TEST(ModelParamFamilies, ThermalVariantsAddTheThermalNetwork)
{
    // The pairs have to be alike apart from the three inserted records. Where just one entry of a
    // pair is listed, the other is covered only by KitTablesKeepTheirConventions.
    const ThermalPair pairs[] = {{44, 46}, {45, 47}, {48, 49}, {54, 60}, {56, 62}, {58, 64}, {66, 72},
                                 {68, 74}, {70, 76}, {78, 82}, {80, 84}, {90, 92}, {94, 96}, {95, 97}};
    for (const ThermalPair& pair : pairs) {
        SCOPED_TRACE(pair.thermal);
        const std::span<const ModelParamRecord> plain = ModelParams(pair.plain);
        const std::span<const ModelParamRecord> thermal = ModelParams(pair.thermal);
        // Stops on any other size, because the loops below index the thermal array with an offset
        // of 3.
        ASSERT_EQ(thermal.size(), plain.size() + 3);
        size_t at = 0;
        // Finds the first record marked as an instance parameter. An array without one would leave
        // the index at its end, and the network would be expected there.
        while (at < plain.size() && !(plain[at].flags & kParamInstance))
            ++at;
        const struct {
            const char* name;
            double value;
            const char* help;
        } network[] = {{"RTH", 300, "Thermal resistance"},
                       {"CTH", 3e-9, "Thermal capacitance"},
                       {"ATH", 0, "Temperature coefficient of the thermal resistance"}};
        for (size_t k = 0; k < 3; ++k) {
            EXPECT_STREQ(thermal[at + k].name, network[k].name);
            EXPECT_EQ(thermal[at + k].defaultN, network[k].value);
            EXPECT_EQ(thermal[at + k].defaultP, network[k].value);
            EXPECT_STREQ(thermal[at + k].help, network[k].help);
            EXPECT_EQ(thermal[at + k].flags, 0x10fu);
        }
        for (size_t i = 0; i < plain.size(); ++i) {
            const ModelParamRecord& a = plain[i];
            // Records before the insertion keep their index and the rest move up by 3. If the
            // first instance parameter is at 40, record 39 is compared with 39 and record 40 with
            // 43.
            const ModelParamRecord& b = thermal[i < at ? i : i + 3];
            EXPECT_STREQ(a.name, b.name);
            EXPECT_STREQ(a.help, b.help);
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_EQ(a.checkClass, b.checkClass);
            // Record 0 is LEVEL, whose default has to differ so that each variant can be selected
            // by its own level. That difference is demanded after the loop.
            if (i > 0) {
                EXPECT_EQ(a.defaultN, b.defaultN) << a.name;
                EXPECT_EQ(a.defaultP, b.defaultP) << a.name;
            }
        }
        EXPECT_NE(plain[0].defaultN, thermal[0].defaultN);
    }
}

// The MOS Model 11.02 arrays are the 11.01 arrays with records added: Coulomb scattering and gate
// resistance before MULT (electrical) or before L (geometrical, binning), and the fingers and gate
// contacts before MULT.
TEST(ModelParamFamilies, Mos1102ExtendsMos1101)
{
    const struct {
        int base;
        int extended;
        // Inserted once, ahead of the thermal network or the first instance parameter, whichever
        // comes first.
        std::vector<std::string> beforeFirstInstance;
        // Inserted directly before MULT. Empty for the electrical arrays, where the insertion then
        // does nothing.
        std::vector<std::string> beforeMult;
    } cases[] = {
        {54, 66, {"CS", "ETACS", "RG"}, {}},
        {56, 68, {"CSR", "SLCS", "CSEXP", "SWCS", "ETACS", "RGO", "RINT", "RVPOLY", "RSHG", "DLSIL"},
         {"NF", "NGCON", "XGW"}},
        {58, 70,
         {"POCS", "PLCS", "PWCS", "PLWCS", "POTETACS", "PLTETACS", "PWTETACS", "PLWTETACS", "RGO", "RINT",
          "RVPOLY", "RSHG", "DLSIL"},
         {"NF", "NGCON", "XGW"}},
        {60, 72, {"CS", "ETACS", "RG"}, {}},
        {64, 76,
         {"POCS", "PLCS", "PWCS", "PLWCS", "POTETACS", "PLTETACS", "PWTETACS", "PLWTETACS", "RGO", "RINT",
          "RVPOLY", "RSHG", "DLSIL"},
         {"NF", "NGCON", "XGW"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.extended);
        const std::span<const ModelParamRecord> base = ModelParams(c.base);
        const std::span<const ModelParamRecord> extended = ModelParams(c.extended);
        // The expected order of names: the base's, with the additions at their places. A thermal
        // base keeps its network just before the first instance parameter.
        std::vector<std::string> expected;
        // Keeps the additions from being inserted again at each later instance parameter, such as
        // W and MULT after L.
        bool added = false;
        for (const ModelParamRecord& record : base) {
            const std::string name = record.name;
            const bool network = name == "RTH";
            // In array 60 the record RTH triggers the insertion, so CS, ETACS and RG come before
            // the thermal network. In array 54 there is no network and MULT triggers it as the
            // first instance parameter.
            if (!added && (network || (record.flags & kParamInstance))) {
                expected.insert(expected.end(), c.beforeFirstInstance.begin(), c.beforeFirstInstance.end());
                added = true;
            }
            // For 56 and 68 the tail L, W, MULT becomes L, W, NF, NGCON, XGW, MULT. This step must
            // come before the record's own name is appended, or the additions would follow MULT.
            if (name == "MULT")
                expected.insert(expected.end(), c.beforeMult.begin(), c.beforeMult.end());
            expected.push_back(name);
        }
        ASSERT_EQ(extended.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(std::string(extended[i].name), expected[i]) << i;
        // The shared records keep their values.
        for (const ModelParamRecord& record : base.subspan(1)) {
            // Looked up by name, since records are inserted at two places and a single offset
            // would not lead to the matching record.
            const int at = FindModelParameterExact(c.extended, record.name);
            ASSERT_GE(at, 0);
            const ModelParamRecord& same = extended[static_cast<size_t>(at)];
            EXPECT_EQ(same.defaultN, record.defaultN) << record.name;
            EXPECT_EQ(same.defaultP, record.defaultP) << record.name;
            EXPECT_EQ(same.flags, record.flags) << record.name;
            EXPECT_STREQ(same.help, record.help);
        }
    }
    // Counts from the end, so it fixes the tail of the thermal array independently of how many
    // parameters come before it.
    const std::span<const ModelParamRecord> thermal = ModelParams(60);
    EXPECT_STREQ(thermal[thermal.size() - 4].name, "RTH");
    EXPECT_STREQ(thermal[thermal.size() - 3].name, "CTH");
    EXPECT_STREQ(thermal[thermal.size() - 2].name, "ATH");
    EXPECT_STREQ(thermal[thermal.size() - 1].name, "MULT");
    // Closes the circle for the thermal type: its level, which is also its LEVEL default, must
    // lead back to type 60.
    EXPECT_EQ(GetModelTypeForLevel(kModelNmos, 11014, false), 60);
}

// A PSP NQS array is its PSP array with the NQS switch and mobility inserted before the gate
// resistance; the records they share keep their values, only the LEVEL default differs.
TEST(ModelParamFamilies, PspNqsArraysAddTheNqsRecords)
{
    const struct {
        int plain;
        int nqs;
        // Looked up in the plain array. Since nothing is inserted earlier, the same index is where
        // the new records begin in the longer array.
        const char* before;  // the record the two are inserted before
        const char* mobility;
    } cases[] = {
        {98, 106, "RG", "MUNQS"},    {99, 107, "RG", "MUNQS"},    {100, 108, "RGO", "MUNQSO"},
        {101, 109, "RGO", "MUNQSO"}, {102, 110, "RGO", "MUNQSO"}, {103, 111, "RGO", "MUNQSO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nqs);
        const std::span<const ModelParamRecord> plain = ModelParams(c.plain);
        const std::span<const ModelParamRecord> nqs = ModelParams(c.nqs);
        ASSERT_EQ(nqs.size(), plain.size() + 2);
        const size_t at = static_cast<size_t>(FindModelParameterExact(c.plain, c.before));
        EXPECT_STREQ(nqs[at].name, "SWNQS");
        // The NQS switch defaults to 0, which its help text gives as off, so a new model of this
        // type starts with it off.
        EXPECT_EQ(nqs[at].defaultN, 0.0);
        EXPECT_STREQ(nqs[at].help, "Flag for NQS, 0=off, 1, 2, 3, 5, or 9=number of collocation points");
        EXPECT_STREQ(nqs[at + 1].name, c.mobility);
        EXPECT_EQ(nqs[at + 1].defaultN, 1.0);
        EXPECT_STREQ(nqs[at + 1].help, "Relative mobility for NQS modelling");
        EXPECT_EQ(nqs[at].flags, 0x10fu);
        EXPECT_EQ(nqs[at + 1].flags, 0x10fu);
        // Starts after LEVEL, the one shared record whose default has to differ.
        for (size_t i = 1; i < plain.size(); ++i) {
            const ModelParamRecord& a = plain[i];
            // Records from the insertion point on are found two places further along; those before
            // it keep their index.
            const ModelParamRecord& b = nqs[i < at ? i : i + 2];
            EXPECT_STREQ(a.name, b.name);
            EXPECT_STREQ(a.help, b.help);
            EXPECT_EQ(a.flags, b.flags);
            EXPECT_EQ(a.defaultN, b.defaultN) << a.name;
        }
        EXPECT_NE(plain[0].defaultN, nqs[0].defaultN);
        // The additional value slot of the PSP types is required here too, on top of the two
        // inserted parameters that paramCount already includes.
        EXPECT_EQ(ModelTypeTable[c.nqs].valueCount, ModelTypeTable[c.nqs].paramCount + 1);
    }
}
