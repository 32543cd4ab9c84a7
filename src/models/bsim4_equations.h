// BSIM4 (release 4.8) MOSFET preparation: the model's defaults and selector checks, its values at the
// device temperature, the size-, stress- and temperature-dependent values of one instance, the
// layout-dependent diffusion areas and resistances, and the parameter validity check.
//
// Reference: the Berkeley BSIM4.8 model as published (its parameter defaults, temperature and
// geometry preparation and parameter check). This system adds: the device temperature from T_ABS,
// T_REL_GLOBAL and T_REL_LOCAL (the caller resolves them into CBsim4Conditions), reference-point
// binning relative to LREF and WREF (BINFLAG), the threshold term VTH0M/sqrt(Leff*Weff), vcrit from
// NFACTOR times the thermal voltage at the device temperature, and a poly-gate depletion window of
// 1e18 < NGATE < 1e35.
//
// Where the published equations name a value, ours carries the same name camel-cased: the model's
// values (published BSIM4xxx of the model) are CBsim4Model fields or CBsim4Model::V(kB4Xxx), the
// size-dependent set (published pParam->BSIM4xxx) is CBsim4Size::p, and the instance's own values
// (published here->BSIM4xxx) are CBsim4Size fields.
//
// The work is split as the family shares it: Bsim4ModelUpdate builds the model-level values of one
// model at one device temperature (shared by all its instances through shared_ptr); Bsim4SizeUpdate
// builds one instance's values from them; Bsim4Check then checks the instance and applies the
// check's resets (model-level ones to the shared model, so a later instance of the model finds the
// value already reset). Both updates start from the model's values as given on every call: nothing
// is carried from an earlier update, so another temperature or a stepped value starts afresh.
//
// Files: bsim4_temperature.cpp (defaults, selectors, model temperature part, size update),
// bsim4_geometry.cpp (diffusion areas, perimeters and resistances), bsim4_check.cpp (validity check).
//
// Units: SI (volts, amperes, siemens, farads, metres; densities NDEP, NSD, NGATE, NSUB per cm^3 as
// published); temperatures in kelvin unless named celsius.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CThread;
struct CModel;

