// The finishing passes over compiled code: constant folding, shared subexpressions, operand starts.
#include "expr/rpn_header.h"
#include "netlist/run_object.h"

#include "rpn_code_builder.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <string>
#include <vector>

using namespace rpn_test;

namespace {

// Checks the passes that rewrite a list of RPN nodes once it is built. The tests append nodes to a
// CRPNHeader through CodeBuilder, run FoldConstants or ShareSubexpressions on it, then compare the
// nodes that remain and evaluate the header for its value. The sharing fixture derives from the
// folding one and works on the same run and header, so tests with several cases clear the header
// before building the next. FindOperandStart is checked on bare node lists, without a run or an
// evaluation.
class Folding : public ::testing::Test {
protected:
    void SetUp() override { header.run = &run; }

    // Evaluates the code as it stands and gives back the real part; an imaginary part is dropped.
    // EXPECT does not stop the test, so a failed evaluation still returns a number.
    double Value()
    {
        CComplex value;
        EXPECT_EQ(header.gettotal(nullptr, &value, nullptr), kStatusOk);
        return value.re;
    }

    // Declared before the header, which points to it: members are destroyed in reverse order, so
    // the header goes first.
    CThread run;
    CRPNHeader header;
};

struct FoldCase {
    const char* name;
    std::vector<Step> code;
    std::vector<std::string> texts;  // the code after folding
    double value;
    bool degrees = false;
};

TEST_F(Folding, ConstantSubtreesFoldToOneConstant)
{
    // Two rows differ only in the power operator: PWR(-8,1/3) folds to the real 2, while
    // (-8)**(1/3) stays and evaluates to 1, the real part of the complex root 2*(cos 60 + i sin
    // 60). In the latter the exponent 1/3 still folds by itself.
    const FoldCase cases[] = {
        {"2*3+1", {C(2), C(3), O(kOpMul), C(1), O(kOpAdd)}, {"((2*3)+1)"}, 7},
        {"(1+2)*(3+4)", {C(1), C(2), O(kOpAdd), C(3), C(4), O(kOpAdd), O(kOpMul)}, {"((1+2)*(3+4))"}, 21},
        {"-(4)", {C(4), O(kOpNeg)}, {"-4"}, -4},
        {"EXP(0)", {C(0), O(kOpExp)}, {"EXP(0)"}, 1},
        {"SIN(0)+COS(0)", {C(0), O(kOpSin), C(0), O(kOpCos), O(kOpAdd)}, {"(SIN(0)+COS(0))"}, 1},
        {"TANH(0)", {C(0), O(kOpTanh)}, {"TANH(0)"}, 0},
        {"INT(-2.7)", {C(-2.7), O(kOpInt)}, {"INT(-2.7)"}, -2},
        {"SQRT(4)", {C(4), O(kOpSqrt)}, {"SQRT(4)"}, 2},
        {"LN(1)", {C(1), O(kOpLn)}, {"LN(1)"}, 0},
        {"LOG(100)", {C(100), O(kOpLog)}, {"LOG(100)"}, 2},
        {"6/3", {C(6), C(3), O(kOpDivide)}, {"(6/3)"}, 2},
        {"2==2", {C(2), C(2), O(kOpEqual)}, {"(2==2)"}, 1},
        {"2==3", {C(2), C(3), O(kOpEqual)}, {"(2==3)"}, 0},
        {"7-9", {C(7), C(9), O(kOpSub)}, {"(7-9)"}, -2},
        {"(-8)**3", {C(8), O(kOpNeg), C(3), O(kOpPow)}, {"(-8**3)"}, -512},
        {"2**0.5", {C(2), C(0.5), O(kOpPow)}, {"(2**0.5)"}, std::sqrt(2.0)},
        {"PWR(-8,1/3)", {C(-8), C(1), C(3), O(kOpDivide), O(kOpPwr)}, {"(-8PWR(1/3))"}, 2},
        // Left alone: undefined for the constants, or evaluated at run time.
        {"SQRT(-1)", {C(-1), O(kOpSqrt)}, {"-1", "SQRT"}, 0},
        {"LN(0)", {C(0), O(kOpLn)}, {"0", "LN"}, -1e50},
        {"LOG(-1)", {C(-1), O(kOpLog)}, {"-1", "LOG"}, 0},
        {"1/0", {C(1), C(0), O(kOpDivide)}, {"1", "0", "/"}, 1e50},
        {"(-8)**(1/3)", {C(8), O(kOpNeg), C(1), C(3), O(kOpDivide), O(kOpPow)}, {"-8", "(1/3)", "**"}, 1},
        {"SIN(30) in degrees", {C(30), O(kOpSin)}, {"30", "SIN"}, 0.5, true},
        // Folding goes on after an operation that stays.
        {"SQRT(-1)+(2+3)*4",
         {C(-1), O(kOpSqrt), C(2), C(3), O(kOpAdd), C(4), O(kOpMul), O(kOpAdd)},
         {"-1", "SQRT", "((2+3)*4)", "+"},
         20},  // the real part of i + 20
        {"a single node", {C(5)}, {"5"}, 5},
    };
    for (const FoldCase& c : cases) {
        header.Clear();
        // Set for each row, so that the one row in degrees does not affect the next.
        header.degrees = c.degrees;
        CodeBuilder code(header);
        for (const Step& step : c.code) {
            // The operator texts matter because folding joins them into the text compared below.
            // An opcode missing from this chain would get the text LOG, so a row with a new
            // operation needs a branch of its own.
            if (step.isConst)
                code.Const(step.value);
            else
                code.Op(step.opcode, step.opcode == kOpNeg    ? "-"
                                     : step.opcode == kOpMul  ? "*"
                                     : step.opcode == kOpAdd  ? "+"
                                     : step.opcode == kOpSub  ? "-"
                                     : step.opcode == kOpDivide ? "/"
                                     : step.opcode == kOpEqual ? "=="
                                     : step.opcode == kOpPow  ? "**"
                                     : step.opcode == kOpPwr  ? "PWR"
                                     : step.opcode == kOpExp  ? "EXP"
                                     : step.opcode == kOpSin  ? "SIN"
                                     : step.opcode == kOpCos  ? "COS"
                                     : step.opcode == kOpTanh ? "TANH"
                                     : step.opcode == kOpInt  ? "INT"
                                     : step.opcode == kOpSqrt ? "SQRT"
                                     : step.opcode == kOpLn   ? "LN"
                                                              : "LOG");
        }
        EXPECT_EQ(header.FoldConstants(), kStatusOk) << c.name;
        EXPECT_EQ(Texts(header), c.texts) << c.name;
        EXPECT_EQ(header.code.count, static_cast<int>(c.texts.size())) << c.name;
        // One node left means the whole expression folded, and its stored constant is checked
        // directly. Otherwise the code is evaluated, with a tolerance that grows with the value:
        // for 1/0 it is 1e38 around 1e50. The 0 given for SQRT(-1) and LOG(-1) is not compared.
        if (c.texts.size() == 1) {
            EXPECT_NEAR(header.code.head->operand.value, c.value, 1e-12) << c.name;
        } else if (std::string(c.name) != "SQRT(-1)" && std::string(c.name) != "LOG(-1)") {
            EXPECT_NEAR(Value(), c.value, 1e-12 * std::max(1.0, std::fabs(c.value))) << c.name;
        }
    }
}

// Long chains of constants, as generated formulas and emitted derivatives leave them, fold to one
// constant with the value and the spelled-out text of the whole chain.
TEST_F(Folding, LongChainsFoldToOneConstant)
{
    // The first chain ends as a text of 788892 characters. Copying the text so far at each of its
    // 99999 folds would move tens of billions of characters, and recursion would go as deep as the
    // chain.
    constexpr int kTerms = 100000;
    struct ChainCase {
        const char* name;
        // Plain function pointers, so the lambdas below cannot capture. They can read kTerms
        // because it is constexpr and used by value only.
        void (*build)(CodeBuilder& code);
        std::string (*text)();
        double value;
    };
    const ChainCase cases[] = {
        {"1+2+...+n: each fold feeds the next",
         [](CodeBuilder& code) {
             code.Const(1, "1");
             for (int i = 2; i <= kTerms; ++i)
                 code.Const(i, std::to_string(i).c_str()).Op(kOpAdd, "+");
         },
         [] {
             // Each sum closes its parenthesis at once, so all the opening ones stand in front:
             // three terms give ((1+2)+3).
             std::string text(kTerms - 1, '(');
             text += "1";
             for (int i = 2; i <= kTerms; ++i)
                 text += "+" + std::to_string(i) + ")";
             return text;
         },
         0.5 * kTerms * (kTerms + 1.0)},
        {"1+(2+(...+n)): every constant waits for its operator",
         [](CodeBuilder& code) {
             // All 100000 constants come before the first operator, which takes the last two.
             for (int i = 1; i <= kTerms; ++i)
                 code.Const(i, std::to_string(i).c_str());
             for (int i = 1; i < kTerms; ++i)
                 code.Op(kOpAdd, "+");
         },
         [] {
             // Here the parentheses close together at the end: three terms give (1+(2+3)).
             std::string text;
             for (int i = 1; i < kTerms; ++i)
                 text += "(" + std::to_string(i) + "+";
             return text + std::to_string(kTerms) + std::string(kTerms - 1, ')');
         },
         0.5 * kTerms * (kTerms + 1.0)},
        {"-(-(...-(2))): unary operations nest as deep",
         [](CodeBuilder& code) {
             // The number of negations is even, so the signs cancel and 2 remains; an odd kTerms
             // would give -2.
             code.Const(2, "2");
             for (int i = 0; i < kTerms; ++i)
                 code.Op(kOpNeg, "-");
         },
         [] { return std::string(kTerms, '-') + "2"; }, 2},
    };
    for (const ChainCase& c : cases) {
        header.Clear();
        CodeBuilder code(header);
        c.build(code);
        ASSERT_EQ(header.FoldConstants(), kStatusOk) << c.name;
        ASSERT_EQ(header.code.count, 1) << c.name;
        EXPECT_EQ(header.code.head->opcode, kOpConst) << c.name;
        // Exact comparison works because each partial sum is a whole number, at most 5000050000,
        // which a double holds without rounding.
        EXPECT_EQ(header.code.head->operand.value, c.value) << c.name;
        EXPECT_TRUE(header.code.head->text == c.text()) << c.name;  // too long to print on failure
        EXPECT_EQ(Value(), c.value) << c.name;
    }
}

TEST_F(Folding, OnlyConstantPartsFoldNextToVariables)
{
    // The node refers to v by address, so v has to live until the last evaluation: 4 + 2*3 = 10.
    double v = 4;
    CodeBuilder(header).Address(kOpVarRef, &v, "V(1)").Const(2).Const(3).Op(kOpMul, "*").Op(kOpAdd, "+");
    EXPECT_EQ(header.FoldConstants(), kStatusOk);
    EXPECT_EQ(Texts(header), (std::vector<std::string>{"V(1)", "(2*3)", "+"}));
    EXPECT_DOUBLE_EQ(Value(), 10.0);

    // A constant after a variable does not fold with it.
    header.Clear();
    // This code leaves two operands and is not evaluated; only its texts count. The 2 stays
    // because V(1) lies between it and the multiplication.
    CodeBuilder(header).Const(2).Address(kOpVarRef, &v, "V(1)").Op(kOpMul, "*").Const(1).Op(kOpNeg, "-");
    EXPECT_EQ(header.FoldConstants(), kStatusOk);
    EXPECT_EQ(Texts(header), (std::vector<std::string>{"2", "V(1)", "*", "-1"}));
}

TEST_F(Folding, AMathErrorWhileFoldingIsThePassStatus)
{
    // The product 1e600 exceeds the range of a double. The pass turns the overflow into its status
    // and leaves no flag behind.
    Build(header, {C(1e300), C(1e300), O(kOpMul)});
    EXPECT_EQ(header.FoldConstants(), kStatusFpOverflow);
    EXPECT_EQ(std::fetestexcept(FE_OVERFLOW), 0);

    // Flags the caller raised before the pass are neither reported nor lost.
    header.Clear();
    Build(header, {C(1), C(2), O(kOpAdd)});
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_EQ(header.FoldConstants(), kStatusOk);
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    // Floating-point flags belong to the thread, so the one raised here would otherwise reach
    // later tests.
    std::feclearexcept(FE_ALL_EXCEPT);
}

TEST(OperandStart, WalksBackOverWholeOperands)
{
    CRPNHeader header;
    double a = 0;
    double b = 0;
    CodeBuilder code(header);
    // V(a) 2 * EXP V(b) + SQRT  --  nodes 0..6
    code.Address(kOpVarRef, &a).Const(2).Op(kOpMul).Op(kOpExp).Address(kOpVarRef, &b).Op(kOpAdd).Op(kOpSqrt);
    std::vector<CRPNNode*> nodes;
    for (CRPNNode* node = header.code.head; node; node = node->next)
        nodes.push_back(node);

    EXPECT_EQ(FindOperandStart(nodes[6]), nodes[0]);  // the operand of SQRT is the whole sum
    EXPECT_EQ(FindOperandStart(nodes[5]), nodes[4]);  // right operand of +
    EXPECT_EQ(FindOperandStart(nodes[4]), nodes[0]);  // from there: the left operand, EXP(...)
    EXPECT_EQ(FindOperandStart(nodes[3]), nodes[0]);  // operand of EXP: V(a)*2
    // The operand that ends just before the multiplication is the constant 2, a single node.
    EXPECT_EQ(FindOperandStart(nodes[2]), nodes[1]);
    EXPECT_EQ(FindOperandStart(nodes[0]), nullptr);

    // An operation outside the known sets ends the walk.
    CRPNHeader other;
    // Nodes do precede SQRT here, so a null result does not only mean the beginning of the code.
    CodeBuilder(other).Const(1).Const(2).Const(3).Op(kOpIf).Op(kOpSqrt);
    EXPECT_EQ(FindOperandStart(other.code.tail), nullptr);
}

// Shared subexpressions: code of at least 50 nodes made of a repeated subtree and filler sums of
// distinct variables.
class Sharing : public Folding {
protected:
    // Appends v0 + v1 + ... (2 * count - 1 nodes).
    void Filler(CodeBuilder& code, int count)
    {
        // Three variables give v0 v1 + v2 +, five nodes. The index runs on across calls and is not
        // checked, so a test may use at most 100 variables before resetting it.
        for (int i = 0; i < count; ++i) {
            code.Address(kOpVarRef, &variables[next++]);
            if (i > 0)
                code.Op(kOpAdd);
        }
    }
    // EXP(V(x)*2): 4 nodes.
    void ExpTerm(CodeBuilder& code) { code.Address(kOpVarRef, &x).Const(2).Op(kOpMul).Op(kOpExp); }
    // (x+1)*(x+2)*-x in 10 nodes, or (x+1)*(x+2)*--x in 11.
    void Product(CodeBuilder& code, bool eleven)
    {
        // Both sums and their 7-node product repeat along with the whole, yet the 10-node case
        // expects no prelude at all and the 11-node case only one.
        code.Address(kOpVarRef, &x).Const(1).Op(kOpAdd);
        code.Address(kOpVarRef, &x).Const(2).Op(kOpAdd).Op(kOpMul);
        code.Address(kOpVarRef, &x).Op(kOpNeg);
        if (eleven)
            code.Op(kOpNeg);
        code.Op(kOpMul);
    }
    int CountOpcode(const CRPNHeader& h, int opcode) const
    {
        int n = 0;
        for (const CRPNNode* node = h.code.head; node; node = node->next)
            n += node->opcode == opcode ? 1 : 0;
        return n;
    }

