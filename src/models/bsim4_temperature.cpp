// BSIM4 model defaults and selector checks, the model's values at the device temperature, and the
// size-, stress- and temperature-dependent values of one instance (see bsim4_equations.h).
#include "models/bsim4_equations.h"

#include "models/model_param_tables.h"
#include "models/model_params.h"
#include "models/model_record.h"
#include "models/model_temperature.h"
#include "netlist/run_object.h"
#include "support/safe_math.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// printf-style text of a message.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    // With no arguments the text is returned as it stands, so a percent sign in it is not read as
    // a conversion.
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        // The result is cut to 511 characters when it would be longer, because snprintf writes at
        // most the buffer's size with the end mark. Strings must be passed as c_str(), since the
        // arguments go through C variadics.
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }
}

// Builds a message that does not stop the run; the stop lambda of Bsim4SizeUpdate builds the fatal
// kind with the second field true. everyInstance is set here only by the temperature clamps of the
// junction capacitances and potentials.
CBsim4Message Warning(std::string text, bool everyInstance = false)
{
    return {0, false, std::move(text), everyInstance};
}

// ---- Defaults ----

struct CSlotValue {
    int slot;
    double value;
};
// The target takes the source's value only when the target was not given. The order of the rows
// matters wherever a source is itself a target of an earlier row.
struct CSlotPair {
    int target, source;
};
// The nmos value is taken for a model type above 0, the pmos value otherwise. The threshold and
// supply defaults differ in sign, the others in size.
struct CTypeDefault {
    int slot;
    double nmos, pmos;
};

// Parameters that keep what the model holds when not given (derived later, or references).
constexpr int kKeptSlots[] = {
    kB4Level, kB4TMeasured, kB4TAbs, kB4TRelGlobal, kB4TRelLocal, kB4Nlev, kB4Gdsnoi, kB4Version,
    kB4K1, kB4Lk1, kB4Wk1, kB4Pk1, kB4K2, kB4Lk2, kB4Wk2, kB4Pk2, kB4Cgso, kB4Cgdo, kB4Cgbo, kB4Tnom,
    kB4Lref, kB4Wref, kB4Binflag, kB4Vth0m,
    // The L, W and P forms of RGISL, KGISL and FGISL: copied from the GIDL forms only when those are given.
    kB4Lrgisl, kB4Wrgisl, kB4Prgisl, kB4Lkgisl, kB4Wkgisl, kB4Pkgisl, kB4Lfgisl, kB4Wfgisl, kB4Pfgisl,
};

// Selectors: slot, the largest accepted value, the default, and the name in the warning.
struct CSelectorRow {
    // The accepted set is every whole number from 0 to largest, so a row cannot describe a
    // selector with gaps in its range.
    int slot;
    int largest;
    int fallback;
    const char* name;
};
// The rows are walked in this order, which is also the order of the warnings. The WPEMOD row has
// to stay last: ApplyDefaults skips it in the loop and then picks it up by the index of the last
// row. A selector added after it would be checked twice and WPEMOD not at all.
constexpr CSelectorRow kSelectors[] = {
    {kB4Mobmod, 3, 0, "mobMod"},          {kB4Diomod, 2, 1, "dioMod"},
    {kB4Capmod, 2, 2, "capMod"},          {kB4Rdsmod, 1, 0, "rdsMod"},
    {kB4Rbodymod, 2, 0, "rbodyMod"},      {kB4Rgatemod, 3, 0, "rgateMod"},
    {kB4Permod, 1, 1, "perMod"},          {kB4Fnoimod, 1, 1, "fnoiMod"},
    {kB4Tnoimod, 2, 0, "tnoiMod"},        {kB4Trnqsmod, 1, 0, "trnqsMod"},
    {kB4Acnqsmod, 1, 0, "acnqsMod"},      {kB4Mtrlmod, 1, 0, "mtrlMod"},
    {kB4Mtrlcompatmod, 1, 0, "mtrlCompatMod"}, {kB4Igcmod, 2, 0, "igcMod"},
    {kB4Igbmod, 1, 0, "igbMod"},          {kB4Tempmod, 3, 0, "tempMod"},
    {kB4Wpemod, 1, 0, "wpemod"},
};

// Applied before kCopies, so a parameter that follows another one sees the source's final value.
// TOXE, for example, gets 3e-9 here when it is not given, and TOXP and TOXM then copy that number.
constexpr CSlotValue kConstants[] = {
    {kB4Em, 4.1e7}, {kB4Ef, 1}, {kB4Eot, 1.5e-9}, {kB4Tempeot, 300.15}, {kB4Leffeot, 1}, {kB4Weffeot, 10},
    {kB4Ados, 1}, {kB4Bdos, 1}, {kB4Toxe, 3e-9}, {kB4Epsrox, 3.9}, {kB4Cdsc, 2.4e-4}, {kB4Nfactor, 1},
    {kB4Xj, 1.5e-7}, {kB4Vsat, 80000}, {kB4At, 33000}, {kB4A0, 1}, {kB4A2, 1}, {kB4Keta, -0.047},
    {kB4Phig, 4.05}, {kB4Epsrgate, 11.7}, {kB4Easub, 4.05}, {kB4Epsrsub, 11.7}, {kB4Ni0sub, 1.45e10},
    {kB4Bg0sub, 1.16}, {kB4Tbgasub, 7.02e-4}, {kB4Tbgbsub, 1108}, {kB4Nsub, 6e16}, {kB4Ndep, 1.7e17},
    {kB4Nsd, 1e20}, {kB4Vbm, -3}, {kB4Xt, 1.55e-7}, {kB4Kt1, -0.11}, {kB4Kt2, 0.022}, {kB4K3, 80},
    {kB4W0, 2.5e-6}, {kB4Lpe0, 1.74e-7}, {kB4Dvt0, 2.2}, {kB4Dvt1, 0.53}, {kB4Dvt2, -0.032},
    {kB4Dvt1w, 5.3e6}, {kB4Dvt2w, -0.032}, {kB4Drout, 0.56}, {kB4Ua1, 1e-9}, {kB4Ub, 1e-19},
    {kB4Ub1, -1e-18}, {kB4Ute, -1.5}, {kB4Ucste, -0.004775}, {kB4Voff, -0.08}, {kB4Delta, 0.01},
    {kB4Rdsw, 200}, {kB4Rsw, 100}, {kB4Rdw, 100}, {kB4Prwg, 1}, {kB4Eta0, 0.08}, {kB4Etab, -0.07},
    {kB4Pclm, 1.3}, {kB4Pdiblc1, 0.39}, {kB4Pdiblc2, 0.0086}, {kB4Pscbe1, 4.24e8}, {kB4Pscbe2, 1e-5},
    {kB4Wr, 1}, {kB4Bgidl, 2.3e9}, {kB4Cgidl, 0.5}, {kB4Egidl, 0.8}, {kB4Rgidl, 1}, {kB4Aigbacc, 0.0136},
    {kB4Bigbacc, 0.00171}, {kB4Cigbacc, 0.075}, {kB4Aigbinv, 0.0111}, {kB4Bigbinv, 9.49e-4},
    {kB4Cigbinv, 0.006}, {kB4Nigc, 1}, {kB4Nigbacc, 1}, {kB4Nigbinv, 3}, {kB4Ntox, 1}, {kB4Eigbinv, 1.1},
    {kB4Pigcd, 1}, {kB4Poxedge, 1}, {kB4Toxref, 3e-9}, {kB4Ijthsfwd, 0.1}, {kB4Ijthsrev, 0.1},
    {kB4Xjbvs, 1}, {kB4Bvs, 10}, {kB4Xrcrg1, 12}, {kB4Xrcrg2, 1}, {kB4Vfb, -1}, {kB4Gbmin, 1e-12},
    {kB4Rbdb, 50}, {kB4Rbsb, 50}, {kB4Rbpb, 50}, {kB4Rbps, 50}, {kB4Rbpd, 50}, {kB4Rbps0, 50},
    {kB4Rbpd0, 50}, {kB4Rbpbx0, 100}, {kB4Rbpby0, 100}, {kB4Rbsbx0, 100}, {kB4Rbsby0, 100},
    {kB4Rbdbx0, 100}, {kB4Rbdby0, 100}, {kB4Tnoia, 1.5}, {kB4Tnoib, 3.5}, {kB4Ntnoi, 1}, {kB4Rnoia, 0.577},
    {kB4Rnoib, 0.5164}, {kB4Rnoic, 0.395}, {kB4Ckappas, 0.6}, {kB4Vfbcv, -1}, {kB4Clc, 1e-7},
    {kB4Cle, 0.6}, {kB4Noff, 1}, {kB4Acde, 1}, {kB4Moin, 15}, {kB4Rshg, 0.1}, {kB4Ngcon, 1}, {kB4Af, 1},
    {kB4Jss, 1e-4}, {kB4Pbs, 1}, {kB4Mjs, 0.5}, {kB4Mjsws, 0.33}, {kB4Pbsws, 1}, {kB4Cjs, 5e-4},
    {kB4Cjsws, 5e-10}, {kB4Njs, 1}, {kB4Xtis, 3}, {kB4Lln, 1}, {kB4Lwn, 1}, {kB4Lmax, 1}, {kB4Wln, 1},
    {kB4Wwn, 1}, {kB4Wmax, 1}, {kB4Noic, 8.75e9}, {kB4Vtl, 2e5}, {kB4Xn, 3}, {kB4Lc, 5e-9}, {kB4Lp, 1e-8},
    {kB4Saref, 1e-6}, {kB4Sbref, 1e-6}, {kB4Scref, 1e-6}, {kB4Lodk2, 1}, {kB4Lodeta0, 1}, {kB4Njts, 20},
    {kB4Njtssw, 20}, {kB4Njtsswg, 20}, {kB4Xtss, 0.02}, {kB4Xtssws, 0.02}, {kB4Xtsswgs, 0.02},
    {kB4Vtss, 10}, {kB4Vtssws, 10}, {kB4Vtsswgs, 10},
};

constexpr CTypeDefault kTypeDefaults[] = {
    {kB4Vth0, 0.7, -0.7}, {kB4Vddeot, 1.5, -1.5}, {kB4U0, 0.067, 0.025}, {kB4Eu, 1.67, 1.0},
    {kB4Ucs, 1.67, 1.0}, {kB4Aigc, 0.0136, 0.0098}, {kB4Bigc, 0.00171, 7.59e-4}, {kB4Cigc, 0.075, 0.03},
    {kB4Noia, 6.25e41, 6.188e40}, {kB4Noib, 3.125e26, 1.5e25},
};

// Copies of a parameter that is not given from another, in an order that gives every source its
// final value first.
constexpr CSlotPair kCopies[] = {
    {kB4Toxp, kB4Toxe}, {kB4Toxm, kB4Toxe}, {kB4Dsub, kB4Drout}, {kB4Ijthdfwd, kB4Ijthsfwd},
    {kB4Ijthdrev, kB4Ijthsrev}, {kB4Xjbvd, kB4Xjbvs}, {kB4Bvd, kB4Bvs}, {kB4Ckappad, kB4Ckappas},
    {kB4Dmci, kB4Dmcg}, {kB4Rgisl, kB4Rgidl}, {kB4Kgisl, kB4Kgidl}, {kB4Fgisl, kB4Fgidl},
    {kB4Llc, kB4Ll}, {kB4Lwc, kB4Lw}, {kB4Lwlc, kB4Lwl}, {kB4Wlc, kB4Wl}, {kB4Wwc, kB4Ww}, {kB4Wwlc, kB4Wwl},
    {kB4Dwc, kB4Wint}, {kB4Dlc, kB4Lint}, {kB4Dlcig, kB4Lint}, {kB4Dwj, kB4Dwc},
    {kB4Cjd, kB4Cjs}, {kB4Cjswd, kB4Cjsws}, {kB4Jsd, kB4Jss}, {kB4Jswd, kB4Jsws}, {kB4Jswgd, kB4Jswgs},
    {kB4Pbd, kB4Pbs}, {kB4Pbswd, kB4Pbsws}, {kB4Mjd, kB4Mjs}, {kB4Mjswd, kB4Mjsws}, {kB4Njd, kB4Njs},
    {kB4Xtid, kB4Xtis}, {kB4Jtsd, kB4Jtss}, {kB4Jtsswd, kB4Jtssws}, {kB4Jtsswgd, kB4Jtsswgs},
    {kB4Xtsd, kB4Xtss}, {kB4Xtsswd, kB4Xtssws}, {kB4Xtsswgd, kB4Xtsswgs}, {kB4Vtsd, kB4Vtss},
    {kB4Vtsswd, kB4Vtssws}, {kB4Vtsswgd, kB4Vtsswgs},
    {kB4Cjswgs, kB4Cjsws}, {kB4Cjswgd, kB4Cjswgs}, {kB4Pbswgs, kB4Pbsws}, {kB4Pbswgd, kB4Pbswgs},
    {kB4Mjswgs, kB4Mjsws}, {kB4Mjswgd, kB4Mjswgs},
    // The source-side GISL forms follow the drain-side GIDL ones (whose own defaults are the
    // constants of the source-side forms).
    {kB4Agisl, kB4Agidl}, {kB4Bgisl, kB4Bgidl}, {kB4Cgisl, kB4Cgidl}, {kB4Egisl, kB4Egidl},
    {kB4Lagisl, kB4Lagidl}, {kB4Lbgisl, kB4Lbgidl}, {kB4Lcgisl, kB4Lcgidl}, {kB4Legisl, kB4Legidl},
    {kB4Wagisl, kB4Wagidl}, {kB4Wbgisl, kB4Wbgidl}, {kB4Wcgisl, kB4Wcgidl}, {kB4Wegisl, kB4Wegidl},
    {kB4Pagisl, kB4Pagidl}, {kB4Pbgisl, kB4Pbgidl}, {kB4Pcgisl, kB4Pcgidl}, {kB4Pegisl, kB4Pegidl},
    {kB4Njtsd, kB4Njts}, {kB4Njtsswd, kB4Njtssw}, {kB4Njtsswgd, kB4Njtsswg},
    {kB4Tnjtsd, kB4Tnjts}, {kB4Tnjtsswd, kB4Tnjtssw}, {kB4Tnjtsswgd, kB4Tnjtsswg},
};

// Copied only when the source is given.
constexpr CSlotPair kGivenCopies[] = {
    {kB4Lrgisl, kB4Lrgidl}, {kB4Wrgisl, kB4Wrgidl}, {kB4Prgisl, kB4Prgidl},
    {kB4Lkgisl, kB4Lkgidl}, {kB4Wkgisl, kB4Wkgidl}, {kB4Pkgisl, kB4Pkgidl},
    {kB4Lfgisl, kB4Lfgidl}, {kB4Wfgisl, kB4Wfgidl}, {kB4Pfgisl, kB4Pfgidl},
};

// The gate-to-source/drain tunnelling triples: the shared parameter, the source and drain ones, and
// their type defaults.
struct CTunnelTriple {
    // The parameter for both sides, then the one of the source side and the one of the drain side.
    int sd, s, d;
    double nmos, pmos;
    // The length, width and cross coefficients of the same three parameters, each in the order
    // shared, source, drain. ApplyDefaults decides for a whole triple whether the sides use the
    // shared coefficients or their own.
    int lsd, ls, ld, wsd, ws, wd, psd, ps, pd;
};
constexpr CTunnelTriple kTunnelTriples[] = {
    {kB4Aigsd, kB4Aigs, kB4Aigd, 0.0136, 0.0098, kB4Laigsd, kB4Laigs, kB4Laigd, kB4Waigsd, kB4Waigs,
     kB4Waigd, kB4Paigsd, kB4Paigs, kB4Paigd},
    {kB4Bigsd, kB4Bigs, kB4Bigd, 0.00171, 7.59e-4, kB4Lbigsd, kB4Lbigs, kB4Lbigd, kB4Wbigsd, kB4Wbigs,
     kB4Wbigd, kB4Pbigsd, kB4Pbigs, kB4Pbigd},
    {kB4Cigsd, kB4Cigs, kB4Cigd, 0.075, 0.03, kB4Lcigsd, kB4Lcigs, kB4Lcigd, kB4Wcigsd, kB4Wcigs,
     kB4Wcigd, kB4Pcigsd, kB4Pcigs, kB4Pcigd},
};