// ---- Parameter slots (models/model_table_bsim4.cpp, catalogue order) ----
// Named after the catalogue's parameter names. The length (L), width (W) and cross (P) terms of the
// binnable parameters stand in blocks of their own, so a term's slot is found by name
// (kB4Lvth0, kB4Wvth0, kB4Pvth0) or through Bsim4BinSlots().
enum Bsim4Param : int {
    kB4Level = 0, kB4TMeasured, kB4TAbs, kB4TRelGlobal, kB4TRelLocal, kB4Nlev, kB4Gdsnoi, kB4Em,
    kB4Ef = 8, kB4Mobmod, kB4Cvchargemod, kB4Capmod, kB4Diomod, kB4Trnqsmod, kB4Acnqsmod, kB4Fnoimod,
    kB4Tnoimod = 16, kB4Mtrlmod, kB4Rdsmod, kB4Rbodymod, kB4Rgatemod, kB4Permod, kB4Geomod,
    kB4Igcmod = 23, kB4Igbmod, kB4Binunit, kB4Paramchk, kB4Version, kB4Eot, kB4Vddeot, kB4Tempeot,
    kB4Leffeot = 31, kB4Weffeot, kB4Ados, kB4Bdos, kB4Toxe, kB4Toxp, kB4Toxm, kB4Dtox, kB4Epsrox,
    kB4Cdsc = 40, kB4Cdscb, kB4Cdscd, kB4Cit, kB4Nfactor, kB4Xj, kB4Vsat, kB4At, kB4A0, kB4Ags,
    kB4A1 = 50, kB4A2, kB4Keta, kB4Phig, kB4Epsrgate, kB4Easub, kB4Epsrsub, kB4Ni0sub, kB4Bg0sub,
    kB4Tbgasub = 59, kB4Tbgbsub, kB4Nsub, kB4Ndep, kB4Nsd, kB4Phin, kB4Ngate, kB4Gamma1, kB4Gamma2,
    kB4Vbx = 68, kB4Vbm, kB4Xt, kB4K1, kB4Kt1, kB4Kt1l, kB4Kt2, kB4K2, kB4K3, kB4K3b, kB4W0,
    kB4Dvtp0 = 79, kB4Dvtp1, kB4Lpe0, kB4Lpeb, kB4Dvt0, kB4Dvt1, kB4Dvt2, kB4Dvt0w, kB4Dvt1w,
    kB4Dvt2w = 88, kB4Drout, kB4Dsub, kB4Vth0, kB4Eu, kB4Ucs, kB4Ua, kB4Ua1, kB4Ub, kB4Ub1, kB4Uc,
    kB4Uc1 = 99, kB4U0, kB4Ute, kB4Ucste, kB4Voff, kB4Minv, kB4Minvcv, kB4Voffl, kB4Voffcvl,
    kB4Delta = 108, kB4Rdsw, kB4Rdswmin, kB4Rdwmin, kB4Rswmin, kB4Rsw, kB4Rdw, kB4Prwg, kB4Prwb,
    kB4Prt = 117, kB4Eta0, kB4Etab, kB4Pclm, kB4Pdiblc1, kB4Pdiblc2, kB4Pdiblcb, kB4Fprout, kB4Pdits,
    kB4Pditsd = 126, kB4Pditsl, kB4Pscbe1, kB4Pscbe2, kB4Pvag, kB4Wr, kB4Dwg, kB4Dwb, kB4B0, kB4B1,
    kB4Alpha0 = 136, kB4Alpha1, kB4Beta0, kB4Agidl, kB4Bgidl, kB4Cgidl, kB4Egidl, kB4Agisl, kB4Bgisl,
    kB4Cgisl = 145, kB4Egisl, kB4Aigc, kB4Bigc, kB4Cigc, kB4Aigsd, kB4Bigsd, kB4Cigsd, kB4Aigs,
    kB4Bigs = 154, kB4Cigs, kB4Aigd, kB4Bigd, kB4Cigd, kB4Aigbacc, kB4Bigbacc, kB4Cigbacc,
    kB4Aigbinv = 162, kB4Bigbinv, kB4Cigbinv, kB4Nigc, kB4Nigbacc, kB4Nigbinv, kB4Ntox, kB4Eigbinv,
    kB4Pigcd = 170, kB4Poxedge, kB4Toxref, kB4Ijthdfwd, kB4Ijthsfwd, kB4Ijthdrev, kB4Ijthsrev,
    kB4Xjbvd = 177, kB4Xjbvs, kB4Bvd, kB4Bvs, kB4Xrcrg1, kB4Xrcrg2, kB4Vfb, kB4Gbmin, kB4Rbdb,
    kB4Rbsb = 186, kB4Rbpb, kB4Rbps, kB4Rbpd, kB4Tnoia, kB4Tnoib, kB4Ntnoi, kB4Cgsl, kB4Cgdl,
    kB4Ckappas = 195, kB4Ckappad, kB4Cf, kB4Vfbcv, kB4Clc, kB4Cle, kB4Dwc, kB4Dlc, kB4Xw, kB4Xl,
    kB4Dlcig = 205, kB4Dlcigd, kB4Dwj, kB4Noff, kB4Voffcv, kB4Acde, kB4Moin, kB4Tcj, kB4Tcjsw,
    kB4Tcjswg = 214, kB4Tpb, kB4Tpbsw, kB4Tpbswg, kB4Dmcg, kB4Dmci, kB4Dmdg, kB4Dmcgt, kB4Xgw,
    kB4Xgl = 223, kB4Rshg, kB4Ngcon, kB4Lcdsc, kB4Lcdscb, kB4Lcdscd, kB4Lcit, kB4Lnfactor, kB4Lxj,
    kB4Lvsat = 232, kB4Lat, kB4La0, kB4Lags, kB4La1, kB4La2, kB4Lketa, kB4Lnsub, kB4Lndep, kB4Lnsd,
    kB4Lphin = 242, kB4Lngate, kB4Lgamma1, kB4Lgamma2, kB4Lvbx, kB4Lvbm, kB4Lxt, kB4Lk1, kB4Lkt1,
    kB4Lkt1l = 251, kB4Lkt2, kB4Lk2, kB4Lk3, kB4Lk3b, kB4Lw0, kB4Ldvtp0, kB4Ldvtp1, kB4Llpe0,
    kB4Llpeb = 260, kB4Ldvt0, kB4Ldvt1, kB4Ldvt2, kB4Ldvt0w, kB4Ldvt1w, kB4Ldvt2w, kB4Ldrout,
    kB4Ldsub = 268, kB4Lvth0, kB4Lua, kB4Lua1, kB4Lub, kB4Lub1, kB4Luc, kB4Luc1, kB4Lu0, kB4Leu,
    kB4Lucs = 278, kB4Lute, kB4Lucste, kB4Lvoff, kB4Lminv, kB4Lminvcv, kB4Ldelta, kB4Lrdsw, kB4Lrsw,
    kB4Lrdw = 287, kB4Lprwg, kB4Lprwb, kB4Lprt, kB4Leta0, kB4Letab, kB4Lpclm, kB4Lpdiblc1,
    kB4Lpdiblc2 = 295, kB4Lpdiblcb, kB4Lfprout, kB4Lpdits, kB4Lpditsd, kB4Lpscbe1, kB4Lpscbe2,
    kB4Lpvag = 302, kB4Lwr, kB4Ldwg, kB4Ldwb, kB4Lb0, kB4Lb1, kB4Lalpha0, kB4Lalpha1, kB4Lbeta0,
    kB4Lvfb = 311, kB4Lagidl, kB4Lbgidl, kB4Lcgidl, kB4Legidl, kB4Lagisl, kB4Lbgisl, kB4Lcgisl,
    kB4Legisl = 319, kB4Laigc, kB4Lbigc, kB4Lcigc, kB4Laigsd, kB4Lbigsd, kB4Lcigsd, kB4Laigs,
    kB4Lbigs = 327, kB4Lcigs, kB4Laigd, kB4Lbigd, kB4Lcigd, kB4Laigbacc, kB4Lbigbacc, kB4Lcigbacc,
    kB4Laigbinv = 335, kB4Lbigbinv, kB4Lcigbinv, kB4Lnigc, kB4Lnigbacc, kB4Lnigbinv, kB4Lntox,
    kB4Leigbinv = 342, kB4Lpigcd, kB4Lpoxedge, kB4Lxrcrg1, kB4Lxrcrg2, kB4Lcgsl, kB4Lcgdl,
    kB4Lckappas = 349, kB4Lckappad, kB4Lcf, kB4Lclc, kB4Lcle, kB4Lvfbcv, kB4Lnoff, kB4Lvoffcv,
    kB4Lacde = 357, kB4Lmoin, kB4Wcdsc, kB4Wcdscb, kB4Wcdscd, kB4Wcit, kB4Wnfactor, kB4Wxj, kB4Wvsat,
    kB4Wat = 366, kB4Wa0, kB4Wags, kB4Wa1, kB4Wa2, kB4Wketa, kB4Wnsub, kB4Wndep, kB4Wnsd, kB4Wphin,
    kB4Wngate = 376, kB4Wgamma1, kB4Wgamma2, kB4Wvbx, kB4Wvbm, kB4Wxt, kB4Wk1, kB4Wkt1, kB4Wkt1l,
    kB4Wkt2 = 385, kB4Wk2, kB4Wk3, kB4Wk3b, kB4Ww0, kB4Wdvtp0, kB4Wdvtp1, kB4Wlpe0, kB4Wlpeb,
    kB4Wdvt0 = 394, kB4Wdvt1, kB4Wdvt2, kB4Wdvt0w, kB4Wdvt1w, kB4Wdvt2w, kB4Wdrout, kB4Wdsub,
    kB4Wvth0 = 402, kB4Wua, kB4Wua1, kB4Wub, kB4Wub1, kB4Wuc, kB4Wuc1, kB4Wu0, kB4Weu, kB4Wucs,
    kB4Wute = 412, kB4Wucste, kB4Wvoff, kB4Wminv, kB4Wminvcv, kB4Wdelta, kB4Wrdsw, kB4Wrsw, kB4Wrdw,
    kB4Wprwg = 421, kB4Wprwb, kB4Wprt, kB4Weta0, kB4Wetab, kB4Wpclm, kB4Wpdiblc1, kB4Wpdiblc2,
    kB4Wpdiblcb = 429, kB4Wfprout, kB4Wpdits, kB4Wpditsd, kB4Wpscbe1, kB4Wpscbe2, kB4Wpvag, kB4Wwr,
    kB4Wdwg = 437, kB4Wdwb, kB4Wb0, kB4Wb1, kB4Walpha0, kB4Walpha1, kB4Wbeta0, kB4Wvfb, kB4Wagidl,
    kB4Wbgidl = 446, kB4Wcgidl, kB4Wegidl, kB4Wagisl, kB4Wbgisl, kB4Wcgisl, kB4Wegisl, kB4Waigc,
    kB4Wbigc = 454, kB4Wcigc, kB4Waigsd, kB4Wbigsd, kB4Wcigsd, kB4Waigs, kB4Wbigs, kB4Wcigs,
    kB4Waigd = 462, kB4Wbigd, kB4Wcigd, kB4Waigbacc, kB4Wbigbacc, kB4Wcigbacc, kB4Waigbinv,
    kB4Wbigbinv = 469, kB4Wcigbinv, kB4Wnigc, kB4Wnigbacc, kB4Wnigbinv, kB4Wntox, kB4Weigbinv,
    kB4Wpigcd = 476, kB4Wpoxedge, kB4Wxrcrg1, kB4Wxrcrg2, kB4Wcgsl, kB4Wcgdl, kB4Wckappas,
    kB4Wckappad = 483, kB4Wcf, kB4Wclc, kB4Wcle, kB4Wvfbcv, kB4Wnoff, kB4Wvoffcv, kB4Wacde, kB4Wmoin,
    kB4Pcdsc = 492, kB4Pcdscb, kB4Pcdscd, kB4Pcit, kB4Pnfactor, kB4Pxj, kB4Pvsat, kB4Pat, kB4Pa0,
    kB4Pags = 501, kB4Pa1, kB4Pa2, kB4Pketa, kB4Pnsub, kB4Pndep, kB4Pnsd, kB4Pphin, kB4Pngate,
    kB4Pgamma1 = 510, kB4Pgamma2, kB4Pvbx, kB4Pvbm, kB4Pxt, kB4Pk1, kB4Pkt1, kB4Pkt1l, kB4Pkt2,
    kB4Pk2 = 519, kB4Pk3, kB4Pk3b, kB4Pw0, kB4Pdvtp0, kB4Pdvtp1, kB4Plpe0, kB4Plpeb, kB4Pdvt0,
    kB4Pdvt1 = 528, kB4Pdvt2, kB4Pdvt0w, kB4Pdvt1w, kB4Pdvt2w, kB4Pdrout, kB4Pdsub, kB4Pvth0, kB4Pua,
    kB4Pua1 = 537, kB4Pub, kB4Pub1, kB4Puc, kB4Puc1, kB4Pu0, kB4Peu, kB4Pucs, kB4Pute, kB4Pucste,
    kB4Pvoff = 547, kB4Pminv, kB4Pminvcv, kB4Pdelta, kB4Prdsw, kB4Prsw, kB4Prdw, kB4Pprwg, kB4Pprwb,
    kB4Pprt = 556, kB4Peta0, kB4Petab, kB4Ppclm, kB4Ppdiblc1, kB4Ppdiblc2, kB4Ppdiblcb, kB4Pfprout,
    kB4Ppdits = 564, kB4Ppditsd, kB4Ppscbe1, kB4Ppscbe2, kB4Ppvag, kB4Pwr, kB4Pdwg, kB4Pdwb, kB4Pb0,
    kB4Pb1 = 573, kB4Palpha0, kB4Palpha1, kB4Pbeta0, kB4Pvfb, kB4Pagidl, kB4Pbgidl, kB4Pcgidl,
    kB4Pegidl = 581, kB4Pagisl, kB4Pbgisl, kB4Pcgisl, kB4Pegisl, kB4Paigc, kB4Pbigc, kB4Pcigc,
    kB4Paigsd = 589, kB4Pbigsd, kB4Pcigsd, kB4Paigs, kB4Pbigs, kB4Pcigs, kB4Paigd, kB4Pbigd,
    kB4Pcigd = 597, kB4Paigbacc, kB4Pbigbacc, kB4Pcigbacc, kB4Paigbinv, kB4Pbigbinv, kB4Pcigbinv,
    kB4Pnigc = 604, kB4Pnigbacc, kB4Pnigbinv, kB4Pntox, kB4Peigbinv, kB4Ppigcd, kB4Ppoxedge,
    kB4Pxrcrg1 = 611, kB4Pxrcrg2, kB4Pcgsl, kB4Pcgdl, kB4Pckappas, kB4Pckappad, kB4Pcf, kB4Pclc,
    kB4Pcle = 619, kB4Pvfbcv, kB4Pnoff, kB4Pvoffcv, kB4Pacde, kB4Pmoin, kB4Tnom, kB4Cgso, kB4Cgdo,
    kB4Cgbo = 628, kB4Xpart, kB4Af, kB4Kf, kB4Rsh, kB4Jss, kB4Jsd, kB4Jsws, kB4Jswd, kB4Jswgs,
    kB4Jswgd = 638, kB4Pbs, kB4Pbd, kB4Mjs, kB4Mjd, kB4Mjsws, kB4Mjswd, kB4Mjswgs, kB4Mjswgd,
    kB4Pbsws = 647, kB4Pbswd, kB4Pbswgs, kB4Pbswgd, kB4Cjs, kB4Cjd, kB4Cjsws, kB4Cjswd, kB4Cjswgs,
    kB4Cjswgd = 656, kB4Njs, kB4Njd, kB4Xtis, kB4Xtid, kB4Lint, kB4Ll, kB4Llc, kB4Lln, kB4Lw, kB4Lwc,
    kB4Lwn = 667, kB4Lwl, kB4Lwlc, kB4Lmin, kB4Lmax, kB4Wint, kB4Wl, kB4Wlc, kB4Wln, kB4Ww, kB4Wwc,
    kB4Wwn = 678, kB4Wwl, kB4Wwlc, kB4Wmin, kB4Wmax, kB4Noia, kB4Noib, kB4Noic, kB4Lref, kB4Wref,
    kB4Binflag = 688, kB4Vth0m, kB4Tempmod, kB4Rnoia, kB4Rnoib, kB4Lintnoi, kB4Lambda, kB4Llambda,
    kB4Wlambda = 696, kB4Plambda, kB4Vtl, kB4Lvtl, kB4Wvtl, kB4Pvtl, kB4Xn, kB4Lxn, kB4Wxn, kB4Pxn,
    kB4Lc = 706, kB4Saref, kB4Sbref, kB4Wlod, kB4Ku0, kB4Tku0, kB4Lku0, kB4Wku0, kB4Pku0, kB4Kvsat,
    kB4Llodku0 = 716, kB4Wlodku0, kB4Kvth0, kB4Lkvth0, kB4Wkvth0, kB4Pkvth0, kB4Llodvth, kB4Wlodvth,
    kB4Stk2 = 724, kB4Lodk2, kB4Steta0, kB4Lodeta0, kB4Vfbsdoff, kB4Lvfbsdoff, kB4Wvfbsdoff,
    kB4Pvfbsdoff = 731, kB4Jtss, kB4Jtsd, kB4Jtssws, kB4Jtsswd, kB4Jtsswgs, kB4Jtsswgd, kB4Jtweff,
    kB4Njts = 739, kB4Njtssw, kB4Njtsswg, kB4Njtsd, kB4Njtsswd, kB4Njtsswgd, kB4Xtss, kB4Xtsd,
    kB4Xtssws = 747, kB4Xtsswd, kB4Xtsswgs, kB4Xtsswgd, kB4Vtss, kB4Vtsd, kB4Vtssws, kB4Vtsswd,
    kB4Vtsswgs = 755, kB4Vtsswgd, kB4Tnjts, kB4Tnjtssw, kB4Tnjtsswg, kB4Tnjtsd, kB4Tnjtsswd,
    kB4Tnjtsswgd = 762, kB4Ud, kB4Ud1, kB4Up, kB4Lp, kB4Tvoff, kB4Tvfbsdoff, kB4Lud, kB4Lud1, kB4Lup,
    kB4Llp = 772, kB4Wud, kB4Wud1, kB4Wup, kB4Wlp, kB4Web, kB4Wec, kB4Kvth0we, kB4K2we, kB4Ku0we,
    kB4Scref = 782, kB4Wpemod, kB4Pud, kB4Pud1, kB4Pup, kB4Plp, kB4Ltvoff, kB4Ltvfbsdoff, kB4Wtvoff,
    kB4Wtvfbsdoff = 791, kB4Ptvoff, kB4Ptvfbsdoff, kB4Lkvth0we, kB4Lk2we, kB4Lku0we, kB4Wkvth0we,
    kB4Wk2we = 798, kB4Wku0we, kB4Pkvth0we, kB4Pk2we, kB4Pku0we, kB4Rbps0, kB4Rbpsl, kB4Rbpsw,
    kB4Rbpsnf = 806, kB4Rbpd0, kB4Rbpdl, kB4Rbpdw, kB4Rbpdnf, kB4Rbpbx0, kB4Rbpbxl, kB4Rbpbxw,
    kB4Rbpbxnf = 814, kB4Rbpby0, kB4Rbpbyl, kB4Rbpbyw, kB4Rbpbynf, kB4Rbsbx0, kB4Rbsby0, kB4Rbdbx0,
    kB4Rbdby0 = 822, kB4Rbsdbxl, kB4Rbsdbxw, kB4Rbsdbxnf, kB4Rbsdbyl, kB4Rbsdbyw, kB4Rbsdbynf,
    kB4Mtrlcompatmod = 829, kB4Gidlmod, kB4Dvtp2, kB4Dvtp3, kB4Dvtp4, kB4Dvtp5, kB4Tnfactor,
    kB4Teta0 = 836, kB4Tvoffcv, kB4Rgidl, kB4Kgidl, kB4Fgidl, kB4Rgisl, kB4Kgisl, kB4Fgisl,
    kB4Ldvtp2 = 844, kB4Ldvtp3, kB4Ldvtp4, kB4Ldvtp5, kB4Lrgidl, kB4Lkgidl, kB4Lfgidl, kB4Lrgisl,
    kB4Lkgisl = 852, kB4Lfgisl, kB4Ltnfactor, kB4Lteta0, kB4Ltvoffcv, kB4Wdvtp2, kB4Wdvtp3,
    kB4Wdvtp4 = 859, kB4Wdvtp5, kB4Wrgidl, kB4Wkgidl, kB4Wfgidl, kB4Wrgisl, kB4Wkgisl, kB4Wfgisl,
    kB4Wtnfactor = 867, kB4Wteta0, kB4Wtvoffcv, kB4Pdvtp2, kB4Pdvtp3, kB4Pdvtp4, kB4Pdvtp5,
    kB4Prgidl = 874, kB4Pkgidl, kB4Pfgidl, kB4Prgisl, kB4Pkgisl, kB4Pfgisl, kB4Ptnfactor, kB4Pteta0,
    kB4Ptvoffcv = 882, kB4Tnoic, kB4Rnoic,
    kB4ParamCount = 885
};

