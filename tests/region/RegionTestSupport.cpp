/*
 * Prepares the input and output folders of a region test and fills them with generated files.
 * SetUp has to run first, as it creates the folders and sets the simulation name that the file
 * names rely on. A test then describes its scenario in a BasicData, whose text useBasicData writes
 * to a file and has the settings read at once. The other writers add irrigation data and sector
 * maps, and errorLog returns what the run reported.
 */
#include "region/RegionTestSupport.h"

#include <sstream>

#include "base/ErrorChannel.h"
#include "base/SettingsHandler.h"

namespace fs = std::filesystem;

namespace regiontest {

namespace {
// The count comes before the values: 3 and 7 give "2 3 7", an empty list gives "0".
std::string listText(const std::vector<int>& list) {
    std::string t = std::to_string(list.size());
    for (int v : list) t += " " + std::to_string(v);
    return t + "\n";
}
}  // namespace

// The values are read by position, so their order and number must match what the settings expect;
// a new value belongs at exactly the place where it is read.
std::string BasicData::text() const {
    auto n = [](int v) { return std::to_string(v); };
    // The stream writes the shortest usual form, 0.5 as "0.5" and 2.0 as "2", with six significant
    // digits; further digits are lost.
    auto d = [](double v) {
        std::ostringstream text;
        text << v;
        return text.str();
    };
    std::string t = n(catchments) + " 749 " + n(networks) + " " + n(segments) + " " + n(populations) + " " +
                    n(clusters) + " 10 0.8 " + n(producerOrganizations) + " " + n(markets) + "\n";
    t += "0 " + n(cropg) + " 0 " + n(livst) + " 0 " + n(landm) + " " + n(inputLt2) + " 0 0 " + n(subvr) + " " +
         n(policy) + " " + n(irrigation) + "\n";
    t += "1.0 " + d(distCosts) + " " + n(typen) + " " + n(nru) + " " + n(typeNruAssign) + "\n";
    t += n(maxinvest) + " 65 18 1 " + n(kumm) + " 0.5 0.1 " + d(minumfang) + " 0.0 " + d(reserve) + " " + n(symAnzahl) +
         " " + d(waehrung) + "\n";
    if (savedMilps.empty()) {
        t += "0\n";
    } else {
        // No spin-up, every dynamics switch off, MIN_OBJV, then the save
        // list, which holds the farmsteads negated.
        t += "1\n0\n0 0 0 0 0 0 0 0\n-1e30\n" + n(static_cast<int>(savedMilps.size()));
        // IDs 3 and 5 give " -3 -5" behind the count 2; ID 0 stays 0.
        for (int id : savedMilps) t += " " + n(-id);
        t += "\n";
    }
    if (lists) t += listText(blacklist) + listText(whitelist);
    t += "0\n";
    return t;
}

void RegionFixture::SetUp() {
    fs::create_directories(datDir());
    fs::create_directories(gisDir());
    fs::create_directories(dir / "run" / "out" / "test");
    s().setInputDirectory((dir / "in").string());
    s().setOutputDirectory((dir / "run").string());
    s().setSimulationName("s1");
}

void RegionFixture::useBasicData(const BasicData& data) {
    // Must come before the reading: the same switch makes text() add the two list lines, and the
    // reader has to expect them.
    if (data.lists) s().setAgentListsEnabled(1);
    writeData("BData.dat", data.text());
    s().readBasicData();
}

void RegionFixture::writeData(const std::string& name, const std::string& text) const {
    // The prefix is the simulation name set in SetUp, so "BData.dat" becomes "s1BData.dat".
    writeFile(datDir() / ("s1" + name), text);
}

// Each inflow has its own range of twelve values, 10 to 21 for inflow 0 and 20 to 31 for inflow 1.
// There is one file of flows, but one of irrigation methods for each of the n catchments.
void RegionFixture::writeIrrigationInputs(int n, int numInflows) const {
    std::string inflows = std::to_string(numInflows) + " 13\n";
    for (int i = 0; i < numInflows; ++i) {
        inflows += std::to_string(i);
        for (int m = 0; m < 12; ++m) inflows += " " + std::to_string(10 * (i + 1) + m);
        inflows += "\n";
    }
    writeData("NirtRiverFlows0.dat", inflows);
    for (int c = 0; c < n; ++c)
        writeData("NirtIrrigationMethods" + std::to_string(c) + ".dat", "1\nFlooding 0.1 0.5 0.2 0.1 0.1\n");
}

void RegionFixture::writeSectorMaps(int n) const {
    // One row of 100 plot cells (1 ha each) whose sector key holds the GIS
    // IDs 0 to 99, so that any sector line of the tests finds its cell; no
    // farmsteads, every cell owned by the landowner on soil type 0.
    const std::string header = "ncols 100\nnrows 1\nxllcorner 0\nyllcorner 0\ncellsize 100\nNODATA_value -1\n";
    std::string ids;
    std::string none;
    std::string zeros;
    for (int k = 0; k < 100; ++k) {
        ids += std::to_string(k) + " ";
        // Equals the NODATA_value of the header, so the maps made from it are empty in every cell.
        none += "-1 ";
        zeros += "0 ";
    }
    for (int c = 0; c < n; ++c) {
        const std::string stem = "CatchMap0" + std::to_string(c);
        writeFile(gisDir() / (stem + "Sector.txt"), header + ids + "\n");
        for (const char* content : {"Farm", "Clu", "Netw", "Pop"})
            writeFile(gisDir() / (stem + content + ".txt"), header + none + "\n");
        for (const char* content : {"Prop", "Soil"})
            writeFile(gisDir() / (stem + content + ".txt"), header + zeros + "\n");
    }
}

// A log that was never written counts as empty, so a test can check that a message is absent
// without looking for the file first.
std::string RegionFixture::errorLog() const {
    const fs::path log = dir / "run" / "s1.err";
    return fs::exists(log) ? readFile(log) : std::string();
}

}  // namespace regiontest
