// Shared set-up of the tests of farm households under the crop-water model:
// the basic data with one innovation network, population and cluster, the
// farm template of tests/data/milp/farm_on.dat as the template of market 0
// of agent type 1, and a crop-growth handler whose crop-water model reads
// three activities.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "crops/CropGrowthHandler.h"
#include "crops/CropTestSupport.h"
#include "crops/CropWater.h"
#include "milp/mpPrbl.h"

namespace croptest {

// Three activities in LP columns 1 to 3 with their outputs in the sales
// columns 5 to 7 of the template: activity 0 flood (irrigation method 0,
// priority group 0), activity 1 drip (method 2, group 1), activity 2 without
// irrigation (group 1).
inline const char* const kThreeCropWaterActivities =
    "3 2 6 1\n"
    "1 5 1 0 0 1 0 0 1.0 8000 7000 0.5 0.8 1.0 1.1 0.9 0.6\n"
    "2 6 2 1 1 1 2 1 1.25 6000 5500 0.4 0.7 1.0 1.0 0.8 0.5\n"
    "3 7 3 1 -1 0 -1 2 0.8 3000 2800 0.3 0.6 0.9 0.9 0.7 0.4\n";

class CropWaterFarmTest : public CropTest {
protected:
    // The basic data with one innovation network, population and cluster.
    void useBasicDataWithOneNetwork() {
        std::string text = BasicData{}.text();
        text.replace(0, 11, "1 2 1 0 1 1");
        writeFile(dat("s1BData.dat"), text);
        s().readBasicData();
    }
    // The farm template and the crop-growth handler with the three
    // activities.
    void addCropWaterHandler() {
        templates.resize(2);
        farmTemplate();
        templates[1].push_back(std::move(farm));
        handler = std::make_unique<CropGrowthHandler>(s(), calendar);
        handler->setFarmTemplateSource([this] { return templates[1][0].get(); });
        handler->getCropWater()->readInputFromFile(writeDat("s1CropWat.dat", kThreeCropWaterActivities));
        handlerPointer = handler.get();
    }

    std::vector<std::vector<std::unique_ptr<mpPrbl>>> templates;
    std::unique_ptr<CropGrowthHandler> handler;
    CropGrowthHandler* handlerPointer = nullptr;
};

}  // namespace croptest
