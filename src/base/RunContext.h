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
// The parts are kept here without this file knowing their types (most
// belong to higher layers): each is made on first use by the one source file that owns
// it (through part<T>(slot)), and ended with the context, in the reverse
// order of the slots: the world goes before the solver state its MILP
// templates release into, and all of them before the settings.
#pragma once
#include <array>
#include <cstddef>
#include <memory>

class SettingsHandler;
class tevra;
class ausgabe;
class region;
class CropGrowthHandler;

class RunContext {
public:
    // One slot per part, from the lowest layer up; each is used by one
    // source file only, which alone knows its type.
    enum class Part : std::size_t {
        Settings,        // base/SettingsHandler.cpp
        LandMarket,      // base/LandMarketParameters.cpp
        Scanner,         // base/ErrorChannel.cpp
        Calendar,        // utilities/TimeHandler.cpp
        Random,          // control/RandomNumbers.cpp
        Solver,          // milp/SolverDriver.cpp
        TemplateCounts,  // milp/mpPrbl.cpp
        TspcCrops,       // milp/TspcCropActivities.cpp
        PlotCells,       // landscape/tevraPlotCell.cpp
        ParcelGroups,    // landscape/parcelGroup.cpp
        LandAuction,     // markets/LandAuctionRecords.cpp
        WorldTable,      // region/GlobalPointers.cpp
        Count
    };

    RunContext();
    ~RunContext();
    RunContext(const RunContext&) = delete;
    RunContext& operator=(const RunContext&) = delete;

    // The part in `slot`, made (value-initialised) on its first use.
    template <class T>
    T& part(Part slot) {
        Owned& owned = parts[static_cast<std::size_t>(slot)].object;
        if (!owned) owned = Owned(new T(), [](void* p) { delete static_cast<T*>(p); });
        return *static_cast<T*>(owned.get());
    }

    // Registrations (not owned): settings read in place of the context's own
    // (null: its own), the top object, output writer, region and crop growth
    // handler (null: none).
    SettingsHandler* registeredSettings = nullptr;
    tevra* topObject = nullptr;
    ausgabe* outputWriter = nullptr;
    region* theRegion = nullptr;
    CropGrowthHandler* cropGrowthHandler = nullptr;

    // The context that was current before this one; null for the first.
    RunContext* previous() const { return previousContext; }

private:
    using Owned = std::unique_ptr<void, void (*)(void*)>;
    struct PartHandle {
        Owned object{nullptr, nullptr};
    };

    std::array<PartHandle, static_cast<std::size_t>(Part::Count)> parts{};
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
