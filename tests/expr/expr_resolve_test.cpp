// Names of the expression compiler resolved against the run: the fixed order of the name kinds,
// digital nodes, .ARRAY and .VAR variables, model parameters, names of other analyses, the
// references that later work completes, Fourier marks and window depth, and the compile entries of
// a run.
#include "expr/expr_compile.h"
#include "../common/compile_modes.h"

#include "../support/recording_presenter.h"
#include "support/workspace_state.h"
#include "expr/expr_symbols.h"
#include "models/model_parameters.h"
#include "netlist/run_object.h"
#include "plots/analysis_doc.h"
#include "support/math_error.h"
#include "support/number_text.h"
#include "support/owned_string.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class ExprResolveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        run.Context().SetAnalysisKind(-1);
        // Analog nodes OUT (1) and A (2); digital nodes DIG (1) and A$ATOD (2).
        run.nameTables.nodeTable = {{"OUT", 0, 1}, {"A", 0, 1}, {"DIG", 0, 1}, {"A$ATOD", 0, 1}};
        run.nameTables.analogNodes = {0, 1};
        run.nameTables.digitalNodes = {2, 3};
        run.realSolution = real;
        run.solutionCount = 3;
        run.digitalStates = states;
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        SetModelParameterLookup(nullptr);
        WorkspaceState().currentAnalysis = nullptr;
        FreeExprSlots();
    }

    struct Result {
        int status;
        std::string error;
    };
    Result Compile(CRPNHeader& header, const std::string& text, uint32_t mode = kValueMode,
                   uint32_t kinds = kAnalogKinds, const CExprNameTable* names = nullptr, CANDoc* doc = nullptr)
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, mode, kinds);
        expr.errorSink = 1;
        expr.document = doc;
        expr.SetNameTable(names);
        Result result{expr.setuprpn(), ""};
        result.error = header.errorText ? header.errorText : "";
        return result;
    }

    static std::string CodeText(const CRPNHeader& header)
    {
        std::string joined;
        for (const CRPNNode* node = header.code.head; node; node = node->next)
            joined += (joined.empty() ? "" : " ") + std::string(node->text ? node->text : "");
        return joined;
    }
    static std::vector<int> Opcodes(const CRPNHeader& header)
    {
        std::vector<int> opcodes;
        for (const CRPNNode* node = header.code.head; node; node = node->next)
            opcodes.push_back(node->opcode);
        return opcodes;
    }

    // Enters .ARRAY and .VAR items of section 0 as the netlist would leave them.
    void AddItems(const std::vector<std::pair<std::string, std::vector<int32_t>>>& items)
    {
        CArrayItemTable& table = *run.GetArrayItems(0);
        for (const auto& [name, dimensions] : items) {
            CArrayItem& item = *table.At(table.Add());
            item.name = name;
            item.origin.level = 1;
            // No dimensions given: a .VAR, which has the one dimension 1.
            item.kind = dimensions.empty() ? kArrayItemKindVar : kArrayItemKindArray;
            item.dimensions = dimensions.empty() ? std::vector<int32_t>{1} : dimensions;
        }
    }

    CThread run;
    double real[3] = {0, 2.5, 4};
    int16_t states[3] = {0, 507, 504};
};

// A name is, in this order: a caller's name, an .ARRAY or .VAR variable, a built-in name; so the
// caller's PI hides the constant, and an array named E hides e.
TEST_F(ExprResolveTest, NamesResolveInTheirFixedOrder)
{
    CANDoc document;
    AddItems({{"E", {}}, {"PI", {}}});

    char piName[] = "PI";
    char* names[2] = {piName, nullptr};
    int32_t kinds[2] = {0x800, 0};
    double values[2] = {3, 0};
    const CExprNameTable table{2, names, kinds, values};

    struct Case {
        const char* text;
        bool callerNames;
        CANDoc* doc;
        int opcode;  // of the first code node
    };
    const std::vector<Case> cases = {
        {"PI", true, &document, kOpVarRef},     // the caller's name wins over the array and the constant
        {"PI", false, &document, kOpArrayRef},  // the array wins over the constant
        {"PI", false, nullptr, kOpConst},       // without a document no array is looked up
        {"E", false, &document, kOpArrayRef},
        {"E", false, nullptr, kOpConst},
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        const Result result = Compile(header, c.text, kValueMode, kAnalogKinds, c.callerNames ? &table : nullptr, c.doc);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        ASSERT_NE(header.code.head, nullptr);
        EXPECT_EQ(header.code.head->opcode, c.opcode) << c.text << " callerNames " << c.callerNames;
    }
    EXPECT_TRUE(run.GetArrayItem(0, 0)->used);
    EXPECT_TRUE(run.GetArrayItem(0, 1)->used);

    // The caller's name reads its value.
    CRPNHeader header;
    ASSERT_EQ(Compile(header, "PI*2", kValueMode, kAnalogKinds, &table).status, kStatusOk);
    CComplex value;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 6);
}

