// Evaluation of a compiled behavioural-source expression, as a device load evaluates it at every
// Newton iteration (inside the run's floating-point guard):
//   1m * TANH((V(1) - V(2)) / 0.1) * (1 + 0.01 * V(3)) + 1u * EXP(-TIME / 1u)
#include "expr/rpn_header.h"
#include "netlist/run_object.h"
#include "support/fp_guard.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The new node becomes the tail of the code, which is why Constant and Variable can fill in its
// operand through code.tail straight afterwards. Operands pass 1 for pushes, operators 0.
void Append(CRPNHeader& header, int opcode, int pushes)
{
    CRPNNode* node = header.AppendNode();
    if (!node)
        std::abort();
    node->opcode = opcode;
    node->pushes = pushes;
}

void Constant(CRPNHeader& header, double value)
{
    Append(header, kOpConst, 1);
    header.code.tail->operand.value = value;
}

// Keeps the address and not the value, so a later evaluation sees what the variable holds then;
// the variable must outlive the use of the code.
void Variable(CRPNHeader& header, double* address)
{
    Append(header, kOpVarRef, 1);
    header.code.tail->operand.address = address;
}

// Appends the expression in postfix order. realSolution must already be set, since the addresses
// are taken from it here. With the values below, TANH(0.5) = 0.4621 times 1m times 1.05 gives
// 4.852e-4, and the exponential term adds 8.187e-7.
void BuildSourceExpression(CRPNHeader& header, CThread& run)
{
    double* v = run.realSolution;
    Variable(header, &v[1]);
    Variable(header, &v[2]);
    Append(header, kOpSub, 0);
    Constant(header, 0.1);
    Append(header, kOpDivide, 0);
    Append(header, kOpTanh, 0);
    Constant(header, 1e-3);
    Append(header, kOpMul, 0);
    Constant(header, 1);
    Constant(header, 0.01);
    Variable(header, &v[3]);
    Append(header, kOpMul, 0);
    Append(header, kOpAdd, 0);
    Append(header, kOpMul, 0);
    Constant(header, 1e-6);
    Variable(header, &run.time);
    Append(header, kOpNeg, 0);
    Constant(header, 1e-6);
    Append(header, kOpDivide, 0);
    Append(header, kOpExp, 0);
    Append(header, kOpMul, 0);
    Append(header, kOpAdd, 0);
}

void BM_BehaviouralSourceExpression(benchmark::State& state)
{
    CThread run;
    double solution[4] = {0, 0.7, 0.65, 5};
    run.realSolution = solution;
    run.solutionCount = 4;
    run.time = 2e-7;
    CRPNHeader header;
    header.run = &run;
    BuildSourceExpression(header, run);

    // Set up once around the loop, so entering and leaving it is not counted in each evaluation.
    CFPGuardScope guard(&GlobalMathErrorContext);
    CComplex value;
    for (auto _ : state) {
        // Over the 1,000,000 iterations V(1) rises by only 1e-6, so the TANH argument stays close
        // to 0.5.
        solution[1] += 1e-12;  // a new Newton iterate each time
        if (header.gettotal(nullptr, &value, nullptr) != kStatusOk)
            state.SkipWithError("evaluation failed");
        benchmark::DoNotOptimize(value);
    }
    state.SetLabel("ns per evaluation");
}

BENCHMARK(BM_BehaviouralSourceExpression)->Iterations(1000000)->Unit(benchmark::kNanosecond);

} // namespace