// The value slots after the parameters: the family's derived values, written by the model update
// into CBsim4Model::values like the parameters (and mirrored by the named fields of CBsim4Model).
enum Bsim4DerivedSlot : int {
    kB4SlotVtm0 = 885,        // thermal voltage at Tnom
    kB4SlotEg0 = 886,         // band gap at Tnom, eV
    kB4SlotNjtsswdTemp = 887, // trap-assisted tunnelling emission coefficients at T
    kB4SlotNjtsswTemp = 888,
    kB4SlotNjtsswgTemp = 889,
    kB4SlotNjtsTemp = 890,
    kB4SlotNjtsswgdTemp = 891,
    kB4SlotNjtsdTemp = 892,
    kB4SlotVcrit = 893,       // critical voltage of the junction-voltage limiting
    kB4SlotFactor1 = 894,
    kB4SlotPhiBS = 895, kB4SlotPhiBSWS = 896, kB4SlotPhiBSWGS = 897,
    kB4SlotSjctTempSatCurDensity = 898, kB4SlotSjctSidewallTempSatCurDensity = 899,
    kB4SlotSjctGateSidewallTempSatCurDensity = 900,
    kB4SlotPhiBD = 901, kB4SlotPhiBSWD = 902, kB4SlotPhiBSWGD = 903,
    kB4SlotDjctTempSatCurDensity = 904, kB4SlotDjctSidewallTempSatCurDensity = 905,
    kB4SlotDjctGateSidewallTempSatCurDensity = 906,
    kB4SlotSunitAreaTempJctCap = 907, kB4SlotDunitAreaTempJctCap = 908,
    kB4SlotSunitLengthSidewallTempJctCap = 909, kB4SlotDunitLengthSidewallTempJctCap = 910,
    kB4SlotSunitLengthGateSidewallTempJctCap = 911, kB4SlotDunitLengthGateSidewallTempJctCap = 912,
    kB4SlotVtm = 913,
    kB4SlotCoxe = 914,
    kB4SlotCoxp = 915,
    kB4SlotType = 916,        // +1 NMOS, -1 PMOS
    kB4SlotCelsius = 917,     // device temperature, degrees Celsius
    kB4ValueCount = 918
};