// .ARRAY elements are counted against their dimensions; .VAR variables are read as a whole.
TEST_F(ExprResolveTest, ArrayReferencesCheckTheirIndexes)
{
    CANDoc document;
    AddItems({{"ARR", {3, 4}}, {"SCALE", {}}});

    CRPNHeader element;
    ASSERT_EQ(Compile(element, "ARR(1,2)+1", kValueMode, kAnalogKinds, nullptr, &document).status, kStatusOk);
    EXPECT_EQ(Opcodes(element), (std::vector<int>{kOpConst, kOpConst, kOpArrayElem, kOpConst, kOpAdd}));
    EXPECT_EQ(element.flags2 & 0x200, 0x200);

    CRPNHeader variable;
    ASSERT_EQ(Compile(variable, "SCALE*2", kValueMode, kAnalogKinds, nullptr, &document).status, kStatusOk);
    EXPECT_EQ(variable.code.head->opcode, kOpArrayRef);
    EXPECT_EQ(variable.code.head->operand.index, 1);
    EXPECT_EQ(variable.flags2 & 0x40000, 0x40000);

    CRPNHeader few;
    EXPECT_EQ(Compile(few, "ARR(1)", kValueMode, kAnalogKinds, nullptr, &document).error,
              "#ENot enough indexes found in the reference to .array 'ARR'.\nDimensions needed 2.");
    CRPNHeader many;
    EXPECT_EQ(Compile(many, "ARR(1,2,3)", kValueMode, kAnalogKinds, nullptr, &document).error,
              "#EToo many indexes found in the reference to .array 'ARR'.\nDimensions needed 2.");
}

// Digital nodes: D() reads a digital node, or the digital side of an analog node, or becomes V();
// V() of a digital-only node becomes D(); BIN() makes a number of digital states.
TEST_F(ExprResolveTest, DigitalNodesAndTheirFunctions)
{
    run.Context().SetAnalysisKind(0);
    struct Case {
        const char* text;
        uint32_t kinds;
        std::vector<int> opcodes;
        double value;
    };
    const std::vector<Case> cases = {
        {"D(DIG)", 0x840, {kOpDNode}, 507},
        {"D(A)", 0x840, {kOpDNode}, 504},        // the digital node A$ATOD
        {"D(OUT)", 0x840, {kOpVarRef}, 2.5},     // no digital side: V(OUT)
        {"V(DIG)", 0x840, {kOpDNode}, 507},
        {"BIN(DIG,A$ATOD)", 0x4840, {kOpDNode, kOpDNode, kOpConst, kOpBin}, 2},  // binary 10
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        const Result result = Compile(header, c.text, kTransientMode, c.kinds);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        EXPECT_EQ(Opcodes(header), c.opcodes) << c.text;
        CComplex value;
        ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << c.text;
        EXPECT_DOUBLE_EQ(value.re, c.value) << c.text;
    }
    EXPECT_EQ(states[1], 507);
}

// Names of the wrong kind, of another analysis or of a context that cannot have them.
TEST_F(ExprResolveTest, NamesOutOfTheirContextAreRefused)
{
    struct Case {
        const char* text;
        int kind;
        uint32_t mode;
        uint32_t kinds;
        const char* error;
    };
    const std::vector<Case> cases = {
        {"PM_RE", 0, kTransientMode, kAnalogKinds, "#ECan't use expression 'PM_RE' in Transient analysis."},
        {"LOOPGAIN_V_OL", 1, 0x2, kAnalogKinds, "#ECan't use expression 'LOOPGAIN_V_OL' in AC analysis."},
        {"FFT(1)", 2, kValueMode, kAnalogKinds, "#ECan only use expression 'FFT' in analysis limit dialog box."},
        {"SUM(1,T)", 0, 0x201, kAnalogKinds, "#ECan't use 'SUM' within a Der operator."},
        {"BIN(DIG)", 0, kTransientMode, kAnalogKinds, "#ECan't use 'BIN' \nfor expression BIN(DIG)."},
        {"SIN(BIN(DIG))", 0, kTransientMode, kAnalogKinds,
         "#ECan't use 'BIN' in function 'SIN' on arg. no. '1'\nfor expression SIN(BIN(DIG))."},
        {"V(OUT+(1))", 0, kTransientMode, kAnalogKinds, "#EExpression not allowed in function 'V'."},
        {"V(Q1,OUT)", 0, kTransientMode, kAnalogKinds, "#EIllegal node name 'Q1' in 'V(Q1,OUT)'."},
        {"EGT", -1, 0x19, kAnalogKinds, "#EFunction 'EGT' can only be used in an analysis."},
        {"CASE('1,CASE('1,2),'0,3)", 0, kTransientMode, 0x880, "#ECan't nest case."},
        {"CASE('1,CASE('1,2))", 0, kTransientMode, 0x880,  // a value that fits is refused as the last argument
         "#ECan't use 'CASE' in function 'CASE' on arg. no. '2'\nfor expression CASE('1,CASE('1,2))."},
        {"FFT(1)@1", 0, 0x401, kAnalogKinds,
         "#EThe branch selection operator (@) cannot be used with a 'FFT' function."},
        {"'1&'0", 0, kTransientMode, 0x860, "#EMissing or invalid expression."},
    };
    for (const Case& c : cases) {
        run.Context().SetAnalysisKind(c.kind);
        CRPNHeader header;
        EXPECT_EQ(Compile(header, c.text, c.mode, c.kinds).error, c.error) << c.text;
    }
}

