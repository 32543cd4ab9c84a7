// BSIM3v3.3 model check, temperature update and parameter check (see bsim3_equations.h).
#include "models/bsim3_equations.h"

#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "netlist/run_object.h"
#include "support/message_table.h"
#include "support/status_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

constexpr double kPi = 3.141592653589793;

// A message of the table (its severity prefix and a trailing line end removed) with one argument.
template <class Arg>
CBsim3Message TableMessage(int id, bool fatal, Arg argument)
{
    // An id that has no text in the table still yields a message, with an empty string, so the id
    // and the fatal flag reach the caller either way.
    const char* format = FindMessageText(id);
    std::string text;
    if (format) {
        // The prefix has to go before formatting: snprintf would read a leading %E as a
        // floating-point conversion and spend the only argument on it.
        if (format[0] == '%' && (format[1] == 'E' || format[1] == 'W'))
            format += 2;
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, argument);
        text = buffer;
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
    }
    return {id, fatal, text};
}

// Band gap of silicon (eV) at T kelvin.
double BandGap(double kelvin)
{
    return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
}

// Zero means that no resistor is present and gives 0, not infinity; Bsim3SizeUpdate relies on that
// 0 to fall back to the sheet resistance. A nonzero r is first raised to rmin, so r = 0.5 with
// rmin = 1 gives 1.
double Conductance(double r, double rmin)
{
    return r != 0 ? 1.0 / std::max(r, rmin) : 0.0;
}

// The model's own value of the slot: what was given, else the table default (polarity included).
struct CValues {
    // Both members are references: a default written through operator[] lands in the model, while
    // the given flags stay as the source set them. Later Given tests, here and in Bsim3SizeUpdate,
    // therefore still tell a supplied value from a filled-in one.
    std::vector<double>& v;
    const std::vector<uint8_t>& given;
    double& operator[](int i) { return v[static_cast<size_t>(i)]; }
    bool Given(int i) const { return static_cast<size_t>(i) < given.size() && given[static_cast<size_t>(i)]; }
};

} // namespace

// A nominal temperature given in the model wins over the one the run supplies. Temperatures stay
// in Celsius here; Bsim3ModelUpdate adds 273.15.
CBsim3Conditions Bsim3RunConditions(const CThread& run, const CModel& model, double runCelsius)
{
    CBsim3Conditions c;
    c.deviceCelsius = ModelDeviceTemperature(run, &model, runCelsius);
    c.nominalCelsius = ModelValueGiven(model, kB3Tnom) ? model.values[kB3Tnom] : ModelNominalTemperature(run, &model);
    c.rmin = run.options.rmin;
    c.defl = run.options.defl;
    c.defw = run.options.defw;
    return c;
}

