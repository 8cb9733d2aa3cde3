// The test flags (-T<#>): one table gives every flag the program reads its
// name and number, and the line that -T? prints for it. The enum and the
// printed list are both generated from it, so a flag cannot be checked under
// a number that the list shows for another meaning. A flag without a line
// (nullptr) is read but not listed.
#pragma once

// X(name, number, line printed by -T?)
#define TEVRA_TEST_FLAGS(X)                                                                                \
    X(WriteInputsBack, 1, "Write all input files back to  /Out/Test folder")                               \
    X(WaterDetails, 2, "Detailed water information to screen and to wAg output files")                     \
    X(WaitAtYearEnd, 3, "Wait for user input at end of year")                                              \
    X(WaterSupplyOfAgents, 4, "Expected and actual water supply of all agents (do not combine with 9)")    \
    X(WaterDemandOfAgents, 5, "Expected and actual water demand of all agents (do not combine with 9)")    \
    X(WriteAgentWaterData, 6, "Write water data of agents to file")                                        \
    X(YieldsAroundEstimation, 7, "Expected and actual yields before and after estimating missing crops")   \
    X(WriteRandomNumbers, 8, "Write every random number drawn to file")                                    \
    X(ExpectedAndActualYields, 9, "Expected and actual yields (do not combine with 4)")                    \
    X(SpatialAllocationOnScreen, 10, "Spatial allocation of crops and water demand on screen")             \
    X(ExpectedAndActualPrices, 11, "Expected and actual prices")                                           \
    X(TraceRun, 12, "Trace of input reading and of the model run")                                         \
    X(ExchangeMapsByFile, 13, "Exchange maps with the external crop model through files")                  \
    X(WriteEndogenousPrices, 14, "Write endogenous prices to files")                                       \
    X(HydrologyTranslationTable, 15, "Translation table of the hydrological model on screen")              \
    X(YieldsFromLookUpTable, 16, "Allocate crops on maps, but read yields from an external look-up table") \
    X(CropMixCorrection, 17, "Crop mixes and solution vectors before and after spatial correction")        \
    X(IgnoreSubPixelCrops, 18, "Ignore sub-pixel crops in land-use maps")                                  \
    X(DebugLandUseYieldExchange, 19, "Debug the exchange of land-use and yield tables")                    \
    X(ExportIrrigationTable, 21, "Raster export of the irrigation table")                                  \
    X(WriteLandMarketTransactions, 22, "Write land-market transactions to file")                           \
    X(SectorConstruction, 25, "Construction of sectors, landscapes and cells on screen")                   \
    X(TraceTableLines, 26, nullptr)                                                                        \
    X(CellAllocationOutputs, 28, "Outputs of the spatial allocation to cells")                             \
    X(DeactivateSectors, 29, "Deactivate sectors at initialisation with a special input file")             \
    X(ReadCouplingData, 30, "Read some data from files ending in \"_coupl.dat\"")                          \
    X(CanalRoutingOnScreen, 31, "Canal routing on screen")                                                 \
    X(ExportSectorLandUse, 32, "Export sector-wise land use")                                              \
    X(CheckCropWater, 33, "Simple checks of the crop-water module")                                        \
    X(TraceInputReading, 34, "Read input data - reading out all Dat and Gis files")                        \
    X(ProgressDots, 35, "Prints a dot on screen after each 20th agent")                                    \
    X(SuppressOutputs, 36, "Suppress all outputs")                                                         \
    X(SolverVerbosity, 37, "Medium verbosity of the MIP solver")                                           \
    X(OldHydrologyCoupling, 38, "Deactivated code of the hydrological coupling")                           \
    X(CutSectorMaps, 39, "Cut maps into sector maps and write them")                                       \
    X(DebugMapShrinking, 41, "Debug the shrinking of maps")                                                \
    X(RentalMarketOnScreen, 42, "Land rental market on screen")                                            \
    X(ProducerOrganisationsOnScreen, 43, "Producer organisations on screen")                               \
    X(PlotAssetsOnScreen, 44, "Assets attached to plots on screen")                                        \
    X(VerboseDebugging, 50, "Verbose debugging")                                                           \
    X(CanalRoutingDetails, 51, "Extended outputs of the canal routing")                                    \
    X(LandUseGridJoining, 52, "Translation and joining of land-use grids")                                 \
    X(InflowUnitTransformation, 53, "Unit transformation of the inflows of the hydrological model")        \
    X(DebugLibraryCoupling, 56, "Debug the library coupling")                                              \
    X(ReferenceEvapotranspiration, 57, "Table of reference evapotranspiration")                            \
    X(Livestock, 60, "Livestock")                                                                          \
    X(WriteHouseholdEvents, 64, "Write household member events to file")                                   \
    X(HouseholdUpdatesOnScreen, 65, "Updates of household composition on screen")                          \
    X(LivestockListImage, 66, "Image of the livestock list")                                               \
    X(WriteWaterAssignment, 67, "Write water assignment to the catchment file")                            \
    X(AssetLotteryLogs, 68, "Logs of the asset lottery")                                                   \
    X(ExogenousLandUse, 69, "Exogenous land-use scenarios (calibration of the canal routing)")             \
    X(AgentIncome, 70, "Income data of agents")                                                            \
    X(ForcedSolutionsOnScreen, 71, "Entries of forced solutions on screen")                                \
    X(StopAfterInitialisation, 72, "Always stop after initialisation")                                     \
    X(AskAfterInitialisation, 73, "Ask whether to stop after initialisation")                              \
    X(StopAfterFirstInvestmentMip, 74, "Stop after the first investment MIP")                              \
    X(AskAfterFirstInvestmentMip, 75, "Ask after the first investment MIP")                                \
    X(StopAfterFirstProductionMip, 76, "Stop after the first production MIP")                              \
    X(AskAfterFirstProductionMip, 77, "Ask after the first production MIP")                                \
    X(SaveAllMips, 78, "Save all MIPs as MPS files")                                                       \
    X(WriteObjectiveValues, 79, "Write objective values of investment and production of agents to files")  \
    X(HydrologyControlRun, 80, "Control run of the hydrological coupling, then quit")                      \
    X(NoHydrologyConstraints, 81, "No hydrological water constraints (expectations set to 9999)")          \
    X(OutputHeaderLines, 82, "Header lines in the output files")                                           \
    X(DebugParallel, 83, "Debugging of a parallel implementation on screen")                               \
    X(StopOnSolveFailure, 84, "Stop when solving a MIP fails")                                             \
    X(SectorMapsFromWaterRights, 89, "Sector maps from the inflow ids of the actual water rights")         \
    X(CatchSolverFaults, 90, "Catch segmentation faults in solving mode 4")                                \
    X(SaveProducerOrganisationMip, 91, "Save the updated original MIP of producer organisations")          \
    X(SaveFarmMip, 92, "Save the updated original MIP of farm households and other-farms agents")          \
    X(NoSaveOfPreloadedMips, 93, "Do not save pre-loaded MIPs after a failure")                            \
    X(NoSaveOfLoadedMips, 94, "Do not save solver-loaded MIPs after a failure")                            \
    X(TraceRasterCopies, 95, nullptr)                                                                      \
    X(ReadMipIgnoringText, 98, "Read MIP input ignoring text")                                             \
    X(WaitForUser, 99, "Interrupts model run and waits for user input")