// The routines of the references that later work brings answer that they are not available yet.
TEST_F(ExprResolveTest, LaterReferencesAreNotAvailableYet)
{
    run.Context().SetAnalysisKind(0);
    CANDoc document;
    run.namedDevices = {{"R1", 0x8001}, {"Q1", 0x10}};
    const char* texts[] = {
        "IMPORT[1]",  // stored data
        "RISE_TIME(V(OUT),0,1,0,1)",  // waveform argument of a performance function
    };
    for (const char* text : texts) {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text, &header, 0x401, kAnalogKinds);
        expr.errorSink = 1;
        expr.document = &document;
        EXPECT_EQ(expr.setuprpn(), kStatusTextStoredAside) << text;
        EXPECT_STREQ(header.errorText, "#EThis function is not available yet.") << text;
    }
}

// Device calls whose name the run knows but for which it holds no device are reported by name.
TEST_F(ExprResolveTest, DeviceCallsWithoutADeviceNameTheMissingLabel)
{
    run.Context().SetAnalysisKind(0);
    run.namedDevices = {{"R1", 0x8001}, {"Q1", 0x10}};
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"I(R1)", "#ECan't find label 'R1' in I(...)"},
        {"VBE(Q1)", "#ECan't find label 'Q1' in VBE(...)"},
        {"C(Q1)", "#ECan't find label 'Q1' in C(...)"},
        {"PD(R1)", "#ECan't find label 'R1' in PD(...)"},
    };
    for (const auto& c : cases) {
        CRPNHeader header;
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, c.text, &header, 0x401, kAnalogKinds);
        expr.errorSink = 1;
        EXPECT_EQ(expr.setuprpn(), kStatusTextStoredAside) << c.text;
        EXPECT_STREQ(header.errorText, c.error) << c.text;
    }
}

// In model-parameter mode the names are the parameters of the model type, read by index.
TEST_F(ExprResolveTest, ModelParametersAreReadByIndex)
{
    SetModelParameterLookup([](int modelType, const char* name, bool* numeric) {
        *numeric = std::string(name) != "TYPE";
        if (modelType != 7)
            return -1;
        return std::string(name) == "VTO" ? 2 : std::string(name) == "TYPE" ? 3 : -1;
    });
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "VTO*2", &header, 0x900, kAnalogKinds);
    expr.errorSink = 1;
    expr.modelType = 7;
    ASSERT_EQ(expr.setuprpn(), kStatusOk) << (header.errorText ? header.errorText : "");
    EXPECT_EQ(header.code.head->opcode, kOpModelParam);
    EXPECT_EQ(header.code.head->operand.index, 2);
    const double parameters[3] = {0, 0, 0.7};
    header.paramValues = parameters;
    CComplex value;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 1.4);

    // A parameter that is not a number is no operand.
    CRPNHeader text;
    CExpr other(&run);
    other.SetExpression(0, nullptr, "TYPE", &text, 0x900, kAnalogKinds);
    other.errorSink = 1;
    other.modelType = 7;
    EXPECT_EQ(other.setuprpn(), kStatusTextStoredAside);
    EXPECT_STREQ(text.errorText, "#EUnknown identifier 'TYPE'.");
}

