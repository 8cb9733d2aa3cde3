// The table of the run's scalar settings: each value is declared here once,
// with its field, default, accessors and, for the values of the basic-data
// file, where the file holds it, how it is checked, echoed and traced.
// SettingsHandler.h turns the table into the fields of `Switches`, the
// getters and setters and their free forms; the basic-data reader, its echo
// file and its -T34 trace walk the same table. A new switch is one line here.
//
// Rows come in the order of the basic-data file (the reader and the echo
// follow it); values that no file holds stand among them where they belong
// by meaning.
//
//   FILE(type, FIELD, Name, default, access, block, label, echo, check, trace)
//   RUN (type, field, Name, default, access)
//
// - FIELD: the value's field in `Switches`; for file values the key, which
//   is also its name in the echo file "Bdata.tst".
// - Name: the accessors are getName and setName.
// - access: which accessors exist:
//     Get        getName, as a method and a free function
//     GetSet     and the method setName
//     GetSetFree and the free function setName as well
//     Member     only the method getName
//     MemberSet  the methods getName and setName
//     Hidden     none (read only by the settings' own readers and writers)
// - block: the part of the basic-data file (BasicDataBlock); the reader
//   reads a block only when the file holds it.
// - label: the label of the value in scan errors; nullptr for a value that
//   its block derives from another read (the demography format's bits).
// - echo: Echo (in table order), EchoAfterNext (written after the row that
//   follows it) or NoEcho.
// - check: AnyValue, CountUpTo(limit, "meaning"), AtMost(limit, "meaning")
//   or AboveZero("meaning"): a value out of range stops the reading at once
//   with its message (AtMost refuses only a value above its limit and leaves
//   the low values to the checks where the value is used);
//   WarnedShare, WarnedNegative, WarnedBelowOne, WarnedNotPositive: a value
//   outside the range it can mean is warned of once and used as read. A
//   count range fits only an int row, a bound above 0 only a double row, a
//   warned range an int or a double row; a row whose check does not fit its
//   type does not compile.
// - trace: the label of the value in the -T34 trace of its block, nullptr
//   when the trace does not show it.
#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