// Settles everything that depends on the model and the temperatures but not on a device size. The
// source is only read; all defaults go into a new CBsim3Model. The order of the steps matters,
// since later defaults are computed from earlier ones: tox sets cox, and cox with Dlc and Dwc sets
// the overlap capacitances.
CBsim3ModelUpdate Bsim3ModelUpdate(const CModel& source, double type, const CBsim3Conditions& c)
{
    CBsim3ModelUpdate result;
    auto model = std::make_shared<CBsim3Model>();
    CBsim3Model& m = *model;
    m.name = source.name;
    m.type = type < 0 ? -1.0 : 1.0;
    // Start from the values as given: the table defaults where the model has no slot.
    m.values.resize(kB3ParamCount);
    m.given.assign(kB3ParamCount, 0);
    for (int i = 0; i < kB3ParamCount; ++i) {
        const auto k = static_cast<size_t>(i);
        const ModelParamRecord& record = Bsim3Records[i];
        // The table default depends on the polarity, so m.type must be set before this loop.
        m.values[k] = k < source.values.size() ? source.values[k] : (m.type < 0 ? record.defaultP : record.defaultN);
        m.given[k] = k < source.given.size() && source.given[k] ? 1 : 0;
    }
    CValues v{m.values, m.given};

    // Selectors.
    m.mobMod = static_cast<int>(v[kB3Mobmod]);
    m.capMod = static_cast<int>(v[kB3Capmod]);
    m.noiMod = static_cast<int>(v[kB3Noimod]);
    m.paramChk = static_cast<int>(v[kB3Paramchk]);
    m.binUnit = static_cast<int>(v[kB3Binunit]);
    m.nqsMod = v.Given(kB3Nqsmod) && v[kB3Nqsmod] != 0 ? 1 : 0;
    // Only a given 0 or 1 is taken; a value such as 2 counts as 0. Nqsmod above differs, as any
    // given nonzero value turns it on.
    m.acnqsMod = v.Given(kB3Acnqsmod) && (v[kB3Acnqsmod] == 0 || v[kB3Acnqsmod] == 1) ? static_cast<int>(v[kB3Acnqsmod]) : 0;
    m.xpart = v[kB3Xpart];
    m.nlevGiven = v.Given(kB3Nlev);

    // Series and shunt resistances as conductances, from the values as given.
    m.rmin = std::max(c.rmin, 0.0);
    m.gshunt = Conductance(v[kB3Rds], m.rmin);
    m.gd = Conductance(v[kB3Rd], m.rmin);
    m.gs = Conductance(v[kB3Rs], m.rmin);
    m.gg = Conductance(v[kB3Rg], m.rmin);
    m.gb = Conductance(v[kB3Rb], m.rmin);
    m.rsh = v[kB3Rsh];

    // Defaults of the model check.
    if (!v.Given(kB3Tox) || v[kB3Tox] == 0)
        v[kB3Tox] = 1.5e-8;
    // The negated comparison also catches a NaN, which a plain js <= 0 would let through.
    if (!(v[kB3Js] > 0))
        v[kB3Js] = 1e-4;
    // tox is final from here on. The defaults of Toxm, Cf and the overlap capacitances below all
    // use it, directly or through cox.
    m.tox = v[kB3Tox];
    m.cox = kB3EpsOxCox / m.tox;
    if (!v.Given(kB3Toxm))
        v[kB3Toxm] = m.tox;
    if (!v.Given(kB3Cf))
        v[kB3Cf] = 2.0 * kB3EpsOx / kPi * std::log(1.0 + 0.4e-6 / m.tox);
    // The defaults for mobMod 3 are 1e9 times larger than for the other modes, so m.mobMod must be
    // known by now.
    if (!v.Given(kB3Uc))
        v[kB3Uc] = m.mobMod == 3 ? -0.0465 : -0.0465e-9;
    if (!v.Given(kB3Uc1))
        v[kB3Uc1] = m.mobMod == 3 ? -0.056 : -0.056e-9;
    if (!v.Given(kB3Dlc))
        v[kB3Dlc] = v[kB3Lint];
    if (!v.Given(kB3Dwc))
        v[kB3Dwc] = v[kB3Wint];
    // Dlc may just have been copied from Lint, but its given flag is still clear, so only a
    // positive Dlc from the source selects the first formula. That formula subtracts Cgdl or Cgsl
    // and stops at 0; otherwise 0.6 * Xj * cox is used.
    const bool dlcPositive = v.Given(kB3Dlc) && v[kB3Dlc] > 0;
    if (!v.Given(kB3Cgdo))
        v[kB3Cgdo] = dlcPositive ? std::max(v[kB3Dlc] * m.cox - v[kB3Cgdl], 0.0) : 0.6 * v[kB3Xj] * m.cox;
    if (!v.Given(kB3Cgso))
        v[kB3Cgso] = dlcPositive ? std::max(v[kB3Dlc] * m.cox - v[kB3Cgsl], 0.0) : 0.6 * v[kB3Xj] * m.cox;
    if (!v.Given(kB3Cgbo))
        v[kB3Cgbo] = 2.0 * v[kB3Dwc] * m.cox;
    if (!v.Given(kB3Cjswg))
        v[kB3Cjswg] = v[kB3Cjsw];
    if (!v.Given(kB3Mjswg))
        v[kB3Mjswg] = v[kB3Mjsw];
    if (!v.Given(kB3Dsub))
        v[kB3Dsub] = v[kB3Drout];
    // Whatever the table holds, an Ngate that was not given becomes 0. Bsim3SizeUpdate looks at
    // the given flag before it rejects a value that is not positive, so this 0 passes there.
    if (!v.Given(kB3Ngate))
        v[kB3Ngate] = 0;
    // The C-V offsets default to the I-V ones.
    const int cvOffsets[][2] = {{kB3Llc, kB3Ll}, {kB3Lwc, kB3Lw}, {kB3Lwlc, kB3Lwl},
                                {kB3Wlc, kB3Wl}, {kB3Wwc, kB3Ww}, {kB3Wwlc, kB3Wwl}};
    for (const auto& pair : cvOffsets)
        if (!v.Given(pair[0]))
            v[pair[0]] = v[pair[1]];
    // Settled values read by the binning.
    if (v.Given(kB3Nch) && v[kB3Nch] > 1e20)
        v[kB3Nch] *= 1e-6;
    // Bsim3SizeUpdate divides by toxm when it scales k1 and k2, so a given value of 0 or below
    // falls back to tox.
    if (!(v[kB3Toxm] > 0))
        v[kB3Toxm] = m.tox;
    m.toxm = v[kB3Toxm];

    // Temperatures and thermal voltages.
    m.celsius = c.deviceCelsius;
    m.kelvin = c.deviceCelsius + 273.15;
    m.tnomKelvin = c.nominalCelsius + 273.15;
    m.tRatio = m.kelvin / m.tnomKelvin;
    m.factor1 = std::sqrt(kB3EpsSi / kB3EpsOxCox * m.tox);
    const double tn = m.tnomKelvin, t = m.kelvin;
    m.vtm0 = kB3KboQ * tn;
    m.eg0 = BandGap(tn);
    // vt and vtm come from separate constants and are not interchangeable: vt serves the junction
    // saturation currents and critical voltages, vtm the channel terms and the ijth limits.
    m.vt = kB3KboQJunction * t;
    m.vtm = kB3KboQ * t;
    // Intrinsic density at the nominal temperature, not at the device temperature. The product of
    // the ratio and its root is the power 1.5, which is 1 at 27 degrees Celsius.
    m.ni = 1.45e10 * (tn / 300.15) * std::sqrt(tn / 300.15) * std::exp(21.5565981 - m.eg0 / (2.0 * m.vtm0));

    // Junctions at T.
    m.nj = v[kB3Nj];
    m.js = v[kB3Js];
    m.jsw = v[kB3Jsw];
    // At the nominal temperature the saturation currents stay exactly as given. Otherwise one
    // factor, from the band gaps at both temperatures and Xti, scales the area and the sidewall
    // current alike.
    if (t != tn) {
        const double eg = BandGap(t);
        const double factor = std::exp((v[kB3Xti] * std::log(t / tn) + m.eg0 / m.vtm0 - eg / m.vt) / m.nj);
        m.js *= factor;
        m.jsw *= factor;
    }
    double pb = std::max(v[kB3Pb], 0.1);
    double pbsw = std::max(v[kB3Pbsw], 0.1);
    // The default is taken from pbsw before its temperature shift, because pbswg gets a shift of
    // its own from Tpbswg below.
    double pbswg = v.Given(kB3Pbswg) ? v[kB3Pbswg] : pbsw;
    const double dT = t - tn;
    auto atT = [dT](double value, double coefficient) {
        // Linear in dT, cut to 0 where the factor would turn negative: a coefficient of 0.001 at
        // dT = 100 gives 1.1 times the value, while 0.01 at dT = -150 would give -0.5 and yields
        // 0.
        return coefficient * dT >= -1.0 ? value * (1.0 + coefficient * dT) : 0.0;
    };
    m.cj = atT(v[kB3Cj], v[kB3Tcj]);
    m.cjsw = atT(v[kB3Cjsw], v[kB3Tcjsw]);
    m.cjswg = atT(v[kB3Cjswg], v[kB3Tcjswg]);
    // The floor of 0.01 on all three potentials keeps their reciprocals below finite.
    pb = std::max(pb - v[kB3Tpb] * dT, 0.01);
    pbsw -= v[kB3Tpbsw] * dT;
    if (pbsw <= 0.01)
        pbsw = 0.01;
    pbswg -= v[kB3Tpbswg] * dT;
    if (pbswg <= 0.01)
        pbswg = 0.01;
    m.pb = pb;
    m.pbsw = pbsw;
    m.pbswg = pbswg;
    m.mj = v[kB3Mj];
    m.mjsw = v[kB3Mjsw];
    m.mjswg = v[kB3Mjswg];
    m.inversePb = 1.0 / m.pb;
    m.inversePbsw = 1.0 / m.pbsw;
    m.inversePbswg = 1.0 / m.pbswg;
    m.inverseMjComplement = 1.0 / (1.0 - m.mj);
    m.inverseMjswComplement = 1.0 / (1.0 - m.mjsw);
    m.inverseMjswgComplement = 1.0 / (1.0 - m.mjswg);
    m.ijth = v[kB3Ijth];
    m.tt = v[kB3Tt];
    m.cbd = v[kB3Cbd];
    m.cbs = v[kB3Cbs];

    m.noia = v[kB3Noia];
    m.noib = v[kB3Noib];
    m.noic = v[kB3Noic];
    m.em = v[kB3Em];
    m.ef = v[kB3Ef];
    m.kf = v[kB3Kf];
    m.af = v[kB3Af];
    m.lintnoi = v[kB3Lintnoi];

    // K1 and K2 given: the process parameters that would derive them are ignored.
    const bool k1Given = v.Given(kB3K1), k2Given = v.Given(kB3K2);
    // With only one of the two given, the other gets a fixed value and a warning. Its given flag
    // stays clear, which does no harm: Bsim3SizeUpdate derives K1 and K2 only if neither flag is
    // set.
    if (k1Given || k2Given) {
        if (!k1Given) {
            result.messages.push_back(TableMessage(13680, false, m.name.c_str()));
            v[kB3K1] = 0.53;
        }
        if (!k2Given) {
            result.messages.push_back(TableMessage(13681, false, m.name.c_str()));
            v[kB3K2] = -0.0186;
        }
        // These rows only warn and leave the values in the model. Nsub still goes through
        // CheckParameters, and Vbm still limits vbsc in Bsim3SizeUpdate.
        const int ignored[][2] = {{kB3Nsub, 13682}, {kB3Xt, 13683}, {kB3Vbx, 13684},
                                  {kB3Vbm, 13685}, {kB3Gamma1, 13686}, {kB3Gamma2, 13687}};
        for (const auto& pair : ignored)
            if (v.Given(pair[0]))
                result.messages.push_back(TableMessage(pair[1], false, m.name.c_str()));
    }
    result.model = std::move(model);
    return result;
}