// An exception inside a compile is reported with its text; the run's math-error slot is cleared.
TEST_F(ExprResolveTest, AnExceptionInsideACompileIsReported)
{
    SetModelParameterLookup([](int, const char*, bool*) -> int { throw std::runtime_error("lookup 100% broken"); });
    CMathErrorSlot* slot = GetMathErrorSlotAt(run.slotIndex);
    ASSERT_NE(slot, nullptr);
    slot->mathCode = kStatusFpOverflow;
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "VTO", &header, 0x900, kAnalogKinds);
    expr.errorSink = 1;
    EXPECT_EQ(expr.setuprpn(), kStatusTextStoredAside);
    EXPECT_STREQ(header.errorText, "#Elookup 100% broken");
    EXPECT_EQ(slot->mathCode, 0);
    EXPECT_EQ(header.code.count, 0);
}

// Fourier variants of RE, IM, MAG, PH and RMS, the measurement counter and the running-window depth.
TEST_F(ExprResolveTest, FourierOperandsAndWindowDepth)
{
    run.Context().SetAnalysisKind(0);
    std::vector<CMeasureCounter> counters;
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "MAG(FFT(V(OUT)))+RE(2)", &header, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.measureCounter = &counters;
    ASSERT_EQ(expr.setuprpn(), kStatusOk) << (header.errorText ? header.errorText : "");
    EXPECT_EQ(Opcodes(header), (std::vector<int>{kOpVarRef, kOpFft, 63, kOpConst, kOpRe, kOpAdd}));
    EXPECT_EQ(header.complexMode, 1);
    ASSERT_EQ(counters.size(), 1u);
    EXPECT_EQ(counters[0].count, 2);  // the two nodes that push
    EXPECT_EQ(counters[0].values.size(), 3u);

    struct Case {
        const char* text;
        int depth;
    };
    // Eighteen nested calls (near the nesting limit): each is measured once (measuring each again
    // for every enclosing call took 2^18 walks).
    std::string nested = "T";
    for (int i = 0; i < 18; ++i)
        nested = "DEL(" + nested + ")";
    for (const Case& c : {Case{"1+2", 0}, Case{"SUM(SUM(1,T),T)", 2}, Case{"PH(DEL(T))+DEL(T)", 2},
                          Case{"LAST(T,3)", 3}, Case{"AVG(LAST(T,2))", 3}, Case{nested.c_str(), 18}}) {
        CRPNHeader windowed;
        ASSERT_EQ(Compile(windowed, c.text, kTransientMode).status, kStatusOk) << c.text;
        EXPECT_EQ(windowed.windowDepth, c.depth) << c.text;
    }
}

// The node list of a compile that asks for it, and the energy totals as running integrals.
TEST_F(ExprResolveTest, NodeListsAndEnergyTotals)
{
    run.Context().SetAnalysisKind(0);
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "V(OUT)+V(A)*V(OUT)", &header, kTransientMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.makeNodeList = 1;
    ASSERT_EQ(expr.setuprpn(), kStatusOk);
    auto* nodes = dynamic_cast<NodeRefList*>(header.nodeList.get());
    ASSERT_NE(nodes, nullptr);
    EXPECT_EQ(nodes->entries, (std::vector<int64_t>{1, 2}));

    CRPNHeader energy;
    CExpr total(&run);
    total.SetExpression(0, nullptr, "EGT", &energy, kTransientMode, kAnalogKinds);
    total.errorSink = 1;
    total.powerRequest = 0x4;
    ASSERT_EQ(total.setuprpn(), kStatusOk) << (energy.errorText ? energy.errorText : "");
    EXPECT_EQ(CodeText(energy), "EGT T STARTVAR SUM");
    EXPECT_EQ(energy.code.head->operand.address, &run.generatedTotal);
    EXPECT_EQ(energy.code.tail->derived, 1);
    EXPECT_EQ(energy.flags & 0x200000, 0x200000);
    EXPECT_EQ(run.powerRequestSummary & 0x4, 0x4u);
}

// Errors of the error sink can be copied to the error window as well.
TEST_F(ExprResolveTest, SunkErrorsCanGoToTheErrorWindow)
{
    MessageEnvironment env;
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "ZZ+1", &header, kValueMode, kAnalogKinds);
    expr.errorSink = 1;
    expr.showInErrorWindow = 1;
    EXPECT_EQ(expr.setuprpn(), kStatusTextStoredAside);
    EXPECT_TRUE(env.presenter.boxes.empty());
    ASSERT_EQ(env.presenter.errors.size(), 1u);
    EXPECT_EQ(env.presenter.errors[0].text, "Error: Unknown identifier 'ZZ' in 'ZZ+1'.");
    EXPECT_EQ(env.presenter.errors[0].run, &run);
}

