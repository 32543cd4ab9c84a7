// BSIM4 parameter validity check of one prepared instance (see bsim4_equations.h): the fatal
// conditions, then, with PARAMCHK = 1, the warnings, some of which replace a bad value.
#include "models/bsim4_equations.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

// With no arguments the text is returned as it stands, without passing through snprintf, so a
// percent sign in it would survive. Otherwise the result is cut to 511 characters, the buffer less
// its closing zero.
template <class... Args>
std::string Format(const char* format, Args... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        char buffer[512];
        std::snprintf(buffer, sizeof buffer, format, args...);
        return buffer;
    }
}

// Gathers the outcome of the checks. Messages are appended to the caller's vector in the order the
// checks run, and fatal stays set once a fatal check has failed.
struct CChecker {
    std::vector<CBsim4Message>& out;
    bool fatal = false;

    // Takes a finished text. The caller builds it even when the check passes, because arguments
    // are evaluated before the call.
    void Fatal(bool failed, std::string text)
    {
        if (!failed)
            return;
        out.push_back({0, true, std::move(text), false});
        fatal = true;
    }
    // Formats only when the check has failed. The std::string that Format returns selects the
    // overload above, so this does not call itself.
    template <class... Args>
    void Fatal(bool failed, const char* format, Args... args)
    {
        if (failed)
            Fatal(true, Format(format, args...));
    }
    // Leaves fatal alone, so a warning by itself does not make Bsim4Check return true.
    template <class... Args>
    void Warn(bool failed, const char* format, Args... args)
    {
        if (failed)
            out.push_back({0, false, Format(format, args...), false});
    }
    // A warning that replaces the value.
    void Reset(double& value, bool failed, const char* format, double replacement)
    {
        if (!failed)
            return;
        // The message has to be built before the value is replaced, so that it shows the bad one:
        // a Ckappas of 0.01 is reported as 0.01 and then becomes 0.02.
        Warn(true, format, value);
        value = replacement;
    }
};

} // namespace