// The tables below keep their hand-made columns.
// clang-format off
#define TEVRA_SETTINGS(FILE, RUN)                                                                               \
    RUN(int, roleInCoupling, RoleInCoupling, 2, Get)                                                            \
    FILE(int, NUM_SUBCATCH, NumSubcatch, -1, Get, Counts, "NUM_SUBCATCH", Echo,                                \
         CountUpTo(SettingsLimits::maxCatchments, "catchments"), nullptr)                                       \
    FILE(int, NUM_SECTORS, NumSectors, -1, Get, Counts, "NUM_SECTORS", Echo,                                   \
         CountUpTo(SettingsLimits::maxSectorsPerCatchment, "sectors per catchment"), nullptr)                   \
    FILE(int, NW_ANZAHL, NwAnzahl, -1, GetSet, Counts, "NW_ANZAHL", Echo, AnyValue, nullptr)                    \
    FILE(int, SEG_ANZAHL, SegAnzahl, -1, Get, Counts, "SEG_ANZAHL", Echo, AnyValue, nullptr)                    \
    FILE(int, POP_ANZAHL, PopAnzahl, -1, Get, Counts, "POP_ANZAHL", Echo, AnyValue, nullptr)                    \
    FILE(int, CLU_ANZAHL, CluAnzahl, -1, Get, Counts, "CLU_ANZAHL", Echo, AnyValue, nullptr)                    \
    FILE(int, MAXLOOP, Maxloop, -1, GetSet, Counts, "MAXLOOP", Echo, WarnedBelowOne, nullptr)                   \
    FILE(double, SHARE_DEMAND_MET, ShareDemandMet, -1.0, GetSetFree, Counts, "SHARE_DEMAND_MET", Echo,         \
         WarnedShare, nullptr)                                                                                  \
    RUN(int, sectorNoDataValue, NoDataValue, -1, Get)                                                           \
    FILE(int, PRODUCER_ORGANIZATION, ProducerOrganization, -1, GetSet, Counts, "PRODUCER_ORGANIZATION", Echo,  \
         AnyValue, nullptr)                                                                                     \
    FILE(int, NUM_MARKETS, NumMarkets, -1, GetSet, Counts, "NUM_MARKETS", Echo, AnyValue, nullptr)              \
    RUN(int, numInflows, NumInflows, 0, GetSetFree)                                                             \
    RUN(int, waterRightsLotteryType, WaterRightsLotteryType, -1, GetSetFree)                                    \
    /* model switches */                                                                                        \
    FILE(int, CONS_MDL, ConsMdl, -1, GetSet, Models, "CONS_MDL", Echo, AnyValue, "cons_mdl        ")            \
    FILE(int, CROPG_MDL, CropgMdl, 0, GetSet, Models, "tmpInt", Echo, AnyValue, "cropg_mdl       ")             \
    FILE(int, HYDRO_MDL, HydroMdl, 0, GetSet, Models, "HYDRO_MDL", Echo, AnyValue, "hydro_mdl       ")          \
    FILE(int, LIVST_MDL, LivstMdl, -1, GetSet, Models, "LIVST_MDL", Echo, AnyValue, "livst_mdl       ")         \
    FILE(int, PERMC_MDL, PermcMdl, -1, GetSet, Models, "PERMC_MDL", Echo, AnyValue, "permc_mdl       ")         \
    FILE(int, LANDM_MDL, LandmMdl, -1, GetSet, Models, "LANDM_MDL", Echo, AnyValue, nullptr)                    \
    FILE(int, INPUT_LT2, InputLt2, -1, GetSet, Models, "INPUT_LT2", Echo, AnyValue, "input_lt2       ")         \
    FILE(int, SPECL_MDL, SpeclMdl, -1, GetSet, Models, "SPECL_MDL", Echo, AnyValue, "specl_mdl       ")         \
    FILE(int, YIELD_MDL, YieldMdl, -1, GetSet, Models, "YIELD_MDL", Echo, AnyValue, "yield_mdl       ")         \
    FILE(int, SUBVR_MDL, SubvrMdl, -1, GetSet, Models, "SUBVR_MDL", Echo, AnyValue, "subvr_mdl       ")         \
    FILE(unsigned int, SPOLICY_MDL, PolicyMdl, 0, GetSet, Models, "POLICY_MDL", Echo, AnyValue,                \
         "policy_mdl      ")                                                                                    \
    FILE(int, WITH_IRRIGATION, WithIrrigation, 0, GetSet, Models, "IRRIGATION", Echo, AnyValue,                \
         "irrigation      ")                                                                                    \
    FILE(int, demographyMdl, DemographyMdl, 0, GetSet, Demography, nullptr, NoEcho, AnyValue,                  \
         "demography_mdl      ")                                                                                \
    FILE(int, demographyFormat2, DemographyFormat2, 0, Get, Demography, nullptr, NoEcho, AnyValue, nullptr)     \
    FILE(int, EXO_YIELDEXP, ExoYieldexp, 0, Get, Demography, "EXO_YIELDEXP", NoEcho, AnyValue,                 \
         "exo_yieldexp      \t")                                                                                \
    /* landscape */                                                                                             \
    FILE(double, PLOTSIZE, PlotSize, -1.0, GetSet, Landscape, "PLOTSIZE", Echo,                                \
         AboveZero("area of a plot in hectares"), "plotsize        ")                                           \
    FILE(double, DIST_COSTS, DistCosts, -1.0, GetSet, Landscape, "DIST_COSTS", Echo, WarnedNegative,           \
         "distance costs  ")                                                                                    \
    FILE(int, TYPEN, Typen, 1, GetSet, Landscape, "TYPEN", Echo,                                               \
         AtMost(SettingsLimits::maxSoilTypes, "soil types"), "soil types      ")                                \
    FILE(int, NUMBER_NRU, NumberNru, 0, GetSet, Landscape, "NUMBER_NRU", Echo, AnyValue, "NR units        ")    \
    FILE(int, TYPE_NRU_ASSIGN, TypeNruAssign, 0, GetSet, Landscape, "TYPE_NRU_ASSIGN", Echo, AnyValue,         \
         "type NRU assign ")                                                                                    \
    FILE(int, NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS, NumUserDefinedLandscapeParameters, 0, GetSet,          \
         UserLandscape, "NUMBER_USER_DEFINED_LANDSCAPE_PARAMETERS", NoEcho, AnyValue, nullptr)                  \
    /* agent parameters */                                                                                      \
    FILE(int, MAXINVEST, Maxinvest, -1, Get, Parameters, "MAXINVEST", Echo,                                    \
         AtMost(SettingsLimits::maxAssetEntriesPerGrowth, "asset entries a household's inventory grows by"),     \
         nullptr)                                                                                               \
    FILE(int, HOECHSTALTER, Hoechstalter, -1, Get, Parameters, "HOECHSTALTER", Echo, AnyValue, nullptr)         \
    FILE(int, MINDESTALTER, Mindestalter, -1, Get, Parameters, "MINDESTALTER", Echo, AnyValue, nullptr)         \
    FILE(int, KOMM, Komm, -1, Get, Parameters, "KOMM", Echo, AnyValue, nullptr)                                 \
    FILE(int, KUMM, Kumm, -1, Get, Parameters, "KUMM", Echo, AnyValue, nullptr)                                 \
    FILE(double, LAMBDA, Lambda, 0.5, Get, Parameters, "LAMBDA", EchoAfterNext, WarnedShare, nullptr)           \
    FILE(double, MARGE, Marge, -1.0, Get, Parameters, "MARGE", Echo, AnyValue, nullptr)                         \
    FILE(double, MINUMFANG, Minumfang, -1.0, GetSet, Parameters, "MINUMFANG", Echo, AnyValue, nullptr)             \
    FILE(double, OVERLAP, Overlap, -1.0, Get, Parameters, "OVERLAP", Echo, AnyValue, nullptr)                   \
    FILE(double, RESERVE, Reserve, -1.0, Get, Parameters, "RESERVE", Echo, WarnedNegative, nullptr)             \
    FILE(int, SYM_ANZAHL, SymAnzahl, -1, Get, Parameters, "SYM_ANZAHL", Echo,                                  \
         AtMost(SettingsLimits::maxSymbolicObjects, "symbolic objects of a household"), nullptr)                \
    FILE(double, WAEHRUNG, Waehrung, -1.0, Get, Parameters, "WAEHRUNG", Echo, WarnedNotPositive, nullptr)      \
    /* debugging and dynamics */                                                                                \
    FILE(int, DBG_INFOS, DbgInfos, 0, GetSet, Debug, "DBG_INFOS", Echo, AnyValue, nullptr)                      \
    FILE(int, NUMBER_SPIN_UP_ROUNDS, NumberSpinUpRounds, 0, GetSetFree, Dynamics, "NUMBER_SPIN_UP_ROUNDS",     \
         Echo, AnyValue, nullptr)                                                                               \
    RUN(int, spinUpActive, SpinUpActive, 0, GetSetFree)                                                         \
    FILE(int, DYNAMICS_OFF_EQUITY, DynamicsOffEquity, 0, GetSet, Dynamics, "DYNAMICS_OFF_EQUITY", Echo,        \
         AnyValue, nullptr)                                                                                     \
    FILE(int, DYNAMICS_OFF_HOUSEHOLDS, DynamicsOffHouseholds, 0, GetSet, Dynamics, "DYNAMICS_OFF_HOUSEHOLDS",  \
         Echo, AnyValue, nullptr)                                                                               \
    FILE(int, DYNAMICS_OFF_LIVESTOCK, DynamicsOffLivestock, 0, GetSet, Dynamics, "DYNAMICS_OFF_LIVESTOCK",     \
         Echo, AnyValue, nullptr)                                                                               \
    FILE(int, DYNAMICS_OFF_ASSETS, DynamicsOffAssets, 0, GetSet, Dynamics, "DYNAMICS_OFF_ASSETS", Echo,        \
         AnyValue, nullptr)                                                                                     \
    FILE(int, DYNAMICS_OFF_INVESTMENT, DynamicsOffInvestment, 0, GetSetFree, Dynamics,                         \
         "DYNAMICS_OFF_INVESTMENT", Echo, AnyValue, nullptr)                                                    \
    FILE(int, DELAY_OFF_INVESTMENT, DelayOffInvestment, 0, GetSetFree, Dynamics, "DELAY_OFF_INVESTMENT", Echo, \
         AnyValue, nullptr)                                                                                     \
    FILE(int, DYNAMICS_OFF_SOIL_PROCESSES, DynamicsOffSoilProcesses, 0, Get, Dynamics,                         \
         "DYNAMICS_OFF_SOIL_PROCESSES", Echo, AnyValue, nullptr)                                                \
    FILE(int, DYNAMICS_OFF_INFLOWS, DynamicsOffInflows, 0, GetSetFree, Dynamics, "DYNAMIC_OFF_INFLOWS", Echo,  \
         AnyValue, nullptr)                                                                                     \
    FILE(double, MIN_OBJV, MinObjv, 0.0, Get, Dynamics, "MIN_OBJV", Echo, AnyValue, nullptr)                    \
    FILE(int, NUM_MILPS, NumMilps, 0, Hidden, Dynamics, "NUM_MILPS", Echo, AnyValue, nullptr)                   \
    RUN(bool, saveAllMilps, SaveAllMilps, false, GetSet)                                                        \
    /* farm-agent lists (option -b); the lists themselves follow their counts */                                \
    RUN(int, agentListsEnabled, AgentListsEnabled, 0, MemberSet)                                                \
    RUN(int, NUM_BLACKLIST_AGENTF, NumBlacklistAgentF, 0, Get)                                                  \
    RUN(int, NUM_WHITELIST_AGENTF, NumWhitelistAgentF, 0, Get)                                                  \
    /* solver tuning */                                                                                         \
    FILE(int, OSL_TUNE, OslTune, 0, Hidden, Tuning, "OSL_TUNE", Echo, AnyValue, "OSL-TUNING      ")             \
    FILE(double, MAX_TIME, MaxTime, 0.0, Hidden, TuningValues, "MAX_TIME", Echo, AnyValue, "MAXTIME         ")  \
    FILE(int, MAX_ITER, MaxIter, 0, Hidden, TuningValues, "MAX_ITER", Echo, AnyValue, "max_iter        ")       \
    FILE(int, MAX_NODE, MaxNode, 0, Hidden, TuningValues, "MAX_NODE", Echo, AnyValue, "max_node        ")       \
    FILE(int, SLV_SEQUENCE, SolveSequence, 4, Member, TuningValues, "SLV_SEQUENCE", Echo, AnyValue,            \
         "solve_sequence          ")                                                                            \
    /* MILP numbers, output switches, run length (command line) */                                              \
    RUN(double, lpUpperBound, LpUpperBound, 99999.0, GetSet)                                                    \
    RUN(int, roundingDigits, RoundingDigits, 5, GetSet)                                                         \
    RUN(double, precisionFixedColumns, PrecisionFixedColumns, 5e-7, GetSet)                                     \
    RUN(int, saveCouplingMaps, SaveCouplingMaps, 0, GetSet)                                                     \
    RUN(bool, exportNonZeroOnly, ExportNonZeroOnly, false, GetSet)                                              \
    RUN(int, seed, Seed, -2502, Get)                                                                            \
    RUN(int, resetLastYear, ResetLastYear, -1, Get)                                                             \
    RUN(int, numYears, NumYears, 999, GetSet)                                                                   \
    RUN(bool, numYearsGiven, NumYearsGiven, false, GetSet)                                                      \
    /* coupling */                                                                                              \
    RUN(bool, SPATIAL_ON, SpatialOn, true, GetSetFree)                                                          \
    RUN(bool, SPATIALLY_ALLOCATE_ON, SpatiallyAllocateOn, false, GetSetFree)                                    \
    RUN(int, couplingOn, CouplingOn, 0, GetSetFree)                                                             \
    RUN(bool, exchangeMapsByFile, ExchangeMapsByFile, true, GetSetFree)                                         \
    /* canal model file and option -H */                                                                        \
    RUN(int, canalModelType, CanalModelType, 0, Get)                                                            \
    RUN(double, canalBetaShare, CanalBetaShare, 0.0, GetSet)                                                    \
    RUN(double, canalLossFactor, CanalLossFactor, 1.0, GetSet)                                                  \
    RUN(double, canalDistributionLambda, CanalDistributionLambda, 1.0, GetSet)                                  \
    RUN(double, surplusWaterFactor, SurplusWaterFactor, 1.0, GetSet)