// Each row of TEVRA_TEST_FLAGS becomes one enumerator with the row's number as its value, so
// X(TraceTableLines, 26, nullptr) gives TraceTableLines = 26. The numbers have gaps, for example
// 20, 27 and 40, so an int cast to TestFlag need not match an enumerator; the fixed underlying
// type int keeps such a cast well defined. Two rows with the same name do not compile, but two
// rows with the same number do, and the two flags could then not be told apart.
enum class TestFlag : int {
// The table hands three arguments to whatever macro it is given, so this one has to accept the
// text as well, although it uses just the name and the number. Commas inside a quoted text do not
// split it, as in the row of flag 16, whereas a comma outside the quotes would count as a further
// argument and stop the build.
#define TEVRA_TEST_FLAG_ENUMERATOR(name, number, line) name = number,
    // Passing the macro's name makes the table call it once per row: the first row turns into
    // WriteInputsBack = 1 and the last into WaitForUser = 99. The helper is undefined right after
    // use so that it does not leak into files that include this header, while TEVRA_TEST_FLAGS has
    // to stay defined because kTestFlagTable expands it a second time.
    TEVRA_TEST_FLAGS(TEVRA_TEST_FLAG_ENUMERATOR)
#undef TEVRA_TEST_FLAG_ENUMERATOR
};

// One row of the table as data that can be looped over at run time, which the enum alone does not
// offer. kTestFlagTable fills it by position with {TestFlag::name, #name, line}, so the order of
// the members has to follow that macro. Swapping name and line would still compile, as both are
// const char*, and would put the printed text where the name is expected.
struct TestFlagEntry {
    // Holds the enumerator rather than a bare number. A scoped enum does not convert to int by
    // itself, so comparing this member with an int goes through testFlagNumber, which gives 26 for
    // TraceTableLines.
    TestFlag flag;
    // The enumerator's own spelling, made by the # operator, so renaming a flag in the table
    // changes this text along with it. In kTestFlagTable it points to a string literal: it is
    // never nullptr there, lives as long as the program and must not be freed.
    const char* name;
    // Code that prints this text has to test it first, because handing nullptr to %s is undefined.
    // Two rows of the table have none, TraceTableLines (26) and TraceRasterCopies (95). The texts
    // carry no line end of their own, and the escaped quotes in the row of flag 30 arrive as plain
    // quotes.
    const char* line;  // nullptr: not listed by -T?
};

// Every named flag in increasing order of its number.
inline constexpr TestFlagEntry kTestFlagTable[] = {
#define TEVRA_TEST_FLAG_ENTRY(name, number, line) {TestFlag::name, #name, line},
    TEVRA_TEST_FLAGS(TEVRA_TEST_FLAG_ENTRY)
#undef TEVRA_TEST_FLAG_ENTRY
};

// Gives the number of a flag, for example 99 for WaitForUser. It is a plain cast without a
// look-up, so a TestFlag value that has no row in the table comes back as its number and is not
// reported. Being constexpr, it can also stand where a constant is required, such as in a case
// label.
constexpr int testFlagNumber(TestFlag flag) { return static_cast<int>(flag); }