// Returns true when a fatal condition was found. It does not stop at the first one, so the user
// sees all the problems of an instance together. Messages are added to those already in the
// vector. Both the model record and the size record are changed in place by the resets, so the
// caller must pass records it may modify and use them afterwards.
bool Bsim4Check(CBsim4Model& m, CBsim4Size& s, const CBsim4Conditions& c, std::vector<CBsim4Message>& messages)
{
    CChecker k{messages};
    CBsim4SizeParams& p = s.p;
    // Gives a reference into the model record, so Reset can write through it. Such a reset reaches
    // each later instance that uses the same record.
    auto v = [&m](int slot) -> double& { return m.V(slot); };
    // The stress references matter only for a layout with SA and SB, and also SD when there are
    // several fingers. With NF = 4, SA = SB = 1e-6 and SD = 0 this is false, and the SAref, SBref,
    // LODK2 and LODETA0 checks are skipped.
    const bool stressed = s.sa > 0 && s.sb > 0 && (s.nf == 1.0 || (s.nf > 1.0 && s.sd > 0));

    k.Warn((s.rgateMod == 2 || s.rgateMod == 3) && (s.trnqsMod == 1 || s.acnqsMod == 1),
           "Warning: You've selected both Rg and charge deficit NQS; select one only.\n");
    k.Fatal(v(kB4Toxe) <= 0, "Fatal: Toxe = %g is not positive.\n", v(kB4Toxe));
    k.Fatal(s.toxp <= 0, "Fatal: Toxp = %g is not positive.\n", s.toxp);
    k.Fatal(v(kB4Eot) <= 0, "Fatal: EOT = %g is not positive.\n", v(kB4Eot));
    // Zero passes this test and the next two; a negative value is fatal.
    k.Fatal(v(kB4Epsrgate) < 0, "Fatal: Epsrgate = %g is not positive.\n", v(kB4Epsrgate));
    k.Fatal(v(kB4Epsrsub) < 0, "Fatal: Epsrsub = %g is not positive.\n", v(kB4Epsrsub));
    k.Fatal(v(kB4Easub) < 0, "Fatal: Easub = %g is not positive.\n", v(kB4Easub));
    k.Fatal(v(kB4Ni0sub) <= 0, "Fatal: Ni0sub = %g is not positive.\n", v(kB4Ni0sub));
    k.Fatal(v(kB4Toxm) <= 0, "Fatal: Toxm = %g is not positive.\n", v(kB4Toxm));
    k.Fatal(v(kB4Toxref) <= 0, "Fatal: Toxref = %g is not positive.\n", v(kB4Toxref));
    // Leff + Lpe0 may be zero but not negative: with Leff = 1e-7, an Lpe0 of -1.2e-7 is fatal and
    // -1e-7 passes.
    k.Fatal(p.lpe0 < -p.leff, "Fatal: Lpe0 = %g is less than -Leff.\n", p.lpe0);
    // Lintnoi comes off both ends of the channel, so half of Leff is the limit: with Leff = 1e-7,
    // a value of 6e-8 would leave -2e-8.
    k.Fatal(v(kB4Lintnoi) > p.leff / 2, "Fatal: Lintnoi = %g is too large - Leff for noise is negative.\n",
            v(kB4Lintnoi));
    k.Fatal(p.lpeb < -p.leff, "Fatal: Lpeb = %g is less than -Leff.\n", p.lpeb);
    k.Fatal(p.ndep <= 0, "Fatal: Ndep = %g is not positive.\n", p.ndep);
    // Two formatted pieces are joined into one message, so that Phin and Ndep, from which Phi
    // should be traced, appear beside it.
    k.Fatal(p.phi <= 0, Format("Fatal: Phi = %g is not positive. Please check Phin and Ndep\n", p.phi) +
                            Format("\t   Phin = %g  Ndep = %g \n", p.phin, p.ndep));
    k.Fatal(p.nsub <= 0, "Fatal: Nsub = %g is not positive.\n", p.nsub);
    k.Fatal(p.ngate < 0, "Fatal: Ngate = %g is not positive.\n", p.ngate);
    k.Fatal(p.ngate > 1e35, "Fatal: Ngate = %g is too high.\n", p.ngate);
    k.Fatal(p.xj <= 0, "Fatal: Xj = %g is not positive.\n", p.xj);
    k.Fatal(p.dvt1 < 0, "Fatal: Dvt1 = %g is negative.\n", p.dvt1);
    k.Fatal(p.dvt1w < 0, "Fatal: Dvt1w = %g is negative.\n", p.dvt1w);
    // Only a sum of exactly zero is fatal. A sum that is merely tiny gets a warning further down,
    // when PARAMCHK is 1.
    k.Fatal(p.w0 == -p.weff, std::string("Fatal: (W0 + Weff) = 0 causing divided-by-zero.\n"));
    k.Fatal(p.dsub < 0, "Fatal: Dsub = %g is negative.\n", p.dsub);
    k.Fatal(p.b1 == -p.weff, std::string("Fatal: (B1 + Weff) = 0 causing divided-by-zero.\n"));
    k.Fatal(s.u0temp <= 0, "Fatal: u0 at current temperature = %g is not positive.\n", s.u0temp);
    k.Fatal(p.delta < 0, "Fatal: Delta = %g is less than zero.\n", p.delta);
    k.Fatal(s.vsattemp <= 0, "Fatal: Vsat at current temperature = %g is not positive.\n", s.vsattemp);
    k.Fatal(p.pclm <= 0, "Fatal: Pclm = %g is not positive.\n", p.pclm);
    k.Fatal(p.drout < 0, "Fatal: Drout = %g is negative.\n", p.drout);
    k.Fatal(s.nf < 1, "Fatal: Number of finger = %g is smaller than one.\n", s.nf);
    if (stressed) {
        k.Fatal(v(kB4Saref) <= 0, "Fatal: SAref = %g is not positive.\n", v(kB4Saref));
        k.Fatal(v(kB4Sbref) <= 0, "Fatal: SBref = %g is not positive.\n", v(kB4Sbref));
    }
    // Equality is fatal too: the drawn length plus XL must exceed XGL. With L = 1e-7 and XL =
    // -1e-8 the sum is 9e-8, so an XGL of 1e-7 fails.
    k.Fatal(v(kB4Xgl) >= v(kB4Xl) + s.l, std::string("Fatal: The parameter xgl must be smaller than Ldrawn+XL.\n"));
    k.Fatal(s.ngcon < 1, std::string("Fatal: The parameter ngcon cannot be smaller than one.\n"));
    // Follows the fatal test, which must see the value as given. An Ngcon of 3 draws just this
    // warning and becomes 1; an Ngcon of 0 is fatal and is reset as well. The reset does not
    // depend on PARAMCHK.
    if (s.ngcon != 1 && s.ngcon != 2) {
        s.ngcon = 1;
        k.Warn(true, "Warning: Ngcon must be equal to one or two; reset to 1.0.\n");
    }
    k.Warn(v(kB4Gbmin) < 1e-20, "Warning: Gbmin = %g is too small.\n", v(kB4Gbmin));
    k.Fatal(p.fprout < 0, "Fatal: fprout = %g is negative.\n", p.fprout);
    k.Fatal(p.pdits < 0, "Fatal: pdits = %g is negative.\n", p.pdits);
    k.Fatal(v(kB4Pditsl) < 0, "Fatal: pditsl = %g is negative.\n", v(kB4Pditsl));
    // The exponents of a tunnelling current are tested only when its selector turns that current
    // on.
    if (m.V(kB4Igbmod) != 0) {
        k.Fatal(p.nigbinv <= 0, "Fatal: nigbinv = %g is non-positive.\n", p.nigbinv);
        k.Fatal(p.nigbacc <= 0, "Fatal: nigbacc = %g is non-positive.\n", p.nigbacc);
    }
    if (m.V(kB4Igcmod) != 0) {
        k.Fatal(p.nigc <= 0, "Fatal: nigc = %g is non-positive.\n", p.nigc);
        k.Fatal(p.poxedge <= 0, "Fatal: poxedge = %g is non-positive.\n", p.poxedge);
        k.Fatal(p.pigcd <= 0, "Fatal: pigcd = %g is non-positive.\n", p.pigcd);
    }
    k.Fatal(p.clc < 0, "Fatal: Clc = %g is negative.\n", p.clc);
    // These two resets stand before the PARAMCHK test, so they are applied whatever its value.
    k.Reset(p.ckappas, p.ckappas < 0.02, "Warning: ckappas = %g is too small. Set to 0.02\n", 0.02);
    k.Reset(p.ckappad, p.ckappad < 0.02, "Warning: ckappad = %g is too small. Set to 0.02\n", 0.02);
    // Each text must hold exactly one %g, because the value of the slot is the one argument passed
    // with it.
    const std::pair<int, const char*> tunnelling[] = {
        {kB4Vtss, "Fatal: Vtss = %g is negative.\n"},       {kB4Vtsd, "Fatal: Vtsd = %g is negative.\n"},
        {kB4Vtssws, "Fatal: Vtssws = %g is negative.\n"},   {kB4Vtsswd, "Fatal: Vtsswd = %g is negative.\n"},
        {kB4Vtsswgs, "Fatal: Vtsswgs = %g is negative.\n"}, {kB4Vtsswgd, "Fatal: Vtsswgd = %g is negative.\n"},
    };
    for (const auto& [slot, text] : tunnelling)
        k.Fatal(v(slot) < 0, text, v(slot));

    // Everything below only warns or resets, so the result is already settled here. A PARAMCHK
    // other than exactly 1 skips all of it.
    if (m.V(kB4Paramchk) != 1)
        return k.fatal;

    k.Warn(p.leff <= 1e-9, "Warning: Leff = %g <= 1.0e-9. Recommended Leff >= 1e-8 \n", p.leff);
    k.Warn(p.leffCV <= 1e-9, "Warning: Leff for CV = %g <= 1.0e-9. Recommended LeffCV >=1e-8 \n", p.leffCV);
    k.Warn(p.weff <= 1e-9, "Warning: Weff = %g <= 1.0e-9. Recommended Weff >=1e-7 \n", p.weff);
    k.Warn(p.weffCV <= 1e-9, "Warning: Weff for CV = %g <= 1.0e-9. Recommended WeffCV >= 1e-7 \n", p.weffCV);
    // The lengths are in metres, so 1e-10 is the 1A of the text.
    k.Warn(v(kB4Toxe) < 1e-10, "Warning: Toxe = %g is less than 1A. Recommended Toxe >= 5A\n", v(kB4Toxe));
    k.Warn(s.toxp < 1e-10, "Warning: Toxp = %g is less than 1A. Recommended Toxp >= 5A\n", s.toxp);
    k.Warn(v(kB4Toxm) < 1e-10, "Warning: Toxm = %g is less than 1A. Recommended Toxm >= 5A\n", v(kB4Toxm));
    // Values strictly between 1e12 and 1e21 stay silent. Nsub below is tested the same way, from
    // 1e14.
    if (p.ndep <= 1e12)
        k.Warn(true, "Warning: Ndep = %g may be too small.\n", p.ndep);
    else
        k.Warn(p.ndep >= 1e21, "Warning: Ndep = %g may be too large.\n", p.ndep);
    if (p.nsub <= 1e14)
        k.Warn(true, "Warning: Nsub = %g may be too small.\n", p.nsub);
    else
        k.Warn(p.nsub >= 1e21, "Warning: Nsub = %g may be too large.\n", p.nsub);
    // An Ngate of 0 is left out of the warning.
    k.Warn(p.ngate > 0 && p.ngate <= 1e18, "Warning: Ngate = %g is less than 1.E18cm^-3.\n", p.ngate);
    k.Warn(p.dvt0 < 0, "Warning: Dvt0 = %g is negative.\n", p.dvt0);
    // The quotient exceeds 10 when the sum is smaller than 1e-9 in size: a sum of 5e-10 gives 20
    // and warns, one of 2e-9 gives 5 and does not. The B1 test below works alike.
    k.Warn(std::fabs(1e-8 / (p.weff + p.w0)) > 10.0, "Warning: (W0 + Weff) may be too small.\n");
    k.Warn(p.nfactor < 0, "Warning: Nfactor = %g is negative.\n", p.nfactor);
    k.Warn(p.cdsc < 0, "Warning: Cdsc = %g is negative.\n", p.cdsc);
    k.Warn(p.cdscd < 0, "Warning: Cdscd = %g is negative.\n", p.cdscd);
    k.Warn(s.eta0 < 0, "Warning: Eta0 = %g is negative.\n", s.eta0);
    k.Warn(std::fabs(1e-8 / (p.weff + p.b1)) > 10.0, "Warning: (B1 + Weff) may be too small.\n");
    // Keeps A2 within 0.01 to 1. At the upper end A1 is cleared with it: an A2 of 1.3 becomes 1
    // and A1 becomes 0, while an A2 of 0.005 becomes 0.01 and leaves A1 alone.
    if (p.a2 < 0.01) {
        k.Reset(p.a2, true, "Warning: A2 = %g is too small. Set to 0.01.\n", 0.01);
    } else if (p.a2 > 1.0) {
        k.Reset(p.a2, true, "Warning: A2 = %g is larger than 1. A2 is set to 1 and A1 is set to 0.\n", 1.0);
        p.a1 = 0.0;
    }
    k.Reset(p.prwg, p.prwg < 0, "Warning: Prwg = %g is negative. Set to zero.\n", 0.0);
    if (p.rdsw < 0) {
        k.Reset(p.rdsw, true, "Warning: Rdsw = %g is negative. Set to zero.\n", 0.0);
        // Clearing Rds0 together with Rdsw keeps the next check from warning a second time about
        // the same cause.
        p.rds0 = 0.0;
    }
    k.Reset(p.rds0, p.rds0 < 0, "Warning: Rds at current temperature = %g is negative. Set to zero.\n", 0.0);
    k.Reset(p.rdswmin, p.rdswmin < 0, "Warning: Rdswmin at current temperature = %g is negative. Set to zero.\n", 0.0);
    k.Warn(p.pscbe2 <= 0, "Warning: Pscbe2 = %g is not positive.\n", p.pscbe2);
    k.Warn(p.vsattemp < 1e3, "Warning: Vsat at current temperature = %g may be too small.\n", p.vsattemp);
    k.Warn(m.Given(kB4Lambda) && p.lambda > 1e-9, "Warning: Lambda = %g may be too large.\n", p.lambda);
    if (m.Given(kB4Vtl) && p.vtl > 0) {
        k.Warn(p.vtl < 6e4, "Warning: Thermal velocity vtl = %g may be too small.\n", p.vtl);
        // The text does not mention the replacement: an Xn of 2 becomes 3.
        k.Reset(p.xn, p.xn < 3.0, "Warning: back scattering coeff xn = %g is too small.\n", 3.0);
        // The source-end velocity factor already uses LC clamped at 0.
        k.Warn(v(kB4Lc) < 0, "Warning: back scattering coeff lc = %g is too small.\n", v(kB4Lc));
    }
    k.Warn(p.pdiblc1 < 0, "Warning: Pdibl1 = %g is negative.\n", p.pdiblc1);
    k.Warn(p.pdiblc2 < 0, "Warning: Pdibl2 = %g is negative.\n", p.pdiblc2);
    if (stressed) {
        k.Warn(v(kB4Lodk2) <= 0, "Warning: LODK2 = %g is not positive.\n", v(kB4Lodk2));
        k.Warn(v(kB4Lodeta0) <= 0, "Warning: LODETA0 = %g is not positive.\n", v(kB4Lodeta0));
    }
    // For modes 2 and 3 Xrcrg1 is looked at only when Rshg is positive, so an instance gets at
    // most one of these warnings.
    const double rshg = v(kB4Rshg);
    if (s.rgateMod == 1) {
        k.Warn(rshg <= 0, "Warning: rshg should be positive for rgateMod = 1.\n");
    } else if (s.rgateMod == 2) {
        if (rshg <= 0)
            k.Warn(true, "Warning: rshg <= 0.0 for rgateMod = 2.\n");
        else
            k.Warn(p.xrcrg1 <= 0, "Warning: xrcrg1 <= 0.0 for rgateMod = 2.\n");
    } else if (s.rgateMod == 3) {
        if (rshg <= 0)
            k.Warn(true, "Warning: rshg should be positive for rgateMod = 3.\n");
        else
            k.Warn(p.xrcrg1 <= 0, "Warning: xrcrg1 should be positive for rgateMod = 3.\n");
    }
    k.Warn(p.noff < 0.1, "Warning: Noff = %g is too small.\n", p.noff);
    k.Warn(p.voffcv < -0.5, "Warning: Voffcv = %g is too small.\n", p.voffcv);
    k.Warn(p.moin < 5.0, "Warning: Moin = %g is too small.\n", p.moin);
    k.Warn(p.moin > 25.0, "Warning: Moin = %g is too large.\n", p.moin);
    if (m.V(kB4Capmod) == 2) {
        k.Warn(p.acde < 0.1, "Warning:  Acde = %g is too small.\n", p.acde);
        k.Warn(p.acde > 1.6, "Warning:  Acde = %g is too large.\n", p.acde);
    }
    // The overlap capacitances belong to the model record. Once the first instance has set them to
    // zero, later instances sharing the record pass silently.
    k.Reset(v(kB4Cgdo), v(kB4Cgdo) < 0, "Warning: cgdo = %g is negative. Set to zero.\n", 0.0);
    k.Reset(v(kB4Cgso), v(kB4Cgso) < 0, "Warning: cgso = %g is negative. Set to zero.\n", 0.0);
    k.Reset(v(kB4Cgbo), v(kB4Cgbo) < 0, "Warning: cgbo = %g is negative. Set to zero.\n", 0.0);
    const double tnoiMod = m.V(kB4Tnoimod);
    if (tnoiMod == 1 || tnoiMod == 2) {
        k.Reset(v(kB4Tnoia), v(kB4Tnoia) < 0, "Warning: tnoia = %g is negative. Set to zero.\n", 0.0);
        k.Reset(v(kB4Tnoib), v(kB4Tnoib) < 0, "Warning: tnoib = %g is negative. Set to zero.\n", 0.0);
        k.Reset(v(kB4Rnoia), v(kB4Rnoia) < 0, "Warning: rnoia = %g is negative. Set to zero.\n", 0.0);
        k.Reset(v(kB4Rnoib), v(kB4Rnoib) < 0, "Warning: rnoib = %g is negative. Set to zero.\n", 0.0);
    }
    // Kept apart from the block above so that mode 2 gets these two checks in addition to the four
    // it shares with mode 1.
    if (tnoiMod == 2) {
        k.Reset(v(kB4Tnoic), v(kB4Tnoic) < 0, "Warning: tnoic = %g is negative. Set to zero.\n", 0.0);
        k.Reset(v(kB4Rnoic), v(kB4Rnoic) < 0, "Warning: rnoic = %g is negative. Set to zero.\n", 0.0);
    }
    // Below 0.1 the value is replaced, from 0.1 up to 0.7 it is only reported. An Njs of 0.05
    // gives one message here; a later instance sharing the model record finds 0.1 and gets the
    // milder warning instead.
    if (v(kB4Njs) < 0.1)
        k.Reset(v(kB4Njs), true, "Warning: Njs = %g is less than 0.1. Setting Njs to 0.1.\n", 0.1);
    else
        k.Warn(v(kB4Njs) < 0.7, "Warning: Njs = %g is less than 0.7.\n", v(kB4Njs));
    if (v(kB4Njd) < 0.1)
        k.Reset(v(kB4Njd), true, "Warning: Njd = %g is less than 0.1. Setting Njd to 0.1.\n", 0.1);
    else
        k.Warn(v(kB4Njd) < 0.7, "Warning: Njd = %g is less than 0.7.\n", v(kB4Njd));
    const double runCelsius = c.runCelsius;
    k.Warn(m.njtsstemp < 0, "Warning: Njts = %g is negative at temperature = %g.\n", m.njtsstemp, runCelsius);
    k.Warn(m.njtsswstemp < 0, "Warning: Njtssw = %g is negative at temperature = %g.\n", m.njtsswstemp, runCelsius);
    k.Warn(m.njtsswgstemp < 0, "Warning: Njtsswg = %g is negative at temperature = %g.\n", m.njtsswgstemp,
           runCelsius);
    // The drain-side factors are tested only if their own parameter was given; the source-side
    // ones above are tested regardless.
    k.Warn(m.Given(kB4Njtsd) && m.njtsdtemp < 0, "Warning: Njtsd = %g is negative at temperature = %g.\n",
           m.njtsdtemp, runCelsius);
    k.Warn(m.Given(kB4Njtsswd) && m.njtsswdtemp < 0, "Warning: Njtsswd = %g is negative at temperature = %g.\n",
           m.njtsswdtemp, runCelsius);
    k.Warn(m.Given(kB4Njtsswgd) && m.njtsswgdtemp < 0, "Warning: Njtsswgd = %g is negative at temperature = %g.\n",
           m.njtsswgdtemp, runCelsius);
    k.Reset(v(kB4Ntnoi), v(kB4Ntnoi) < 0, "Warning: ntnoi = %g is negative. Set to zero.\n", 0.0);
    // Limits each grading coefficient so that 1 - MJ does not fall below 0.01: an MJS of 1.2
    // becomes 0.99.
    const std::pair<int, const char*> gradings[] = {
        {kB4Mjs, "Warning: MJS = %g is too big. Set to 0.99.\n"},
        {kB4Mjsws, "Warning: MJSWS = %g is too big. Set to 0.99.\n"},
        {kB4Mjswgs, "Warning: MJSWGS = %g is too big. Set to 0.99.\n"},
        {kB4Mjd, "Warning: MJD = %g is too big. Set to 0.99.\n"},
        {kB4Mjswd, "Warning: MJSWD = %g is too big. Set to 0.99.\n"},
        {kB4Mjswgd, "Warning: MJSWGD = %g is too big. Set to 0.99.\n"},
    };
    // A value already reset to 0.99 (by an earlier instance of the model) is not reported again.
    for (const auto& [slot, text] : gradings)
        k.Reset(v(slot), v(slot) >= 0.99 && v(slot) != 0.99, text, 0.99);
    if (m.V(kB4Wpemod) == 1)
        k.Reset(v(kB4Scref), v(kB4Scref) <= 0, "Warning: SCREF = %g is not positive. Set to 1e-6.\n", 1e-6);
    // The resets have been made even when this returns true.
    return k.fatal;
}