// The four slots of a binnable parameter: its base value and its L, W and P terms.
struct CBsim4BinSlots {
    int base, length, width, cross;
};
// Every binned parameter, in the order of CBsim4SizeParams (159 rows; KU0 and KVTH0 carry L, W and
// P terms too, but those belong to the stress model and are not binned).
const std::vector<CBsim4BinSlots>& Bsim4BinSlots();

// ---- Messages ----
// Returned rather than reported. text is the system's text exactly, filled in, with its own line end
// where it has one; the frame shows a model's messages once per model and an instance's against its
// element (its warnings gathered into one text, "Warning(s) detected for %s in model %s\n\n%s" for
// the selector warnings), and a fatal one stops the run (15055).
struct CBsim4Message {
    int id = 0;                 // 0: the texts of this family have no message-table entry
    bool fatal = false;
    std::string text;
    bool everyInstance = false; // a model-level message that does not correct the model (the
                                // temperature-effect clamps): shown again for each instance
};

// What the updates need of the run.
struct CBsim4Conditions {
    double deviceCelsius = 27.0;   // the model's device temperature (T_ABS, T_REL_GLOBAL, T_REL_LOCAL)
    double nominalCelsius = 27.0;  // T_MEASURED when given (TNOM is copied into it), else .OPTIONS TNOM
    double runCelsius = 27.0;      // the run temperature (named by the NJTS messages)
    double defad = 0.0, defas = 0.0, defpd = 0.0, defps = 0.0, defnrd = 0.0, defnrs = 0.0;   // .OPTIONS
    double gmin = 1e-12;           // .OPTIONS GMIN (the junction loads)
    bool suppressSelectorWarnings = false;   // the run's message suppression: selector warnings dropped
};
// The conditions of the model in the run at the run temperature.
CBsim4Conditions Bsim4RunConditions(const CThread& run, const CModel& model, double runCelsius);

