// The state of one run, in one object: the registrations of the run's top
// object, output writer, region and crop growth handler, and one part per
// service (settings, land-market parameters, the reader's scan counter,
// calendar, random generator, solver state, world table, ...). The top
// object builds one and keeps it for the whole run; a test builds its own,
// so that every test starts from a fresh run.
//
// A context installs itself as the current one when it is built and puts the
// previous one back when it goes, so contexts nest. The run-wide names
// (theSettings, globalTimeHandler, globalPointers, the free settings
// accessors, ...) forward to the current context.
//
// Each part is named after its service and typed; its type is only declared
// here (most belong to higher layers), and the one source file that owns the
// part makes it on first use (RunPart::made) and alone sees its inside. The
// parts end with the context, in the reverse order of their declaration: the
// world goes before the solver state its MILP templates release into, and
// all of them before the settings.
#pragma once
#include <memory>

class SettingsHandler;
struct LandMarketParameters;
struct InputScanState;
struct StopLogging;
struct StartedRunTables;
struct OpenWrittenRecord;
class TimeHandler;
struct RandomGenerator;
struct SolverState;
struct MilpTemplateCounts;
struct TspcCropCount;
struct PlotCellSwitches;
struct ParcelGroupSwitches;
struct ParcelGroupOfferIds;
struct GlobalPointers;
struct WaterRangeWarnings;
class TopObject;
class ausgabe;
class region;
class CropGrowthHandler;

// One part of a run context: owned, typed, and made (value-initialised) by
// its owning file on first use. The deleter is taken where the type is
// complete, so that the context can end a part whose type it only declares.
template <class T>
class RunPart {
public:
    // The part, made on its first use; called only where T is complete.
    T& made() {
        if (!object) object = Owned(new T(), [](T* p) { delete p; });
        return *object;
    }
    // The part, or null before its first use.
    T* get() const { return object.get(); }
    void reset() { object.reset(); }

private:
    using Owned = std::unique_ptr<T, void (*)(T*)>;
    Owned object{nullptr, nullptr};
};

class RunContext {
public:
    RunContext();
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // The parts, from the lowest layer up, with the file that owns each.
    RunPart<SettingsHandler> settings;          // base/SettingsHandler.cpp
    RunPart<LandMarketParameters> landMarket;   // base/LandMarketParameters.cpp
    RunPart<InputScanState> inputScan;          // base/ErrorChannel.cpp
    RunPart<StopLogging> stopLogging;           // base/ErrorChannel.cpp
    RunPart<StartedRunTables> runTables;        // base/OutputFile.cpp
    RunPart<OpenWrittenRecord> writtenRecord;   // base/WrittenRecord.cpp
    RunPart<TimeHandler> calendar;              // utilities/TimeHandler.cpp
    RunPart<RandomGenerator> random;            // control/RandomNumbers.cpp
    RunPart<SolverState> solver;                // milp/SolverDriver.cpp
    RunPart<MilpTemplateCounts> milpTemplates;  // milp/mpPrbl.cpp
    RunPart<TspcCropCount> tspcCrops;           // milp/TspcCropActivities.cpp
    RunPart<PlotCellSwitches> plotCells;        // landscape/tevraPlotCell.cpp
    RunPart<ParcelGroupSwitches> parcelGroups;  // landscape/parcelGroup.cpp
    RunPart<ParcelGroupOfferIds> landAuction;   // markets/LandAuctionRecords.cpp
    RunPart<WaterRangeWarnings> waterRange;     // agents/shared/WaterExpectations.cpp
    RunPart<GlobalPointers> worldTable;         // region/GlobalPointers.cpp

    // Registrations (not owned): the top object, output writer, region and
    // crop growth handler (null: none).
    TopObject* topObject = nullptr;
    ausgabe* outputWriter = nullptr;
    region* theRegion = nullptr;
    CropGrowthHandler* cropGrowthHandler = nullptr;

    // The context that was current before this one; null for the first.
    RunContext* previous() const { return previousContext; }

private:
    RunContext* previousContext = nullptr;
};

// The current context; without one a use throws std::logic_error (a fault of
// the program: every run and every test makes its context first).
RunContext& currentRunContext();
// The current context, or null when there is none.
RunContext* findCurrentRunContext();

// A run-wide name for one registration of the current context: reading it
// reads the current context's slot (null without a context), assigning it
// writes there (and stops the run without a context).
template <class T, T* RunContext::*slot>
class ContextRegistration {
public:
    T* get() const {
        const RunContext* context = findCurrentRunContext();
        return context != nullptr ? context->*slot : nullptr;
    }
    operator T*() const { return get(); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    const ContextRegistration& operator=(T* value) const {
        currentRunContext().*slot = value;
        return *this;
    }
};

// A run-wide number kept in a part of the current run context: reads and
// writes go to the int that `slot` answers for the current context.
class ContextNumber {
public:
    constexpr explicit ContextNumber(int& (*slot)()) : slot(slot) {}
    operator int&() const { return slot(); }
    const ContextNumber& operator=(int value) const {
        slot() = value;
        return *this;
    }
    int& operator++() const { return ++slot(); }
    int& operator--() const { return --slot(); }

private:
    int& (*slot)();
};
