// BSIM4 layout-dependent parasitics: the diffusion perimeters, areas and resistances of a
// multi-finger device from GEOMOD, RGEOMOD, NF and MIN (see bsim4_equations.h).
#include "models/bsim4_equations.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// The format must hold one int conversion such as %d, because value is the only argument passed.
// snprintf cuts a longer text at 159 characters and still terminates it.
CBsim4Message GeometryWarning(const char* format, int value)
{
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, value);
    return {0, false, buffer, false};
}

// nuEnd x shape + nuInt x shared, or all shared.
double EndShape(double nuEnd, double nuInt, double shape, double shared)
{
    return nuEnd * shape + nuInt * shared;
}

// R = Rsh x length / (WeffCJ x count), 0 without diffusions.
double Along(double rsh, double length, double weffCJ, double count)
{
    // The count diffusions conduct in parallel, so they divide the resistance. Testing count first
    // avoids a division by zero when a side has no such diffusion.
    return count == 0.0 ? 0.0 : rsh * length / (weffCJ * count);
}

// Which rgeo values use the wide-contact (along the diffusion) form on each side.
bool WideContact(int rgeo, int side)
{
    // Values 1 to 4 fall in exactly one of the two lists on either side, but 5 and 6 are listed
    // for the source only and 7 and 8 for the drain only. Asking for rgeo 5 at the drain therefore
    // matches neither form and ends in the caller's warning.
    return side == 1 ? (rgeo == 1 || rgeo == 2 || rgeo == 5) : (rgeo == 1 || rgeo == 3 || rgeo == 7);
}
bool NarrowContact(int rgeo, int side)
{
    return side == 1 ? (rgeo == 3 || rgeo == 4 || rgeo == 6) : (rgeo == 2 || rgeo == 4 || rgeo == 8);
}

} // namespace

// An interior diffusion lies between two gates and counts as two halves, so from one finger up,
// end and interior counts add to nf on each side. With nf = 3 both sides have 1 end and 2
// interior; with nf = 4 and minSD = 1 the drain has 2 and 2, the source 0 and 4.
CBsim4FingerDiffusions Bsim4CountFingerDiffusions(double nf, int minSD)
{
    CBsim4FingerDiffusions d;
    // Truncated only for the parity test; the counts below use nf itself.
    const long fingers = static_cast<long>(nf);
    if (fingers % 2 != 0) {
        d.nuEndD = d.nuEndS = 1.0;
        d.nuIntD = d.nuIntS = 2.0 * std::max((nf - 1.0) / 2.0, 0.0);
    } else if (minSD == 1) {
        d.nuEndD = 2.0;
        d.nuIntD = 2.0 * std::max(nf / 2.0 - 1.0, 0.0);
        d.nuEndS = 0.0;
        d.nuIntS = nf;
    } else {
        d.nuEndD = 0.0;
        d.nuIntD = nf;
        d.nuEndS = 2.0;
        d.nuIntS = 2.0 * std::max(nf / 2.0 - 1.0, 0.0);
    }
    return d;
}

CBsim4PerimArea Bsim4DiffPerimAreaGeo(double nf, int geo, int minSD, double weffCJ, double dmcg, double dmci,
                                      double dmdg, std::vector<CBsim4Message>& messages, CBsim4PerimArea start)
{
    // geo 9 and 10 work from nf directly and leave these counts unused.
    const CBsim4FingerDiffusions d = geo < 9 ? Bsim4CountFingerDiffusions(nf, minSD) : CBsim4FingerDiffusions{};
    // The isolated perimeter includes one edge of length weffCJ, the outer one; shared and merged
    // shapes count only their two sides. With dmcg = dmci = 0.1 and weffCJ = 1, pIso is 1.4 and
    // pSha 0.2.
    const double pIso = 2.0 * (dmcg + dmci) + weffCJ, aIso = (dmcg + dmci) * weffCJ;
    const double pSha = 2.0 * dmcg, aSha = dmcg * weffCJ;
    const double pMer = 2.0 * dmdg, aMer = dmdg * weffCJ;
    // Source and drain shapes of the end diffusions: 0 isolated, 1 shared, 2 merged.
    enum { kIso, kShared, kMerged };
    int sourceShape = kIso, drainShape = kIso;
    // An unmatched geo returns the caller's start values unchanged.
    CBsim4PerimArea r = start;
    switch (geo) {
    case 0: sourceShape = kIso; drainShape = kIso; break;
    case 1: sourceShape = kIso; drainShape = kShared; break;
    case 2: sourceShape = kShared; drainShape = kIso; break;
    case 3: sourceShape = kShared; drainShape = kShared; break;
    case 4: sourceShape = kIso; drainShape = kMerged; break;
    case 5: sourceShape = kShared; drainShape = kMerged; break;
    case 6: sourceShape = kMerged; drainShape = kIso; break;
    case 7: sourceShape = kMerged; drainShape = kShared; break;
    case 8: sourceShape = kMerged; drainShape = kMerged; break;
    // One isolated source end plus nf - 1 shared halves, with the drain entirely shared; geo 10
    // swaps the two sides.
    case 9:
        r.ps = pIso + (nf - 1.0) * pSha;
        r.as = aIso + (nf - 1.0) * aSha;
        r.pd = nf * pSha;
        r.ad = nf * aSha;
        return r;
    case 10:
        r.ps = nf * pSha;
        r.as = nf * aSha;
        r.pd = pIso + (nf - 1.0) * pSha;
        r.ad = aIso + (nf - 1.0) * aSha;
        return r;
    default:
        messages.push_back(GeometryWarning("Warning: Specified GEO = %d not matched", geo));
        return r;
    }
    // A shared end has the same shape as an interior half, so the two counts simply add.
    auto side = [&](int shape, double nuEnd, double nuInt, double& perimeter, double& area) {
        if (shape == kShared) {
            perimeter = (nuEnd + nuInt) * pSha;
            area = (nuEnd + nuInt) * aSha;
        } else {
            perimeter = EndShape(nuEnd, nuInt, shape == kIso ? pIso : pMer, pSha);
            area = EndShape(nuEnd, nuInt, shape == kIso ? aIso : aMer, aSha);
        }
    };
    side(sourceShape, d.nuEndS, d.nuIntS, r.ps, r.as);
    side(drainShape, d.nuEndD, d.nuIntD, r.pd, r.ad);
    return r;
}