// ---- Model-level working values (one model at one device temperature) ----
struct CBsim4Model {
    // The working values of every slot (kB4ValueCount): the values as given, the unit conversions,
    // defaults and copies applied, the model-level corrections of the temperature part written in
    // (clamped junction potentials, completed oxide thicknesses, CGxO, IJTH/XJBV/BV resets, JTWEFF),
    // and the derived slots. given: 1 where the model statement gave the parameter (or TNOM set it).
    std::vector<double> values;
    std::vector<uint8_t> given;
    std::string version;           // VERSION, "4.7.0" when not given
    std::string name;              // the model's name (messages)
    bool Given(int index) const { return static_cast<size_t>(index) < given.size() && given[static_cast<size_t>(index)] != 0; }
    double V(int index) const { return values[static_cast<size_t>(index)]; }
    double& V(int index) { return values[static_cast<size_t>(index)]; }

    double type = 1.0;             // +1 NMOS, -1 PMOS
    // Selectors after their checks.
    int mobMod = 0, cvChargeMod = 0, capMod = 2, dioMod = 1, rdsMod = 0, rbodyMod = 0, rgateMod = 0;
    int perMod = 1, geoMod = 0, rgeoMod = 0, fnoiMod = 1, tnoiMod = 0, trnqsMod = 0, acnqsMod = 0;
    int mtrlMod = 0, mtrlCompatMod = 0, igcMod = 0, igbMod = 0, tempMod = 0, wpeMod = 0, gidlMod = 0;
    int binUnit = 1, paramChk = 1;
    // Temperatures and thermal voltages.
    double celsius = 27.0;         // device temperature, degrees Celsius
    double temp = 300.15;          // T, kelvin
    double tnom = 300.15;          // Tnom, kelvin
    double tRatio = 1.0;           // T/Tnom
    double delTemp = 0.0;          // T - Tnom
    double vtm0 = 0.0;             // KboQ*Tnom
    double vtm = 0.0;              // KboQ*T
    double eg0 = 0.0, eg = 0.0;    // band gaps at Tnom and T, eV
    double ni = 0.0;               // intrinsic carrier density at Tnom, cm^-3
    double vlimit = 0.0;           // NFACTOR*k*T/q: the limiting thermal voltage of every instance
    double vcrit = 0.0;            // vlimit*ln(vlimit/(sqrt(2)*1e-14))
    // Oxide and substrate as the equations use them (MTRLMOD 0: EPSROX, TOXE, EPSSI; else 3.9, EOT,
    // EPSRSUB*EPS0).
    double epsrox = 3.9, toxe = 3e-9, epssub = 1.03594e-10;
    double toxp = 3e-9, toxm = 3e-9, eot = 1.5e-9;
    double coxe = 0.0, coxp = 0.0;
    double factor1 = 0.0;          // sqrt(epssub/(epsrox*EPS0)*toxe)
    // Junctions at T (source S, drain D): potentials, saturation current densities, capacitances.
    double phiBS = 1, phiBSWS = 1, phiBSWGS = 1, phiBD = 1, phiBSWD = 1, phiBSWGD = 1;
    double sjctTempSatCurDensity = 0, sjctSidewallTempSatCurDensity = 0, sjctGateSidewallTempSatCurDensity = 0;
    double djctTempSatCurDensity = 0, djctSidewallTempSatCurDensity = 0, djctGateSidewallTempSatCurDensity = 0;
    double sunitAreaTempJctCap = 0, dunitAreaTempJctCap = 0;
    double sunitLengthSidewallTempJctCap = 0, dunitLengthSidewallTempJctCap = 0;
    double sunitLengthGateSidewallTempJctCap = 0, dunitLengthGateSidewallTempJctCap = 0;
    // Trap-assisted tunnelling emission coefficients at T.
    double njtsstemp = 0, njtsswstemp = 0, njtsswgstemp = 0, njtsdtemp = 0, njtsswdtemp = 0, njtsswgdtemp = 0;
};

