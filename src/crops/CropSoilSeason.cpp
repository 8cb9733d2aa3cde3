// The season step of the soil-nutrient crop model for one NRU.
#include <cmath>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"
#include "crops/CropSoil.h"
#include "milp/mpPrbl.h"

namespace {

// A negative quantity is logged and taken as 0.
void clampNegative(double& x, const char* name) {
    // The test is false for a NaN, so an undefined quantity passes through unchanged and without a
    // message. The finite check further down in the season step relies on this, because there it
    // can still name the quantity.
    if (x < 0.0) {
        warn("Info: negative '%s'(%f)\n", name, x);
        x = 0.0;
    }
}

// Keeps a yield factor within 0 and 1, so that a factor can lower the potential yield but not
// raise it. A NaN fails both comparisons and is returned as it is, to be caught with the yield it
// spoils.
double bounded(double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

[[noreturn]] void stopWith(const char* format, double value) { fail(format, value); }

}  // namespace

// Works in two layers: the pools computed before the loop hold for the whole NRU, while yields,
// nutrient uptake, erosion and balances are computed per entry and added up with the entry's share
// of the land-year. The yields of the record are written whether or not the soil dynamics are
// switched on.
void CropSoil::computeYieldAndSoilDynamics(int agentId, int catchmentId, int sectorId, int farmsteadId, crpMixNRU& nru,
                                           sProc& next, soilC& contents) const {
    // The setting is a switch for turning the dynamics off, so 0 means they run. When they are
    // off, the next state, the soil contents and the weighted totals of the record keep the zeros
    // assigned below.
    const bool dynamics = settings.getDynamicsOffSoilProcesses() == 0;
    if (nru.soilProcess == nullptr) {
        fail("Error in <CropSoil::computeYieldAndSoilDynamics>\nNRU[%d] without the soil state of its plots\n",
             nru.nru);
    }
    // This is a reference, not a copy, and the outputs are cleared before the old state is used.
    // The caller must therefore pass a `next` that is a different object from the state the NRU
    // points to.
    const sProc& prev = *nru.soilProcess;
    const auto& h = nru.history;
    const double hSTN = h[0], hSTN2 = h[1], hSTN3 = h[2], RES1 = h[3], RES2 = h[4], RES3 = h[5], MAN1 = h[6],
                 MAN2 = h[7], MAN3 = h[8];
    const int m = nru.soilType;
    const gnrlPars& g = gnrl.at(static_cast<std::size_t>(m));
    const oferPars& manure = ofer.at(0);
    // Taken before the field is set to zero below. The formulas and the accumulation at the end of
    // the loop both need this season's original value.
    const double C = nru.manurePerHectare;

    // 1. Outputs start empty. The manure value handed back is this season's
    // manure weighted by the entries' shares of the land-year, like the
    // stover-nitrogen and residue-share accumulators.
    next.state.fill(0.0);
    next.values.assign(static_cast<std::size_t>(NumMiFer), 0.0);
    contents.N = contents.P = contents.K = contents.A = contents.C = 0.0;
    contents.SL = -1.0;
    nru.modelTotal1 = 0.0;
    nru.modelTotal2 = 0.0;
    nru.manurePerHectare = 0.0;

    // 2. Effects of last season's mineral fertilizers.
    double KRES = 0.0, ACI = 0.0, LIM = 0.0;
    for (int k = 0; k < NumMiFer; ++k) {
        // A previous state may carry fewer fertilizer values than the soil file defines, for
        // example a state that was never filled. The absent ones count as not applied.
        const double f = k < static_cast<int>(prev.values.size()) ? prev.values[static_cast<std::size_t>(k)] : 0.0;
        if (f == 0.0) continue;
        const mferPars& p = mfer[static_cast<std::size_t>(k)];
        KRES += p.mf_k / 100.0 * f;
        if (p.mf_n != 0.0 && p.ph_f != 0.0) {
            ACI += p.mf_n / 100.0 * f * p.ph_f;
            if (p.li_f != 0.0) LIM += p.li_f / 1000.0 * f;
        }
    }

    // 3. Pools of the NRU.
    double SON = 0.35 * prev.state[soilstate::RTN1] + std::exp(-g.dc) * prev.state[soilstate::SON1] +
                 RES1 / 100.0 * (hSTN * 0.15) - prev.state[soilstate::NER1];
    clampNegative(SON, "SON");
    if (g.bd == 0.0) stopWith("Error: division by zero for bd(%f)\n", g.bd);
    // SM is the soil mass to which the percentages refer: with a bd of 1.3 it is 2,600,000, and a
    // SON of 2,600 then gives an NPR of 0.1. The check on bd above keeps the later divisions by SM
    // away from zero.
    const double SM = 1000.0 * g.bd * 10000.0 * 0.2;
    // The weights of the three past seasons add up to 1, so a constant manure input of 1,000 in
    // each of them gives a MANW of 1,000.
    const double MANW = 0.5 * MAN1 + 0.3 * MAN2 + 0.2 * MAN3;
    double NPR = 100.0 * SON / SM;
    clampNegative(NPR, "NPR");
    double MIN = (1.0 - std::exp(-g.dc)) * SON;
    clampNegative(MIN, "MIN");
    double RNM = manure.of_n / 100.0 * MANW + 0.75 * hSTN * 0.33 * RES1 / 100.0 + 0.75 * hSTN2 * 0.33 * RES2 / 100.0 +
                 0.75 * hSTN3 * 0.33 * RES3 / 100.0;
    clampNegative(RNM, "RNM");
    double ATN = 0.14 * std::pow(g.rf, 0.5);
    clampNegative(ATN, "ATN");
    double KGC = manure.of_c / 100.0 * C * 0.3 + 0.5 * prev.state[soilstate::RTS1] * 0.3 +
                 (1.0 - g.dc) * prev.state[soilstate::KGC1] + RES1 / 100.0 * prev.state[soilstate::YST1] * 0.5 * 0.11 -
                 prev.state[soilstate::CER1];
    clampNegative(KGC, "KGC");
    double SOC = 100.0 * KGC / SM;
    clampNegative(SOC, "SOC");
    double KIS = 10.0 * prev.state[soilstate::KIC1] * 100.0 / 1000000.0;
    clampNegative(KIS, "KIS");
    double ORP = SOC / 100.0 * SM / 100.0;
    clampNegative(ORP, "ORP");
    // What is still to be taken from the fields. The loop reduces it entry by entry, so the order
    // of the entries decides whose stover is removed.
    double B = nru.stoverAmount;

    const mpPrbl* tpl = farmTemplate ? farmTemplate() : nullptr;

    // 4. The crop activities of the NRU in record order.
    for (int j = 0; j < nru.count; ++j) {
        const auto J = static_cast<std::size_t>(j);
        // The same code selects the yield function, the crop parameters and the erosion
        // parameters, so those three tables have to be indexed alike. A code outside one of them
        // throws from `at`.
        const int c = nru.cropInputCode.at(J);
        const yldFuncs& y = yld.at(static_cast<std::size_t>(c));
        const cropPars& cp = crop.at(static_cast<std::size_t>(c));
        const erosPars& e = eros.at(static_cast<std::size_t>(c));
        const double Z = nru.area.at(J);
        const double L = nru.labour.at(J);
        const std::vector<double>& F = nru.fertiliser.at(J);

        double FN = 0.0, FP = 0.0, FK = 0.0, ACIJ = 0.0;
        for (int k = 0; k < NumMiFer; ++k) {
            const double f = F.at(static_cast<std::size_t>(k));
            if (f == 0.0) continue;
            const mferPars& p = mfer[static_cast<std::size_t>(k)];
            FN += p.mf_n / 100.0 * f;
            FP += p.mf_p / 100.0 * f;
            FK += p.mf_k / 100.0 * f;
            if (p.ph_f != 0.0) ACIJ += p.mf_n / 100.0 * f * p.ph_f;
        }
        double NAV = 0.5 * ATN + 0.5 * MIN + FN + 0.5 * RNM;
        clampNegative(NAV, "NAV");
        // LIM and ACI come from last season's fertilizers. The acidifying effect of this season's,
        // ACIJ, goes to the diagnostic row and does not enter the yield.
        double APH = 0.27 * LIM + prev.state[soilstate::APH1] - 0.018 - 0.00091 * ACI;
        clampNegative(APH, "APH");
        double PAV = manure.of_p / 100.0 * (0.5 * C + 0.3 * MAN1) + SM * SOC / 100.0 / 100.0 * g.dc + FP +
                     prev.state[soilstate::PCO1];
        clampNegative(PAV, "PAV");
        double KAV = manure.of_k / 100.0 * 0.5 * MANW + SM * KIS / 100.0 * 0.5 + FK;
        clampNegative(KAV, "KAV");

        if (L < 0.0) stopWith("Error: log(%f) not defined\nCheck labor requirement in crop input file\n", L);
        // Zero labour means no labour limitation, not a zero yield. Without this case a positive
        // exponent m2 would turn the factor, and with it the whole yield, into 0.
        const double fL = bounded(L == 0.0 ? 1.0 : y.m1 * std::pow(L, y.m2));
        const double fN = bounded(1.0 - y.n1 * std::exp(-y.n2 * NAV));
        const double fP = bounded(1.0 - y.p1 * std::exp(-y.p2 * PAV));
        const double fK = bounded(1.0 - y.k1 * std::exp(-y.k2 * KAV));
        const double fC = bounded(y.c1 + y.c2 * SOC - y.c3 * SOC * SOC);
        const double fA = bounded(1.0 - y.a1 * std::exp(-y.a2 * APH));

        // The factors multiply, so a single factor of 0 removes the yield however good the others
        // are. They all lie within 0 and 1, which leaves ypc or fg as the source of a negative
        // yield.
        const double YLD = y.ypc * fL * fN * fP * fK * fC * fA * y.fg;
        if (YLD < 0.0) stopWith("Info: negative 'YLD'(%f)\n", YLD);
        nru.yield.at(J) = YLD;

        if (cp.h1 == 100.0) stopWith("Error: division by zero for h1(%f)\n", cp.h1);
        // h1 is the grain's percentage of grain plus stover: with 40 and a yield of 2,000 the
        // stover is 60 * 50 = 3,000, plus the fixed amount fs. An h1 of 0 leaves fs alone and
        // avoids the division.
        double YST = cp.h1 == 0.0 ? y.fs : (100.0 - cp.h1) * (YLD / cp.h1) + y.fs;
        clampNegative(YST, "YST");
        double YSM = YST * cp.me;
        clampNegative(YSM, "YSM");
        nru.stoverYield.at(J) = YSM;

        // The farm's stover demand is met from the entries in record order.
        const double R = Z * YSM;
        double CRP = 0.0, RES = 0.0;
        // CRP is the stover left per hectare and RES its percentage. With Z 2, YST 2,000 and me
        // 0.5, R is 2,000; a remaining demand of 500 leaves 1,500 / 0.5 / 2 = 1,500 per hectare,
        // or 75 percent. A positive demand reaches the last branch only when R is at least as
        // large, so Z, me and YST are not zero in its divisions.
        if (B == 0.0) {
            CRP = YST;
            RES = 100.0;
        } else if (B > R) {
            CRP = 0.0;
            RES = 0.0;
            B -= R;
        } else {
            CRP = (R - B) / cp.me / Z;
            RES = CRP / YST * 100.0;
            B = 0.0;
        }
        clampNegative(CRP, "CRP");
        clampNegative(RES, "RES");
        if (RES > 100.0) {
            warn("Error: too high 'RES'(%f)\n", RES);
            RES = 100.0;
        }

        double STN = YST / 1000.0 * cp.sn, STP = YST / 1000.0 * cp.sp, STK = YST / 1000.0 * cp.sk;
        double GRN = YLD / 1000.0 * cp.gn, GRP = YLD / 1000.0 * cp.gp, GRK = YLD / 1000.0 * cp.gk;
        clampNegative(STN, "STN");
        clampNegative(STP, "STP");
        clampNegative(STK, "STK");
        clampNegative(GRN, "GRN");
        clampNegative(GRP, "GRP");
        clampNegative(GRK, "GRK");

        // A higher yield lowers the erosion factor. Beyond a yield of (1 + e1) / e2 it would turn
        // negative, and the clamp then sets erosion to none.
        double ERF = 1.0 + e.e1 - e.e2 * YLD;
        clampNegative(ERF, "ERF");
        double ERO = 1000.0 * g.rf * nru.avgSe * nru.avgSl * ERF;
        clampNegative(ERO, "ERO");
        double MER = ERO / (1000.0 * g.bd * 10000.0);
        clampNegative(MER, "MER");

        if (cp.s1 == 0.0) stopWith("Error: division by zero for s1(%f))\n", cp.s1);
        if (cp.sn == 0.0) stopWith("Error: division by zero for sn(%f))\n", cp.sn);
        double RTN = (YLD + YST) / cp.s1 / 1000.0 * cp.sn;
        double NER = ERO * g.ef * NPR / 100.0;
        // ORP is an amount per soil mass SM, whereas NPR, KIS and SOC are percentages. That is why
        // this line divides by SM and its neighbours by 100.
        double PER = ERO * g.ef * ORP / SM;
        double KER = ERO * g.ef * KIS / 100.0;
        double CER = ERO * g.ef * SOC / 100.0;
        double RTS = (YLD + YST) / cp.s1;
        clampNegative(RTN, "RTN");
        clampNegative(NER, "NER");
        clampNegative(PER, "PER");
        clampNegative(KER, "KER");
        clampNegative(CER, "CER");
        clampNegative(RTS, "RTS");

        double PRM = 0.5 * C * manure.of_p / 100.0 + PAV - GRP - (1.0 - RES / 100.0) * STP + FP;
        clampNegative(PRM, "PRM");
        double PCO = (1.0 - g.so) * PRM;
        clampNegative(PCO, "PCO");
        double KIC = prev.state[soilstate::KIC1];
        clampNegative(KIC, "KIC");

        double bN = 0.0, bP = 0.0, bK = 0.0, bA = 0.0, bC = 0.0;
        if (dynamics) {
            // The term 1 - RES / 100 is the part of the stover that leaves the field. With a RES
            // of 75, a quarter of the stover's nitrogen counts as a loss.
            bN = manure.of_n / 100.0 * MANW - NER - GRN - (1.0 - RES / 100.0) * STN + FN + ATN;
            bP = manure.of_p / 100.0 * C + FP - PER - GRP - (1.0 - RES / 100.0) * STP;
            bK = C * manure.of_k / 100.0 + FK - GRK - (1.0 - RES / 100.0) * STK - KER;
            bA = APH - prev.state[soilstate::APH1];
            bC = (SOC - prev.state[soilstate::SOC1]) * SM / 100.0;
        }

        const int activity = nru.activityIndex.at(J);
        // An input far outside its range (a slope erodibility of 1e300, say)
        // overflows the season's formulas: the run stops rather than carry an
        // infinite or undefined quantity into the soil state and the yield table.
        const std::pair<const char*, double> season[] = {
            {"SON", SON}, {"NPR", NPR}, {"MIN", MIN}, {"RNM", RNM}, {"KGC", KGC}, {"SOC", SOC}, {"KIS", KIS},
            {"ORP", ORP}, {"NAV", NAV}, {"APH", APH}, {"PAV", PAV}, {"KAV", KAV}, {"YLD", YLD}, {"YST", YST},
            {"YSM", YSM}, {"CRP", CRP}, {"RES", RES}, {"STN", STN}, {"STP", STP}, {"STK", STK}, {"GRN", GRN},
            {"GRP", GRP}, {"GRK", GRK}, {"ERF", ERF}, {"ERO", ERO}, {"MER", MER}, {"RTN", RTN}, {"NER", NER},
            {"PER", PER}, {"KER", KER}, {"CER", CER}, {"RTS", RTS}, {"PRM", PRM}, {"PCO", PCO}, {"KIC", KIC},
            {"bN", bN},   {"bP", bP},   {"bK", bK},   {"bA", bA},   {"bC", bC}};
        // Runs before anything of this entry is added to the next state, so that no sum takes in
        // an infinite or undefined value.
        for (const auto& [name, value] : season) {
            if (!std::isfinite(value)) {
                fail(
                    "Error in <CropSoil::computeYieldAndSoilDynamics>\n"
                    "agent[%d] NRU[%d] activity[%d]: '%s' is not a finite number (%f)\n"
                    "Check the soil file and the soil maps (slope erodibility %g, slope length %g)\n"
                    "The soil file is %s, the slope maps %s and %s\n",
                    agentId, nru.nru, activity, name, value, nru.avgSe, nru.avgSl,
                    settings.getFullTevraFilename(4, 1103, -1, -1, -1, -1, -1, -1).c_str(),
                    settings.getFullTevraFilename(0, 17, catchmentId, -1, -1, -1, -1, -1).c_str(),
                    settings.getFullTevraFilename(0, 16, catchmentId, -1, -1, -1, -1, -1).c_str());
            }
        }
        if (tpl == nullptr) {
            fail("Error in <CropSoil::computeYieldAndSoilDynamics>\nNo MILP template of farm households\n");
        }
        // The type decides how much of the year the entry occupies: types 0 and 3 count for all
        // seasons, types 1, 2 and 4 for one.
        const int t = tpl->getTspcTypCr(activity, nru.nru);
        int n = 0;
        if (t == 0 || t == 3)
            n = NumSeasn;
        else if (t == 1 || t == 2 || t == 4)
            n = 1;
        else {
            fail("Error: crop type %d not defined\nCheck TSPC info in MILP input file\n", t);
        }
        if (nru.hectares == 0.0 || NumSeasn == 0) {
            fail("Error: division by zero for 'tSize' (%f) or 'numSeasn'(%d)\n", nru.hectares, NumSeasn);
        }
        // The entry's share of the NRU's land-year.
        const double w = n * Z / nru.hectares / NumSeasn;

        // Pools such as KGC, SOC and KIC are the same for all entries, so the next state receives
        // them in full only when the weights of the NRU add up to 1. With two seasons, half of the
        // hectares weigh 0.5 as type 0 but 0.25 as type 1.
        if (dynamics) {
            next.state[soilstate::RTN1] += RTN * w;
            next.state[soilstate::PCO1] += PCO * w;
            next.state[soilstate::CER1] += CER * w;
            next.state[soilstate::KIC1] += KIC * w;
            next.state[soilstate::NER1] += NER * w;
            next.state[soilstate::RTS1] += RTS * w;
            next.state[soilstate::KGC1] += KGC * w;
            next.state[soilstate::YST1] += YST * w;
            next.state[soilstate::SOC1] += SOC * w;
            next.state[soilstate::APH1] += APH * w;
            for (int k = 0; k < NumMiFer; ++k)
                next.values[static_cast<std::size_t>(k)] += F.at(static_cast<std::size_t>(k)) * w;
            contents.N += bN * w;
            contents.P += bP * w;
            contents.K += bK * w;
            contents.A += bA * w;
            contents.C += bC * w;
            nru.modelTotal1 += STN * w;
            nru.modelTotal2 += RES * w;
            nru.manurePerHectare += C * w;
        }

        // Diagnostic row of the entry.
        writeYieldRowKeys(agentId, catchmentId, sectorId, farmsteadId, nru.nru, c, m, activity);
        auto put = [this](std::initializer_list<double> values) {
            for (double v : values) writeYieldRowValue(v);
        };
        put({nru.avgSe, nru.avgSl, hSTN, hSTN2, hSTN3, RES1, RES2, RES3, MAN1, MAN2, MAN3});
        put({prev.state[soilstate::SON1], prev.state[soilstate::RTN1], prev.state[soilstate::PCO1],
             prev.state[soilstate::CER1], prev.state[soilstate::KIC1], prev.state[soilstate::NER1],
             prev.state[soilstate::RTS1], prev.state[soilstate::KGC1], prev.state[soilstate::YST1],
             prev.state[soilstate::SOC1], prev.state[soilstate::APH1]});
        // The row has one column per mineral fertilizer here and again for this season's amounts
        // below, so its length depends on the soil file.
        for (int k = 0; k < NumMiFer; ++k)
            writeYieldRowValue(k < static_cast<int>(prev.values.size()) ? prev.values[static_cast<std::size_t>(k)]
                                                                        : 0.0);
        put({KRES, ACI, LIM, L});
        for (int k = 0; k < NumMiFer; ++k) writeYieldRowValue(F.at(static_cast<std::size_t>(k)));
        put({FN, FP, FK, ACIJ, C});
        put({SON, NPR, MIN, RNM, ATN, KGC, SOC, KIS, ORP, NAV, APH, PAV, KAV});
        put({YLD, YST, YSM, CRP, RES, STN, STP, STK, GRN, GRP, GRK, ERF, ERO, MER});
        put({RTN, NER, PER, KER, CER, RTS, PRM, PCO, KIC, bN, bP, bK, bA, bC, w});
        put({y.ypc, y.m1, L, y.m2, y.n1, y.n2, y.p1, y.p2, y.k1, y.k2, y.c1, y.c2, y.c3, y.a1, y.a2, y.fg});
        // B is the demand that remains after this entry, not the amount at the start. The cast of
        // n is needed because an int would be a narrowing conversion in a list of doubles.
        put({fL, fN, fP, fK, fC, fA, B, Z, nru.hectares, static_cast<double>(n)});
        endYieldRow();
    }

    // 5. The soil organic nitrogen of the next season.
    if (dynamics) next.state[soilstate::SON1] = SON;
}