double Bsim4EndResistanceIso(double weffCJ, double rsh, double dmcg, double dmci, double nuEnd, int rgeo, int side,
                             std::vector<CBsim4Message>& messages)
{
    if (WideContact(rgeo, side))
        return Along(rsh, dmcg, weffCJ, nuEnd);
    if (NarrowContact(rgeo, side)) {
        // Tested before nuEnd, so the message appears even when this side has no end diffusion.
        if (dmcg + dmci == 0.0) {
            messages.push_back({0, false, "(DMCG + DMCI) can not be equal to zero", false});
            return 0.0;
        }
        return nuEnd == 0.0 ? 0.0 : rsh * weffCJ / (3.0 * nuEnd * (dmcg + dmci));
    }
    messages.push_back(GeometryWarning("Warning: Specified RGEO = %d not matched\n", rgeo));
    return 0.0;
}

double Bsim4EndResistanceShared(double weffCJ, double rsh, double dmcg, double nuEnd, int rgeo, int side,
                                std::vector<CBsim4Message>& messages)
{
    if (WideContact(rgeo, side))
        return Along(rsh, dmcg, weffCJ, nuEnd);
    if (NarrowContact(rgeo, side)) {
        if (dmcg == 0.0) {
            messages.push_back({0, false, "DMCG can not be equal to zero", false});
            return 0.0;
        }
        // The 6 is the isolated form's 3 with the length dmcg + dmci replaced by 2 x dmcg.
        return nuEnd == 0.0 ? 0.0 : rsh * weffCJ / (6.0 * nuEnd * dmcg);
    }
    messages.push_back(GeometryWarning("Warning: Specified RGEO = %d not matched\n", rgeo));
    return 0.0;
}

double Bsim4RdseffGeo(double nf, int geo, int rgeo, int minSD, double weffCJ, double rsh, double dmcg, double dmci,
                      double dmdg, int side, std::vector<CBsim4Message>& messages)
{
    double rint = 0.0, rend = 0.0;
    CBsim4FingerDiffusions d;
    if (geo < 9) {
        d = Bsim4CountFingerDiffusions(nf, minSD);
        rint = Along(rsh, dmcg, weffCJ, side == 1 ? d.nuIntS : d.nuIntD);
    }
    const bool source = side == 1;
    const double nuEnd = source ? d.nuEndS : d.nuEndD;
    // These are lambdas so that only the form picked by the switch runs; evaluating them all up
    // front would add warnings for forms that geo does not use.
    auto iso = [&] { return Bsim4EndResistanceIso(weffCJ, rsh, dmcg, dmci, nuEnd, rgeo, side, messages); };
    auto shared = [&] { return Bsim4EndResistanceShared(weffCJ, rsh, dmcg, nuEnd, rgeo, side, messages); };
    auto merged = [&] { return rsh * dmdg / weffCJ; };
    // The wide-contact end of geo 9 and 10, with the interior diffusions beside it.
    auto wideEnd = [&] {
        rend = 0.5 * rsh * dmcg / weffCJ;
        // Two fingers leave no interior diffusion here, and the test also avoids dividing by zero.
        // With nf = 4, end and interior are each half of rsh x dmcg / weffCJ, a quarter in
        // parallel.
        rint = nf == 2.0 ? 0.0 : rsh * dmcg / (weffCJ * (nf - 2.0));
    };
    auto interiorOnly = [&] {
        rend = 0.0;
        rint = rsh * dmcg / (weffCJ * nf);
    };
    switch (geo) {
    case 0: rend = iso(); break;
    case 1: rend = source ? iso() : shared(); break;
    case 2: rend = source ? shared() : iso(); break;
    case 3: rend = shared(); break;
    case 4: rend = source ? iso() : merged(); break;
    case 5: rend = source ? shared() : Along(rsh, dmdg, weffCJ, d.nuEndD); break;
    case 6: rend = source ? merged() : iso(); break;
    case 7: rend = source ? Along(rsh, dmdg, weffCJ, d.nuEndS) : shared(); break;
    case 8: rend = merged(); break;
    // rgeo has no effect for geo 9 and 10.
    case 9:
        if (source)
            wideEnd();
        else
            interiorOnly();
        break;
    case 10:
        if (source)
            interiorOnly();
        else
            wideEnd();
        break;
    default:
        // Above 10 both parts are still 0, so the zero-resistance message follows as well; a
        // negative geo has already set rint from the finger counts.
        messages.push_back(GeometryWarning("Warning: Specified GEO = %d not matched", geo));
        break;
    }
    // A part that is zero or below means an absent path, not a short circuit, so the other part
    // stands alone. Only two positive parts combine in parallel: 10 and 30 give 7.5.
    double rtot;
    if (rint <= 0.0)
        rtot = rend;
    else if (rend <= 0.0)
        rtot = rint;
    else
        rtot = rint * rend / (rint + rend);
    // The zero is reported but still returned, so a caller that forms a conductance from it must
    // handle that case.
    if (rtot == 0.0)
        messages.push_back({0, false, "Warning: Zero resistance returned from RdseffGeo", false});
    return rtot;
}
