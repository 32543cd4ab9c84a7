#include "test_kit.h"

#include "models/diode_equations.h"   // the thermal voltage's constants
#include "solver/limiting.h"          // the SPICE junction-step limiting
#include "solver/noise_sources.h"     // 2q and 4k as the noise analysis takes them

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace testkit {
namespace {

enum : int { kIs, kN, kRs, kCjo, kTt, kParameterCount };

const CKitParameter kParameters[] = {
    {"IS", 1e-14, true}, {"N", 1.0, true}, {"RS", 0.0, true}, {"CJO", 0.0, true}, {"TT", 0.0, true},
};
static_assert(std::size(kParameters) == kParameterCount);

constexpr double kVj = 1.0;
constexpr double kGrading = 0.5;
constexpr double kFc = 0.5;
constexpr double kCelsiusToKelvin = 273.15;

// The kit's own order; a report lists them sorted.
const char* const kOutputNames[] = {"VD", "ID", "GD", "CD", "RS", "TT"};

class CDiodeInstance final : public CKitInstance {
public:
    explicit CDiodeInstance(std::span<const double> values) { Take(values); }

    int InternalNodeCount() const override { return rs_ > 0 ? 1 : 0; }
    const char* InternalNodeName(int) const override { return "_Cathode_int"; }
    int ChargeCount() const override { return 1; }
    CKitNodePair Charge(int) const override { return {kAnode, Junction()}; }
    int DcPairCount() const override { return rs_ > 0 ? 2 : 1; }
    CKitNodePair DcPair(int i) const override
    {
        return i == 0 ? CKitNodePair{kAnode, Junction()} : CKitNodePair{kInternal, kCathode};
    }

    int UpdateTemperature(const CKitContext& context, std::string* error) override
    {
        if (!(is_ > 0) || !(n_ > 0)) {
            *error = "IS and N must be positive";
            return 1;
        }
        vte_ = n_ * kBoltzmann * (context.celsius + kCelsiusToKelvin) / kElectronCharge;
        vcrit_ = vte_ * std::log(vte_ / (std::sqrt(2.0) * is_));
        kelvin_ = context.celsius + kCelsiusToKelvin;
        return 0;
    }

    void Evaluate(CKitEvaluation& e) override
    {
        if (!(vte_ > 0)) {
            CKitContext room;
            std::string ignored;
            UpdateTemperature(e.context ? *e.context : room, &ignored);
        }
        const int j = Junction();
        double* v = e.voltages;
        double vd = 0.0;
        int limited = 0;
        double predicted = 0.0;
        switch (e.start) {
        case KitStart::kSolution:
            vd = v[kAnode] - v[j];
            predicted = id_ + gd_ * (vd - vd_);
            vd = LimitJunctionVoltage(vd, vd_, vte_, vcrit_, &limited);
            break;
        case KitStart::kInitialConditions:
            vd = v[kAnode] - v[j];
            break;
        case KitStart::kInitialGuess:
        case KitStart::kZero:
            std::fill(v, v + Nodes(), 0.0);
            vd = e.start == KitStart::kZero ? 0.0 : vcrit_;
            break;
        case KitStart::kLastLoad:
            std::copy(last_.begin(), last_.end(), v);
            vd = vd_;
            break;
        }
        v[kAnode] = v[j] + vd;

        // The junction.
        double id = 0.0;
        double gd = 0.0;
        if (vd >= -3.0 * vte_) {
            const double ex = std::exp(std::min(vd / vte_, 700.0));
            id = is_ * (ex - 1.0);
            gd = is_ * ex / vte_;
        } else {
            double arg = 3.0 * vte_ / (vd * 2.718281828459045);
            arg = arg * arg * arg;
            id = -is_ * (1.0 + arg);
            gd = is_ * 3.0 * arg / vd;
        }
        const double gmin = e.context ? e.context->gmin : 0.0;
        id += gmin * vd;
        gd += gmin;

        const int n = Nodes();
        std::fill(e.currents, e.currents + n, 0.0);
        std::fill(e.conductances, e.conductances + n * n, 0.0);
        auto g = [&](int row, int col) -> double& { return e.conductances[row * n + col]; };
        e.currents[kAnode] += id;
        e.currents[j] -= id;
        g(kAnode, kAnode) += gd;
        g(kAnode, j) -= gd;
        g(j, kAnode) -= gd;
        g(j, j) += gd;
        if (rs_ > 0) {
            const double gs = 1.0 / rs_;
            const double is = gs * (v[kInternal] - v[kCathode]);
            e.currents[kInternal] += is;
            e.currents[kCathode] -= is;
            g(kInternal, kInternal) += gs;
            g(kInternal, kCathode) -= gs;
            g(kCathode, kInternal) -= gs;
            g(kCathode, kCathode) += gs;
        }

        // The charge: transit time and depletion.
        double q = tt_ * id;
        double c = tt_ * gd;
        if (cjo_ > 0) {
            const double limit = kFc * kVj;
            if (vd < limit) {
                const double arg = std::max(1.0 - vd / kVj, 1e-100);
                const double sarg = 1.0 / std::sqrt(arg);
                q += kVj * cjo_ * (1.0 - arg * sarg) / (1.0 - kGrading);
                c += cjo_ * sarg;
            } else {
                const double f1 = kVj * (1.0 - std::pow(1.0 - kFc, 1.0 - kGrading)) / (1.0 - kGrading);
                const double f2 = std::pow(1.0 - kFc, 1.0 + kGrading);
                const double f3 = 1.0 - kFc * (1.0 + kGrading);
                const double k0 = f3 / f2;
                const double k1 = kGrading / (kVj * f2);
                const double k2 = f1 - f3 * limit / f2 - 0.5 * k1 * limit * limit;
                q += cjo_ * (k2 + k0 * vd + 0.5 * k1 * vd * vd);
                c += cjo_ * (k0 + k1 * vd);
            }
        }
        if (e.chargesWanted) {
            e.charges[0] = q;
            std::fill(e.capacitances, e.capacitances + n, 0.0);
            e.capacitances[kAnode] = c;
            e.capacitances[j] = -c;
        }

        if (e.checkConvergence) {
            const double tolerance =
                e.context->reltol * std::max(std::fabs(predicted), std::fabs(id)) + e.context->abstol;
            e.converged = !limited && !(std::fabs(predicted - id) > tolerance);
        }
        vd_ = vd;
        id_ = id;
        gd_ = gd;
        cd_ = c;
        last_.assign(v, v + n);
    }

    int NoiseSourceCount() const override { return rs_ > 0 ? 2 : 1; }
    CKitNoiseSource NoiseSource(int i, const CKitContext&) const override
    {
        if (i == 0)
            return {Junction(), kAnode, kTwoCharge * std::fabs(id_)};
        return {kCathode, kInternal, kFourBoltzmann * kelvin_ / rs_};
    }

    const char* NoiseSourceName(int i) const override { return i == 0 ? "shot" : "thermal"; }

    int StateValueCount() const override { return 3; }
    double StateValue(int i) const override { return i == 0 ? vd_ : i == 1 ? id_ : gd_; }
    void SetStateValue(int i, double value) override { (i == 0 ? vd_ : i == 1 ? id_ : gd_) = value; }

    int OutputCount() const override { return static_cast<int>(std::size(kOutputNames)); }
    const char* OutputName(int i) const override { return kOutputNames[i]; }
    double OutputValue(int i) const override
    {
        const double values[] = {vd_, id_, gd_, cd_, rs_, tt_};
        return values[i];
    }

    int SetParameters(std::span<const double> values, std::string* error) override
    {
        if (values.size() != kParameterCount || (rs_ > 0) != (values[kRs] > 0)) {
            *error = "RS cannot come or go without a new netlist";
            return 1;
        }
        Take(values);
        vte_ = 0.0;
        return 0;
    }

private:
    enum : int { kAnode = 0, kCathode = 1, kInternal = 2 };
    int Junction() const { return rs_ > 0 ? kInternal : kCathode; }
    int Nodes() const { return rs_ > 0 ? 3 : 2; }
    void Take(std::span<const double> values)
    {
        is_ = values[kIs];
        n_ = values[kN];
        rs_ = values[kRs];
        cjo_ = values[kCjo];
        tt_ = values[kTt];
    }

    double is_ = 0, n_ = 0, rs_ = 0, cjo_ = 0, tt_ = 0;
    double vte_ = 0, vcrit_ = 0, kelvin_ = 300.15;
    double vd_ = 0, id_ = 0, gd_ = 0, cd_ = 0;
    std::vector<double> last_;
};

class CDiodeType final : public CKitModelType {
public:
    const char* DeviceName() const override { return "test junction diode"; }
    int TerminalCount() const override { return 2; }
    char TerminalPin(int i) const override { return i == 0 ? '+' : '-'; }
    const char* TerminalCurrentName(int i) const override { return i == 0 ? "I" : nullptr; }
    std::span<const CKitParameter> Parameters() const override { return kParameters; }
    std::unique_ptr<CKitInstance> CreateInstance(std::span<const double> values, std::string* error) const override
    {
        if (values.size() != kParameterCount) {
            *error = "wrong parameter count";
            return nullptr;
        }
        if (values[kRs] < 0 || values[kCjo] < 0 || values[kTt] < 0) {
            *error = "RS, CJO and TT must not be negative";
            return nullptr;
        }
        return std::make_unique<CDiodeInstance>(values);
    }
};

const CDiodeType kDiodeType;

// The Modella transistor of the kit: only the base-emitter depletion capacitance between its base
// and emitter pins (terminals C, B, E), C = CJE/√(1 − VBE/VJE) up to 0.5·VJE and CJE/√0.5 above,
// and GMIN across both junctions; its one named value QEB is that capacitance.
enum : int { kCje, kVje, kModellaParameterCount };
const CKitParameter kModellaParameters[] = {{"CJE", 0.0, true}, {"VJE", 1.0, true}};
static_assert(std::size(kModellaParameters) == kModellaParameterCount);

class CModellaInstance final : public CKitInstance {
public:
    explicit CModellaInstance(std::span<const double> values)
        : cje_(values[kCje]), vje_(values[kVje])
    {
    }

    int InternalNodeCount() const override { return 0; }
    const char* InternalNodeName(int) const override { return ""; }
    int ChargeCount() const override { return 1; }
    CKitNodePair Charge(int) const override { return {kBase, kEmitter}; }
    int DcPairCount() const override { return 2; }
    CKitNodePair DcPair(int i) const override { return {kBase, i == 0 ? kEmitter : kCollector}; }
    int UpdateTemperature(const CKitContext&, std::string*) override { return 0; }

    void Evaluate(CKitEvaluation& e) override
    {
        double* v = e.voltages;
        if (e.start == KitStart::kInitialGuess || e.start == KitStart::kZero)
            std::fill(v, v + 3, 0.0);
        const double gmin = e.context ? e.context->gmin : 0.0;
        std::fill(e.currents, e.currents + 3, 0.0);
        std::fill(e.conductances, e.conductances + 9, 0.0);
        for (const int other : {kEmitter, kCollector}) {
            const double i = gmin * (v[kBase] - v[other]);
            e.currents[kBase] += i;
            e.currents[other] -= i;
            e.conductances[kBase * 3 + kBase] += gmin;
            e.conductances[kBase * 3 + other] -= gmin;
            e.conductances[other * 3 + kBase] -= gmin;
            e.conductances[other * 3 + other] += gmin;
        }
        const double vbe = v[kBase] - v[kEmitter];
        const double below = std::min(vbe, 0.5 * vje_);
        const double root = std::sqrt(1.0 - below / vje_);
        qeb_ = cje_ / root;
        if (e.chargesWanted) {
            e.charges[0] = 2.0 * cje_ * vje_ * (1.0 - root) + qeb_ * (vbe - below);
            std::fill(e.capacitances, e.capacitances + 3, 0.0);
            e.capacitances[kBase] = qeb_;
            e.capacitances[kEmitter] = -qeb_;
        }
    }

    int NoiseSourceCount() const override { return 0; }
    CKitNoiseSource NoiseSource(int, const CKitContext&) const override { return {}; }
    const char* NoiseSourceName(int) const override { return ""; }
    int StateValueCount() const override { return 0; }
    double StateValue(int) const override { return 0.0; }
    void SetStateValue(int, double) override {}
    int OutputCount() const override { return 1; }
    const char* OutputName(int) const override { return "QEB"; }
    double OutputValue(int) const override { return qeb_; }
    int SetParameters(std::span<const double> values, std::string*) override
    {
        cje_ = values[kCje];
        vje_ = values[kVje];
        return 0;
    }

private:
    enum : int { kCollector = 0, kBase = 1, kEmitter = 2 };
    double cje_ = 0, vje_ = 1, qeb_ = 0;
};

class CModellaType final : public CKitModelType {
public:
    const char* DeviceName() const override { return "test Modella transistor"; }
    int TerminalCount() const override { return 3; }
    char TerminalPin(int i) const override { return "CBE"[i]; }
    const char* TerminalCurrentName(int i) const override
    {
        return i == 0 ? "IC" : i == 1 ? "IB" : "IE";
    }
    std::span<const CKitParameter> Parameters() const override { return kModellaParameters; }
    std::unique_ptr<CKitInstance> CreateInstance(std::span<const double> values,
                                                 std::string* error) const override
    {
        if (values.size() != kModellaParameterCount || !(values[kVje] > 0)) {
            *error = "VJE must be positive";
            return nullptr;
        }
        return std::make_unique<CModellaInstance>(values);
    }
};

const CModellaType kModellaType;

// The thermal Ebers-Moll transistor (see test_kit.h).
enum : int { kThIs, kThBf, kThBr, kThermalParameterCount };
const CKitParameter kThermalParameters[] = {{"IS", 1e-16, false}, {"BF", 100.0, false}, {"BR", 1.0, false}};
static_assert(std::size(kThermalParameters) == kThermalParameterCount);

class CThermalNpnInstance final : public CKitInstance {
public:
    explicit CThermalNpnInstance(std::span<const double> values) { Take(values); }

    int InternalNodeCount() const override { return 0; }
    const char* InternalNodeName(int) const override { return ""; }
    int ChargeCount() const override { return 0; }
    CKitNodePair Charge(int) const override { return {}; }
    int DcPairCount() const override { return 2; }
    CKitNodePair DcPair(int i) const override { return {kB, i == 0 ? kE : kC}; }
    int UpdateTemperature(const CKitContext&, std::string* error) override
    {
        if (!(is_ > 0) || !(bf_ > 0) || !(br_ > 0)) {
            *error = "IS, BF and BR must be positive";
            return 1;
        }
        return 0;
    }

    void Evaluate(CKitEvaluation& e) override
    {
        double* v = e.voltages;
        const double celsius = e.context ? e.context->celsius : 27.0;
        double vbe = 0.0;
        double vbc = 0.0;
        int limited = 0;
        switch (e.start) {
        case KitStart::kSolution: {
            const double vtOld = Vt(last_.empty() ? celsius : last_[kT]);
            const double vcrit = vtOld * std::log(vtOld / (std::sqrt(2.0) * is_));
            vbe = LimitJunctionVoltage(v[kB] - v[kE], vbe_, vtOld, vcrit, &limited);
            int limitedBc = 0;
            vbc = LimitJunctionVoltage(v[kB] - v[kC], vbc_, vtOld, vcrit, &limitedBc);
            limited |= limitedBc;
            break;
        }
        case KitStart::kInitialConditions:
            vbe = v[kB] - v[kE];
            vbc = v[kB] - v[kC];
            break;
        case KitStart::kInitialGuess:
        case KitStart::kZero: {
            std::fill(v, v + kNodes, 0.0);
            v[kT] = celsius;
            const double vt = Vt(celsius);
            vbe = e.start == KitStart::kZero ? 0.0 : vt * std::log(vt / (std::sqrt(2.0) * is_));
            break;
        }
        case KitStart::kLastLoad:
            if (last_.size() == static_cast<size_t>(kNodes))
                std::copy(last_.begin(), last_.end(), v);
            vbe = vbe_;
            vbc = vbc_;
            break;
        }
        v[kB] = v[kE] + vbe;
        v[kC] = v[kB] - vbc;
        const double kelvinPerVolt = kBoltzmann / kElectronCharge;
        const double vt = Vt(v[kT]);
        const double gmin = e.context ? e.context->gmin : 0.0;

        // The two junction currents and their partials by the node voltages C, B, E, T.
        const double ef = std::exp(std::min(vbe / vt, 700.0));
        const double er = std::exp(std::min(vbc / vt, 700.0));
        const double iF = is_ * (ef - 1.0);
        const double iR = is_ * (er - 1.0);
        const double gf = is_ * ef / vt;
        const double gr = is_ * er / vt;
        const double dIf[kNodes] = {0.0, gf, -gf, -gf * vbe / vt * kelvinPerVolt};
        const double dIr[kNodes] = {-gr, gr, 0.0, -gr * vbc / vt * kelvinPerVolt};
        const double dVbe[kNodes] = {0.0, 1.0, -1.0, 0.0};
        const double dVbc[kNodes] = {-1.0, 1.0, 0.0, 0.0};
        const double dVce[kNodes] = {1.0, 0.0, -1.0, 0.0};
        const double ic = iF - (1.0 + 1.0 / br_) * iR - gmin * vbc;
        const double ib = iF / bf_ + iR / br_ + gmin * (vbe + vbc);
        const double vce = vbe - vbc;
        const double power = ic * vce + ib * vbe;
        std::fill(e.currents, e.currents + kNodes, 0.0);
        e.currents[kC] = ic;
        e.currents[kB] = ib;
        e.currents[kE] = -(ic + ib);
        e.currents[kT] = -power;
        auto g = [&](int row, int col) -> double& { return e.conductances[row * kNodes + col]; };
        for (int j = 0; j < kNodes; ++j) {
            const double dic = dIf[j] - (1.0 + 1.0 / br_) * dIr[j] - gmin * dVbc[j];
            const double dib = dIf[j] / bf_ + dIr[j] / br_ + gmin * (dVbe[j] + dVbc[j]);
            g(kC, j) = dic;
            g(kB, j) = dib;
            g(kE, j) = -(dic + dib);
            g(kT, j) = -(dic * vce + ic * dVce[j] + dib * vbe + ib * dVbe[j]);
        }
        if (e.checkConvergence && !last_.empty()) {
            double predictedC = ic_;
            double predictedB = ib_;
            for (int j = 0; j < kNodes; ++j) {
                predictedC += lastG_[static_cast<size_t>(kC * kNodes + j)] * (v[j] - last_[static_cast<size_t>(j)]);
                predictedB += lastG_[static_cast<size_t>(kB * kNodes + j)] * (v[j] - last_[static_cast<size_t>(j)]);
            }
            auto near = [&](double a, double b) {
                return std::fabs(a - b) <= e.context->reltol * std::max(std::fabs(a), std::fabs(b)) + e.context->abstol;
            };
            e.converged = !limited && near(predictedC, ic) && near(predictedB, ib);
        }
        vbe_ = vbe;
        vbc_ = vbc;
        ic_ = ic;
        ib_ = ib;
        celsius_ = v[kT];
        last_.assign(v, v + kNodes);
        lastG_.assign(e.conductances, e.conductances + kNodes * kNodes);
    }

    int NoiseSourceCount() const override { return 0; }
    CKitNoiseSource NoiseSource(int, const CKitContext&) const override { return {}; }
    const char* NoiseSourceName(int) const override { return ""; }
    int StateValueCount() const override { return 2; }
    double StateValue(int i) const override { return i == 0 ? vbe_ : vbc_; }
    void SetStateValue(int i, double value) override { (i == 0 ? vbe_ : vbc_) = value; }
    int OutputCount() const override { return 1; }
    const char* OutputName(int) const override { return "T"; }
    double OutputValue(int) const override { return celsius_; }
    int SetParameters(std::span<const double> values, std::string*) override
    {
        Take(values);
        return 0;
    }

private:
    enum : int { kC = 0, kB = 1, kE = 2, kT = 3, kNodes = 4 };
    static double Vt(double celsius) { return kBoltzmann * std::max(celsius + kCelsiusToKelvin, 1.0) / kElectronCharge; }
    void Take(std::span<const double> values)
    {
        is_ = values[kThIs];
        bf_ = values[kThBf];
        br_ = values[kThBr];
    }

    double is_ = 1e-16, bf_ = 100, br_ = 1;
    double vbe_ = 0, vbc_ = 0, ic_ = 0, ib_ = 0, celsius_ = 27;
    std::vector<double> last_;
    std::vector<double> lastG_;
};

class CThermalNpnType final : public CKitModelType {
public:
    const char* DeviceName() const override { return "test thermal transistor"; }
    int TerminalCount() const override { return 4; }
    char TerminalPin(int i) const override { return "CBET"[i]; }
    const char* TerminalCurrentName(int i) const override
    {
        return i == 0 ? "IC" : i == 1 ? "IB" : i == 2 ? "IE" : "IT";
    }
    std::span<const CKitParameter> Parameters() const override { return kThermalParameters; }
    std::unique_ptr<CKitInstance> CreateInstance(std::span<const double> values, std::string* error) const override
    {
        if (values.size() != kThermalParameterCount) {
            *error = "wrong parameter count";
            return nullptr;
        }
        return std::make_unique<CThermalNpnInstance>(values);
    }
};

const CThermalNpnType kThermalNpnType;

} // namespace

const CKitModelType* CTestKit::ModelType(int modelType) const
{
    if (modelType == kTestKitThermalNpnType)
        return &kThermalNpnType;
    if (modelType == kTestKitModellaType)
        return &kModellaType;
    return modelType == kTestKitModelType ? &kDiodeType : nullptr;
}

int CTestKit::Initialise()
{
    ++initialised;
    return 0;
}

void CTestKit::Release()
{
    ++released;
}

const CKitModelType& TestKitDiodeType()
{
    return kDiodeType;
}

} // namespace testkit