// ---- the compile entries of a run ----

TEST_F(ExprResolveTest, RunCompilesSubstituteAndKeepErrorsAsText)
{
    run.Context().SetAnalysisKind(0);
    // The symbols of the run's current section are substituted before a text is compiled.
    run.defineTables.resize(1);
    run.currentSection = 0;
    CDefineTable* table = run.GetDefineTable(0);
    CSourceOrigin origin;
    origin.Set(2, 1, 1, 0, -1);
    ASSERT_EQ(table->AddStatement(".DEFINE FOUR 3+1", origin, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(table->AddStatement(".DEFINE PROBE V(OUT)", origin, kDefineKindDefine), kStatusOk);
    ASSERT_EQ(table->AddStatement(".DEFINE MISSING (ZZ)", origin, kDefineKindDefine), kStatusOk);

    CRPNHeader header;
    char* errorText = nullptr;
    ASSERT_EQ(header.Compile(&run, "2*FOUR", nullptr, nullptr, -1, -1, -1, &errorText, 0), kStatusOk);
    CComplex value;
    ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(value.re, 8);

    // Values that exist only while the run computes cannot be used here.
    EXPECT_EQ(header.Compile(&run, "2*PROBE", nullptr, nullptr, -1, -1, -1, &errorText, 0), kStatusAlreadyReported);
    EXPECT_STREQ(errorText, "Can't use 'V(OUT)' variable in '2*(V(OUT))'.");
    EXPECT_EQ(header.code.count, 0);

    EXPECT_EQ(header.Compile(&run, "2*MISSING", nullptr, nullptr, -1, -1, -1, &errorText, 0), kStatusAlreadyReported);
    EXPECT_STREQ(errorText, "Unknown identifier 'ZZ' in '2*(ZZ)'.");
    str_free(&errorText);

    // The run's own compile shows its errors.
    MessageEnvironment env;
    CRPNHeader own;
    EXPECT_EQ(own.CompileInRun(&run, "2*PROBE+1", nullptr), kStatusOk);
    EXPECT_EQ(own.CompileInRun(&run, "2*MISSING", nullptr), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Unknown identifier 'ZZ' in '2*(ZZ)'.");
}

// Recompiling for another stepping case keeps the state of the running functions.
TEST_F(ExprResolveTest, RecompilingForACaseKeepsRunningState)
{
    run.Context().SetAnalysisKind(0);
    CRPNHeader header;
    char* errorText = nullptr;
    ASSERT_EQ(header.Compile(&run, "MINR(2)+1", nullptr, nullptr, 1, -1, -1, &errorText, 0), kStatusOk);
    CRPNNode* minr = header.code.head->next;
    ASSERT_EQ(minr->opcode, kOpMinR);
    const void* record = minr->operand.address;
    ASSERT_NE(record, nullptr);

    ASSERT_EQ(header.Compile(&run, "MINR(2)+1", nullptr, nullptr, 2, -1, -1, &errorText, 0), kStatusOk);
    EXPECT_EQ(header.code.head->next->operand.address, record);
    EXPECT_EQ(run.steppingCase, -1);
    str_free(&errorText);
}

} // namespace

// Where a constant is expected, an argument that cannot be evaluated at once is translated as written,
// whole: its tail is not folded on its own ("V(OUT)*2+3" is not V(OUT)*(2+3)), and a long text of
// conditionals is evaluated once per argument, not once per operand.
TEST_F(ExprResolveTest, ConstantArgumentsFoldOnlyAsAWhole)
{
    constexpr uint32_t kConstantKinds = kAnalogKinds | kArgConstant;
    run.Context().SetAnalysisKind(0);
    struct Case {
        std::string text;
        double value;  // by hand: V(OUT) = 2.5
    };
    std::string conditionals = "V(OUT)>3";
    for (int i = 0; i < 20; ++i)
        conditionals += "?1";
    conditionals += ":4";
    const std::vector<Case> cases = {
        {"2*3+1", 7},
        {"V(OUT)*2+3", 8},
        {"2*3+V(OUT)", 8.5},
        {"-V(OUT)*2+3", -2},
        {"(1+2)*V(OUT)-1", 6.5},
        {conditionals, 4},  // every '?' without an else-part takes the last one
    };
    for (const Case& c : cases) {
        CRPNHeader header;
        const Result result = Compile(header, c.text, kTransientMode, kConstantKinds);
        ASSERT_EQ(result.status, kStatusOk) << c.text << ": " << result.error;
        CComplex value;
        ASSERT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << c.text;
        EXPECT_DOUBLE_EQ(value.re, c.value) << c.text;
    }
}