namespace {

// The fatal checks and, with PARAMCHK = 1, the warnings of the published parameter check of one
// instance after binning; a warning that names a replacement applies it.
void CheckParameters(const CBsim3Model& m, CBsim3Size& s, std::vector<CBsim3Message>& out, bool& fatal)
{
    // p refers into s, so the replacements below change the size that Bsim3SizeUpdate returns.
    CBsim3Binned& p = s.p;
    auto warn = [&](int id, double value) { out.push_back(TableMessage(id, false, value)); };
    // Each row: the failed condition, the message and the value it names.
    struct CCheck {
        bool failed;
        int id;
        double value;
    };
    // Several rows protect divisions and roots in SetLoadConstants: w0 or b1 equal to -weff would
    // make a denominator 0, and nlx below -leff would make the argument of a square root negative.
    const CCheck fatalChecks[] = {
        {p.nlx < -s.leff, 14500, p.nlx}, {m.tox <= 0, 14501, m.tox}, {m.toxm <= 0, 14502, m.toxm},
        {p.nch <= 0, 14503, p.nch}, {p.nsub <= 0, 14504, p.nsub}, {p.ngate < 0, 14505, p.ngate},
        {p.xj <= 0, 14507, p.xj}, {p.dvt1 < 0, 14508, p.dvt1}, {p.dvt1w < 0, 14509, p.dvt1w},
        {p.w0 == -s.weff, 14510, p.w0}, {p.dsub < 0, 14511, p.dsub}, {p.b1 == -s.weff, 14512, p.b1},
        {s.u0temp <= 0, 14513, s.u0temp}, {p.delta < 0, 14514, p.delta}, {s.vsattemp <= 0, 14515, s.vsattemp},
        {p.pclm <= 0, 14516, p.pclm}, {p.drout < 0, 14517, p.drout}, {m.ijth < 0, 14518, m.ijth},
        {p.clc < 0, 14519, p.clc},
    };
    // Reports every failed row instead of stopping at the first. The flag is only ever set here,
    // never cleared.
    for (const CCheck& check : fatalChecks) {
        if (check.failed) {
            out.push_back(TableMessage(check.id, true, check.value));
            fatal = true;
        }
    }
    // Leaving here skips the replacements as well as the warnings, so without PARAMCHK = 1 a
    // negative overlap capacitance, for example, stays as it is.
    if (m.paramChk != 1)
        return;
    // The w0 and b1 rows fire when the sum with weff is smaller than 0.1 micron in magnitude: w0 =
    // 0 with weff = 5e-8 gives 20, which exceeds 10.
    const CCheck warnings[] = {
        {p.pscbe2 <= 0, 14520, p.pscbe2}, {p.noff < 0.1 || p.noff > 4.0, 14521, p.noff},
        {p.voffcv < -0.5 || p.voffcv > 0.5, 14522, p.voffcv}, {p.moin < 5.0 || p.moin > 25.0, 14523, p.moin},
        {p.acde < 0.4 || p.acde > 1.6, 14524, p.acde}, {p.ngate > 1e25, 14525, p.ngate},
        {s.leff <= 5e-8, 14530, s.leff}, {s.leffCV <= 5e-8, 14531, s.leffCV}, {s.weff <= 1e-7, 14532, s.weff},
        {s.weffCV <= 1e-7, 14533, s.weffCV}, {p.nlx < 0, 14534, p.nlx}, {m.tox < 1e-9, 14535, m.tox},
        {p.nch <= 1e15, 14536, p.nch}, {p.nch >= 1e21, 14537, p.nch}, {p.nsub <= 1e14, 14538, p.nsub},
        {p.nsub >= 1e21, 14539, p.nsub}, {p.ngate > 0 && p.ngate <= 1e18, 14540, p.ngate},
        {p.dvt0 < 0, 14541, p.dvt0}, {std::fabs(1e-6 / (p.w0 + s.weff)) > 10.0, 14542, p.w0},
        {p.nfactor < 0, 14543, p.nfactor}, {p.cdsc < 0, 14544, p.cdsc}, {p.cdscd < 0, 14545, p.cdscd},
        {p.eta0 < 0, 14546, p.eta0}, {std::fabs(1e-6 / (p.b1 + s.weff)) > 10.0, 14547, p.b1},
        {s.vsattemp < 1e3, 14556, s.vsattemp}, {p.pdiblc1 < 0, 14557, p.pdiblc1},
        {p.pdiblc2 < 0, 14558, p.pdiblc2},
    };
    for (const CCheck& check : warnings)
        if (check.failed)
            warn(check.id, check.value);
    // Holds a2 within 0.01 to 1. Each warning precedes its assignment so that the message shows
    // the rejected value. Above 1, a1 is cleared too: a2 = 1.2 becomes a2 = 1 with a1 = 0.
    if (p.a2 < 0.01) {
        warn(14552, p.a2);
        p.a2 = 0.01;
    } else if (p.a2 > 1.0) {
        warn(14553, p.a2);
        p.a2 = 1.0;
        p.a1 = 0.0;
    }
    // rds0 was already computed from rdsw, so it has to be cleared along with it. A positive rds0
    // below 0.001 is also treated as no resistance.
    if (p.rdsw < 0) {
        warn(14554, p.rdsw);
        p.rdsw = 0;
        s.rds0 = 0;
    } else if (s.rds0 > 0 && s.rds0 < 0.001) {
        warn(14555, s.rds0);
        s.rds0 = 0;
    }
    // Negative overlap capacitances are reported and replaced by 0.
    const std::pair<double*, int> overlaps[] = {{&s.cgdo, 14559}, {&s.cgso, 14560}, {&s.cgbo, 14561}};
    for (const auto& [value, id] : overlaps) {
        if (*value < 0) {
            warn(id, *value);
            *value = 0;
        }
    }
}

// The parts of the channel equations that the bias does not change (CBsim3Size's load constants),
// from the checked size values.
void SetLoadConstants(const CBsim3Model& m, CBsim3Size& s)
{
    // 0 where the equations never divide by the value (no division by zero is raised here).
    auto Reciprocal = [](double x) { return x != 0 ? 1.0 / x : 0.0; };
    const CBsim3Binned& p = s.p;
    const double leff = s.leff;
    s.vthConstant = m.type * p.vth0 - s.k1 * s.sqrtPhi;
    // Numerators of the short-channel and narrow-width exponents. Bsim3SizeUpdate uses the same
    // products for vfbzb, divided there by a length taken from xdep0.
    s.lengthDvt1 = -0.5 * p.dvt1 * leff;
    s.widthDvt1w = -0.5 * p.dvt1w * s.weff * leff;
    s.vbiMinusPhi = s.vbi - s.phi;
    s.nlxTerm = s.k1ox * (std::sqrt(1.0 + p.nlx / leff) - 1.0) * s.sqrtPhi;
    s.kt1Term = p.kt1 + p.kt1l / leff;
    s.tempRatioMinus1 = m.kelvin / m.tnomKelvin - 1.0;
    s.narrow = m.tox * s.phi / (s.weff + p.w0);
    s.abulkWidthTerm = p.b0 / (s.weff + p.b1);
    s.vtmCdep0 = m.vtm * s.cdep0;
    const double alpha = p.alpha0 + p.alpha1 * leff;
    s.substrateCurrent = alpha > 0 && p.beta0 > 0;
    s.alphaOverLeff = alpha / leff;
    // A voltage below this limit would push the quotient beta0 / voltage past kB3ExpThreshold.
    s.beta0Limit = p.beta0 / kB3ExpThreshold;
    s.pscbe1Litl = p.pscbe1 * s.litl;
    s.pscbeLimit = p.pscbe1 * s.litl / kB3ExpThreshold;
    s.inverseSqrtPhi = Reciprocal(s.sqrtPhi);
    s.inverseCox = Reciprocal(m.cox);
    s.inverseTox = Reciprocal(m.tox);
    s.inverseVtmCdep0 = Reciprocal(s.vtmCdep0);
    s.inverseThetaRout = Reciprocal(s.thetaRout);
    s.inversePscbe2 = Reciprocal(p.pscbe2);
    s.inverseLeff = Reciprocal(leff);
    s.inverseK1ox = Reciprocal(s.k1ox);
    // A k1ox of 0 would make the usual denominator 0. The replacement equals the other branch at
    // k1ox = 0.5, whose square is the 0.25 used here.
    if (s.k1ox <= 0) {
        s.deltaPhiDenominator = 0.25 * p.moin * m.vtm;
        s.deltaPhiT0 = 0.5 * s.sqrtPhi;
    } else {
        s.deltaPhiDenominator = p.moin * m.vtm * s.k1ox * s.k1ox;
        s.deltaPhiT0 = s.k1ox * s.sqrtPhi;
    }
    s.inverseDeltaPhiDenominator = Reciprocal(s.deltaPhiDenominator);
    s.inverseCentroidTox = Reciprocal(1e8 * m.tox);
    s.inverseInversionTox = Reciprocal(2e8 * m.tox);
}

} // namespace

