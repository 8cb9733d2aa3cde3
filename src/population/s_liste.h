// An innovation network: the catalogue of investment objects its farm
// households share, the grouping of the objects by innovation, the chain of
// segments sorted by threshold, and the yearly diffusion of innovations.
#pragma once
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "population/NetworkCatalogue.h"
#include "population/investmentObject.h"
#include "population/segment.h"
#include "utilities/MatrixDouble.h"

class TimeHandler;

// The users of an innovation (or holders of an object) among the farm
// households of one catchment's agent list, with their summed values.
struct InnovationUsers {
    int users = 0;
    double area = 0.0;
    double margBenefit = 0.0;
    double valueAdded = 0.0;
};

// One farm household that holds an investment object: its farmstead ID and
// values.
struct ObjectHolder {
    int id = -1;
    double area = 0.0;
    double margBenefit = 0.0;
    double valueAdded = 0.0;
};

// What the diffusion step asks of the agent list of one catchment. The list
// finds the holders of investment objects through its index of assets by
// object ID; a household counts once however many of the objects it holds,
// and (unless KUMM is not 0) only assets of age 0 or more count.
class NetworkHouseholds {
public:
    virtual ~NetworkHouseholds() = default;
    virtual int countFarmHouseholdsOfNetwork(int networkId) const = 0;
    virtual InnovationUsers findUsersOfObjects(int networkId, const std::vector<int>& objectIds) const = 0;
    // The holders of one object, one entry per household in list order.
    virtual std::vector<ObjectHolder> findHoldersOfObject(int networkId, int objectId) const = 0;
};

class s_liste {
public:
    s_liste(const SettingsHandler& runSettings, const TimeHandler& calendar, int networkId);
    s_liste(const SettingsHandler& runSettings, const TimeHandler& calendar, int networkId, NetworkSetup setup);
    ~s_liste();
    s_liste(const s_liste&) = delete;
    s_liste& operator=(const s_liste&) = delete;

    const NetworkSetup& getSetup() const { return catalogue.setup; }
    int getNetworkId() const { return networkId; }

    // ---- catalogue ----
    void readInputFromFile(const std::string& path);
    void writeToFile(const std::string& path) const;
    void readInvestmentsAttachedToLand();
    void readPerennialBonus(const std::string& path);
    void initInnovations();
    double getAnnuityOfObject(int index, double size, double rate) const;
    int getIndexOfInvestmentObject(int objectID) const;
    // The same; a failed look-up adds what `where` says (the input that names
    // the object, one or more lines) to the message.
    int getIndexOfInvestmentObject(int objectID, const std::function<std::string()>& where) const;
    int getInnovationIdOfObject(int objectID) const;
    int setObjectIndicesInMatrix(MatrixDouble& matrix) const;
    int getNumInvestmentObjects() const { return static_cast<int>(catalogue.objects.size()); }
    const std::vector<investmentObject>& getInvestmentObjects() const { return catalogue.objects; }
    // One column vector of object IDs per innovation index; empty when the
    // network has no innovation.
    const std::vector<MatrixDouble>& getObjectIdsPerInnovation() const { return catalogue.objectIdsPerInnovation; }
    int getNumInnovations() const { return static_cast<int>(catalogue.objectIdsPerInnovation.size()); }
    int hasDisinvestActivities() const { return hasDisinvest ? 1 : 0; }
    int getPerennialBonusAge() const { return bonusAge; }
    int getPerennialBonusDuration() const { return bonusDuration; }
    // Catalogue position of the first object with that ID, -1 when none.
    int findObjectIndex(int objectID) const { return catalogue.findObjectIndex(objectID); }
    // objectID of the first object whose LpActivity is the column, -1 when none.
    int findObjectIdOfLpActivity(int lpColumn) const { return catalogue.findObjectIdOfLpActivity(lpColumn); }

    // ---- segments ----
    void addSegment(const std::string& path);
    void insertSegment(std::unique_ptr<segment> s);
    void deleteSegment(std::unique_ptr<segment> s) const { s.reset(); }
    int getNumSegments() const { return numSegments; }
    int getLastSegmentId() const { return lastSegmentId; }
    segment* getSegment(int segmentId) const;
    segment* getFirstSegment() const { return firstSegment.get(); }
    double getInvestmentBoundOfSegment(int segmentId, int soil) const;
    double getInvShadowPriceOfSegment(int segmentId, int soil) const;
    void updateAvailablePermanentCrops();
    void printSegment(const segment* s) const;
    void printSegments() const;
    void deleteSegments();

    // ---- statistics and diffusion ----
    void initExitStatistics();
    void addAgentToStatistics(int segmentId, double areaOfAgent);
    void addUsers(int n);
    void addArea(double x);
    void addTotalGM(double x);
    void addValueAdded(double x);
    void countFarmExit(int voluntary, int segmentId);
    void countPlanningError(int segmentId);
    int getRemainingAgentsOfSegment(int q, int segmentId) const;
    // The agent list of catchment k, or none (an entry of nullptr).
    InnovationUsers findUsersOfInnovation(const NetworkHouseholds* catchment, int k, int j) const;
    // The same record for the holders of one object ID in catchment k.
    InnovationUsers countUsersInSubcatchment(const NetworkHouseholds* catchment, int k, int objectID) const;
    // The diffusion step over the agent lists of all catchments, in index order.
    void updateAccessibilityOfInnovations(const std::vector<const NetworkHouseholds*>& catchments);
    const MatrixDouble& getUsers() const { return users; }
    const MatrixDouble& getArea() const { return area; }
    const MatrixDouble& getTotalGM() const { return totalGM; }
    const MatrixDouble& getValueAdd() const { return valueAdd; }
    void writeInnovationTable(FILE* file) const;
    void writeSegmentTable(FILE* file) const;
    void writeNetworkStatistics(FILE* file) const;
    void writeExitStatistics(FILE* file) const;

private:
    void scan(int result, const char* label) const;
    // Reads one object; replacementAt gets the read positions just after its
    // two replacement objects (kept -1 when they are not read).
    void readObject(std::FILE* in, investmentObject& o, std::array<long, 2>& replacementAt);
    // The object's credit must give the MILP figures it can take.
    void refuseRateBeyondTheMilp(std::FILE* in, const std::string& path, const investmentObject& o) const;
    void checkIndicesOfObject(const std::string& path, const investmentObject& o) const;
    void refuseMissingReplacements(std::FILE* in, const std::string& path,
                                   const std::vector<std::array<long, 2>>& replacementAt) const;
    void warnOfRepeatedObjects(const std::string& path) const;

    const SettingsHandler& runSettings;
    const TimeHandler& calendar;
    int networkId;
    NetworkCatalogue catalogue;
    int numSegments = 0;
    int lastSegmentId = -1;
    MatrixDouble users;
    MatrixDouble area;
    MatrixDouble totalGM;
    MatrixDouble valueAdd;
    MatrixDouble forcedExits;
    MatrixDouble voluntaryExits;
    MatrixDouble planningErrors;
    std::unique_ptr<segment> firstSegment;
    bool innovationsFileStarted = false;
    bool hasDisinvest = false;
    int bonusAge = 0;
    int bonusDuration = 0;
};