// The model's working values while they are made.
struct CWork {
    // Both members refer to the vectors inside the model, so a write through this struct lands in
    // the model at once. The vectors must not be resized while a CWork is in use, or the element
    // references handed out would dangle.
    std::vector<double>& v;
    // Read-only here, so filling in a default does not turn a parameter into a given one. The
    // later steps depend on this: the oxide completion and the overlap capacitances still ask what
    // the card itself held after the defaults are in.
    const std::vector<uint8_t>& given;
    double& operator[](int i) { return v[static_cast<size_t>(i)]; }
    // An index past the end counts as not given. The mark may be any non-zero number;
    // Bsim4ModelUpdate uses 2 for a reference temperature that came from TNOM.
    bool Given(int i) const { return static_cast<size_t>(i) < given.size() && given[static_cast<size_t>(i)] != 0; }
};

// Compares exactly with each whole number up to and including largest. A value such as 1.5, a
// negative one or a NaN matches none of them and is refused, so the later conversion to int loses
// nothing for a checked selector.
bool Accepted(double value, int largest)
{
    for (int k = 0; k <= largest; ++k)
        if (value == static_cast<double>(k))
            return true;
    return false;
}

// Band gap at T kelvin: silicon for MTRLMOD 0, else from BG0SUB, TBGASUB, TBGBSUB.
double BandGap(const CBsim4Model& m, double kelvin)
{
    // At 300.15 K this gives 1.16 - 7.02e-4 * 90090 / 1408.15, about 1.115 eV. The model's mtrlMod
    // has to be set before the first call, which is why the selectors are copied into the model
    // ahead of ModelTemperature.
    if (m.mtrlMod == 0)
        return 1.16 - 7.02e-4 * kelvin * kelvin / (kelvin + 1108.0);
    return m.V(kB4Bg0sub) - m.V(kB4Tbgasub) * kelvin * kelvin / (kelvin + m.V(kB4Tbgbsub));
}

// The defaults and selector checks of the model; the selector warnings go to text.
void ApplyDefaults(CBsim4Model& m, CWork& v, std::string& text)
{
    // Not given: every parameter starts from 0, except the kept ones (NOT_GIVEN markers become 0).
    std::vector<bool> kept(kB4ParamCount, false);
    // Marks the slots whose stored value survives the clearing below. Later code either reads them
    // as they are or asks the given flag before it computes them.
    for (int slot : kKeptSlots)
        kept[static_cast<size_t>(slot)] = true;
    for (int i = 0; i < kB4ParamCount; ++i) {
        if (v.Given(i))
            continue;
        // The marker is compared exactly and replaced in the kept slots as well; otherwise it
        // would enter the arithmetic as a number. VTH0M is such a case: without a value on the
        // card it becomes 0 and the mismatch term of every instance vanishes.
        if (!kept[static_cast<size_t>(i)] || v[i] == NOT_GIVEN)
            v[i] = 0.0;
    }

    // Selectors: a given value outside its set takes the default with a warning.
    auto selector = [&](const CSelectorRow& row) {
        // A value that is not given takes the default silently; only a given value outside the set
        // is reported. CAPMOD 5, for instance, becomes 2 and adds the line "Warning: capMod has
        // been set to its default value: 2."
        if (!v.Given(row.slot)) {
            v[row.slot] = row.fallback;
        } else if (!Accepted(v[row.slot], row.largest)) {
            v[row.slot] = row.fallback;
            // Each warning ends in a newline, because Bsim4ModelUpdate cuts the collected text
            // into single messages at the newlines.
            text += Format("Warning: %s has been set to its default value: %d.\n", row.name, row.fallback);
        }
    };
    // The given flag decides and not the value, so a parameter set to 0 on the card stays 0.
    auto defaultOnly = [&](int slot, double value) {
        if (!v.Given(slot))
            v[slot] = value;
    };
    for (const CSelectorRow& row : kSelectors) {
        // Leaving the row out here keeps its warning behind those of all the other selectors.
        if (row.slot == kB4Wpemod)
            continue;   // checked after the parameter defaults
        selector(row);
        // These companions get a plain default at a fixed place in the sequence and no range
        // check. An odd value given for one of them is kept and later cut to an integer.
        if (row.slot == kB4Mobmod) {
            defaultOnly(kB4Binunit, 1);
            defaultOnly(kB4Paramchk, 1);
        } else if (row.slot == kB4Diomod) {
            defaultOnly(kB4Cvchargemod, 0);
        } else if (row.slot == kB4Permod) {
            defaultOnly(kB4Geomod, 0);
        }
    }

    // Parameter defaults.
    for (const CSlotValue& row : kConstants)
        defaultOnly(row.slot, row.value);
    for (const CTypeDefault& row : kTypeDefaults)
        defaultOnly(row.slot, m.type > 0 ? row.nmos : row.pmos);
    // Read after the selector loop, so a refused MOBMOD has already been replaced by 0 and the
    // three mobility defaults below fit the mode that will be used.
    const int mobMod = static_cast<int>(v[kB4Mobmod]);
    // The size of the mobility coefficients depends on the mobility equation: MOBMOD 2 has its own
    // UA default, MOBMOD 1 its own UC and UC1 defaults. They cannot stand in the constant table
    // for that reason.
    defaultOnly(kB4Ua, mobMod == 2 ? 1e-15 : 1e-9);
    defaultOnly(kB4Uc, mobMod == 1 ? -0.0465 : -4.65e-11);
    defaultOnly(kB4Uc1, mobMod == 1 ? -0.056 : -5.6e-11);
    // One pass is enough because the table lists chains from their start. With only CJSWS given as
    // 3e-10, CJSWD and CJSWGS copy it, and CJSWGD then copies CJSWGS, so all four hold 3e-10. DWJ
    // likewise follows DWC after DWC has taken WINT.
    for (const CSlotPair& pair : kCopies)
        defaultOnly(pair.target, v[pair.source]);
    // Has its own line because it follows DLCIG when that is given and LINT otherwise, and must
    // come after both are settled.
    defaultOnly(kB4Dlcigd, v.Given(kB4Dlcig) ? v[kB4Dlcig] : v[kB4Lint]);
    // Without a given source the target keeps what it holds, unlike the copies above, which copy
    // defaults too.
    for (const CSlotPair& pair : kGivenCopies)
        if (!v.Given(pair.target) && v.Given(pair.source))
            v[pair.target] = v[pair.source];

    // Gate-to-source/drain tunnelling: a given shared parameter overrides both sides.
    for (const CTunnelTriple& t : kTunnelTriples) {
        const double typeDefault = m.type > 0 ? t.nmos : t.pmos;
        // A given shared value replaces the source and drain values even when those are on the
        // card. Without it the shared slot takes the type default, and each side takes that
        // default only where it has no value of its own.
        if (v.Given(t.sd)) {
            v[t.s] = v[t.d] = v[t.sd];
        } else {
            v[t.sd] = typeDefault;
            defaultOnly(t.s, v[t.sd]);
            defaultOnly(t.d, typeDefault);
        }
        // The sides use the shared L, W and P coefficients when the shared parameter is given or
        // when neither side is. With only AIGS given on an NMOS card, AIGD becomes 0.0136, LAIGS
        // and LAIGD keep their own values or 0, and LAIGSD reaches neither side.
        const bool shared = v.Given(t.sd) || (!v.Given(t.s) && !v.Given(t.d));
        const int forms[][3] = {{t.lsd, t.ls, t.ld}, {t.wsd, t.ws, t.wd}, {t.psd, t.ps, t.pd}};
        for (const auto& form : forms) {
            if (shared) {
                v[form[1]] = v[form[2]] = v[form[0]];
            } else {
                defaultOnly(form[1], 0.0);
                defaultOnly(form[2], 0.0);
            }
        }
    }

    // The fringing capacitance from the oxide parameters EPSROX and TOXE, on a card of the material
    // form (MTRLMOD 1) too.
    defaultOnly(kB4Cf, 2.0 * v[kB4Epsrox] * kB4Eps0 * kB4InvPi * std::log(1.0 + 4e-7 / v[kB4Toxe]));
    // Only a default; GIDLMOD has no row in the selector table and so no check of its range.
    defaultOnly(kB4Gidlmod, 0);
    selector(kSelectors[sizeof(kSelectors) / sizeof(kSelectors[0]) - 1]);   // WPEMOD, after SCREF
}