struct CBsim4ModelUpdate {
    std::shared_ptr<CBsim4Model> model;   // always made: no model-level finding is fatal
    std::vector<CBsim4Message> messages;  // selector warnings (selectorWarnings), then the temperature part's
    std::string selectorWarnings;         // the selector warnings as one text (empty when suppressed)
};

// ---- Instance parameters (the element line) ----
enum Bsim4InstanceItem : int {
    kB4iL = 0, kB4iW, kB4iNf, kB4iSa, kB4iSb, kB4iSd, kB4iSca, kB4iScb, kB4iScc, kB4iSc, kB4iMin,
    kB4iAd, kB4iAs, kB4iPd, kB4iPs, kB4iNrd, kB4iNrs, kB4iOff, kB4iTemp, kB4iRbdb, kB4iRbsb, kB4iRbpb,
    kB4iRbps, kB4iRbpd, kB4iDelvto, kB4iXgw, kB4iNgcon, kB4iTrnqsMod, kB4iAcnqsMod, kB4iRbodyMod,
    kB4iRgateMod, kB4iGeoMod, kB4iRgeoMod, kB4iIcVds, kB4iIcVgs, kB4iIcVbs, kB4iItemCount
};
struct CBsim4InstanceParams {
    double l = 0, w = 0, nf = 1, sa = 0, sb = 0, sd = 0, sca = 0, scb = 0, scc = 0, sc = 0;
    double min = 0;                // MIN: a whole number (a double for the instance-value table)
    double ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0;
    bool off = false;
    double temp = 0;               // TEMP= (read, not used: every instance works at its model's temperature)
    double rbdb = 0, rbsb = 0, rbpb = 0, rbps = 0, rbpd = 0, delvto = 0, xgw = 0, ngcon = 1;
    int trnqsMod = 0, acnqsMod = 0, rbodyMod = 0, rgateMod = 0, geoMod = 0, rgeoMod = 0;
    double icVds = 0, icVgs = 0, icVbs = 0;
    uint64_t given = 0;            // bit (1 << Bsim4InstanceItem) per item the line gives
    // The frame's node decision: without an internal drain (source) node the drain (source)
    // conductance is 0.
    bool drainNode = true, sourceNode = true;
    std::string name;              // the element's part name (messages)

    bool Given(Bsim4InstanceItem item) const { return (given >> item) & 1u; }
    void Set(Bsim4InstanceItem item) { given |= uint64_t{1} << item; }
};