// The values of solver mode 4 in the tuning block of the basic-data file,
// in the file's order: OSL_MODE(type, field, default, key). They are fields
// of every solver-mode record.
#define TEVRA_MODE4_SETTINGS(OSL_MODE)                              \
    OSL_MODE(int, maxAttempts, 2, "M4_ATTEMPTS")                    \
    OSL_MODE(int, intThreshold, -1, "M4_ITHRESH")                   \
    OSL_MODE(int, nodeThreshold, -1, "M4_NTHRESH")                  \
    OSL_MODE(int, solutionThreshold, -1, "M4_STHRESH")              \
    OSL_MODE(int, lpPresolve, 1, "M4_LP_PRESOLVE")                  \
    OSL_MODE(int, lpPresolveOnFail, 1, "M4_LP_PRESOLVE_ONFAIL")     \
    OSL_MODE(int, scale, 1, "M4_SCALE")                             \
    OSL_MODE(int, scaleOnFail, 1, "M4_SCALE_ONFAIL")                \
    OSL_MODE(int, crashMode, 1, "M4_CRASHMODE")                     \
    OSL_MODE(int, crash, 1, "M4_CRASH")                             \
    OSL_MODE(int, crashOnFail, 1, "M4_CRASH_ONFAIL")                \
    OSL_MODE(int, intStrategy, 1, "M4_I_STRATEGY")                  \
    OSL_MODE(int, heuristicPasses, 1, "M4_I_HEURPASS")              \
    OSL_MODE(int, intPresolveAddRows, 0, "M4_I_PRE_ADDROWS")        \
    OSL_MODE(int, intPresolve, 2, "M4_I_PRESOLVE")                  \
    OSL_MODE(int, intPresolveOnFail, 1, "M4_I_PRESOLVE_ONFAIL")     \
    OSL_MODE(double, acceptDiff, 0.0, "M4_I_ACCEPT_DIFF")           \
    OSL_MODE(double, acceptRelDiff, 0.0, "M4_I_ACCEPT_RELDIFF")     \
    OSL_MODE(int, continueOnFail, 1, "M4_CONT_ONFAIL")              \
    OSL_MODE(int, mode3OnFail, 0, "M4_MODE3_ONFAIL")