// The model part of the temperature update (model-level corrections written into the values).
void ModelTemperature(CBsim4Model& m, CWork& v, const CBsim4Conditions& c, std::vector<CBsim4Message>& out)
{
    // Junction potentials below 0.1.
    const std::pair<int, const char*> potentials[] = {
        {kB4Pbs, "Given pbs is less than 0.1. Pbs is set to 0.1.\n"},
        {kB4Pbsws, "Given pbsws is less than 0.1. Pbsws is set to 0.1.\n"},
        {kB4Pbswgs, "Given pbswgs is less than 0.1. Pbswgs is set to 0.1.\n"},
        {kB4Pbd, "Given pbd is less than 0.1. Pbd is set to 0.1.\n"},
        {kB4Pbswd, "Given pbswd is less than 0.1. Pbswd is set to 0.1.\n"},
        {kB4Pbswgd, "Given pbswgd is less than 0.1. Pbswgd is set to 0.1.\n"},
    };
    // The clamp works on the stored values before the temperature shift further down, which has
    // its own lower limit of 0.01. A copied default is clamped and reported as well: PBS given as
    // 0.05 with no PBD produces both messages.
    for (const auto& [slot, text] : potentials) {
        if (v[slot] < 0.1) {
            v[slot] = 0.1;
            out.push_back(Warning(text));
        }
    }

    // Oxide thicknesses completed from each other.
    if (m.mtrlMod == 0) {
        const double toxe = v[kB4Toxe], toxp = v[kB4Toxp], dtox = v[kB4Dtox];
        // With all three given nothing is computed, only compared. With TOXE and TOXP given but
        // not DTOX, no branch applies and both stay as they are.
        if (v.Given(kB4Toxe) && v.Given(kB4Toxp) && v.Given(kB4Dtox)) {
            // The tolerance is relative to the largest of the three. The thicknesses are around
            // 1e-9, so a fixed tolerance would have to be guessed, while this one admits only
            // rounding in the last digits.
            const double largest = std::max({std::fabs(toxe), std::fabs(toxp), std::fabs(dtox)});
            if (std::fabs(toxe - toxp - dtox) > 1e-15 * largest)
                out.push_back(Warning("Warning: toxe, toxp and dtox all given and toxe != toxp + dtox; dtox ignored.\n"));
        } else if (v.Given(kB4Toxe) && !v.Given(kB4Toxp)) {
            // TOXE of 3e-9 with DTOX of 4e-10 gives TOXP of 2.6e-9. This overwrites the plain copy
            // of TOXE that the default step put there.
            v[kB4Toxp] = toxe - dtox;
        } else if (!v.Given(kB4Toxe) && v.Given(kB4Toxp)) {
            // TOXM had copied the default TOXE before this line changed it, so it has to follow
            // again unless the card gives it. Otherwise the ratio toxe / toxm that scales K1 and
            // K2 for each instance would mix two thicknesses.
            v[kB4Toxe] = toxp + dtox;
            if (!v.Given(kB4Toxm))
                v[kB4Toxm] = v[kB4Toxe];
        }
    } else if (m.mtrlCompatMod != 0) {
        // EOT is a thickness of a material with permittivity 3.9, TOXP one of the real oxide; this
        // ratio converts between them. With EPSROX 7.8 the ratio is 2, so EOT 1.5e-9 and DTOX 0
        // give TOXP 3e-9.
        const double ratio = v[kB4Epsrox] / 3.9;
        if (v.Given(kB4Eot) && v.Given(kB4Toxp) && v.Given(kB4Dtox)) {
            if (std::fabs(v[kB4Eot] * ratio - (v[kB4Toxp] + v[kB4Dtox])) > 1e-20)
                out.push_back(Warning("Warning: eot, toxp and dtox all given and eot * EPSROX / 3.9 != toxp + dtox; dtox ignored.\n"));
        } else if (v.Given(kB4Eot) && !v.Given(kB4Toxp)) {
            v[kB4Toxp] = ratio * v[kB4Eot] - v[kB4Dtox];
        } else if (!v.Given(kB4Eot) && v.Given(kB4Toxp)) {
            v[kB4Eot] = (v[kB4Toxp] + v[kB4Dtox]) / ratio;
            if (!v.Given(kB4Toxm))
                v[kB4Toxm] = v[kB4Eot];
        }
    }
    // From here on the equations read m.epsrox, m.toxe and m.epssub and need not know the material
    // form. In that form the electrical oxide is EOT at permittivity 3.9, while the given EPSROX
    // enters only where the physical thickness does.
    if (m.mtrlMod == 0) {
        m.epsrox = v[kB4Epsrox];
        m.toxe = v[kB4Toxe];
        m.epssub = kB4EpsSi;
    } else {
        m.epsrox = 3.9;
        m.toxe = v[kB4Eot];
        m.epssub = v[kB4Epsrsub] * kB4Eps0Device;
    }
    m.toxp = v[kB4Toxp];
    m.toxm = v[kB4Toxm];
    m.eot = v[kB4Eot];
    // Must follow the completion of the thicknesses above. The overlap capacitances, the
    // body-effect constants and the instance part all build on this value.
    m.coxe = m.epsrox * kB4Eps0Device / m.toxe;
    // In the material form without MTRLCOMPATMOD the physical thickness is not known yet.
    // Bsim4SizeUpdate finds it for each instance from EOT and then sets both toxp and coxp there.
    if (m.mtrlMod == 0 || m.mtrlCompatMod != 0)
        m.coxp = v[kB4Epsrox] * kB4Eps0Device / m.toxp;

    // Overlap capacitances per width.
    const bool dlcPositive = v.Given(kB4Dlc) && v[kB4Dlc] > 0;
    // With a positive given DLC the overlap is the oxide capacitance over that length, less the
    // bias-dependent part CGDL, which is counted separately. Otherwise it is taken from 0.6 of the
    // junction depth. A given CGDO is not touched, whatever DLC says.
    if (!v.Given(kB4Cgdo))
        v[kB4Cgdo] = dlcPositive ? v[kB4Dlc] * m.coxe - v[kB4Cgdl] : 0.6 * v[kB4Xj] * m.coxe;
    if (!v.Given(kB4Cgso))
        v[kB4Cgso] = dlcPositive ? v[kB4Dlc] * m.coxe - v[kB4Cgsl] : 0.6 * v[kB4Xj] * m.coxe;
    // Two edges of width DWC, one on each side of the channel. DWC is settled by this time, as the
    // default step copies it from WINT.
    if (!v.Given(kB4Cgbo))
        v[kB4Cgbo] = 2.0 * v[kB4Dwc] * m.coxe;

    // Temperatures, thermal voltages, band gaps.
    m.celsius = c.deviceCelsius;
    m.temp = c.deviceCelsius + 273.15;
    // The slot holds degrees Celsius, put there by Bsim4ModelUpdate from the run's conditions
    // before this function is called.
    m.tnom = v[kB4TMeasured] + 273.15;
    m.tRatio = m.temp / m.tnom;
    m.delTemp = m.temp - m.tnom;
    // The device temperature is used here and not the nominal one. With NFACTOR 1 near 300 K
    // vlimit is about 0.0259 V and vcrit comes out at about 0.73 V.
    m.vlimit = v[kB4Nfactor] * kB4Boltzmann * m.temp * kB4InvCharge;
    m.vcrit = m.vlimit * std::log(m.vlimit * 70710678118654.75);
    // The part of the characteristic length that does not depend on the depletion width. The
    // instance part multiplies it by the square root of xdep0 wherever a short-channel factor
    // needs the length.
    m.factor1 = std::sqrt(m.epssub / (m.epsrox * kB4Eps0Device) * m.toxe);
    m.vtm0 = kB4KboQ * m.tnom;
    m.eg0 = BandGap(m, m.tnom);
    // This is the 1.5th power of tnom / 300.15. The intrinsic density is therefore taken at the
    // nominal temperature, as are vtm0 and eg0; vtm and eg below are their counterparts at the
    // device temperature.
    const double root = (m.tnom / 300.15) * std::sqrt(m.tnom / 300.15);
    if (m.mtrlMod == 0) {
        m.ni = 1.45e10 * root * SafeExp(21.5565981 - m.eg0 / (2.0 * m.vtm0));
    } else {
        // The gap at 300.15 K from the same formula as BandGap. At a nominal temperature of 300.15
        // K it equals eg0, the exponential is 1 and ni is NI0SUB itself.
        const double eg300 = v[kB4Bg0sub] - v[kB4Tbgasub] * 300.15 * 300.15 / (300.15 + v[kB4Tbgbsub]);
        m.ni = v[kB4Ni0sub] * root * std::exp((eg300 - m.eg0) / (2.0 * m.vtm0));
    }
    m.vtm = kB4KboQ * m.temp;
    m.eg = BandGap(m, m.temp);

    // Junction saturation current densities.
    m.sjctTempSatCurDensity = v[kB4Jss];
    m.sjctSidewallTempSatCurDensity = v[kB4Jsws];
    m.sjctGateSidewallTempSatCurDensity = v[kB4Jswgs];
    m.djctTempSatCurDensity = v[kB4Jsd];
    m.djctSidewallTempSatCurDensity = v[kB4Jswd];
    m.djctGateSidewallTempSatCurDensity = v[kB4Jswgd];
    // At equal temperatures every factor would be 1, so the given densities are kept to the last
    // bit.
    if (m.temp != m.tnom) {
        // The change of gap over thermal voltage between the two temperatures. Together with the
        // XTI power it is divided by the emission coefficient, and one factor per side serves the
        // bottom, the sidewall and the gate sidewall.
        const double t0 = m.eg0 / m.vtm0 - m.eg / m.vtm;
        const double t1 = std::log(m.temp / m.tnom);
        const double fs = SafeExp((t0 + v[kB4Xtis] * t1) / v[kB4Njs]);
        const double fd = SafeExp((t0 + v[kB4Xtid] * t1) / v[kB4Njd]);
        m.sjctTempSatCurDensity *= fs;
        m.sjctSidewallTempSatCurDensity *= fs;
        m.sjctGateSidewallTempSatCurDensity *= fs;
        m.djctTempSatCurDensity *= fd;
        m.djctSidewallTempSatCurDensity *= fd;
        m.djctGateSidewallTempSatCurDensity *= fd;
    }
    // Negative densities are cut to 0 without a message. The instance part then finds no
    // saturation current from that term.
    for (double* density : {&m.sjctTempSatCurDensity, &m.sjctSidewallTempSatCurDensity,
                            &m.sjctGateSidewallTempSatCurDensity, &m.djctTempSatCurDensity,
                            &m.djctSidewallTempSatCurDensity, &m.djctGateSidewallTempSatCurDensity})
        *density = std::max(*density, 0.0);

    // Junction capacitances.
    if (v[kB4Cjsws] < 0) {
        v[kB4Cjsws] = 0;
        out.push_back(Warning("CJSWS is negative. Cjsws is clamped to zero.\n"));
    }
    if (v[kB4Cjswd] < 0) {
        v[kB4Cjswd] = 0;
        out.push_back(Warning("CJSWD is negative. Cjswd is clamped to zero.\n"));
    }
    // Joins a temperature coefficient with the source and drain parameters that share it and,
    // through member pointers, with the model fields that receive the results. The names serve the
    // messages only.
    struct CCapPair {
        int coefficient, source, drain;
        double CBsim4Model::*sourceAtT;
        double CBsim4Model::*drainAtT;
        const char* sourceName;
        const char* drainName;
    };
    const CCapPair caps[] = {
        {kB4Tcj, kB4Cjs, kB4Cjd, &CBsim4Model::sunitAreaTempJctCap, &CBsim4Model::dunitAreaTempJctCap, "cjs", "cjd"},
        {kB4Tcjsw, kB4Cjsws, kB4Cjswd, &CBsim4Model::sunitLengthSidewallTempJctCap,
         &CBsim4Model::dunitLengthSidewallTempJctCap, "cjsws", "cjswd"},
        {kB4Tcjswg, kB4Cjswgs, kB4Cjswgd, &CBsim4Model::sunitLengthGateSidewallTempJctCap,
         &CBsim4Model::dunitLengthGateSidewallTempJctCap, "cjswgs", "cjswgd"},
    };
    // The messages name the parameter twice, in lower case and at the start of a sentence. The
    // cast to unsigned char is needed because toupper is undefined for negative char values.
    auto capitalised = [](const char* name) {
        std::string text = name;
        text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
        return text;
    };
    for (const CCapPair& cap : caps) {
        // A factor 1 + t0 below 0 would turn the capacitance negative. A coefficient of -0.02 with
        // a rise of 60 degrees gives t0 = -1.2 and leads to the clamp; a rise of 25 degrees gives
        // -0.5 and leaves half the capacitance.
        const double t0 = v[cap.coefficient] * m.delTemp;
        if (t0 >= -1.0) {
            m.*cap.sourceAtT = v[cap.source] * (1.0 + t0);
            m.*cap.drainAtT = v[cap.drain] * (1.0 + t0);
            continue;
        }
        m.*cap.sourceAtT = m.*cap.drainAtT = 0.0;
        // Both sides are zeroed together as they share the coefficient, but only a side whose
        // value was above 0 is reported.
        const std::pair<int, const char*> sides[] = {{cap.source, cap.sourceName}, {cap.drain, cap.drainName}};
        for (const auto& [slot, name] : sides)
            if (v[slot] > 0)
                out.push_back(Warning(Format("Temperature effect has caused %s to be negative. %s is clamped to zero.\n",
                                             name, capitalised(name).c_str()), true));
    }

    // Junction potentials at T.
    struct CPotential {
        double CBsim4Model::*field;
        int slot, coefficient;
        bool sidewall;
        const char* name;
    };
    const CPotential atT[] = {
        {&CBsim4Model::phiBS, kB4Pbs, kB4Tpb, false, "pbs"},
        {&CBsim4Model::phiBD, kB4Pbd, kB4Tpb, false, "pbd"},
        {&CBsim4Model::phiBSWS, kB4Pbsws, kB4Tpbsw, true, "pbsws"},
        {&CBsim4Model::phiBSWD, kB4Pbswd, kB4Tpbsw, true, "pbswd"},
        {&CBsim4Model::phiBSWGS, kB4Pbswgs, kB4Tpbswg, true, "pbswgs"},
        {&CBsim4Model::phiBSWGD, kB4Pbswgd, kB4Tpbswg, true, "pbswgd"},
    };
    for (const CPotential& p : atT) {
        // A positive coefficient lowers the potential as the temperature rises: 1 V with a
        // coefficient of 0.01 over 100 degrees would reach 0 and is held at 0.01.
        double value = v[p.slot] - v[p.coefficient] * m.delTemp;
        // At exactly 0.01 the sidewall potentials give the warning and the bottom ones do not. The
        // resulting value is the same in both cases.
        if (p.sidewall ? value <= 0.01 : value < 0.01) {
            value = 0.01;
            out.push_back(Warning(Format("Temperature effect has caused %s to be less than 0.01. %s is clamped to 0.01.\n",
                                         p.name, capitalised(p.name).c_str()), true));
        }
        m.*p.field = value;
    }

    // Diode limits and breakdown that are not positive.
    const std::pair<int, const char*> limits[] = {
        {kB4Ijthdfwd, "Ijthdfwd reset to %g.\n"}, {kB4Ijthsfwd, "Ijthsfwd reset to %g.\n"},
        {kB4Ijthdrev, "Ijthdrev reset to %g.\n"}, {kB4Ijthsrev, "Ijthsrev reset to %g.\n"},
    };
    // Zero is included, so a limit given as 0 is also reported though it does not change. The text
    // carries the conversion and Format fills in the new value.
    for (const auto& [slot, text] : limits) {
        if (v[slot] <= 0) {
            v[slot] = 0;
            out.push_back(Warning(Format(text, 0.0)));
        }
    }
    // How XJBV is checked depends on the diode form: DIOMOD 2 refuses 0 as well because the
    // instance part divides by it, DIOMOD 0 refuses only negative values, and DIOMOD 1 has no
    // breakdown term and skips the check. BV is checked in every form.
    auto breakdown = [&](int xjbv, const char* xjbvText, int bv, const char* bvText) {
        if ((v[xjbv] <= 0 && m.dioMod == 2) || (v[xjbv] < 0 && m.dioMod == 0)) {
            v[xjbv] = 0;
            out.push_back(Warning(Format(xjbvText, 0.0)));
        }
        if (v[bv] <= 0) {
            v[bv] = 0;
            out.push_back(Warning(Format(bvText, 0.0)));
        }
    };
    breakdown(kB4Xjbvd, "Xjbvd reset to %g.\n", kB4Bvd, "BVD reset to %g.\n");
    breakdown(kB4Xjbvs, "Xjbvs reset to %g.\n", kB4Bvs, "BVS reset to %g.\n");

    // Trap-assisted tunnelling emission coefficients at T.
    const double tr1 = m.tRatio - 1.0;
    m.njtsstemp = v[kB4Njts] * (1.0 + v[kB4Tnjts] * tr1);
    m.njtsswstemp = v[kB4Njtssw] * (1.0 + v[kB4Tnjtssw] * tr1);
    m.njtsswgstemp = v[kB4Njtsswg] * (1.0 + v[kB4Tnjtsswg] * tr1);
    m.njtsdtemp = v[kB4Njtsd] * (1.0 + v[kB4Tnjtsd] * tr1);
    m.njtsswdtemp = v[kB4Njtsswd] * (1.0 + v[kB4Tnjtsswd] * tr1);
    m.njtsswgdtemp = v[kB4Njtsswgd] * (1.0 + v[kB4Tnjtsswgd] * tr1);

    // Model-level clamps of the instance part, reported once per model.
    if (v[kB4Wlod] < 0) {
        // The message is made before the clamp so that it shows the given value. The other way
        // round it would print 0.
        out.push_back(Warning(Format("Warning: WLOD = %g is less than 0. 0.0 is used\n", v[kB4Wlod])));
        v[kB4Wlod] = 0;
    }
    // The instance part takes the square root of JTWEFF over the width, so a negative value must
    // not get that far.
    if (v[kB4Jtweff] < 0) {
        v[kB4Jtweff] = 0;
        out.push_back(Warning("TAT width dependence effect is negative. Jtweff is clamped to zero.\n"));
    }

    // The derived slots.
    v[kB4SlotVtm0] = m.vtm0;
    v[kB4SlotEg0] = m.eg0;
    v[kB4SlotNjtsswdTemp] = m.njtsswdtemp;
    v[kB4SlotNjtsswTemp] = m.njtsswstemp;
    v[kB4SlotNjtsswgTemp] = m.njtsswgstemp;
    v[kB4SlotNjtsTemp] = m.njtsstemp;
    v[kB4SlotNjtsswgdTemp] = m.njtsswgdtemp;
    v[kB4SlotNjtsdTemp] = m.njtsdtemp;
    v[kB4SlotVcrit] = m.vcrit;
    v[kB4SlotFactor1] = m.factor1;
    v[kB4SlotPhiBS] = m.phiBS;
    v[kB4SlotPhiBSWS] = m.phiBSWS;
    v[kB4SlotPhiBSWGS] = m.phiBSWGS;
    v[kB4SlotSjctTempSatCurDensity] = m.sjctTempSatCurDensity;
    v[kB4SlotSjctSidewallTempSatCurDensity] = m.sjctSidewallTempSatCurDensity;
    v[kB4SlotSjctGateSidewallTempSatCurDensity] = m.sjctGateSidewallTempSatCurDensity;
    v[kB4SlotPhiBD] = m.phiBD;
    v[kB4SlotPhiBSWD] = m.phiBSWD;
    v[kB4SlotPhiBSWGD] = m.phiBSWGD;
    v[kB4SlotDjctTempSatCurDensity] = m.djctTempSatCurDensity;
    v[kB4SlotDjctSidewallTempSatCurDensity] = m.djctSidewallTempSatCurDensity;
    v[kB4SlotDjctGateSidewallTempSatCurDensity] = m.djctGateSidewallTempSatCurDensity;
    v[kB4SlotSunitAreaTempJctCap] = m.sunitAreaTempJctCap;
    v[kB4SlotDunitAreaTempJctCap] = m.dunitAreaTempJctCap;
    v[kB4SlotSunitLengthSidewallTempJctCap] = m.sunitLengthSidewallTempJctCap;
    v[kB4SlotDunitLengthSidewallTempJctCap] = m.dunitLengthSidewallTempJctCap;
    v[kB4SlotSunitLengthGateSidewallTempJctCap] = m.sunitLengthGateSidewallTempJctCap;
    v[kB4SlotDunitLengthGateSidewallTempJctCap] = m.dunitLengthGateSidewallTempJctCap;
    v[kB4SlotVtm] = m.vtm;
    v[kB4SlotCoxe] = m.coxe;
    v[kB4SlotCoxp] = m.coxp;
    v[kB4SlotType] = m.type;
    v[kB4SlotCelsius] = m.celsius;
}

} // namespace

CBsim4Conditions Bsim4RunConditions(const CThread& run, const CModel& model, double runCelsius)
{
    CBsim4Conditions c;
    c.deviceCelsius = ModelDeviceTemperature(run, &model, runCelsius);
    // A TNOM on the card has precedence over the nominal temperature of the run.
    c.nominalCelsius = ModelValueGiven(model, kB4Tnom) ? model.values[kB4Tnom] : ModelNominalTemperature(run, &model);
    c.runCelsius = runCelsius;
    c.defad = run.options.defad;
    c.defas = run.options.defas;
    c.defpd = run.options.defpd;
    c.defps = run.options.defps;
    c.defnrd = run.options.defnrd;
    c.defnrs = run.options.defnrs;
    c.gmin = run.options.gmin;
    return c;
}

// Builds a new model from the card and leaves the card unchanged. The order is fixed: copy the
// values, bring the densities to one unit, fill in defaults and check selectors, copy the
// selectors into the integer fields, then update for temperature, which reads those fields.
// Warnings are collected in the result in the order in which they arise.
CBsim4ModelUpdate Bsim4ModelUpdate(const CModel& source, double type, const CBsim4Conditions& c)
{
    CBsim4ModelUpdate result;
    auto model = std::make_shared<CBsim4Model>();
    CBsim4Model& m = *model;
    m.name = source.name;
    // Any type that is not negative counts as NMOS. The sign is later used as a factor, so it has
    // to be exactly 1 or -1.
    m.type = type < 0 ? -1.0 : 1.0;
    // The vectors are longer than the parameter list, since the derived slots lie behind it.
    // Sizing them here, before CWork takes its references, is what keeps those references valid.
    m.values.assign(kB4ValueCount, 0.0);
    m.given.assign(kB4ValueCount, 0);
    for (int i = 0; i < kB4ParamCount; ++i) {
        const auto k = static_cast<size_t>(i);
        // A card with a shorter value list than the table takes the table's default for the rest
        // and counts those parameters as not given.
        m.values[k] = k < source.values.size() ? source.values[k] : Bsim4Records[i].defaultN;
        m.given[k] = k < source.given.size() && source.given[k] ? 1 : 0;
    }
    CWork v{m.values, m.given};

    // Densities given per cubic metre become per cubic centimetre.
    const int bulkDensities[] = {kB4Ndep, kB4Lndep, kB4Wndep, kB4Pndep};
    // The magnitude alone decides the unit: NDEP 1.7e23 becomes 1.7e17, while 1.7e17 is left as it
    // is. The binning coefficients are judged one by one by the same limit, so each has to be
    // given in a size that matches its base parameter. Negative coefficients are not converted.
    for (int slot : bulkDensities)
        if (v.Given(slot) && v[slot] > 1e20)
            v[slot] *= 1e-6;
    // The same conversion with a higher limit, because these regions are doped far more heavily:
    // NSD 1e20 per cubic centimetre must pass unchanged, while 1e26 becomes 1e20.
    const int dopings[] = {kB4Nsd, kB4Ngate, kB4Lnsd, kB4Lngate, kB4Wnsd, kB4Wngate, kB4Pnsd, kB4Pngate};
    for (int slot : dopings)
        if (v.Given(slot) && v[slot] > 1e23)
            v[slot] *= 1e-6;
    // The reference temperature ends in T_MEASURED; the type sign in its slot.
    v[kB4TMeasured] = c.nominalCelsius;
    // The mark 2 says that the slot is filled through TNOM and not by T_MEASURED itself. For
    // CWork::Given it counts as given like any other non-zero mark.
    if (v.Given(kB4Tnom) && !v.Given(kB4TMeasured))
        m.given[kB4TMeasured] = 2;
    v[kB4SlotType] = m.type;
    m.given[kB4SlotType] = 1;

    ApplyDefaults(m, v, result.selectorWarnings);
    // Cleared before the text is split, so that suppressed warnings appear neither in the text nor
    // among the messages.
    if (c.suppressSelectorWarnings)
        result.selectorWarnings.clear();
    // Cuts the text into one message per line and keeps the newline with its line. A last line
    // without a newline is taken up to the end of the text, and an empty text gives no message.
    for (size_t start = 0; start < result.selectorWarnings.size();) {
        const size_t end = result.selectorWarnings.find('\n', start);
        const size_t stop = end == std::string::npos ? result.selectorWarnings.size() : end + 1;
        result.messages.push_back(Warning(result.selectorWarnings.substr(start, stop - start)));
        start = stop;
    }
    m.version = source.texts.size() > kB4Version && v.Given(kB4Version) && !source.texts[kB4Version].empty()
                    ? source.texts[kB4Version] : "4.7.0";

    // Converts by cutting off the fraction. For the selectors of the table nothing is lost because
    // ApplyDefaults has left whole numbers; CVCHARGEMOD, GEOMOD, GIDLMOD, BINUNIT and PARAMCHK
    // have no such check.
    auto selector = [&v](int slot) { return static_cast<int>(v[slot]); };
    m.mobMod = selector(kB4Mobmod);
    m.cvChargeMod = selector(kB4Cvchargemod);
    m.capMod = selector(kB4Capmod);
    m.dioMod = selector(kB4Diomod);
    m.rdsMod = selector(kB4Rdsmod);
    m.rbodyMod = selector(kB4Rbodymod);
    m.rgateMod = selector(kB4Rgatemod);
    m.perMod = selector(kB4Permod);
    m.geoMod = selector(kB4Geomod);
    m.fnoiMod = selector(kB4Fnoimod);
    m.tnoiMod = selector(kB4Tnoimod);
    m.trnqsMod = selector(kB4Trnqsmod);
    m.acnqsMod = selector(kB4Acnqsmod);
    m.mtrlMod = selector(kB4Mtrlmod);
    m.mtrlCompatMod = selector(kB4Mtrlcompatmod);
    m.igcMod = selector(kB4Igcmod);
    m.igbMod = selector(kB4Igbmod);
    m.tempMod = selector(kB4Tempmod);
    m.wpeMod = selector(kB4Wpemod);
    m.gidlMod = selector(kB4Gidlmod);
    m.binUnit = selector(kB4Binunit);
    m.paramChk = selector(kB4Paramchk);

    // Needs the integer selectors above, since the band gap, the oxide completion and the
    // breakdown checks branch on mtrlMod, mtrlCompatMod and dioMod.
    ModelTemperature(m, v, c, result.messages);
    result.model = std::move(model);
    return result;
}