    double x = 0.3;
    // Fillers differ by address, not by value: they remain distinct variables even where all of
    // them are 0.
    double variables[100] = {};
    int next = 0;
};

TEST_F(Sharing, RepeatedExponentialsBecomeOnePrelude)
{
    for (int i = 0; i < 100; ++i)
        variables[i] = 0.01 * i;
    // EXP(V(x)*2), 26 filler variables, EXP(V(x)*2): 4 + 51 + 1 + 4 + 1 = 61 nodes.
    CodeBuilder code(header);
    ExpTerm(code);
    Filler(code, 26);
    code.Op(kOpAdd);
    ExpTerm(code);
    code.Op(kOpAdd);
    ASSERT_GE(header.code.count, 50);
    const double before = Value();
    const int countBefore = header.code.count;

    ASSERT_EQ(header.ShareSubexpressions(0), kStatusOk);
    ASSERT_EQ(header.preludes.size(), 1u);
    const CRPNHeader& prelude = *header.preludes[0];
    EXPECT_EQ(prelude.code.count, 4);
    EXPECT_EQ(prelude.referenceCount, 2);
    // Each 4-node copy shrinks to one reference, so 61 nodes become 55.
    EXPECT_EQ(header.code.count, countBefore - 6);
    EXPECT_EQ(header.complexMode, 1);
    int references = 0;
    for (const CRPNNode* node = header.code.head; node; node = node->next) {
        if (node->opcode == kOpCVarRef) {
            EXPECT_EQ(node->operand.address, prelude.preludeResult);
            // Searching backwards from position 0 can match only there, which makes this a test
            // for the prefix.
            EXPECT_EQ(std::string(node->text).rfind("OptPtr", 0), 0u);
            ++references;
        }
    }
    EXPECT_EQ(references, 2);
    EXPECT_EQ(CountOpcode(header, kOpExp), 0);
    // Both values are about 6.894: 3.25 from the fillers plus twice EXP(0.6).
    EXPECT_NEAR(Value(), before, 1e-12 * std::fabs(before));
}

TEST_F(Sharing, ShortCodeIsNeverShared)
{
    // 4 + 39 + 1 + 4 + 1 = 49 nodes with the same EXP term twice.
    CodeBuilder code(header);
    ExpTerm(code);
    Filler(code, 20);
    code.Op(kOpAdd);
    ExpTerm(code);
    code.Op(kOpAdd);
    // Pins the length one node below the limit, so a changed helper cannot quietly turn this into
    // another case.
    ASSERT_EQ(header.code.count, 49);
    EXPECT_EQ(header.ShareSubexpressions(0), kStatusOk);
    EXPECT_TRUE(header.preludes.empty());
    EXPECT_EQ(header.code.count, 49);
}

TEST_F(Sharing, ProductsAreSharedFromElevenNodes)
{
    struct ProductCase {
        bool eleven;
        size_t preludes;
    };
    for (const ProductCase c : {ProductCase{false, 0}, ProductCase{true, 1}}) {
        header.Clear();
        next = 0;
        CodeBuilder code(header);
        Product(code, c.eleven);
        Filler(code, 20);
        code.Op(kOpAdd);
        Product(code, c.eleven);
        code.Op(kOpAdd);
        // The lengths are 61 and 63 nodes, so only the size of the product can decide whether it
        // is shared.
        ASSERT_GT(header.code.count, 50);
        const double before = Value();
        EXPECT_EQ(header.ShareSubexpressions(0), kStatusOk);
        EXPECT_EQ(header.preludes.size(), c.preludes) << (c.eleven ? "11 nodes" : "10 nodes");
        // The fillers are 0 here, and the products add up to -1.794 or 1.794; a total of 0 would
        // leave no tolerance.
        EXPECT_NEAR(Value(), before, 1e-12 * std::fabs(before));
    }
}

} // namespace
