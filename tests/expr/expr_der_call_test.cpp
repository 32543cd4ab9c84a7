// DER(u, x) in compiled expressions: derivatives evaluated at points against values worked out by
// hand, with x a caller name, a SERIES/PROD index variable or a node voltage; second derivatives;
// the code the call leaves; and the texts that refuse an operand or a variable.
#include "expr/expr_compile.h"
#include "../common/compile_modes.h"

#include "../support/recording_presenter.h"
#include "app/preferences.h"
#include "expr/expr_symbols.h"
#include "netlist/run_object.h"
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testdoubles::MessageEnvironment;

namespace {

class DerCallTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitScaleLetters();
        run.Context().SetAnalysisKind(-1);
    }
    void TearDown() override
    {
        run.Context().SetAnalysisKind(-1);
        DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
        FreeExprSlots();
    }

    // Compiles with errors kept in the header; the caller's names X and Y read values[0] and [1].
    int Compile(CRPNHeader& header, const std::string& text, uint32_t mode = kValueMode)
    {
        CExpr expr(&run);
        expr.SetExpression(0, nullptr, text.c_str(), &header, mode, kAnalogKinds);
        expr.errorSink = 1;
        expr.SetNameTable(&table);
        return expr.setuprpn();
    }
    static std::string ErrorOf(const CRPNHeader& header) { return header.errorText ? header.errorText : ""; }

    double Evaluate(CRPNHeader& header)
    {
        CComplex value{-99, -99};
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk) << ErrorOf(header);
        return value.re;
    }

    CThread run;
    char nameX[2] = "X";
    char nameY[2] = "Y";
    char* names[3] = {nameX, nameY, nullptr};
    int32_t kinds[3] = {0x800, 0x800, 0};
    double values[3] = {0, 0, 0};
    const CExprNameTable table{3, names, kinds, values};
};

struct PointCase {
    const char* text;
    double x;
    double y;
    double expected;
};

// Each text is compiled once and evaluated at every point of its rows in turn: the derivative is code
// that reads the variable, not a number taken at compile time.
TEST_F(DerCallTest, DerivativesOfTextsAtPoints)
{
    const std::vector<PointCase> cases = {
        {"DER(X**2,X)", 3, 0, 6},
        {"DER(X**2,X)", -1.5, 0, -3},
        {"der(x**2, x)", 3, 0, 6},  // the text is read in upper case
        {"DER(X*X*X,X)", 2, 0, 12},
        {"DER(X^3,X)", -1, 0, 3},
        {"DER(5*X-7,X)", 9, 0, 5},
        {"DER(1/X,X)", 2, 0, -0.25},
        {"DER(SIN(X),X)", 0.5, 0, std::cos(0.5)},
        {"DER(COS(2*X),X)", 0.25, 0, -2 * std::sin(0.5)},
        {"DER(EXP(2*X),X)", 1, 0, 2 * std::exp(2.0)},
        {"DER(LN(X),X)", 4, 0, 0.25},
        {"DER(SQRT(X),X)", 4, 0, 0.25},
        {"DER(IF(X>1,X**2,3*X),X)", 2, 0, 4},
        {"DER(IF(X>1,X**2,3*X),X)", 0, 0, 3},
        {"DER(ABS(X),X)", -2, 0, -1},
        // Other names are constants of the derivative.
        {"DER(Y*X**2,X)", 3, 2, 12},
        {"DER(Y*X**2,Y)", 3, 2, 9},
        {"DER(Y,X)", 3, 2, 0},
        // Constants have the derivative 0.
        {"DER(3,X)", 5, 0, 0},
        {"DER(2*PI+1,X)", 5, 0, 0},
        // The call is an operand like any other.
        {"DER(X**2,X)+X", 3, 0, 9},
        {"2*DER(X**3,X)", 2, 0, 24},
        {"DER(X**2,X)*DER(X**3,Y)", 3, 1, 0},
        // A DER inside the operand is differentiated again: second and third derivatives.
        {"DER(DER(X**3,X),X)", 2, 0, 12},
        {"DER(DER(SIN(X),X),X)", 1, 0, -std::sin(1.0)},
        {"DER(DER(DER(X**4,X),X),X)", 0.5, 0, 12},
        {"DER(DER(Y*X**2,X),Y)", 3, 7, 6},  // mixed: d/dy of 2xy
    };
    for (const PointCase& c : cases) {
        CRPNHeader header;
        ASSERT_EQ(Compile(header, c.text), kStatusOk) << c.text << ": " << ErrorOf(header);
        values[0] = c.x;
        values[1] = c.y;
        EXPECT_NEAR(Evaluate(header), c.expected, 1e-12 * std::max(1.0, std::fabs(c.expected)))
            << c.text << " at x=" << c.x << ", y=" << c.y;
    }
}