namespace {

// A binned parameter: its four slots and the field of the size-dependent set it fills.
struct CBinRow {
    // Listed in the order base, length, width, cross, which the binning loop of Bsim4SizeUpdate
    // relies on by name.
    CBsim4BinSlots slots;
    double CBsim4SizeParams::*field;
};
// One table serves two purposes: it drives the binning of every instance, and Bsim4BinSlots hands
// its slots to other code. A parameter missing here keeps its field's initial value, as no other
// step copies it from the model. The length of the table is checked after it, so that count has to
// change along with a new row.
constexpr CBinRow kBinRows[] = {
    {{kB4Cdsc, kB4Lcdsc, kB4Wcdsc, kB4Pcdsc}, &CBsim4SizeParams::cdsc},
    {{kB4Cdscb, kB4Lcdscb, kB4Wcdscb, kB4Pcdscb}, &CBsim4SizeParams::cdscb},
    {{kB4Cdscd, kB4Lcdscd, kB4Wcdscd, kB4Pcdscd}, &CBsim4SizeParams::cdscd},
    {{kB4Cit, kB4Lcit, kB4Wcit, kB4Pcit}, &CBsim4SizeParams::cit},
    {{kB4Nfactor, kB4Lnfactor, kB4Wnfactor, kB4Pnfactor}, &CBsim4SizeParams::nfactor},
    {{kB4Xj, kB4Lxj, kB4Wxj, kB4Pxj}, &CBsim4SizeParams::xj},
    {{kB4Vsat, kB4Lvsat, kB4Wvsat, kB4Pvsat}, &CBsim4SizeParams::vsat},
    {{kB4At, kB4Lat, kB4Wat, kB4Pat}, &CBsim4SizeParams::at},
    {{kB4A0, kB4La0, kB4Wa0, kB4Pa0}, &CBsim4SizeParams::a0},
    {{kB4Ags, kB4Lags, kB4Wags, kB4Pags}, &CBsim4SizeParams::ags},
    {{kB4A1, kB4La1, kB4Wa1, kB4Pa1}, &CBsim4SizeParams::a1},
    {{kB4A2, kB4La2, kB4Wa2, kB4Pa2}, &CBsim4SizeParams::a2},
    {{kB4Keta, kB4Lketa, kB4Wketa, kB4Pketa}, &CBsim4SizeParams::keta},
    {{kB4Nsub, kB4Lnsub, kB4Wnsub, kB4Pnsub}, &CBsim4SizeParams::nsub},
    {{kB4Ndep, kB4Lndep, kB4Wndep, kB4Pndep}, &CBsim4SizeParams::ndep},
    {{kB4Nsd, kB4Lnsd, kB4Wnsd, kB4Pnsd}, &CBsim4SizeParams::nsd},
    {{kB4Phin, kB4Lphin, kB4Wphin, kB4Pphin}, &CBsim4SizeParams::phin},
    {{kB4Ngate, kB4Lngate, kB4Wngate, kB4Pngate}, &CBsim4SizeParams::ngate},
    {{kB4Gamma1, kB4Lgamma1, kB4Wgamma1, kB4Pgamma1}, &CBsim4SizeParams::gamma1},
    {{kB4Gamma2, kB4Lgamma2, kB4Wgamma2, kB4Pgamma2}, &CBsim4SizeParams::gamma2},
    {{kB4Vbx, kB4Lvbx, kB4Wvbx, kB4Pvbx}, &CBsim4SizeParams::vbx},
    {{kB4Vbm, kB4Lvbm, kB4Wvbm, kB4Pvbm}, &CBsim4SizeParams::vbm},
    {{kB4Xt, kB4Lxt, kB4Wxt, kB4Pxt}, &CBsim4SizeParams::xt},
    {{kB4K1, kB4Lk1, kB4Wk1, kB4Pk1}, &CBsim4SizeParams::k1},
    {{kB4Kt1, kB4Lkt1, kB4Wkt1, kB4Pkt1}, &CBsim4SizeParams::kt1},
    {{kB4Kt1l, kB4Lkt1l, kB4Wkt1l, kB4Pkt1l}, &CBsim4SizeParams::kt1l},
    {{kB4Kt2, kB4Lkt2, kB4Wkt2, kB4Pkt2}, &CBsim4SizeParams::kt2},
    {{kB4K2, kB4Lk2, kB4Wk2, kB4Pk2}, &CBsim4SizeParams::k2},
    {{kB4K3, kB4Lk3, kB4Wk3, kB4Pk3}, &CBsim4SizeParams::k3},
    {{kB4K3b, kB4Lk3b, kB4Wk3b, kB4Pk3b}, &CBsim4SizeParams::k3b},
    {{kB4W0, kB4Lw0, kB4Ww0, kB4Pw0}, &CBsim4SizeParams::w0},
    {{kB4Dvtp0, kB4Ldvtp0, kB4Wdvtp0, kB4Pdvtp0}, &CBsim4SizeParams::dvtp0},
    {{kB4Dvtp1, kB4Ldvtp1, kB4Wdvtp1, kB4Pdvtp1}, &CBsim4SizeParams::dvtp1},
    {{kB4Lpe0, kB4Llpe0, kB4Wlpe0, kB4Plpe0}, &CBsim4SizeParams::lpe0},
    {{kB4Lpeb, kB4Llpeb, kB4Wlpeb, kB4Plpeb}, &CBsim4SizeParams::lpeb},
    {{kB4Dvt0, kB4Ldvt0, kB4Wdvt0, kB4Pdvt0}, &CBsim4SizeParams::dvt0},
    {{kB4Dvt1, kB4Ldvt1, kB4Wdvt1, kB4Pdvt1}, &CBsim4SizeParams::dvt1},
    {{kB4Dvt2, kB4Ldvt2, kB4Wdvt2, kB4Pdvt2}, &CBsim4SizeParams::dvt2},
    {{kB4Dvt0w, kB4Ldvt0w, kB4Wdvt0w, kB4Pdvt0w}, &CBsim4SizeParams::dvt0w},
    {{kB4Dvt1w, kB4Ldvt1w, kB4Wdvt1w, kB4Pdvt1w}, &CBsim4SizeParams::dvt1w},
    {{kB4Dvt2w, kB4Ldvt2w, kB4Wdvt2w, kB4Pdvt2w}, &CBsim4SizeParams::dvt2w},
    {{kB4Drout, kB4Ldrout, kB4Wdrout, kB4Pdrout}, &CBsim4SizeParams::drout},
    {{kB4Dsub, kB4Ldsub, kB4Wdsub, kB4Pdsub}, &CBsim4SizeParams::dsub},
    {{kB4Vth0, kB4Lvth0, kB4Wvth0, kB4Pvth0}, &CBsim4SizeParams::vth0},
    {{kB4Ua, kB4Lua, kB4Wua, kB4Pua}, &CBsim4SizeParams::ua},
    {{kB4Ua1, kB4Lua1, kB4Wua1, kB4Pua1}, &CBsim4SizeParams::ua1},
    {{kB4Ub, kB4Lub, kB4Wub, kB4Pub}, &CBsim4SizeParams::ub},
    {{kB4Ub1, kB4Lub1, kB4Wub1, kB4Pub1}, &CBsim4SizeParams::ub1},
    {{kB4Uc, kB4Luc, kB4Wuc, kB4Puc}, &CBsim4SizeParams::uc},
    {{kB4Uc1, kB4Luc1, kB4Wuc1, kB4Puc1}, &CBsim4SizeParams::uc1},
    {{kB4U0, kB4Lu0, kB4Wu0, kB4Pu0}, &CBsim4SizeParams::u0},
    {{kB4Eu, kB4Leu, kB4Weu, kB4Peu}, &CBsim4SizeParams::eu},
    {{kB4Ucs, kB4Lucs, kB4Wucs, kB4Pucs}, &CBsim4SizeParams::ucs},
    {{kB4Ute, kB4Lute, kB4Wute, kB4Pute}, &CBsim4SizeParams::ute},
    {{kB4Ucste, kB4Lucste, kB4Wucste, kB4Pucste}, &CBsim4SizeParams::ucste},
    {{kB4Voff, kB4Lvoff, kB4Wvoff, kB4Pvoff}, &CBsim4SizeParams::voff},
    {{kB4Minv, kB4Lminv, kB4Wminv, kB4Pminv}, &CBsim4SizeParams::minv},
    {{kB4Minvcv, kB4Lminvcv, kB4Wminvcv, kB4Pminvcv}, &CBsim4SizeParams::minvcv},
    {{kB4Delta, kB4Ldelta, kB4Wdelta, kB4Pdelta}, &CBsim4SizeParams::delta},
    {{kB4Rdsw, kB4Lrdsw, kB4Wrdsw, kB4Prdsw}, &CBsim4SizeParams::rdsw},
    {{kB4Rsw, kB4Lrsw, kB4Wrsw, kB4Prsw}, &CBsim4SizeParams::rsw},
    {{kB4Rdw, kB4Lrdw, kB4Wrdw, kB4Prdw}, &CBsim4SizeParams::rdw},
    {{kB4Prwg, kB4Lprwg, kB4Wprwg, kB4Pprwg}, &CBsim4SizeParams::prwg},
    {{kB4Prwb, kB4Lprwb, kB4Wprwb, kB4Pprwb}, &CBsim4SizeParams::prwb},
    {{kB4Prt, kB4Lprt, kB4Wprt, kB4Pprt}, &CBsim4SizeParams::prt},
    {{kB4Eta0, kB4Leta0, kB4Weta0, kB4Peta0}, &CBsim4SizeParams::eta0},
    {{kB4Etab, kB4Letab, kB4Wetab, kB4Petab}, &CBsim4SizeParams::etab},
    {{kB4Pclm, kB4Lpclm, kB4Wpclm, kB4Ppclm}, &CBsim4SizeParams::pclm},
    {{kB4Pdiblc1, kB4Lpdiblc1, kB4Wpdiblc1, kB4Ppdiblc1}, &CBsim4SizeParams::pdiblc1},
    {{kB4Pdiblc2, kB4Lpdiblc2, kB4Wpdiblc2, kB4Ppdiblc2}, &CBsim4SizeParams::pdiblc2},
    {{kB4Pdiblcb, kB4Lpdiblcb, kB4Wpdiblcb, kB4Ppdiblcb}, &CBsim4SizeParams::pdiblcb},
    {{kB4Fprout, kB4Lfprout, kB4Wfprout, kB4Pfprout}, &CBsim4SizeParams::fprout},
    {{kB4Pdits, kB4Lpdits, kB4Wpdits, kB4Ppdits}, &CBsim4SizeParams::pdits},
    {{kB4Pditsd, kB4Lpditsd, kB4Wpditsd, kB4Ppditsd}, &CBsim4SizeParams::pditsd},
    {{kB4Pscbe1, kB4Lpscbe1, kB4Wpscbe1, kB4Ppscbe1}, &CBsim4SizeParams::pscbe1},
    {{kB4Pscbe2, kB4Lpscbe2, kB4Wpscbe2, kB4Ppscbe2}, &CBsim4SizeParams::pscbe2},
    {{kB4Pvag, kB4Lpvag, kB4Wpvag, kB4Ppvag}, &CBsim4SizeParams::pvag},
    {{kB4Wr, kB4Lwr, kB4Wwr, kB4Pwr}, &CBsim4SizeParams::wr},
    {{kB4Dwg, kB4Ldwg, kB4Wdwg, kB4Pdwg}, &CBsim4SizeParams::dwg},
    {{kB4Dwb, kB4Ldwb, kB4Wdwb, kB4Pdwb}, &CBsim4SizeParams::dwb},
    {{kB4B0, kB4Lb0, kB4Wb0, kB4Pb0}, &CBsim4SizeParams::b0},
    {{kB4B1, kB4Lb1, kB4Wb1, kB4Pb1}, &CBsim4SizeParams::b1},
    {{kB4Alpha0, kB4Lalpha0, kB4Walpha0, kB4Palpha0}, &CBsim4SizeParams::alpha0},
    {{kB4Alpha1, kB4Lalpha1, kB4Walpha1, kB4Palpha1}, &CBsim4SizeParams::alpha1},
    {{kB4Beta0, kB4Lbeta0, kB4Wbeta0, kB4Pbeta0}, &CBsim4SizeParams::beta0},
    {{kB4Vfb, kB4Lvfb, kB4Wvfb, kB4Pvfb}, &CBsim4SizeParams::vfb},
    {{kB4Agidl, kB4Lagidl, kB4Wagidl, kB4Pagidl}, &CBsim4SizeParams::agidl},
    {{kB4Bgidl, kB4Lbgidl, kB4Wbgidl, kB4Pbgidl}, &CBsim4SizeParams::bgidl},
    {{kB4Cgidl, kB4Lcgidl, kB4Wcgidl, kB4Pcgidl}, &CBsim4SizeParams::cgidl},
    {{kB4Egidl, kB4Legidl, kB4Wegidl, kB4Pegidl}, &CBsim4SizeParams::egidl},
    {{kB4Agisl, kB4Lagisl, kB4Wagisl, kB4Pagisl}, &CBsim4SizeParams::agisl},
    {{kB4Bgisl, kB4Lbgisl, kB4Wbgisl, kB4Pbgisl}, &CBsim4SizeParams::bgisl},
    {{kB4Cgisl, kB4Lcgisl, kB4Wcgisl, kB4Pcgisl}, &CBsim4SizeParams::cgisl},
    {{kB4Egisl, kB4Legisl, kB4Wegisl, kB4Pegisl}, &CBsim4SizeParams::egisl},
    {{kB4Aigc, kB4Laigc, kB4Waigc, kB4Paigc}, &CBsim4SizeParams::aigc},
    {{kB4Bigc, kB4Lbigc, kB4Wbigc, kB4Pbigc}, &CBsim4SizeParams::bigc},
    {{kB4Cigc, kB4Lcigc, kB4Wcigc, kB4Pcigc}, &CBsim4SizeParams::cigc},
    {{kB4Aigsd, kB4Laigsd, kB4Waigsd, kB4Paigsd}, &CBsim4SizeParams::aigsd},
    {{kB4Bigsd, kB4Lbigsd, kB4Wbigsd, kB4Pbigsd}, &CBsim4SizeParams::bigsd},
    {{kB4Cigsd, kB4Lcigsd, kB4Wcigsd, kB4Pcigsd}, &CBsim4SizeParams::cigsd},
    {{kB4Aigs, kB4Laigs, kB4Waigs, kB4Paigs}, &CBsim4SizeParams::aigs},
    {{kB4Bigs, kB4Lbigs, kB4Wbigs, kB4Pbigs}, &CBsim4SizeParams::bigs},
    {{kB4Cigs, kB4Lcigs, kB4Wcigs, kB4Pcigs}, &CBsim4SizeParams::cigs},
    {{kB4Aigd, kB4Laigd, kB4Waigd, kB4Paigd}, &CBsim4SizeParams::aigd},
    {{kB4Bigd, kB4Lbigd, kB4Wbigd, kB4Pbigd}, &CBsim4SizeParams::bigd},
    {{kB4Cigd, kB4Lcigd, kB4Wcigd, kB4Pcigd}, &CBsim4SizeParams::cigd},
    {{kB4Aigbacc, kB4Laigbacc, kB4Waigbacc, kB4Paigbacc}, &CBsim4SizeParams::aigbacc},
    {{kB4Bigbacc, kB4Lbigbacc, kB4Wbigbacc, kB4Pbigbacc}, &CBsim4SizeParams::bigbacc},
    {{kB4Cigbacc, kB4Lcigbacc, kB4Wcigbacc, kB4Pcigbacc}, &CBsim4SizeParams::cigbacc},
    {{kB4Aigbinv, kB4Laigbinv, kB4Waigbinv, kB4Paigbinv}, &CBsim4SizeParams::aigbinv},
    {{kB4Bigbinv, kB4Lbigbinv, kB4Wbigbinv, kB4Pbigbinv}, &CBsim4SizeParams::bigbinv},
    {{kB4Cigbinv, kB4Lcigbinv, kB4Wcigbinv, kB4Pcigbinv}, &CBsim4SizeParams::cigbinv},
    {{kB4Nigc, kB4Lnigc, kB4Wnigc, kB4Pnigc}, &CBsim4SizeParams::nigc},
    {{kB4Nigbacc, kB4Lnigbacc, kB4Wnigbacc, kB4Pnigbacc}, &CBsim4SizeParams::nigbacc},
    {{kB4Nigbinv, kB4Lnigbinv, kB4Wnigbinv, kB4Pnigbinv}, &CBsim4SizeParams::nigbinv},
    {{kB4Ntox, kB4Lntox, kB4Wntox, kB4Pntox}, &CBsim4SizeParams::ntox},
    {{kB4Eigbinv, kB4Leigbinv, kB4Weigbinv, kB4Peigbinv}, &CBsim4SizeParams::eigbinv},
    {{kB4Pigcd, kB4Lpigcd, kB4Wpigcd, kB4Ppigcd}, &CBsim4SizeParams::pigcd},
    {{kB4Poxedge, kB4Lpoxedge, kB4Wpoxedge, kB4Ppoxedge}, &CBsim4SizeParams::poxedge},
    {{kB4Xrcrg1, kB4Lxrcrg1, kB4Wxrcrg1, kB4Pxrcrg1}, &CBsim4SizeParams::xrcrg1},
    {{kB4Xrcrg2, kB4Lxrcrg2, kB4Wxrcrg2, kB4Pxrcrg2}, &CBsim4SizeParams::xrcrg2},
    {{kB4Cgsl, kB4Lcgsl, kB4Wcgsl, kB4Pcgsl}, &CBsim4SizeParams::cgsl},
    {{kB4Cgdl, kB4Lcgdl, kB4Wcgdl, kB4Pcgdl}, &CBsim4SizeParams::cgdl},
    {{kB4Ckappas, kB4Lckappas, kB4Wckappas, kB4Pckappas}, &CBsim4SizeParams::ckappas},
    {{kB4Ckappad, kB4Lckappad, kB4Wckappad, kB4Pckappad}, &CBsim4SizeParams::ckappad},
    {{kB4Cf, kB4Lcf, kB4Wcf, kB4Pcf}, &CBsim4SizeParams::cf},
    {{kB4Clc, kB4Lclc, kB4Wclc, kB4Pclc}, &CBsim4SizeParams::clc},
    {{kB4Cle, kB4Lcle, kB4Wcle, kB4Pcle}, &CBsim4SizeParams::cle},
    {{kB4Vfbcv, kB4Lvfbcv, kB4Wvfbcv, kB4Pvfbcv}, &CBsim4SizeParams::vfbcv},
    {{kB4Noff, kB4Lnoff, kB4Wnoff, kB4Pnoff}, &CBsim4SizeParams::noff},
    {{kB4Voffcv, kB4Lvoffcv, kB4Wvoffcv, kB4Pvoffcv}, &CBsim4SizeParams::voffcv},
    {{kB4Acde, kB4Lacde, kB4Wacde, kB4Pacde}, &CBsim4SizeParams::acde},
    {{kB4Moin, kB4Lmoin, kB4Wmoin, kB4Pmoin}, &CBsim4SizeParams::moin},
    {{kB4Lambda, kB4Llambda, kB4Wlambda, kB4Plambda}, &CBsim4SizeParams::lambda},
    {{kB4Vtl, kB4Lvtl, kB4Wvtl, kB4Pvtl}, &CBsim4SizeParams::vtl},
    {{kB4Xn, kB4Lxn, kB4Wxn, kB4Pxn}, &CBsim4SizeParams::xn},
    {{kB4Vfbsdoff, kB4Lvfbsdoff, kB4Wvfbsdoff, kB4Pvfbsdoff}, &CBsim4SizeParams::vfbsdoff},
    {{kB4Ud, kB4Lud, kB4Wud, kB4Pud}, &CBsim4SizeParams::ud},
    {{kB4Ud1, kB4Lud1, kB4Wud1, kB4Pud1}, &CBsim4SizeParams::ud1},
    {{kB4Up, kB4Lup, kB4Wup, kB4Pup}, &CBsim4SizeParams::up},
    {{kB4Lp, kB4Llp, kB4Wlp, kB4Plp}, &CBsim4SizeParams::lp},
    {{kB4Tvoff, kB4Ltvoff, kB4Wtvoff, kB4Ptvoff}, &CBsim4SizeParams::tvoff},
    {{kB4Tvfbsdoff, kB4Ltvfbsdoff, kB4Wtvfbsdoff, kB4Ptvfbsdoff}, &CBsim4SizeParams::tvfbsdoff},
    {{kB4Kvth0we, kB4Lkvth0we, kB4Wkvth0we, kB4Pkvth0we}, &CBsim4SizeParams::kvth0we},
    {{kB4K2we, kB4Lk2we, kB4Wk2we, kB4Pk2we}, &CBsim4SizeParams::k2we},
    {{kB4Ku0we, kB4Lku0we, kB4Wku0we, kB4Pku0we}, &CBsim4SizeParams::ku0we},
    {{kB4Dvtp2, kB4Ldvtp2, kB4Wdvtp2, kB4Pdvtp2}, &CBsim4SizeParams::dvtp2},
    {{kB4Dvtp3, kB4Ldvtp3, kB4Wdvtp3, kB4Pdvtp3}, &CBsim4SizeParams::dvtp3},
    {{kB4Dvtp4, kB4Ldvtp4, kB4Wdvtp4, kB4Pdvtp4}, &CBsim4SizeParams::dvtp4},
    {{kB4Dvtp5, kB4Ldvtp5, kB4Wdvtp5, kB4Pdvtp5}, &CBsim4SizeParams::dvtp5},
    {{kB4Rgidl, kB4Lrgidl, kB4Wrgidl, kB4Prgidl}, &CBsim4SizeParams::rgidl},
    {{kB4Kgidl, kB4Lkgidl, kB4Wkgidl, kB4Pkgidl}, &CBsim4SizeParams::kgidl},
    {{kB4Fgidl, kB4Lfgidl, kB4Wfgidl, kB4Pfgidl}, &CBsim4SizeParams::fgidl},
    {{kB4Rgisl, kB4Lrgisl, kB4Wrgisl, kB4Prgisl}, &CBsim4SizeParams::rgisl},
    {{kB4Kgisl, kB4Lkgisl, kB4Wkgisl, kB4Pkgisl}, &CBsim4SizeParams::kgisl},
    {{kB4Fgisl, kB4Lfgisl, kB4Wfgisl, kB4Pfgisl}, &CBsim4SizeParams::fgisl},
    {{kB4Tnfactor, kB4Ltnfactor, kB4Wtnfactor, kB4Ptnfactor}, &CBsim4SizeParams::tnfactor},
    {{kB4Teta0, kB4Lteta0, kB4Wteta0, kB4Pteta0}, &CBsim4SizeParams::teta0},
    {{kB4Tvoffcv, kB4Ltvoffcv, kB4Wtvoffcv, kB4Ptvoffcv}, &CBsim4SizeParams::tvoffcv},
};
static_assert(sizeof(kBinRows) / sizeof(kBinRows[0]) == 159);

// exp with the published model's limits (linear above EXP_THRESHOLD, MIN_EXP below its negative).
double LimitedExp(double x)
{
    // Above the threshold the function goes on as a straight line with the slope it has there, so
    // neither the value nor the derivative jumps and no overflow can occur. Below the negative
    // threshold it is constant.
    if (x > kB4ExpThreshold)
        return kB4MaxExp * (1.0 + x - kB4ExpThreshold);
    if (x < -kB4ExpThreshold)
        return kB4MinExp;
    return std::exp(x);
}

// The short-channel factor exp(x)/((exp(x) - 1)^2 + 2 exp(x) MIN_EXP), limited above EXP_THRESHOLD.
double ThetaTerm(double x)
{
    // For x = 2 this is 7.389 / 6.389^2, about 0.181, and for large x it falls like exp(-x). The
    // MIN_EXP term keeps the denominator above 0 at x = 0, where exp(x) - 1 vanishes.
    if (x < kB4ExpThreshold) {
        const double t1 = std::exp(x);
        const double t2 = t1 - 1.0;
        return t1 / (t2 * t2 + 2.0 * t1 * kB4MinExp);
    }
    // Written out, the fraction is 1 / (exp(x) - 2 + exp(-x)). With exp(x) held at its largest
    // value and the last term neglected, this constant remains.
    return 1.0 / (kB4MaxExp - 2.0);
}

// The junction voltage at which the diode current reaches ijth (the breakdown term xExpBV included).
double IjthVoltage(double nvtm, double ijth, double isat, double xExpBV)
{
    // With t = exp(v / nvtm) the current isat * (t - xExpBV / t + xExpBV - 1) is set equal to
    // ijth. That gives t^2 - tb * t - xExpBV = 0, whose positive root stands in the logarithm.
    // Without breakdown t is 1 + ijth / isat: 0.1 A over 1e-14 A at 0.0259 V gives about 0.775 V.
    // isat must be above 0; the caller returns early otherwise.
    const double tb = 1.0 + ijth / isat - xExpBV;
    return nvtm * std::log(0.5 * (tb + std::sqrt(tb * tb + 4.0 * xExpBV)));
}

// The instance's defaults and selector overrides; their warnings go to text.
void InstanceDefaults(const CBsim4Model& m, const CBsim4InstanceParams& in, const CBsim4Conditions& c,
                      CBsim4Size& s, std::string& text)
{
    // Chooses by the given flag, so an instance value of 0 is respected. Length and width below
    // are the exception.
    auto pick = [&in](Bsim4InstanceItem item, double value, double fallback) {
        return in.Given(item) ? value : fallback;
    };
    // A length or width of 0 counts as not given, since neither could be divided by later.
    s.l = in.Given(kB4iL) && in.l != 0 ? in.l : 5e-6;
    s.w = in.Given(kB4iW) && in.w != 0 ? in.w : 5e-6;
    s.nf = pick(kB4iNf, in.nf, 1.0);
    s.min = in.Given(kB4iMin) ? static_cast<int>(in.min) : 0;
    s.icVds = pick(kB4iIcVds, in.icVds, 0.0);
    s.icVgs = pick(kB4iIcVgs, in.icVgs, 0.0);
    s.icVbs = pick(kB4iIcVbs, in.icVbs, 0.0);
    // Areas, perimeters and squares fall back on the defaults of the run's options, the
    // resistances and layout distances below on the model's values.
    s.ad = pick(kB4iAd, in.ad, c.defad);
    s.as = pick(kB4iAs, in.as, c.defas);
    s.pd = pick(kB4iPd, in.pd, c.defpd);
    s.ps = pick(kB4iPs, in.ps, c.defps);
    s.nrd = pick(kB4iNrd, in.nrd, c.defnrd);
    s.nrs = pick(kB4iNrs, in.nrs, c.defnrs);
    s.rbdb = pick(kB4iRbdb, in.rbdb, m.V(kB4Rbdb));
    s.rbsb = pick(kB4iRbsb, in.rbsb, m.V(kB4Rbsb));
    s.rbpb = pick(kB4iRbpb, in.rbpb, m.V(kB4Rbpb));
    s.rbps = pick(kB4iRbps, in.rbps, m.V(kB4Rbps));
    s.rbpd = pick(kB4iRbpd, in.rbpd, m.V(kB4Rbpd));
    s.delvto = pick(kB4iDelvto, in.delvto, 0.0);
    s.xgw = pick(kB4iXgw, in.xgw, m.V(kB4Xgw));
    s.ngcon = pick(kB4iNgcon, in.ngcon, m.V(kB4Ngcon));
    s.sa = pick(kB4iSa, in.sa, 0.0);
    s.sb = pick(kB4iSb, in.sb, 0.0);
    s.sd = pick(kB4iSd, in.sd, 2.0 * m.V(kB4Dmcg));
    s.sca = pick(kB4iSca, in.sca, 0.0);
    s.scb = pick(kB4iScb, in.scb, 0.0);
    s.scc = pick(kB4iScc, in.scc, 0.0);
    s.sc = pick(kB4iSc, in.sc, 0.0);
    s.off = in.off;

    // Selectors: a value outside its set takes the model's with a warning.
    auto selector = [&](Bsim4InstanceItem item, int value, int largest, int modelValue, const char* name) {
        if (!in.Given(item))
            return modelValue;
        if (value >= 0 && value <= largest)
            return value;
        text += Format("Warning: %s has been set to its global value %d.\n", name, modelValue);
        return modelValue;
    };
    s.rbodyMod = selector(kB4iRbodyMod, in.rbodyMod, 2, m.rbodyMod, "rbodyMod");
    s.rgateMod = selector(kB4iRgateMod, in.rgateMod, 3, m.rgateMod, "rgateMod");
    // GEOMOD and RGEOMOD are taken without a range check and go on to the layout functions as they
    // are.
    s.geoMod = in.Given(kB4iGeoMod) ? in.geoMod : m.geoMod;
    s.rgeoMod = in.Given(kB4iRgeoMod) ? in.rgeoMod : 0;
    s.trnqsMod = selector(kB4iTrnqsMod, in.trnqsMod, 1, m.trnqsMod, "trnqsMod");
    s.acnqsMod = selector(kB4iAcnqsMod, in.acnqsMod, 1, m.acnqsMod, "acnqsMod");
}

} // namespace