// ---- The size-dependent set (published pParam) ----
// The binned values P + PL*Inv_L + PW*Inv_W + PP*Inv_LW (CBsim4BinSlots order), adjusted at T as
// published (ua, ub, uc, ud by TEMPMOD; voff, voffcv, vfbsdoff, nfactor, eta0 with their temperature
// coefficients; ucs by UCSTE; k1, k2, vbx, vbm, gamma1, gamma2, vfb, vth0, ndep derived as published;
// vth0 with VTH0M/sqrt(Leff*Weff); acde scaled by ndep), then the derived values.
struct CBsim4SizeParams {
    double l = 0, w = 0, nf = 1;   // the key: drawn length, width, fingers
    double cdsc, cdscb, cdscd, cit, nfactor, xj, vsat, at, a0, ags, a1, a2, keta, nsub, ndep, nsd;
    double phin, ngate, gamma1, gamma2, vbx, vbm, xt, k1, kt1, kt1l, kt2, k2, k3, k3b, w0, dvtp0;
    double dvtp1, lpe0, lpeb, dvt0, dvt1, dvt2, dvt0w, dvt1w, dvt2w, drout, dsub, vth0, ua, ua1, ub;
    double ub1, uc, uc1, u0, eu, ucs, ute, ucste, voff, minv, minvcv, delta, rdsw, rsw, rdw, prwg;
    double prwb, prt, eta0, etab, pclm, pdiblc1, pdiblc2, pdiblcb, fprout, pdits, pditsd, pscbe1;
    double pscbe2, pvag, wr, dwg, dwb, b0, b1, alpha0, alpha1, beta0, vfb, agidl, bgidl, cgidl;
    double egidl, agisl, bgisl, cgisl, egisl, aigc, bigc, cigc, aigsd, bigsd, cigsd, aigs, bigs;
    double cigs, aigd, bigd, cigd, aigbacc, bigbacc, cigbacc, aigbinv, bigbinv, cigbinv, nigc;
    double nigbacc, nigbinv, ntox, eigbinv, pigcd, poxedge, xrcrg1, xrcrg2, cgsl, cgdl, ckappas;
    double ckappad, cf, clc, cle, vfbcv, noff, voffcv, acde, moin, lambda, vtl, xn, vfbsdoff, ud;
    double ud1, up, lp, tvoff, tvfbsdoff, kvth0we, k2we, ku0we, dvtp2, dvtp3, dvtp4, dvtp5, rgidl;
    double kgidl, fgidl, rgisl, kgisl, fgisl, tnfactor, teta0, tvoffcv;
    // Effective dimensions (one finger's width).
    double dl = 0, dlc = 0, dlcig = 0, dlcigd = 0, dw = 0, dwc = 0, dwj = 0;
    double leff = 0, weff = 0, leffCV = 0, weffCV = 0, weffCJ = 0;
    double lnew = 0, wnew = 0;     // L + XL, W/NF + XW
    // Derived.
    double abulkCVfactor = 0;      // 1 + (CLC/LeffCV)^CLE
    double u0temp = 0, vsattemp = 0;   // mobility and saturation velocity at T, before stress
    double rds0 = 0, rdswmin = 0;  // internal Rds at T (times NF / (WeffCJ*1e6)^WR / NF)
    double rd0 = 0, rdwmin = 0, rs0 = 0, rswmin = 0;   // external Rd(V), Rs(V) at T (RDSMOD 1)
    double tfactor = 0;            // source-end velocity limit factor (VTL given and positive)
    double cgdo = 0, cgso = 0, cgbo = 0;   // overlap capacitances (with CF, times WeffCV; cgbo times LeffCV*NF)
    double phi = 0, sqrtPhi = 0, phis3 = 0, xdep0 = 0, sqrtXdep0 = 0, litl = 0, vbi = 0, vfbsd = 0;
    double cdep0 = 0, ldeb = 0;
    double toxRatio = 0, toxRatioEdge = 0;
    double aechvb = 0, bechvb = 0, aechvbEdgeS = 0, aechvbEdgeD = 0, bechvbEdge = 0;
    double mstar = 0, mstarcv = 0, voffcbn = 0, voffcbncv = 0;
    double k1ox = 0;
    double theta0vb0 = 0, thetaRout = 0;
    double vfbzbfactor = 0;        // vfbzb without type*vth0
    double ku0temp = 0, rhoRef = 0, invOdRef = 0, kvth0 = 0;   // stress model (published param kvth0)
    double vgsteffVth = 0;         // MOBMOD 3
    double dvtp2factor = 0;        // DITS: DVTP5 + DVTP2*exp(-DVTP3*ln Leff)
};

// ---- Everything per instance that the load and the equations read (published here) ----
struct CBsim4Size {
    CBsim4SizeParams p;
    // The instance's values after its defaults (L, W 5e-6 when not given or 0, NF 1, ...).
    double l = 0, w = 0, nf = 1, sa = 0, sb = 0, sd = 0, sca = 0, scb = 0, scc = 0, sc = 0;
    int min = 0;
    double ad = 0, as = 0, pd = 0, ps = 0, nrd = 0, nrs = 0;
    double rbdb = 0, rbsb = 0, rbpb = 0, rbps = 0, rbpd = 0, delvto = 0, xgw = 0, ngcon = 1;
    double icVds = 0, icVgs = 0, icVbs = 0;
    bool off = false;
    // Instance selectors (line, else the model's).
    int trnqsMod = 0, acnqsMod = 0, rbodyMod = 0, rgateMod = 0, geoMod = 0, rgeoMod = 0;
    double vlimit = 0;             // limiting thermal voltage (NFACTOR*kT/q at the device temperature)
    // Temperature- and stress-adjusted values.
    double u0temp = 0, vsattemp = 0, vth0 = 0, vfb = 0, vfbzb = 0, vtfbphi1 = 0, vtfbphi2 = 0;
    double k2 = 0, vbsc = 0, k2ox = 0, eta0 = 0;
    // Body-resistance network conductances.
    double grbsb = 0, grbdb = 0, grbpb = 0, grbps = 0, grbpd = 0;
    // Junction diode breakpoints.
    double vjsmFwd = 0, vjsmRev = 0, vjdmFwd = 0, vjdmRev = 0, xExpBVS = 0, xExpBVD = 0;
    double sslpFwd = 0, sslpRev = 0, dslpFwd = 0, dslpRev = 0;
    double iVjsmFwd = 0, iVjsmRev = 0, iVjdmFwd = 0, iVjdmRev = 0;
    double sourceSatCurrent = 0, drainSatCurrent = 0;   // total saturation currents
    // Gate electrode conductance, effective perimeters and areas, S/D conductances (0: no node).
    double grgeltd = 0, pseff = 0, pdeff = 0, aseff = 0, adeff = 0;
    double sourceConductance = 0, drainConductance = 0;
    // Trap-assisted tunnelling saturation currents at T.
    double sjctTempRevSatCur = 0, djctTempRevSatCur = 0, sswTempRevSatCur = 0, dswTempRevSatCur = 0;
    double sswgTempRevSatCur = 0, dswgTempRevSatCur = 0;
    // Oxide of this instance (TOXP and coxp from EOT when MTRLMOD != 0 and MTRLCOMPATMOD = 0).
    double toxp = 0, coxp = 0;
};