// Computes one instance size in a fixed order: drawn and effective geometry, binning, temperature,
// threshold quantities, then the parameter check and the load constants. The model stays
// unchanged; adjusted parameters live in s.p. An early stop returns a partly filled size, so the
// caller must test fatal before using it.
CBsim3SizeUpdate Bsim3SizeUpdate(const CBsim3Model& m, const CMosElementValues& line, const CBsim3Conditions& c)
{
    CBsim3SizeUpdate result;
    CBsim3Size& s = result.size;
    auto v = [&m](int i) { return m.V(i); };

    // Drawn size: the line's, else the model's, else 5e-6 (a model that never sets it) or DEFL/DEFW.
    auto drawn = [&](double lineValue, bool lineGiven, int index, double option) {
        if (lineGiven && lineValue != 0)
            return lineValue;
        // An explicit 0 on the line differs from no value: it skips the 5e-6 and goes to the
        // model's value or, if that is 0, to the option.
        if (!m.Given(index) && !(lineGiven && lineValue == 0))
            return 5e-6;
        return v(index) != 0 ? v(index) : option;
    };
    s.l = drawn(line.l, line.Given(kMosLineL), kB3L, c.defl);
    s.w = drawn(line.w, line.Given(kMosLineW), kB3W, c.defw);
    s.m = line.m > 0 ? line.m : 1.0;
    s.nqsMod = line.Given(kMosLineNqsMod) ? (line.nqsMod != 0 ? 1 : 0) : m.nqsMod;
    s.acnqsMod = line.Given(kMosLineAcnqsMod) && (line.acnqsMod == 0 || line.acnqsMod == 1)
                     ? static_cast<int>(line.acnqsMod) : m.acnqsMod;

    // Series conductances of the instance.
    auto series = [&](double modelConductance, double squares) {
        // A model resistance takes precedence over the sheet resistance, and both scale with the
        // multiplier, so s.m must be set first. With rsh = 10, 2 squares and m = 3 the sheet path
        // gives 3 / 20 = 0.15, if rmin is below 20.
        if (modelConductance != 0)
            return modelConductance * s.m;
        const double r = m.rsh * squares;
        return r > 0 ? s.m / std::max(r, m.rmin) : 0.0;
    };
    s.gdpr = series(m.gd, line.nrd);
    s.gspr = series(m.gs, line.nrs);
    s.ggpr = series(m.gg, line.nrg);
    s.gbpr = series(m.gb, line.nrb);
    s.gshunt = m.gshunt * s.m;

    // Junction values of one device.
    s.nvt = m.nj * m.vt;
    const double nvtm = m.nj * m.vtm;
    // Uses a fixed current of 1e-14 rather than the instance's own saturation current; at vt =
    // 0.02585 the result is about 0.73 V.
    s.vcritSource = s.vcritDrain = m.vt * std::log(m.vt / (1.4142135623730951 * 1e-14));
    s.czbd = m.cbd != 0 ? m.cbd : line.ad * m.cj;
    s.czbs = m.cbs != 0 ? m.cbs : line.as * m.cj;
    if (line.as <= 0 && line.ps <= 0) {
        s.isatSource = s.isatDrain = 1e-14;
    } else {
        s.isatSource = line.ps * m.jsw + line.as * m.js;
        s.isatDrain = line.pd * m.jsw + line.ad * m.js;
    }

    // Effective geometry.
    const double l = s.l, w = s.w;
    const double lln = std::pow(l, v(kB3Lln)), lwn = std::pow(w, v(kB3Lwn));
    const double wln = std::pow(l, v(kB3Wln)), wwn = std::pow(w, v(kB3Wwn));
    s.dl = v(kB3Lint) + v(kB3Ll) / lln + v(kB3Lw) / lwn + v(kB3Lwl) / (lln * lwn);
    s.dlc = v(kB3Dlc) + v(kB3Llc) / lln + v(kB3Lwc) / lwn + v(kB3Lwlc) / (lln * lwn);
    s.dw = v(kB3Wint) + v(kB3Wl) / wln + v(kB3Ww) / wwn + v(kB3Wwl) / (wln * wwn);
    s.dwc = v(kB3Dwc) + v(kB3Wlc) / wln + v(kB3Wwc) / wwn + v(kB3Wwlc) / (wln * wwn);
    s.leff = l - 2.0 * s.dl;
    s.weff = w - 2.0 * s.dw;
    s.leffCV = l - 2.0 * s.dlc;
    s.weffCV = w - 2.0 * s.dwc;

    // Sidewall and gate-edge capacitances: the part of the perimeter beyond the channel width is
    // sidewall, the rest faces the gate.
    auto sidewalls = [&](double perimeter, double& sidewall, double& gateEdge) {
        // For a perimeter of 5e-6 and weff = 1e-6, 4e-6 counts as sidewall and 1e-6 as gate edge.
        // A perimeter shorter than weff faces the gate entirely.
        const bool shorter = perimeter < s.weff;
        sidewall = shorter ? 0.0 : (perimeter - s.weff) * m.cjsw;
        gateEdge = (shorter ? perimeter : s.weff) * m.cjswg;
    };
    sidewalls(line.pd, s.czbdsw, s.czbdswg);
    sidewalls(line.ps, s.czbssw, s.czbsswg);

    // Records a fatal message and returns a copy of the result for the caller to return at once.
    // The four size tests must precede the binning, which divides by leff and weff.
    auto stop = [&](int id, double value) {
        result.messages.push_back(TableMessage(id, true, value));
        result.fatal = true;
        return result;
    };
    if (!(s.weff > 0))
        return stop(kMsgEffectiveWidthNotPositive, s.weff);
    if (!(s.leff > 0))
        return stop(kMsgEffectiveLengthNotPositive, s.leff);
    if (!(s.weffCV > 0))
        return stop(kMsgBsim3WeffCvNotPositive, s.weffCV);
    if (!(s.leffCV > 0))
        return stop(kMsgBsim3LeffCvNotPositive, s.leffCV);

    // Binning.
    const double b = m.binUnit == 1 ? 1e-6 : 1.0;
    double invL = b / s.leff, invW = b / s.weff, invLW = b * b / (s.leff * s.weff);
    // Measures the bin terms from a reference size, so a device with leff = Lref and weff = Wref
    // gets exactly the base values.
    if (v(kB3Binflag) > 0.9 && m.Given(kB3Lref) && m.Given(kB3Wref)) {
        invL -= b / v(kB3Lref);
        invW -= b / v(kB3Wref);
        invLW -= b * b / (v(kB3Lref) * v(kB3Wref));
    }
    CBsim3Binned& p = s.p;
    // Each row names a field and its four model slots. A base of 0.5 and a length coefficient of
    // 0.02 at invL = 2 give 0.54 when the other two terms are 0. From here on binned parameters
    // must be read from p, not through v.
    for (const CBsim3BinRow& row : Bsim3BinRows)
        p.*row.field = v(row.base) + v(row.length) * invL + v(row.width) * invW + v(row.cross) * invLW;
    p.vth0 += v(kB3Vth0m) / std::sqrt(s.weff * s.leff);

    s.abulkCVfactor = 1.0 + std::pow(p.clc / s.leffCV, p.cle);
    const double tr = m.tRatio;
    p.ua += p.ua1 * (tr - 1.0);
    p.ub += p.ub1 * (tr - 1.0);
    p.uc += p.uc1 * (tr - 1.0);
    // A mobility above 1 is taken as cm2/Vs and converted to m2/Vs, so 600 becomes 0.06. This must
    // happen before u0temp is formed.
    if (p.u0 > 1.0)
        p.u0 /= 1e4;
    s.u0temp = p.u0 * std::pow(tr, p.ute);
    s.vsattemp = p.vsat - p.at * (tr - 1.0);
    // The width enters in microns: at nominal temperature rdsw = 400, wr = 1 and weff = 2e-6 give
    // 200.
    s.rds0 = (p.rdsw + p.prt * (tr - 1.0)) / std::pow(s.weff * 1e6, p.wr);

    if (m.Given(kB3Ngate) && !(p.ngate > 0))
        return stop(kMsgBsim3NgateNotPositive, p.ngate);

    s.cgdo = (v(kB3Cgdo) + p.cf) * s.weffCV;
    s.cgso = (v(kB3Cgso) + p.cf) * s.weffCV;
    s.cgbo = v(kB3Cgbo) * s.leffCV;
    s.tconst = s.u0temp * p.elm / (m.cox * s.weffCV * s.leffCV * s.leffCV * s.leffCV);

    // Inverts the gamma1 formula used further down: 3.021e22 is 1 / (5.753e-12 squared). It must
    // run before npeak is read, as phi, xdep0, vbi and more depend on it.
    if (!m.Given(kB3Nch) && m.Given(kB3Gamma1)) {
        const double t0 = p.gamma1 * m.cox;
        p.nch = 3.021e22 * t0 * t0;
        if (!(p.nch > 0))
            p.nch = 1.7e17;
    }
    const double npeak = p.nch;
    // Uses vtm0 and ni, so phi belongs to the nominal temperature. With nch = 1.7e17, ni = 1.45e10
    // and vtm0 = 0.02587 it is about 0.84 V.
    s.phi = 2.0 * m.vtm0 * std::log(npeak / m.ni);
    s.sqrtPhi = s.phi > 0 ? std::sqrt(s.phi) : 0.001;
    s.phis3 = s.sqrtPhi * s.phi;
    s.xdep0 = std::sqrt(2.0 * kB3EpsSi / (kB3Charge * npeak * 1e6)) * s.sqrtPhi;
    s.litl = std::sqrt(3.0 * p.xj * m.tox);
    s.vbi = m.vtm0 * std::log(1e20 * npeak / (m.ni * m.ni));
    s.cdep0 = std::sqrt(kB3Charge * kB3EpsSi * npeak * 1e6 / 2.0 / s.phi);
    s.ldeb = std::sqrt(kB3EpsSi * m.vtm0 / (kB3Charge * npeak * 1e6)) / 3.0;
    // Leaves acde alone at npeak = 2e16 and halves it at 3.2e17. The range test in CheckParameters
    // sees this scaled value.
    p.acde *= std::pow(npeak / 2e16, -0.25);

    // Derives k1 and k2 from the doping and body-effect parameters. vbx and vbm are turned to zero
    // or negative first, so that phi - vbx and phi - vbm are not smaller than phi under the roots.
    if (!m.Given(kB3K1) && !m.Given(kB3K2)) {
        if (!m.Given(kB3Vbx))
            p.vbx = s.phi - 7.7348e-4 * npeak * p.xt * p.xt;
        if (p.vbx > 0)
            p.vbx = -p.vbx;
        if (p.vbm > 0)
            p.vbm = -p.vbm;
        if (!m.Given(kB3Gamma1))
            p.gamma1 = 5.753e-12 * std::sqrt(npeak) / m.cox;
        if (!m.Given(kB3Gamma2))
            p.gamma2 = 5.753e-12 * std::sqrt(p.nsub) / m.cox;
        const double t0 = p.gamma1 - p.gamma2;
        const double t1 = std::sqrt(s.phi - p.vbx) - s.sqrtPhi;
        const double t2 = std::sqrt(s.phi * (s.phi - p.vbm)) - s.phi;
        s.k2 = t0 * t1 / (2.0 * t2 + p.vbm);
        s.k1 = p.gamma2 - 2.0 * s.k2 * std::sqrt(s.phi - p.vbm);
    } else {
        s.k1 = p.k1;
        s.k2 = p.k2;
    }
    // With k1 = 0.53, k2 = -0.0186 and phi = 0.84 the formula gives about -182, which the clamp
    // limits to -30. A vbm below the clamped value then lowers it further.
    if (s.k2 < 0) {
        const double t0 = 0.5 * s.k1 / s.k2;
        s.vbsc = std::clamp(0.9 * (s.phi - t0 * t0), -30.0, -3.0);
    } else {
        s.vbsc = -30.0;
    }
    if (s.vbsc > p.vbm)
        s.vbsc = p.vbm;

    // Whichever of vfb and vth0 was not given follows from the other. With neither given, vfb = -1
    // must be set first because vth0 is then computed from it.
    if (!m.Given(kB3Vfb))
        p.vfb = m.Given(kB3Vth0) ? m.type * p.vth0 - s.phi - s.k1 * s.sqrtPhi : -1.0;
    if (!m.Given(kB3Vth0))
        p.vth0 = m.type * (s.phi + p.vfb + s.k1 * s.sqrtPhi);

    // vjsm and vjdm are the voltages at which the ideal diode current reaches ijth, and the isEv
    // values equal ijth plus the saturation current. With isat = 1e-14 and ijth = 0.1, vjsm is
    // about 30 * nvtm.
    if (m.ijth > 0) {
        if (s.isatSource > 0) {
            s.vjsm = nvtm * std::log(m.ijth / s.isatSource + 1.0);
            s.isEvjsm = s.isatSource * std::exp(s.vjsm / nvtm);
        }
        if (s.isatDrain > 0) {
            s.vjdm = nvtm * std::log(m.ijth / s.isatDrain + 1.0);
            s.isEvjdm = s.isatDrain * std::exp(s.vjdm / nvtm);
        }
    }

    // Must follow the final k1 and k2 and precede vfbzb and SetLoadConstants, which use k1ox. When
    // toxm equals tox the values are unchanged.
    s.k1ox = s.k1 * m.tox / m.toxm;
    s.k2ox = s.k2 * m.tox / m.toxm;

    {
        const double t1 = std::sqrt(kB3EpsSi / kB3EpsOxCox * m.tox * s.xdep0);
        double t0 = std::exp(-0.5 * p.dsub * s.leff / t1);
        s.theta0vb0 = t0 * (1.0 + 2.0 * t0);
        t0 = std::exp(-0.5 * p.drout * s.leff / t1);
        s.thetaRout = p.pdiblc1 * t0 * (1.0 + 2.0 * t0) + p.pdiblc2;
    }
    {
        const double tmp = s.vbi - s.phi;
        const double tmp2 = m.factor1 * std::sqrt(s.xdep0);
        // Below -kB3ExpThreshold the exponential is replaced by the constant kB3MinExp, so the
        // term levels off instead of underflowing.
        auto shortTerm = [](double exponent) {
            if (exponent > -kB3ExpThreshold) {
                const double x = std::exp(exponent);
                return x * (1.0 + 2.0 * x);
            }
            return kB3MinExp * (1.0 + 2.0 * kB3MinExp);
        };
        const double t2 = p.dvt0w * shortTerm(-0.5 * p.dvt1w * s.weff * s.leff / tmp2) * tmp;
        const double t3 = p.dvt0 * shortTerm(-0.5 * p.dvt1 * s.leff / tmp2) * tmp;
        const double t4 = m.tox * s.phi / (s.weff + p.w0);
        const double t5 = s.k1ox * (std::sqrt(1.0 + p.nlx / s.leff) - 1.0) * s.sqrtPhi +
                          (p.kt1 + p.kt1l / s.leff) * (tr - 1.0);
        // Combines the threshold terms at zero body bias into a flat-band voltage, so p.vth0 must
        // already have its final value here.
        s.vfbzb = m.type * p.vth0 - t2 - t3 + p.k3 * t4 + t5 - s.phi - s.k1 * s.sqrtPhi;
    }

    // The check comes last because it tests derived values such as u0temp, vsattemp and rds0. The
    // load constants are formed only from a size without fatal errors.
    CheckParameters(m, s, result.messages, result.fatal);
    if (!result.fatal)
        SetLoadConstants(m, s);
    return result;
}