// The call leaves one reference to the derivative's header and the DER operation; the reference
// carries the call's text.
TEST_F(DerCallTest, TheCallKeepsOneItemForBothArguments)
{
    CRPNHeader header;
    ASSERT_EQ(Compile(header, "DER( X**2 , X )*2"), kStatusOk) << ErrorOf(header);
    std::vector<std::string> texts;
    std::vector<int> opcodes;
    for (const CRPNNode* node = header.code.head; node; node = node->next) {
        texts.emplace_back(node->text ? node->text : "");
        opcodes.push_back(node->opcode);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"DER(X**2,X)", "DER", "2", "*"}));
    EXPECT_EQ(opcodes, (std::vector<int>{kOpLabelRef, kOpDer, kOpConst, kOpMul}));
    ASSERT_EQ(header.nested.size(), 1u);
    EXPECT_EQ(header.code.head->operand.index, 0);
    // The nested header is the derivative itself: 2*X, read from the caller's value.
    values[0] = 5;
    CComplex slope;
    ASSERT_EQ(header.nested[0]->gettotal(nullptr, &slope, nullptr), kStatusOk);
    EXPECT_DOUBLE_EQ(slope.re, 10);
    EXPECT_DOUBLE_EQ(Evaluate(header), 20);
}

// The index variable of a SERIES or PROD body can be the variable of a DER inside it.
TEST_F(DerCallTest, IndexVariablesOfBodiesCanBeDifferentiatedFor)
{
    struct Case {
        const char* text;
        double expected;
    };
    for (const Case& c : {Case{"SERIES(K,1,3,DER(K**2,K))", 2 + 4 + 6},
                          Case{"PROD(K,1,3,DER(K**2,K))", 2 * 4 * 6},
                          Case{"SERIES(K,1,4,DER(DER(K**3,K),K))", 6 * (1 + 2 + 3 + 4)},
                          Case{"SERIES(K,1,3,SERIES(N,1,2,DER(N*K**2,K)))", (1 + 2) * (2 + 4 + 6)}}) {
        CRPNHeader header;
        ASSERT_EQ(Compile(header, c.text), kStatusOk) << c.text << ": " << ErrorOf(header);
        EXPECT_DOUBLE_EQ(Evaluate(header), c.expected) << c.text;
    }
}

// Node voltages of a transient run: a voltage is the same variable wherever the text names it.
TEST_F(DerCallTest, NodeVoltagesAreVariablesOfTheRun)
{
    run.nameTables.nodeTable = {{"OUT", 0, 1}, {"IN", 0, 1}};
    run.nameTables.analogNodes = {0, 1, 2};
    double real[3] = {0, 3, 0.5};
    run.realSolution = real;
    run.solutionCount = 3;
    run.Context().SetAnalysisKind(0);

    struct Case {
        const char* text;
        double expected;
    };
    for (const Case& c : {Case{"DER(V(OUT)**2,V(OUT))", 6}, Case{"DER(V(OUT)*V(IN),V(IN))", 3},
                          Case{"DER(V(OUT,IN)**2,V(IN))", -2 * (3 - 0.5)}, Case{"DER(V(IN),V(OUT))", 0}}) {
        CRPNHeader header;
        ASSERT_EQ(Compile(header, c.text, kTransientMode), kStatusOk) << c.text << ": " << ErrorOf(header);
        EXPECT_DOUBLE_EQ(Evaluate(header), c.expected) << c.text;
    }
}