const std::vector<CBsim4BinSlots>& Bsim4BinSlots()
{
    // Built at the first call and then shared by all callers, in the order of the table. The
    // initialisation of a local static runs once even with several threads, and the reference
    // stays valid to the end of the program.
    static const std::vector<CBsim4BinSlots> slots = [] {
        std::vector<CBsim4BinSlots> list;
        for (const CBinRow& row : kBinRows)
            list.push_back(row.slots);
        return list;
    }();
    return slots;
}

// Works out one instance from a model made by Bsim4ModelUpdate. The values of the size set p come
// first; stress, well proximity and DELVTO then act on the copies in s, so p stays free of them.
// Both the model and the conditions should belong to the same temperature. After a fatal message
// the function returns at once, and the size is then filled only in part.
CBsim4SizeUpdate Bsim4SizeUpdate(const CBsim4Model& m, const CBsim4InstanceParams& in, const CBsim4Conditions& c)
{
    CBsim4SizeUpdate result;
    CBsim4Size& s = result.size;
    CBsim4SizeParams& p = s.p;
    auto v = [&m](int i) { return m.V(i); };
    auto warn = [&result](std::string text) { result.messages.push_back(Warning(std::move(text))); };
    // Returns a copy of the result so that a caller can write return stop(...) and leave with the
    // message and the fatal flag set together.
    auto stop = [&result](std::string text) {
        result.messages.push_back({0, true, std::move(text), false});
        result.fatal = true;
        return result;
    };

    InstanceDefaults(m, in, c, s, result.selectorWarnings);
    if (c.suppressSelectorWarnings)
        result.selectorWarnings.clear();
    for (size_t start = 0; start < result.selectorWarnings.size();) {
        const size_t end = result.selectorWarnings.find('\n', start);
        const size_t next = end == std::string::npos ? result.selectorWarnings.size() : end + 1;
        warn(result.selectorWarnings.substr(start, next - start));
        start = next;
    }
    // These are the model's values for now. In the material form without MTRLCOMPATMOD the last
    // block replaces toxp and coxp with those of this instance.
    s.vlimit = m.vlimit;
    s.toxp = m.toxp;
    s.coxp = m.coxp;
    // The width of one finger needs at least one finger.
    if (!(s.nf >= 1.0))
        return stop(Format("Fatal: Number of finger = %g is smaller than one.\n", s.nf));

    // Effective dimensions.
    const double type = m.type, tRatio = m.tRatio, delTemp = m.delTemp;
    p.l = s.l;
    p.w = s.w;
    p.nf = s.nf;
    // The length holds for every finger, whereas the width is divided among them first: 10 um on 4
    // fingers gives 2.5 um before XW is added. All effective widths below are therefore those of
    // one finger.
    p.lnew = s.l + v(kB4Xl);
    p.wnew = s.w / s.nf + v(kB4Xw);
    {
        // The length corrections use the exponents LLN and LWN, the width corrections WLN and WWN.
        // The C-V set has its own coefficients but shares these powers.
        const double t0 = std::pow(p.lnew, v(kB4Lln)), t1 = std::pow(p.wnew, v(kB4Lwn));
        p.dl = v(kB4Lint) + v(kB4Ll) / t0 + v(kB4Lw) / t1 + v(kB4Lwl) / (t0 * t1);
        p.dlc = v(kB4Dlc) + v(kB4Llc) / t0 + v(kB4Lwc) / t1 + v(kB4Lwlc) / (t0 * t1);
        p.dlcig = v(kB4Dlcig);
        p.dlcigd = v(kB4Dlcigd);
        const double t2 = std::pow(p.lnew, v(kB4Wln)), t3 = std::pow(p.wnew, v(kB4Wwn));
        p.dw = v(kB4Wint) + v(kB4Wl) / t2 + v(kB4Ww) / t3 + v(kB4Wwl) / (t2 * t3);
        // The size-dependent part is common to the C-V width and the junction width; only their
        // constant parts DWC and DWJ differ.
        const double cv = v(kB4Wlc) / t2 + v(kB4Wwc) / t3 + v(kB4Wwlc) / (t2 * t3);
        p.dwc = v(kB4Dwc) + cv;
        p.dwj = v(kB4Dwj) + cv;
    }
    // The correction counts at both ends, hence twice: a length of 100 nm with a dl of 5 nm leaves
    // 90 nm.
    p.leff = p.lnew - 2.0 * p.dl;
    p.weff = p.wnew - 2.0 * p.dw;
    p.leffCV = p.lnew - 2.0 * p.dlc;
    p.weffCV = p.wnew - 2.0 * p.dwc;
    p.weffCJ = p.wnew - 2.0 * p.dwj;
    const std::pair<double, const char*> dimensions[] = {
        {p.leff, "Effective channel length <= 0"},
        {p.weff, "Effective channel width <= 0"},
        {p.leffCV, "Effective channel length for C-V <= 0"},
        {p.weffCV, "Effective channel width for C-V <= 0"},
        {p.weffCJ, "Effective channel width for S/D junctions <= 0"},
    };
    // The test is written as not above 0 so that a NaN is caught too, such as the one pow gives
    // for a negative length with a fractional exponent. Everything below divides by these
    // dimensions or takes their logarithm.
    for (const auto& [value, what] : dimensions)
        if (!(value > 0))
            return stop(Format("BSIM4: mosfet %s, model %s: %s", in.name.c_str(), m.name.c_str(), what));

    // Binning, standard or relative to the reference size.
    {
        // With BINUNIT 1 the coefficients are meant for sizes in micrometres. For a leff of 0.1 um
        // invL is then 10, and VTH0 0.4 with LVTH0 0.005 gives 0.45.
        const double unit = m.binUnit == 1 ? 1e-6 : 1.0;
        double invL = unit / p.leff, invW = unit / p.weff, invLW = unit * unit / (p.leff * p.weff);
        // Relative to a reference size, the length and width terms vanish for a device of exactly
        // that size, so the base value is the one of the reference device. The cross term is the
        // difference of the two inverse areas and not the product of the two differences.
        if (v(kB4Binflag) > 0.9 && m.Given(kB4Lref) && m.Given(kB4Wref)) {
            invL -= unit / v(kB4Lref);
            invW -= unit / v(kB4Wref);
            invLW -= unit * unit / (v(kB4Lref) * v(kB4Wref));
        }
        // Assigns every listed field anew. Any correction of a binned value, from the mismatch to
        // the temperature forms, has to come after this loop or it would be lost.
        for (const CBinRow& row : kBinRows)
            p.*row.field = v(row.slots.base) + v(row.slots.length) * invL + v(row.slots.width) * invW +
                           v(row.slots.cross) * invLW;
    }
    // Falls with the square root of the area of one finger. A VTH0M of 2e-9 on 0.1 um by 1 um
    // gives 2e-9 / 3.16e-7, about 6.3 mV. The value is kept because the threshold may be computed
    // anew below and then needs it again.
    const double mismatch = v(kB4Vth0m) / std::sqrt(p.leff * p.weff);
    p.vth0 += mismatch;

    p.abulkCVfactor = 1.0 + std::pow(p.clc / p.leffCV, p.cle);
    p.ucs *= std::pow(tRatio, p.ucste);

    // Temperature forms of mobility, saturation velocity and the resistances.
    {
        const double t0 = tRatio - 1.0;
        // The junction width in micrometres to the power WR, times the number of fingers. The rds
        // values multiply by NF again and so stay those of one finger, while the separate source
        // and drain values cover the whole device. With 2 um, WR 1 and 4 fingers this is 8: RDSW
        // 200 gives 100 ohms, RDW 100 gives 12.5.
        const double powWeffWr = std::pow(p.weffCJ * 1e6, p.wr) * s.nf;
        double rdw = 0, rdwmin = 0, rsw = 0, rswmin = 0;
        // In TEMPMOD 0 the temperature coefficients are added in the units of their parameter,
        // scaled by the relative change of temperature. In the other modes they act as factors, so
        // the same number on a card means something different.
        if (m.tempMod == 0) {
            p.ua += p.ua1 * t0;
            p.ub += p.ub1 * t0;
            p.uc += p.uc1 * t0;
            p.vsattemp = p.vsat - p.at * t0;
            const double t10 = p.prt * t0;
            if (m.rdsMod) {
                rdw = p.rdw + t10;
                rdwmin = v(kB4Rdwmin) + t10;
                rsw = p.rsw + t10;
                rswmin = v(kB4Rswmin) + t10;
            }
            p.rds0 = (p.rdsw + t10) * s.nf / powWeffWr;
            p.rdswmin = (v(kB4Rdswmin) + t10) * s.nf / powWeffWr;
        } else {
            // TEMPMOD 3 raises the temperature ratio to the coefficient, the remaining modes use a
            // factor linear in degrees. UD changes with temperature only in the power form.
            if (m.tempMod == 3) {
                p.ua *= std::pow(tRatio, p.ua1);
                p.ub *= std::pow(tRatio, p.ub1);
                p.uc *= std::pow(tRatio, p.uc1);
                p.ud *= std::pow(tRatio, p.ud1);
            } else {
                p.ua *= 1.0 + p.ua1 * delTemp;
                p.ub *= 1.0 + p.ub1 * delTemp;
                p.uc *= 1.0 + p.uc1 * delTemp;
            }
            p.vsattemp = p.vsat * (1.0 - p.at * delTemp);
            const double t10 = 1.0 + p.prt * delTemp;
            if (m.rdsMod) {
                rdw = p.rdw * t10;
                rdwmin = v(kB4Rdwmin) * t10;
                rsw = p.rsw * t10;
                rswmin = v(kB4Rswmin) * t10;
            }
            p.rds0 = p.rdsw * t10 * s.nf / powWeffWr;
            p.rdswmin = v(kB4Rdswmin) * t10 * s.nf / powWeffWr;
        }
        // Without RDSMOD these four are still 0 and cause no message. They are tested before the
        // division by the width, so the test sees the values in the units of the card.
        const std::pair<double*, const char*> negatives[] = {
            {&rdw, "Warning: Rdw at current temperature is negative; set to 0.\n"},
            {&rdwmin, "Warning: Rdwmin at current temperature is negative; set to 0.\n"},
            {&rsw, "Warning: Rsw at current temperature is negative; set to 0.\n"},
            {&rswmin, "Warning: Rswmin at current temperature is negative; set to 0.\n"},
        };
        for (const auto& [value, text] : negatives) {
            if (*value < 0) {
                *value = 0;
                warn(text);
            }
        }
        p.rd0 = rdw / powWeffWr;
        p.rdwmin = rdwmin / powWeffWr;
        p.rs0 = rsw / powWeffWr;
        p.rswmin = rswmin / powWeffWr;
    }
    // A mobility above 1 is read as square centimetres per volt-second and converted: 670 becomes
    // 0.067. The test is made on the binned value.
    if (p.u0 > 1.0)
        p.u0 /= 1e4;
    // Short channels lose mobility through UP, and the loss dies out over the length LP. With UP 0
    // only the temperature power remains.
    p.u0temp = p.u0 * (1.0 - p.up * SafeExp(-p.leff / p.lp)) * std::pow(tRatio, p.ute);
    if (p.eu < 0) {
        p.eu = 0;
        warn("Warning: eu has been negative; reset to 0.0.\n");
    }
    if (p.ucs < 0) {
        p.ucs = 0;
        warn("Warning: ucs has been negative; reset to 0.0.\n");
    }
    // The offset voltages take a factor linear in degrees. NFACTOR and ETA0 get an added term in
    // the relative change of temperature instead, so they can change even from 0.
    p.vfbsdoff *= 1.0 + p.tvfbsdoff * delTemp;
    p.voff *= 1.0 + p.tvoff * delTemp;
    p.nfactor += p.tnfactor * delTemp / m.tnom;
    p.voffcv *= 1.0 + p.tvoffcv * delTemp;
    p.eta0 += p.teta0 * delTemp / m.tnom;
    if (m.Given(kB4Vtl) && p.vtl > 0) {
        // LC is floored at 0 here and not in the model. With LC 0 and XN 3, t0 is 1/3 and tfactor
        // is (2/3) / (4/3) = 0.5, whatever the length.
        const double t0 = p.leff / (p.xn * p.leff + std::max(v(kB4Lc), 0.0));
        p.tfactor = (1.0 - t0) / (1.0 + t0);
    }
    // The two overlap values are those of one finger, fringing included. The gate-to-body value
    // below already covers all fingers.
    p.cgdo = (v(kB4Cgdo) + p.cf) * p.weffCV;
    p.cgso = (v(kB4Cgso) + p.cf) * p.weffCV;
    p.cgbo = v(kB4Cgbo) * p.leffCV * s.nf;

    // Depletion, surface potential and the derived constants.
    if (!m.Given(kB4Ndep) && m.Given(kB4Gamma1)) {
        // Turns a given body-effect coefficient back into a doping. It must come before phi, the
        // depletion width and the built-in voltage, which all start from ndep.
        const double t0 = p.gamma1 * m.coxe;
        p.ndep = 3.01248e22 * t0 * t0;
    }
    const double vtm0 = m.vtm0, ni = m.ni, epssub = m.epssub, toxe = m.toxe;
    // With NDEP 1.7e17, ni 1.45e10 and PHIN 0 at 27 degrees this is 0.0259 * 16.28 + 0.4, about
    // 0.82 V. It uses the thermal voltage and ni of the nominal temperature, like the other
    // constants of this block.
    p.phi = vtm0 * std::log(p.ndep / ni) + p.phin + 0.4;
    p.sqrtPhi = std::sqrt(p.phi);
    p.phis3 = p.sqrtPhi * p.phi;
    // The factor 1e6 brings the doping from per cubic centimetre to per cubic metre, since the
    // other quantities are in SI units.
    p.xdep0 = std::sqrt(2.0 * epssub / (kB4ChargeDepletion * p.ndep * 1e6)) * p.sqrtPhi;
    p.sqrtXdep0 = std::sqrt(p.xdep0);
    // The product 3.0 * 3.9 equals 11.7, the default of EPSRSUB, so both forms agree for a
    // material card that leaves the substrate permittivity alone.
    p.litl = m.mtrlMod == 0 ? std::sqrt(3.0 * 3.9 / m.epsrox * p.xj * toxe)
                            : std::sqrt(v(kB4Epsrsub) / m.epsrox * p.xj * toxe);
    p.vbi = vtm0 * std::log(p.nsd * p.ndep / (ni * ni));
    // A gate doping of 0 gives no flat-band difference between the gate and the source and drain.
    // In the material form the difference comes from the gate's work function, with the Fermi
    // level limited to half the band gap.
    if (m.mtrlMod == 0) {
        p.vfbsd = p.ngate > 0 ? vtm0 * std::log(p.ngate / p.nsd) : 0.0;
    } else {
        const double t1 = 0.5 * m.eg0;
        const double t0 = std::min(vtm0 * std::log(p.nsd / ni), t1);
        p.vfbsd = v(kB4Phig) - (v(kB4Easub) + t1 - type * t0);
    }
    p.cdep0 = std::sqrt(kB4ChargeDepletion * epssub * p.ndep * 1e6 / 2.0 / p.phi);
    p.toxRatio = std::exp(p.ntox * std::log(v(kB4Toxref) / toxe)) / toxe / toxe;
    p.toxRatioEdge = std::exp(p.ntox * std::log(v(kB4Toxref) / (toxe * p.poxedge))) / toxe / toxe / p.poxedge /
                     p.poxedge;
    p.aechvb = type > 0 ? 4.97232e-7 : 3.42537e-7;
    p.bechvb = type > 0 ? 7.45669e11 : 1.16645e12;
    // The edge values use aechvb and bechvb while these still hold the bare constants of the type.
    // The lines after them scale both for the channel area and oxide thickness, so the order
    // cannot be changed.
    p.aechvbEdgeS = p.aechvb * p.weff * p.dlcig * p.toxRatioEdge;
    p.aechvbEdgeD = p.aechvb * p.weff * p.dlcigd * p.toxRatioEdge;
    p.bechvbEdge = -p.bechvb * toxe * p.poxedge;
    p.aechvb *= p.weff * p.leff * p.toxRatio;
    p.bechvb *= -toxe;
    // The arctangent maps any MINV into the open range from 0 to 1, with 0.5 for MINV 0.
    p.mstar = 0.5 + std::atan(p.minv) * kB4InvPi;
    p.mstarcv = 0.5 + std::atan(p.minvcv) * kB4InvPi;
    p.voffcbn = p.voff + v(kB4Voffl) / p.leff;
    p.voffcbncv = p.voffcv + v(kB4Voffcvl) / p.leff;
    p.ldeb = std::sqrt(epssub * vtm0 / (kB4ChargeDepletion * p.ndep * 1e6)) / 3.0;
    // Normalised to a doping of 2e16, where the factor is 1. At 3.2e17 it is 16^-0.25 = 0.5. The
    // doping used is the one after a possible derivation from GAMMA1.
    p.acde *= std::pow(p.ndep / 2e16, -0.25);

    // Body effect: K1 and K2 given, or derived from the doping profile.
    if (m.Given(kB4K1) || m.Given(kB4K2)) {
        // One of the two given is enough to switch the doping profile off. The missing partner
        // takes a fixed number in place of its binned value, and the profile parameters on the
        // card are only reported as ignored.
        if (!m.Given(kB4K1)) {
            warn("Warning: k1 should be specified with k2.\n");
            p.k1 = 0.53;
        }
        if (!m.Given(kB4K2)) {
            warn("Warning: k2 should be specified with k1.\n");
            p.k2 = -0.0186;
        }
        const std::pair<int, const char*> ignored[] = {
            {kB4Nsub, "Warning: nsub is ignored because k1 or k2 is given.\n"},
            {kB4Xt, "Warning: xt is ignored because k1 or k2 is given.\n"},
            {kB4Vbx, "Warning: vbx is ignored because k1 or k2 is given.\n"},
            {kB4Gamma1, "Warning: gamma1 is ignored because k1 or k2 is given.\n"},
            {kB4Gamma2, "Warning: gamma2 is ignored because k1 or k2 is given.\n"},
        };
        for (const auto& [slot, text] : ignored)
            if (m.Given(slot))
                warn(text);
    } else {
        if (!m.Given(kB4Vbx))
            p.vbx = p.phi - 7.7348e-4 * p.ndep * p.xt * p.xt;
        // Both voltages are turned to 0 or below, whatever sign the card used. This keeps phi -
        // vbx and phi - vbm at or above phi, so the square roots below have positive arguments.
        if (p.vbx > 0)
            p.vbx = -p.vbx;
        if (p.vbm > 0)
            p.vbm = -p.vbm;
        if (!m.Given(kB4Gamma1))
            p.gamma1 = 5.753e-12 * std::sqrt(p.ndep) / m.coxe;
        if (!m.Given(kB4Gamma2))
            p.gamma2 = 5.753e-12 * std::sqrt(p.nsub) / m.coxe;
        // k2 comes from the difference between the doping near the surface and in the bulk, and k1
        // is then fitted with that k2 at the voltage vbm. For equal gammas k2 is 0 and k1 is
        // simply gamma2.
        const double t0 = p.gamma1 - p.gamma2;
        const double t1 = std::sqrt(p.phi - p.vbx) - p.sqrtPhi;
        const double t2 = std::sqrt(p.phi * (p.phi - p.vbm)) - p.phi;
        p.k2 = t0 * t1 / (2.0 * t2 + p.vbm);
        p.k1 = p.gamma2 - 2.0 * p.k2 * std::sqrt(p.phi - p.vbm);
    }
    // Flat-band voltage and threshold.
    if (!m.Given(kB4Vfb)) {
        if (m.Given(kB4Vth0)) {
            // The inverse of the threshold formula below, so a given VTH0 and the derived
            // flat-band voltage are consistent. k1 must be final by now.
            p.vfb = type * p.vth0 - p.phi - p.k1 * p.sqrtPhi;
        } else if (m.mtrlMod != 0 && m.Given(kB4Phig) && m.Given(kB4Nsub)) {
            const double t1 = 0.5 * m.eg0;
            const double t0 = std::min(vtm0 * std::log(p.nsub / ni), t1);
            p.vfb = v(kB4Phig) - (v(kB4Easub) + t1 + type * t0);
        } else {
            p.vfb = -1.0;
        }
    }
    // Replaces the binned threshold, including the mismatch added to it, which is why the mismatch
    // is added here once more. With vfb -1, phi 0.82 and k1 0.53 an NMOS gets -1 + 0.82 + 0.48 =
    // 0.30 V and a PMOS -0.30 V.
    if (!m.Given(kB4Vth0))
        p.vth0 = type * (p.vfb + p.phi + p.k1 * p.sqrtPhi) + mismatch;
    p.k1ox = p.k1 * toxe / m.toxm;

    // Short-channel and DIBL factors at zero bias.
    {
        // The same characteristic length as factor1 times the root of xdep0, used for the
        // drain-induced factors with DSUB and DROUT.
        const double lt = std::sqrt(epssub / (m.epsrox * kB4Eps0Device) * toxe * p.xdep0);
        p.theta0vb0 = ThetaTerm(p.dsub * p.leff / lt);
        p.thetaRout = p.pdiblc1 * ThetaTerm(p.drout * p.leff / lt) + p.pdiblc2;
        const double tmp1 = p.vbi - p.phi;
        const double tmp2 = m.factor1 * p.sqrtXdep0;
        const double t8 = p.dvt0w * ThetaTerm(p.dvt1w * p.weff * p.leff / tmp2) * tmp1;
        const double t9 = p.dvt0 * ThetaTerm(p.dvt1 * p.leff / tmp2) * tmp1;
        const double t4 = toxe * p.phi / (p.weff + p.w0);
        const double t0 = std::sqrt(1.0 + p.lpe0 / p.leff);
        // From TEMPMOD 2 on the threshold's temperature term enters with the opposite sign and
        // without its length-dependent part KT1L.
        const double t3 = m.tempMod >= 2 ? -p.kt1 * (tRatio - 1.0) : (p.kt1 + p.kt1l / p.leff) * (tRatio - 1.0);
        const double t5 = p.k1ox * (t0 - 1.0) * p.sqrtPhi + t3;
        // Collects the parts of the flat-band voltage at zero bias that do not contain the
        // threshold: the short-channel and narrow-width shifts, the lateral doping and the
        // temperature. The instance's own threshold is added near the end, after stress, proximity
        // and DELVTO have changed it.
        p.vfbzbfactor = -t8 - t9 + p.k3 * t4 + t5 - p.phi - p.k1 * p.sqrtPhi;
    }

    // Stress (length of diffusion) reference values.
    const double drawnL = s.l;
    {
        // WLOD was clamped at 0 by the model part, so the sum stays positive for an ordinary width
        // and may be raised to a fractional power.
        const double wTmp = p.wnew + v(kB4Wlod);
        double t0 = std::pow(p.lnew, v(kB4Llodku0)), t1 = std::pow(wTmp, v(kB4Wlodku0));
        const double ku0Factor = 1.0 + v(kB4Lku0) / t0 + v(kB4Wku0) / t1 + v(kB4Pku0) / (t0 * t1);
        t0 = std::pow(p.lnew, v(kB4Llodvth));
        t1 = std::pow(wTmp, v(kB4Wlodvth));
        const double kvth0 = 1.0 + v(kB4Lkvth0) / t0 + v(kB4Wkvth0) / t1 + v(kB4Pkvth0) / (t0 * t1);
        // The root with the small added term keeps this positive for any coefficients. It is used
        // as a divisor and as the base of a power when stress is applied.
        p.kvth0 = std::sqrt(kvth0 * kvth0 + 1e-9);
        p.ku0temp = ku0Factor * (1.0 + v(kB4Tku0) * (tRatio - 1.0)) + 1e-9;
        // The inverse distances to the edges of the diffusion for the reference device, measured
        // from the middle of the drawn gate. SAREF and SBREF of 1 um with a length of 0.1 um give
        // 2 / 1.05 um, about 1.9e6 per metre.
        p.invOdRef = 1.0 / (v(kB4Saref) + 0.5 * drawnL) + 1.0 / (v(kB4Sbref) + 0.5 * drawnL);
        p.rhoRef = v(kB4Ku0) / p.ku0temp * p.invOdRef;
    }

    // MOBMOD 3: the effective gate drive at threshold (Vbs = Vds = 0).
    if (m.mobMod == 3) {
        const double theta0 = ThetaTerm(p.dvt1 * p.leff / (m.factor1 * p.sqrtXdep0));
        const double tmp3 = (p.nfactor * epssub / p.xdep0 + p.cdsc * theta0 + p.cit) / m.coxe;
        // The second form takes over below -0.5 to keep the slope factor positive. The two meet
        // there: 1 - 0.5 and (1 - 1.5) / (3 - 4) are both 0.5.
        const double n0 = tmp3 >= -0.5 ? 1.0 + tmp3 : (1.0 + 3.0 * tmp3) / (3.0 + 8.0 * tmp3);
        const double t0 = n0 * m.vtm;
        const double t2 = p.voffcbn / t0;
        const double e = t2 < -kB4ExpThreshold ? kB4MinExp : t2 > kB4ExpThreshold ? kB4MaxExp : std::exp(t2);
        const double t4 = p.mstar + e * m.coxe / p.cdep0 * n0;
        // The effective gate drive reduces to this at a gate voltage equal to the threshold, where
        // the logarithm of 1 + exp(0) is the logarithm of 2.
        p.vgsteffVth = t0 * std::log(2.0) / t4;
    }
    // The exponential is leff to the power -DVTP3, written through the logarithm so that
    // LimitedExp can bound it.
    p.dvtp2factor = p.dvtp5 + p.dvtp2 * LimitedExp(-p.dvtp3 * std::log(p.leff));

    // Layout stress of this instance.
    if (s.sa > 0 && s.sb > 0 && (s.nf == 1.0 || (s.nf > 1.0 && s.sd > 0))) {
        // The clamp to the range from -1 to 1 is made on a local copy and reported for each
        // instance, as it matters only when stress applies.
        double kvsat = v(kB4Kvsat);
        if (kvsat < -1.0) {
            warn(Format("Warning: KVSAT = %g is too small; -1.0 is used.\n", kvsat));
            kvsat = -1.0;
        }
        if (kvsat > 1.0) {
            warn(Format("Warning: KVSAT = %g is too big; 1.0 is used.\n", kvsat));
            kvsat = 1.0;
        }
        double invSa = 0, invSb = 0;
        // Averages the inverse distance over the fingers. Each further finger lies one drawn
        // length and one spacing SD farther from the edge, which is why SD must be above 0 when
        // there is more than one.
        for (int i = 0; i < s.nf; ++i) {
            invSa += 1.0 / s.nf / (s.sa + 0.5 * drawnL + i * (s.sd + drawnL));
            invSb += 1.0 / s.nf / (s.sb + 0.5 * drawnL + i * (s.sd + drawnL));
        }
        const double invOdEff = invSa + invSb;
        const double rho = v(kB4Ku0) / p.ku0temp * invOdEff;
        // Every correction is relative to the reference device. An instance of one finger with SA
        // and SB equal to SAREF and SBREF has rho equal to rhoRef and an offset of 0, so it keeps
        // the unstressed values.
        s.u0temp = p.u0temp * (1.0 + rho) / (1.0 + p.rhoRef);
        s.vsattemp = p.vsattemp * (1.0 + kvsat * rho) / (1.0 + kvsat * p.rhoRef);
        const double odOffset = invOdEff - p.invOdRef;
        s.vth0 = p.vth0 + v(kB4Kvth0) / p.kvth0 * odOffset;
        s.eta0 = p.eta0 + v(kB4Steta0) / std::pow(p.kvth0, v(kB4Lodeta0)) * odOffset;
        s.k2 = p.k2 + v(kB4Stk2) / std::pow(p.kvth0, v(kB4Lodk2)) * odOffset;
    } else {
        // The copies are made even without stress, since the steps below change s and the final
        // results are read from there.
        s.u0temp = p.u0temp;
        s.vsattemp = p.vsattemp;
        s.vth0 = p.vth0;
        s.eta0 = p.eta0;
        s.k2 = p.k2;
    }

    // Well proximity.
    if (m.wpeMod != 0) {
        // One given SCA, SCB or SCC is enough to stop the derivation from SC; the others then stay
        // at 0.
        if (!in.Given(kB4iSca) && !in.Given(kB4iScb) && !in.Given(kB4iScc)) {
            if (in.Given(kB4iSc) && s.sc > 0) {
                const double wdrn = s.w / s.nf;
                const double scref = v(kB4Scref);
                const double t1 = s.sc + wdrn;
                const double t2 = 1.0 / scref;
                // The average over the finger's width of an inverse-square distance law. SC, SCREF
                // and a finger width of 1 um each give 1 / (1 * 2) = 0.5.
                s.sca = scref * scref / (s.sc * t1);
                // Each of the next two is a difference between the near and the far edge of the
                // finger, divided by its width, so it too is an average over the width.
                s.scb = ((0.1 * s.sc + 0.01 * scref) * SafeExp(-10.0 * s.sc * t2) -
                         (0.1 * t1 + 0.01 * scref) * SafeExp(-10.0 * t1 * t2)) / wdrn;
                s.scc = ((0.05 * s.sc + 0.0025 * scref) * SafeExp(-20.0 * s.sc * t2) -
                         (0.05 * t1 + 0.0025 * scref) * SafeExp(-20.0 * t1 * t2)) / wdrn;
            } else {
                warn("Warning: No WPE as none of SCA, SCB, SCC, SC is given and/or SC not positive.\n");
            }
        }
        const std::pair<double*, const char*> distances[] = {
            {&s.sca, "SCA"}, {&s.scb, "SCB"}, {&s.scc, "SCC"}, {&s.sc, "SC"}};
        // Clamped before they are weighted, so a negative distance factor cannot cancel a positive
        // one in sceff.
        for (const auto& [value, name] : distances) {
            if (*value < 0) {
                warn(Format("Warning: %s = %g is negative. Set to 0.0.\n", name, *value));
                *value = 0;
            }
        }
        const double sceff = s.sca + v(kB4Web) * s.scb + v(kB4Wec) * s.scc;
        s.vth0 += p.kvth0we * sceff;
        s.k2 += p.k2we * sceff;
        double factor = 1.0 + p.ku0we * sceff;
        // A factor of 0 or less would reverse the channel current, so the mobility is set to 0 and
        // the instance reports it.
        if (factor <= 0) {
            factor = 0;
            warn(Format("Warning: ku0we = %g is negatively too high. Negative mobility!\n", p.ku0we));
        }
        s.u0temp *= factor;
    }

    // Threshold shift of the instance and the values derived from vth0.
    s.vth0 += s.delvto;
    // Threshold and flat band move together. In t3 below, type * vth0 and vfb then both contain
    // type * DELVTO, which cancels, so the shift does not change the two voltages derived from t3.
    s.vfb = p.vfb + type * s.delvto;
    {
        const double t3 = type * s.vth0 - s.vfb - p.phi;
        s.vtfbphi1 = std::max(type > 0 ? 2.0 * t3 : 2.5 * t3, 0.0);
        s.vtfbphi2 = std::max(4.0 * t3, 0.0);
    }
    if (s.k2 < 0) {
        // With phi 0.82, k1 0.53 and k2 -0.1, t0 is -2.65 and the limit is 0.9 * (0.82 - 7.02),
        // about -5.6 V. With k2 -0.0186 the formula gives about -182 V and the clamp returns -30
        // V.
        const double t0 = 0.5 * p.k1 / s.k2;
        s.vbsc = std::clamp(0.9 * (p.phi - t0 * t0), -30.0, -3.0);
    } else {
        s.vbsc = -30.0;
    }
    // The limit may lie below VBM but not above it.
    if (s.vbsc > p.vbm)
        s.vbsc = p.vbm;
    // This line and the next must come after the last change of k2 and vth0 by stress, well
    // proximity and DELVTO.
    s.k2ox = s.k2 * toxe / m.toxm;
    s.vfbzb = p.vfbzbfactor + type * s.vth0;

    // Body resistance network.
    {
        const double lnl = std::log(p.leff * 1e6), lnw = std::log(p.weff * 1e6), lnnf = std::log(s.nf);
        // The mode is the number of body resistances that scale with the device: 5 for all, 3
        // without those from source and drain body to the bulk, 1 for the middle one alone. The
        // card decides it, by RBPS0 and RBPD0 and then by one X or Y value for each side.
        int bodyMode = 5;
        if (!m.Given(kB4Rbps0) || !m.Given(kB4Rbpd0))
            bodyMode = 1;
        else if ((!m.Given(kB4Rbsbx0) && !m.Given(kB4Rbsby0)) || (!m.Given(kB4Rbdbx0) && !m.Given(kB4Rbdby0)))
            bodyMode = 3;
        double rbsb = s.rbsb, rbdb = s.rbdb, rbpb = s.rbpb, rbps = s.rbps, rbpd = s.rbpd;
        // Scales with powers of length, width and finger count, with the sizes in micrometres. A
        // device of 1 um by 1 um with one finger keeps r0 itself.
        auto scaled = [&](double r0, int lSlot, int wSlot, int nfSlot) {
            return r0 * std::exp(v(lSlot) * lnl + v(wSlot) * lnw + v(nfSlot) * lnnf);
        };
        // The X and Y contacts of a resistance act in parallel, so two of 100 ohms give 50.
        auto parallel = [](double a, double b) { return a * b / (a + b); };
        if (s.rbodyMod == 2) {
            if (bodyMode == 5) {
                rbsb = parallel(scaled(v(kB4Rbsbx0), kB4Rbsdbxl, kB4Rbsdbxw, kB4Rbsdbxnf),
                                scaled(v(kB4Rbsby0), kB4Rbsdbyl, kB4Rbsdbyw, kB4Rbsdbynf));
                rbdb = parallel(scaled(v(kB4Rbdbx0), kB4Rbsdbxl, kB4Rbsdbxw, kB4Rbsdbxnf),
                                scaled(v(kB4Rbdby0), kB4Rbsdbyl, kB4Rbsdbyw, kB4Rbsdbynf));
            }
            if (bodyMode == 3 || bodyMode == 5) {
                rbps = scaled(v(kB4Rbps0), kB4Rbpsl, kB4Rbpsw, kB4Rbpsnf);
                rbpd = scaled(v(kB4Rbpd0), kB4Rbpdl, kB4Rbpdw, kB4Rbpdnf);
            }
            rbpb = parallel(scaled(v(kB4Rbpbx0), kB4Rbpbxl, kB4Rbpbxw, kB4Rbpbxnf),
                            scaled(v(kB4Rbpby0), kB4Rbpbyl, kB4Rbpbyw, kB4Rbpbynf));
        }
        const double gbmin = v(kB4Gbmin);
        // A resistance below 1e-3 ohm counts as a short of 1e3 siemens, which avoids the division
        // by 0. Otherwise GBMIN is added, so 50 ohms give 0.02 siemens plus GBMIN.
        auto conductance = [gbmin](double r) { return r < 1e-3 ? 1e3 : gbmin + 1.0 / r; };
        if (s.rbodyMod == 1 || (s.rbodyMod == 2 && bodyMode == 5)) {
            s.grbdb = conductance(rbdb);
            s.grbpb = conductance(rbpb);
            s.grbps = conductance(rbps);
            s.grbsb = conductance(rbsb);
            s.grbpd = conductance(rbpd);
        } else if (s.rbodyMod == 2 && bodyMode == 3) {
            // The branches without scaling stay connected through GBMIN alone, which leaves them
            // almost open but keeps their nodes tied to the rest.
            s.grbdb = s.grbsb = gbmin;
            s.grbpb = conductance(rbpb);
            s.grbps = conductance(rbps);
            s.grbpd = conductance(rbpd);
        } else if (s.rbodyMod == 2) {
            s.grbdb = s.grbsb = gbmin;
            // In the smallest mode the source and drain body nodes are tied to the inner body node
            // by a near short, so the one scaled resistance carries the body current.
            s.grbps = s.grbpd = 1e3;
            s.grbpb = conductance(rbpb);
        }
        s.rbsb = rbsb;
        s.rbdb = rbdb;
        s.rbpb = rbpb;
        s.rbps = rbps;
        s.rbpd = rbpd;
    }

    // Gate electrode resistance.
    s.grgeltd = v(kB4Rshg) * (s.xgw + p.weffCJ / 3.0 / s.ngcon) / (s.ngcon * s.nf * (p.lnew - v(kB4Xgl)));
    if (s.grgeltd > 0) {
        s.grgeltd = 1.0 / s.grgeltd;
    } else {
        // The substitute is set in any case, but reported only when the instance uses a gate
        // resistance.
        s.grgeltd = 1e3;
        if (s.rgateMod != 0)
            warn("Warning: The gate conductance reset to 1.0e3 mho.\n");
    }

    // Diffusion perimeters and areas.
    const double dmcg = v(kB4Dmcg) - v(kB4Dmcgt), dmci = v(kB4Dmci), dmdg = v(kB4Dmdg) - v(kB4Dmcgt);
    // The layout function is called only when one of the four values is missing. It also receives
    // the message list, so an unneeded call could add warnings about a layout that is not used.
    const bool anyFromLayout = !in.Given(kB4iPs) || !in.Given(kB4iPd) || !in.Given(kB4iAs) || !in.Given(kB4iAd);
    const CBsim4PerimArea layout = anyFromLayout
        ? Bsim4DiffPerimAreaGeo(s.nf, s.geoMod, s.min, p.weffCJ, dmcg, dmci, dmdg, result.messages)
        : CBsim4PerimArea{};
    auto perimeter = [&](Bsim4InstanceItem item, double given, double fromLayout, const char* negative) {
        if (!in.Given(item))
            return fromLayout;
        if (given == 0)
            return 0.0;
        if (given < 0) {
            warn(negative);
            return 0.0;
        }
        // With PERMOD 0 the given perimeter is taken without the gate edge. Otherwise that edge is
        // subtracted: 6 um with two fingers of 1 um leaves 4 um.
        return m.perMod == 0 ? given : given - p.weffCJ * s.nf;
    };
    s.pseff = perimeter(kB4iPs, in.ps, layout.ps, "Warning: Source Perimeter is specified as negative, it is set to zero.\n");
    // Catches a perimeter that became negative by the subtraction or came so from the layout. A
    // negative given value was already set to 0 with its own message.
    if (s.pseff < 0) {
        s.pseff = 0;
        warn("Warning: Pseff is negative, it is set to zero.\n");
    }
    s.pdeff = perimeter(kB4iPd, in.pd, layout.pd, "Warning: Drain Perimeter is specified as negative, it is set to zero.\n");
    if (s.pdeff < 0) {
        s.pdeff = 0;
        warn("Warning: Pdeff is negative, it is set to zero.\n");
    }
    s.aseff = in.Given(kB4iAs) ? in.as : layout.as;
    if (s.aseff < 0) {
        s.aseff = 0;
        warn("Warning: Aseff is negative, it is set to zero.\n");
    }
    s.adeff = in.Given(kB4iAd) ? in.ad : layout.ad;
    if (s.adeff < 0) {
        s.adeff = 0;
        warn("Warning: Adeff is negative, it is set to zero.\n");
    }

    // Source and drain diffusion conductances (0 without the internal node).
    auto diffusion = [&](bool node, Bsim4InstanceItem squares, double nsquares, int side) {
        if (!node)
            return 0.0;
        // The given number of squares has precedence over the layout formula of RGEOMOD. With
        // neither, the resistance stays 0 and the node is joined by 1e3 siemens, since an internal
        // node must not be left unconnected. RSH 10 and 0.5 squares give 5 ohms, hence 0.2
        // siemens.
        double r = 0.0;
        if (in.Given(squares))
            r = v(kB4Rsh) * nsquares;
        else if (s.rgeoMod >= 1)
            r = Bsim4RdseffGeo(s.nf, s.geoMod, s.rgeoMod, s.min, p.weffCJ, v(kB4Rsh), dmcg, dmci, dmdg, side,
                               result.messages);
        return r > 0 ? 1.0 / r : 1e3;
    };
    s.sourceConductance = diffusion(in.sourceNode, kB4iNrs, in.nrs, 1);
    s.drainConductance = diffusion(in.drainNode, kB4iNrd, in.nrd, 0);

    // Junction diodes at T.
    auto junction = [&](bool source) {
        // One body serves both junctions; the flag chooses parameters and result fields, so a
        // change to the equations applies to source and drain alike.
        const double njs = v(source ? kB4Njs : kB4Njd);
        const double nvtm = m.vtm * njs;
        const double area = source ? s.aseff : s.adeff, perim = source ? s.pseff : s.pdeff;
        // A junction without area and perimeter has no current at all, even though the gate-side
        // term on its own would not be 0.
        const double isat = area <= 0 && perim <= 0 ? 0.0
            : source ? area * m.sjctTempSatCurDensity + perim * m.sjctSidewallTempSatCurDensity +
                           p.weffCJ * s.nf * m.sjctGateSidewallTempSatCurDensity
                     : area * m.djctTempSatCurDensity + perim * m.djctSidewallTempSatCurDensity +
                           p.weffCJ * s.nf * m.djctGateSidewallTempSatCurDensity;
        (source ? s.sourceSatCurrent : s.drainSatCurrent) = isat;
        // Without a saturation current the limits keep their initial values, because everything
        // below divides by isat.
        if (!(isat > 0))
            return;
        const double bv = v(source ? kB4Bvs : kB4Bvd), xjbv = v(source ? kB4Xjbvs : kB4Xjbvd);
        const double ijthFwd = v(source ? kB4Ijthsfwd : kB4Ijthdfwd), ijthRev = v(source ? kB4Ijthsrev : kB4Ijthdrev);
        double& xExpBV = source ? s.xExpBVS : s.xExpBVD;
        double& vjmFwd = source ? s.vjsmFwd : s.vjdmFwd;
        double& ivjmFwd = source ? s.iVjsmFwd : s.iVjdmFwd;
        double& slpFwd = source ? s.sslpFwd : s.dslpFwd;
        double& vjmRev = source ? s.vjsmRev : s.vjdmRev;
        double& ivjmRev = source ? s.iVjsmRev : s.iVjdmRev;
        double& slpRev = source ? s.sslpRev : s.dslpRev;
        switch (m.dioMod) {
        case 0:
            xExpBV = bv / nvtm > kB4ExpThreshold ? xjbv * kB4MinExp : xjbv * SafeExp(-bv / nvtm);
            break;
        case 1:
            // This form has no breakdown term, so the last argument is 0 and the current at the
            // limit comes out as ijthFwd + isat.
            vjmFwd = IjthVoltage(nvtm, ijthFwd, isat, 0.0);
            ivjmFwd = isat * SafeExp(vjmFwd / nvtm);
            break;
        case 2: {
            xExpBV = bv / nvtm > kB4ExpThreshold ? xjbv * kB4MinExp : SafeExp(-bv / nvtm) * xjbv;
            // IjthVoltage solves the same current equation that ivjmFwd evaluates two lines below,
            // so ivjmFwd comes out as ijthFwd. The slope is the derivative of that equation, which
            // lets the diode go on as a straight line from this point.
            vjmFwd = IjthVoltage(nvtm, ijthFwd, isat, xExpBV);
            const double t0 = SafeExp(vjmFwd / nvtm);
            ivjmFwd = isat * (t0 - xExpBV / t0 + xExpBV - 1.0);
            slpFwd = isat * (t0 + xExpBV / t0) / nvtm;
            double t2 = ijthRev / isat;
            // The reverse limit has to exceed the saturation current because the logarithm below
            // needs t2 - 1 above 0.
            if (t2 < 1.0) {
                t2 = 10.0;
                warn(source ? "Warning: ijthsrev too small and set to 10 times IsbSat.\n"
                            : "Warning: ijthdrev too small and set to 10 times IdbSat.\n");
            }
            // Found by setting isat * (1 + xjbv * exp(-(bv + v) / nvtm)) equal to the reverse
            // limit. t1 then equals t2 - 1, the current is isat * t2, and slpRev is the derivative
            // at that voltage.
            vjmRev = -bv - nvtm * std::log((t2 - 1.0) / xjbv);
            const double t1 = xjbv * SafeExp(-(bv + vjmRev) / nvtm);
            ivjmRev = isat * (1.0 + t1);
            slpRev = -isat * t1 / nvtm;
            break;
        }
        default:
            warn(Format("Specified dioMod = %d not matched\n", m.dioMod));
            break;
        }
    };
    junction(true);
    junction(false);

    // Trap-assisted tunnelling saturation currents.
    {
        // Zero at the nominal temperature, where all six exponentials are 1 and the currents are
        // those of the card.
        const double t7 = m.eg0 / m.vtm * (tRatio - 1.0);
        // Narrow devices get a larger gate-side current through JTWEFF. With JTWEFF 0 the factor
        // is 1.
        const double t11 = std::sqrt(v(kB4Jtweff) / p.weffCJ) + 1.0;
        const double t10 = p.weffCJ * s.nf;
        s.sjctTempRevSatCur = LimitedExp(v(kB4Xtss) * t7) * s.aseff * v(kB4Jtss);
        s.djctTempRevSatCur = LimitedExp(v(kB4Xtsd) * t7) * s.adeff * v(kB4Jtsd);
        s.sswTempRevSatCur = LimitedExp(v(kB4Xtssws) * t7) * s.pseff * v(kB4Jtssws);
        s.dswTempRevSatCur = LimitedExp(v(kB4Xtsswd) * t7) * s.pdeff * v(kB4Jtsswd);
        s.sswgTempRevSatCur = LimitedExp(v(kB4Xtsswgs) * t7) * t10 * t11 * v(kB4Jtsswgs);
        s.dswgTempRevSatCur = LimitedExp(v(kB4Xtsswgd) * t7) * t10 * t11 * v(kB4Jtsswgd);
    }

    // TOXP from EOT: the physical thickness at which the inversion charge centroid gives EOT.
    if (m.mtrlMod != 0 && m.mtrlCompatMod == 0) {
        // The threshold is worked out anew for the conditions at which EOT was measured: the
        // temperature, length, width and supply voltage come from the card and not from this
        // instance.
        const double vtm0eot = kB4KboQ * v(kB4Tempeot);
        const double leffeot = v(kB4Leffeot), weffeot = v(kB4Weffeot);
        const double vbieot = vtm0eot * std::log(p.nsd * p.ndep / (ni * ni));
        const double phieot = vtm0eot * std::log(p.ndep / ni) + p.phin + 0.4;
        const double vddeot = type * v(kB4Vddeot);
        const double flat = p.vfb + phieot;
        const double epsgate = v(kB4Epsrgate) * kB4Eps0Device;
        double vgsEff = vddeot;
        // Depletion of the gate takes a part of the supply voltage. It is considered only for a
        // doping in the range of a semiconductor gate and a voltage above flat band; otherwise the
        // whole supply counts.
        if (p.ngate > 1e18 && p.ngate < 1e35 && vddeot > flat && epsgate != 0) {
            const double t1 = 1e6 * kB4ChargePoly * epsgate * p.ngate / (m.coxe * m.coxe);
            const double t8 = vddeot - flat;
            const double t4 = std::sqrt(1.0 + 2.0 * t8 / t1);
            // This equals t1 * (t4 - 1), written as a quotient so that no digits are lost when t4
            // is close to 1.
            const double t2 = 2.0 * t8 / (t4 + 1.0);
            const double t3 = 0.5 * t2 * t2 / t1;
            // A smooth limit that keeps the loss below 1.12 V. For t3 = 0, t7 is 1.07 and t6 is
            // the root of 1.3689, which is 1.17; half their sum is 1.12 and nothing is taken off
            // the supply.
            const double t7 = 1.12 - t3 - 0.05;
            const double t6 = std::sqrt(t7 * t7 + 0.224);
            vgsEff = vddeot - (1.12 - 0.5 * (t7 + t6));
        }
        const double v0 = vbieot - phieot;
        const double lt1 = m.factor1 * p.sqrtXdep0;
        const double theta0 = ThetaTerm(p.dvt1 * leffeot / lt1);
        const double deltVth = p.dvt0 * theta0 * v0;
        const double narrow = p.dvt0w * ThetaTerm(p.dvt1w * weffeot * leffeot / lt1) * v0;
        const double tempRatioEot = v(kB4Tempeot) / m.tnom - 1.0;
        const double lpe = std::sqrt(1.0 + p.lpe0 / leffeot);
        const double t1 = p.k1ox * (lpe - 1.0) * std::sqrt(phieot) + (p.kt1 + p.kt1l / leffeot) * tempRatioEot;
        const double vthNarrowW = toxe * phieot / (weffeot + p.w0);
        const double lpeVb = std::sqrt(1.0 + p.lpeb / leffeot);
        // The same threshold parts as for the instance, but with the reference length and width.
        // It starts from the instance's threshold, with stress, proximity and DELVTO already in
        // it.
        double vth = type * s.vth0 + (p.k1ox - p.k1) * std::sqrt(phieot) * lpeVb - deltVth - narrow +
                     p.k3 * vthNarrowW + t1;
        const double tmp3 = (p.nfactor * epssub / p.xdep0 + p.cdsc * theta0 + p.cit) / m.coxe;
        const double n = tmp3 >= -0.5 ? 1.0 + tmp3 : (1.0 + 3.0 * tmp3) / (3.0 + 8.0 * tmp3);
        if (p.dvtp0 > 0)
            vth -= n * vtm0eot * std::log(leffeot / (leffeot + 2.0 * p.dvtp0));
        const double vgsteff = vgsEff - vth;
        const double vtfbphi2eot = std::max(4.0 * (type * s.vth0 - p.vfb - phieot), 0.0);
        double toxpf = toxe, toxpi = 0.0;
        // Thickness and charge centroid depend on each other, so they are found by repetition. The
        // start value 0 for toxpi forces a first pass. The loop ends when a pass changes the
        // thickness by 1e-12 m or less, and after four passes in any case.
        for (int iteration = 0; iteration < 4 && std::fabs(toxpf - toxpi) > 1e-12; ++iteration) {
            toxpi = toxpf;
            const double t0 = (vgsteff + vtfbphi2eot) / (2.0e8 * toxpf);
            const double tcen = v(kB4Ados) * 1.9e-9 / (1.0 + std::exp(v(kB4Bdos) * 0.7 * std::log(t0)));
            // The centroid counts with the ratio of the permittivities. With 3.9 over 11.7 a
            // centroid of 0.9 nm takes 0.3 nm off, so an EOT of 1.5 nm leaves 1.2 nm.
            toxpf = toxe - m.epsrox / v(kB4Epsrsub) * tcen;
        }
        s.toxp = toxpf;
        s.coxp = m.epsrox * kB4Eps0Device / s.toxp;
    }
    return result;
}
