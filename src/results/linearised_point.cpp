/*
 * Parses output expressions and solves the circuit's linearised equations, from whose solutions
 * the outputs are read. HasOperatingPoint has to hold first; ReadOutputForm then gives the form
 * that Output evaluates on a solution made by CLinearisedPoint. Rows are numbered from 1, with
 * index 0 for ground, in right-hand sides and solutions alike. The matrix belongs to the run, so
 * the run must outlive the point.
 */
#include "results/linearised_point.h"

#include "models/spice_sources.h"
#include "netlist/run_object.h"
#include "solver/sparse_matrix.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <strings.h>

std::string LinearisedNumber(double value)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

bool HasOperatingPoint(CThread& run, const CKeptStatement& statement, int* status)
{
    if (!run.uicFlag)
        return true;
    *status = ReportAtStatement(run, statement, kMsgLinearNeedsOperatingPoint, ("." + statement.keyword).c_str());
    return false;
}

CSpiceSource* FindSpiceSource(CThread& run, const std::string& name)
{
    for (CDeviceInstance* item = run.deviceFamilies.spiceSource.head; item; item = item->next) {
        auto& source = static_cast<CSpiceSource&>(*item);
        if (source.element && strcasecmp(source.name.c_str(), name.c_str()) == 0)
            return &source;
    }
    return nullptr;
}

// Works on the text without blanks and in capitals, so "v( out , in )" is read as V(OUT,IN). A
// shape that is not recognised comes back as kOther.
COutputForm ReadOutputForm(CThread& run, const std::string& text)
{
    COutputForm form;
    std::string t;
    for (const char c : text)
        if (c != ' ' && c != '\t')
            t += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (t.size() < 4 || t[1] != '(' || t.back() != ')')
        return form;
    const std::string inside = t.substr(2, t.size() - 3);
    // V(A)+V(B) ends with ')' too: names hold no parentheses.
    if (inside.empty() || inside.find_first_of("()") != std::string::npos)
        return form;
    if (t[0] == 'I') {
        // A current source is stored in form.current too while kind stays kOther, so test kind
        // before using current.
        form.current = FindSpiceSource(run, inside);
        if (form.current && form.current->voltage)
            form.kind = COutputForm::kCurrent;
        return form;
    }
    if (t[0] != 'V' || std::count(inside.begin(), inside.end(), ',') > 1)
        return form;
    const size_t comma = inside.find(',');
    // Without a comma, substr(0, npos) takes the whole text and the second node becomes ground.
    const std::string names[2] = {inside.substr(0, comma), comma == std::string::npos ? "0" : inside.substr(comma + 1)};
    int* const nodes[2] = {&form.a, &form.b};
    for (int i = 0; i < 2; ++i) {
        *nodes[i] = names[i] == "0" ? 0 : run.FindNodeNumber(names[i].c_str(), 1, 0);
        if (*nodes[i] < 0) {
            form.kind = COutputForm::kMissingNode;
            form.missingNode = names[i];
            return form;
        }
    }
    form.kind = COutputForm::kVoltage;
    return form;
}

CLinearisedPoint::CLinearisedPoint(CThread& run) : run_(run)
{
    // The matrix the operating point was solved with; its values are the last load's, the equations
    // linearised at the operating point.
    const auto* active = run.engine.setUp.activeMatrix;
    CSparseMatrix* matrix = active ? active->get() : nullptr;
    ready_ = matrix && run.engine.setUp.matrixSize > 0 && (matrix->IsFactored() || matrix->Factor() == kStatusOk);
}

bool CLinearisedPoint::Solve(std::vector<double>& b, std::vector<double>& x) const
{
    // Drops whatever was put into the ground row. This changes b in place, so the callers pass a
    // vector of their own.
    b[0] = 0.0;
    x.assign(b.size(), 0.0);
    return ready_ && run_.engine.setUp.activeMatrix->get()->Solve(b.data(), x.data()) == kStatusOk;
}

bool CLinearisedPoint::SolveInjection(int a, int b, double value, std::vector<double>& x) const
{
    // One element more than the matrix has rows, because index 0 is ground. a and b are not
    // checked and must lie between 0 and matrixSize.
    std::vector<double> rhs(static_cast<size_t>(std::max(run_.engine.setUp.matrixSize, 0)) + 1, 0.0);
    // Adding and subtracting, rather than assigning, makes a pair with a equal to b cancel to no
    // injection.
    rhs[static_cast<size_t>(a)] += value;
    rhs[static_cast<size_t>(b)] -= value;
    return Solve(rhs, x);
}

bool CLinearisedPoint::SolveUnitRow(int row, std::vector<double>& x) const
{
    std::vector<double> rhs(static_cast<size_t>(std::max(run_.engine.setUp.matrixSize, 0)) + 1, 0.0);
    rhs[static_cast<size_t>(row)] = 1.0;
    return Solve(rhs, x);
}

double CLinearisedPoint::At(const std::vector<double>& x, int index)
{
    // Ground and indices outside the solution read as 0.
    return index > 0 && static_cast<size_t>(index) < x.size() ? x[static_cast<size_t>(index)] : 0.0;
}

double CLinearisedPoint::Output(const COutputForm& form, const std::vector<double>& x)
{
    if (form.kind == COutputForm::kCurrent)
        return At(x, form.current->branch);
    return At(x, form.a) - At(x, form.b);
}
