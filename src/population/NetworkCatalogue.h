// The catalogue of investment objects of one innovation network, with its
// look-up indices and the object IDs of every innovation, and the settings the
// network and its segments share. The network fills it; its segments read it.
#pragma once
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/RequiredLink.h"
#include "population/PermanentCropSource.h"
#include "population/investmentObject.h"
#include "utilities/MatrixDouble.h"

class SettingsHandler;

// What a network and its segments take from the run's settings and from
// other world objects. The functions are asked when they are needed (the
// markets and the perennial crops exist by then); the run's set-up gives all
// three, and one left unset ends the run at its first use.
struct NetworkSetup {
    int speclMdl = 0;      // SPECL_MDL
    int permcMdl = 0;      // PERMC_MDL
    int typen = 0;         // TYPEN: number of soil types
    int cropgMdl = 0;      // CROPG_MDL
    int consMdl = 0;       // CONS_MDL
    double overlap = 1.0;  // OVERLAP: factor on every segment threshold
    int komm = 0;          // KOMM: mode of innovation communication
    std::function<int()> numRoundsOfFirstMarket;
    std::function<const PermanentCropSource*()> permanentCrops;
    std::function<void(int)> setNumPlotCapacityLayers;

    // The switches from the run's settings; the functions are left unset.
    static NetworkSetup fromSettings(const SettingsHandler& runSettings);

    int roundsOfFirstMarket() const {
        return requiredLink(numRoundsOfFirstMarket, "the innovation network", "the rounds of the first market")();
    }
    const PermanentCropSource* perennialCrops() const {
        return requiredLink(permanentCrops, "the network segment", "the perennial crops")();
    }
};

class NetworkCatalogue {
public:
    NetworkCatalogue(int networkId, NetworkSetup setup) : networkId(networkId), setup(std::move(setup)) {}

    // Rebuilds the look-up indices after the objects changed.
    void index();
    // Catalogue position of the first (last) object with that ID, -1 when none.
    int findObjectIndex(int objectID) const;
    int findLastObjectIndex(int objectID) const;
    // objectID of the first object whose LpActivity is the column, -1 when none.
    int findObjectIdOfLpActivity(int lpColumn) const;

    int networkId;
    NetworkSetup setup;
    std::string fileName;  // the network file the objects were read from (for messages)
    std::vector<investmentObject> objects;
    // One column vector of object IDs per innovation index; empty when the
    // network has no innovation.
    std::vector<MatrixDouble> objectIdsPerInnovation;

private:
    // Beside the catalogue order: the first and last position of every object
    // ID and the first object of every MILP column.
    std::unordered_map<int, int> firstIndexOfObject;
    std::unordered_map<int, int> lastIndexOfObject;
    std::unordered_map<int, int> objectOfLpActivity;
};