// Limits that the checks of the table use.
struct SettingsLimits {
    static constexpr int maxCatchments = 10;
    static constexpr int maxSectorsPerCatchment = 749;
    // Every household reserves MAXINVEST entries of its asset inventory when
    // it is made and adds as many whenever the inventory is full: a household
    // owning every plot of a region of 100,000 plots fits in one reservation.
    static constexpr int maxAssetEntriesPerGrowth = 100000;
    // Every household keeps tables by soil type (its plots, its land per
    // type) and the region its rows of land per type: far more soil types
    // than any soil map distinguishes.
    static constexpr int maxSoilTypes = 1000;
    // Every household keeps a table of SYM_ANZAHL symbolic objects from
    // its making on, which never grows.
    static constexpr int maxSymbolicObjects = 10000;
};

// The parts of the basic-data file, in the file's order.
enum class BasicDataBlock {
    Counts,         // counts of catchments, sectors, networks, ...
    Models,         // model switches
    Demography,     // only with SPECL_MDL 5 or 6: DEMOGRAPHY_FORMAT and EXO_YIELDEXP
    Landscape,      // plot size, soil types, natural resource units
    UserLandscape,  // only with SPECL_MDL 5
    Parameters,     // agent parameters
    Debug,          // DBG_INFOS
    Dynamics,       // only with DBG_INFOS above 0 (followed by the MILP save list)
    Tuning,         // OSL_TUNE
    TuningValues,   // only with OSL_TUNE above 0 (followed by mode 4's values)
};