struct CBsim4SizeUpdate {
    CBsim4Size size;
    std::vector<CBsim4Message> messages;   // instance selector warnings first, then the update's
    std::string selectorWarnings;          // the instance selector warnings as one text
    bool fatal = false;                    // an effective dimension not positive, or NF < 1: no size set
};

// ---- Functions ----
// The model part: defaults and selector checks (with the density conversions and the type), then
// the model's values at the device temperature. type is +1 (NMOS row) or -1.
CBsim4ModelUpdate Bsim4ModelUpdate(const CModel& model, double type, const CBsim4Conditions& conditions);
// The instance part: its defaults and selector overrides, effective dimensions, binning and every
// size-, stress- and temperature-dependent value.
CBsim4SizeUpdate Bsim4SizeUpdate(const CBsim4Model& model, const CBsim4InstanceParams& instance,
                                 const CBsim4Conditions& conditions);
// The validity check of one prepared instance: appends its messages (fatal ones marked) and applies
// the resets, into size for size-dependent values and into model for model values. True when a
// fatal condition was met.
bool Bsim4Check(CBsim4Model& model, CBsim4Size& size, const CBsim4Conditions& conditions,
                std::vector<CBsim4Message>& messages);

// ---- Layout-dependent parasitics ----
// Interior and end diffusions of each side for nf fingers (parity of nf truncated to an integer).
struct CBsim4FingerDiffusions {
    double nuIntD = 0, nuEndD = 0, nuIntS = 0, nuEndS = 0;
};
CBsim4FingerDiffusions Bsim4CountFingerDiffusions(double nf, int minSD);
struct CBsim4PerimArea {
    double ps = 0, pd = 0, as = 0, ad = 0;
};
// Source and drain perimeters and areas for GEOMOD geo; dmcg, dmdg already less DMCGT. An unknown
// geo appends "Warning: Specified GEO = %d not matched" and leaves the outputs as start gave them.
CBsim4PerimArea Bsim4DiffPerimAreaGeo(double nf, int geo, int minSD, double weffCJ, double dmcg, double dmci,
                                      double dmdg, std::vector<CBsim4Message>& messages,
                                      CBsim4PerimArea start = {});
// End resistances of one side (side 1 source, 0 drain) without and with a shared contact.
double Bsim4EndResistanceIso(double weffCJ, double rsh, double dmcg, double dmci, double nuEnd, int rgeo,
                             int side, std::vector<CBsim4Message>& messages);
double Bsim4EndResistanceShared(double weffCJ, double rsh, double dmcg, double nuEnd, int rgeo, int side,
                                std::vector<CBsim4Message>& messages);
// The total diffusion resistance of one side (ohms).
double Bsim4RdseffGeo(double nf, int geo, int rgeo, int minSD, double weffCJ, double rsh, double dmcg,
                      double dmci, double dmdg, int side, std::vector<CBsim4Message>& messages);

// ---- Constants ----
// Vacuum permittivity and electron charge. The device equations are held to the reference simulator
// (ngspice's BSIM4) within 1e-6 relative, and its currents move by several parts in 1e6 with these
// constants, so each use takes the value that simulator forms it with (found by comparing operating
// points with one constant changed at a time):
//  - kB4Eps0Device (8.85418e-12 F/m): the oxide capacitances coxe and coxp (TOXE or EOT, TOXP, and
//    the TOXP found from EOT), the substrate permittivity EPSRSUB*eps0 and the gate permittivity
//    EPSRGATE*eps0 of MTRLMOD 1, and the oxide permittivity in factor1 and the characteristic length.
//  - kB4ChargeDepletion (1.60219e-19 C): the depletion width Xdep0, the depletion capacitance cdep0
//    and the Debye length.
//  - kB4ChargePoly (1.602176634e-19 C): the poly-gate depletion term (the channel's Vgs_eff and the
//    TOXP-from-EOT iteration).
// kB4Eps0 (8.854214871e-12 F/m) stays where the currents do not depend on it: the default CF.
constexpr double kB4Eps0 = 8.854214871e-12;       // F/m
constexpr double kB4Eps0Device = 8.85418e-12;     // F/m
constexpr double kB4ChargeDepletion = 1.60219e-19;   // C
constexpr double kB4ChargePoly = 1.602176634e-19;    // C
constexpr double kB4EpsSi = 1.03594e-10;          // F/m
constexpr double kB4KboQ = 8.617087e-5;           // V/K
constexpr double kB4Boltzmann = 1.3806226e-23;    // J/K
constexpr double kB4InvCharge = 6.241449993689894e18;
constexpr double kB4ExpThreshold = 34.0;
constexpr double kB4MaxExp = 5.834617425e14;
constexpr double kB4MinExp = 1.713908431e-15;
constexpr double kB4InvPi = 0.3183098861837907;