struct RefusalCase {
    const char* text;
    const char* error;
};

// Operands that read whole waveforms or a history, variables that are not one variable, operations
// without a derivative and a wrong argument count are refused with their texts; the header keeps
// no code.
TEST_F(DerCallTest, RefusedOperandsAndVariables)
{
    const std::vector<RefusalCase> cases = {
        {"DER(DEL(X),X)", "#ECan't use 'DEL' within a Der operator."},
        {"DER(AVG(X),X)", "#ECan't use 'AVG' within a Der operator."},
        {"DER(SUM(X,X),X)", "#ECan't use 'SUM' within a Der operator."},
        {"DER(X+DER(RMS(X),X),X)", "#ECan't use 'RMS' within a Der operator."},
        {"DER(X,DEL(X))", "#ECan't use 'DEL' within a Der operator."},
        {"DER(X**2,X+1)", "#EThe second derivative parameter must be just one variable, not an expression."},
        {"DER(X**2,2)", "#EThe second derivative parameter must be just one variable, not an expression."},
        {"DER(X**2,PI)", "#EThe second derivative parameter must be just one variable, not an expression."},
        {"DER(TABLE(X,1,10,2,20),X)", "Unable to calculate the derivative of TABLE."},
        {"DER(X*SERIES(K,1,3,K),X)", "Unable to calculate the derivative of SERIES."},
        {"DER(DER(X*J0(X),X),X)", "Unable to calculate the derivative of J0."},
        {"DER(X**2)", "#ENot enough parameters found in function 'DER'."},
        {"DER(X**2,X,Y)", "#EToo many parameters found in function 'DER'."},
        {"DER(,X)", "#EMissing expression."},
        {"DER(X**2,)", "#EMissing expression."},
    };
    for (const RefusalCase& c : cases) {
        CRPNHeader header;
        EXPECT_EQ(Compile(header, c.text), kStatusTextStoredAside) << c.text;
        EXPECT_EQ(ErrorOf(header), c.error) << c.text;
        EXPECT_EQ(header.code.count, 0) << c.text;
    }
}

// A derivative larger than the size limit of the preferences is refused with the limit's message.
TEST_F(DerCallTest, ADerivativeBeyondTheSizeLimitIsRefused)
{
    DerivativeSizeLimit = 12;
    CRPNHeader header;
    EXPECT_EQ(Compile(header, "DER(SIN(X)*COS(X)*EXP(X)*LN(X),X)"), kStatusTextStoredAside);
    EXPECT_EQ(ErrorOf(header), "#EThe symbolic derivative has exceeded the specified size limit.");

    DerivativeSizeLimit = kDefaultDerivativeSizeLimit;
    CRPNHeader allowed;
    ASSERT_EQ(Compile(allowed, "DER(SIN(X)*COS(X)*EXP(X)*LN(X),X)"), kStatusOk) << ErrorOf(allowed);
    values[0] = 1;  // LN(1) = 0 leaves the one term SIN(1)*COS(1)*EXP(1)/1
    EXPECT_NEAR(Evaluate(allowed), std::sin(1.0) * std::cos(1.0) * std::exp(1.0), 1e-12);
}

// Without errorSink the refusal is shown once, in a message box, quoting the name.
TEST_F(DerCallTest, ARefusalIsShownOnceInAMessageBox)
{
    MessageEnvironment env;
    CRPNHeader header;
    CExpr expr(&run);
    expr.SetExpression(0, nullptr, "DER(DEL(X),X)", &header, kValueMode, kAnalogKinds);
    expr.SetNameTable(&table);
    EXPECT_EQ(expr.setuprpn(), kStatusAlreadyReported);
    ASSERT_EQ(env.presenter.boxes.size(), 1u);
    EXPECT_EQ(env.presenter.boxes[0].text, "Can't use 'DEL' within a Der operator.");
}

} // namespace