// Where the echo file writes a value.
enum class BasicDataEcho { Echo, EchoAfterNext, NoEcho };

// The range check of a value read from the basic-data file.
struct BasicDataCheck {
    enum class Kind { None, CountUpTo, AtMost, AboveZero, WarnOutside };
    Kind kind = Kind::None;
    int limit = 0;
    const char* meaning = nullptr;
    // WarnOutside: the values that mean something, from `low` to `high`
    // (`meaning` is their range as the warning says it).
    double low = 0.0;
    double high = 0.0;
};

// clang-format on
// The kinds of the check column as types, each knowing the row type it
// fits, and the table's expansion that asserts the fit for every row.
namespace settingsChecks {
struct AnyValueCheck {
    template <class T>
    static constexpr bool fits = true;
};
struct CountUpToCheck {
    int limit;
    const char* meaning;
    template <class T>
    static constexpr bool fits = std::is_same_v<T, int>;
};
struct AtMostCheck {
    int limit;
    const char* meaning;
    template <class T>
    static constexpr bool fits = std::is_same_v<T, int>;
};
struct AboveZeroCheck {
    const char* meaning;
    template <class T>
    static constexpr bool fits = std::is_same_v<T, double>;
};
// A value outside [low, high] is warned of and used as read; `range` says
// the meaningful range in the warning.
struct WarnedOutsideCheck {
    double low;
    double high;
    const char* range;
    template <class T>
    static constexpr bool fits = std::is_same_v<T, int> || std::is_same_v<T, double>;
};
inline constexpr AnyValueCheck AnyValue{};
constexpr CountUpToCheck CountUpTo(int limit, const char* meaning) { return {limit, meaning}; }
constexpr AtMostCheck AtMost(int limit, const char* meaning) { return {limit, meaning}; }
constexpr AboveZeroCheck AboveZero(const char* meaning) { return {meaning}; }
inline constexpr WarnedOutsideCheck WarnedShare{0.0, 1.0, "0 to 1"};
inline constexpr WarnedOutsideCheck WarnedNegative{0.0, HUGE_VAL, "0 or more"};
inline constexpr WarnedOutsideCheck WarnedBelowOne{1.0, HUGE_VAL, "1 or more"};
// Above 0: the smallest positive double is the lowest value that means something.
inline constexpr WarnedOutsideCheck WarnedNotPositive{std::numeric_limits<double>::denorm_min(), HUGE_VAL, "above 0"};
template <class T, class Check>
inline constexpr bool checkFits = std::remove_cvref_t<Check>::template fits<T>;

#define TEVRA_SETTING_CHECK_FITS(type, field, name, initial, access, block, label, echo, check, trace) \
    static_assert(checkFits<type, decltype(check)>, "the check of setting " #field " does not fit its type " #type);
#define TEVRA_SETTING_WITHOUT_CHECK(...)
TEVRA_SETTINGS(TEVRA_SETTING_CHECK_FITS, TEVRA_SETTING_WITHOUT_CHECK)
#undef TEVRA_SETTING_CHECK_FITS
#undef TEVRA_SETTING_WITHOUT_CHECK
}  // namespace settingsChecks
