// Outputs of the farm household's crop water: its rows of the crop-water
// yields and of the water use per catchment (files all households append
// to), its detailed crop-water data file, its rows of the priority-group
// deficit table and its screen listing of the months' irrigation.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "agents/farm/agentF.h"
#include "agents/shared/CropWaterTable.h"
#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/FormatText.h"
#include "base/OutputFile.h"
#include "base/ResultTable.h"
#include "base/SettingsHandler.h"
#include "base/TestFlags.h"
#include "landscape/SectorLinks.h"
#include "utilities/TimeHandler.h"
#include "water/sector.h"

using std::cout;
using std::endl;

// The file name carries no catchment id, so households of different catchments share one table and
// are told apart by the id columns of their rows.
void agentF::appendCropWaterYields() const {
    const std::string name = formatText("%s%sout%s%sCropWaterYields.out", runSettings.getOUTDIR().c_str(), "/", "/",
                                        runSettings.getSimulationName().c_str());
    OutputFile file = openRunTable(name, resultRows::householdWater());
    // The header depends on the flag alone, so a call made with the flag set asks for the header
    // ahead of its own rows.
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) writeCropWaterYieldsHeader(file.get());
    const int gis = sectorLinks().getSectorGisId();
    // The period column is derived from the model period and the number of spin-up rounds, and
    // appendWaterUseAndReturns derives it the same way, so rows of both tables can be matched by
    // period.
    const int period =
        waterTableRowPeriod(services.runCalendar().getCurrentModelPeriod(), runSettings.getNumberSpinUpRounds());
    writeCropWaterYieldRows(file.get(), period, FarmsteadID, getAgentID(), getCatchmentID(), getSectorID(), gis,
                            waterAccount.getCropWaterData());
}

void agentF::appendWaterUseAndReturns() const {
    // The catchment id is part of the name, which gives one file per catchment: simulation "base"
    // and catchment 3 lead to baseWaterUseAndReturns3.out in the out directory.
    const std::string name = formatText("%s%sout%s%sWaterUseAndReturns%d.out", runSettings.getOUTDIR().c_str(), "/",
                                        "/", runSettings.getSimulationName().c_str(), getCatchmentID());
    OutputFile file = openRunTable(name, resultRows::householdWater());
    // The length of the demand series sets the number of monthly columns for demand, supply and
    // deficit alike.
    const std::size_t n = waterAccount.monthly(FarmWaterAccount::Array::Demand).size();
    if (runSettings.getTestFlag(TestFlag::OutputHeaderLines)) {
        std::fprintf(file.get(), "  %s\t%s\t%s\t%s\t%s\t%s\t%s", "Period", "FarmsteadID", "AgentID", "CatchmentID",
                     "SectorID", "SectorGisID", "TotalGrossMargin");
        // The labels run through the months of one quantity before the next begins, counting from
        // 0. Two months give IrrWaterDemand0, IrrWaterDemand1, IrrWaterSupply0 and so on, six
        // columns in all.
        for (const char* label : {"IrrWaterDemand", "IrrWaterSupply", "IrrWaterDeficit"})
            for (std::size_t m = 0; m < n; ++m) std::fprintf(file.get(), "\t%s%d", label, static_cast<int>(m));
        std::fprintf(file.get(), "\n");
    }
    const int gis = sectorLinks().getSectorGisId();
    const int period =
        waterTableRowPeriod(services.runCalendar().getCurrentModelPeriod(), runSettings.getNumberSpinUpRounds());
    // These seven values follow the order of the fixed header labels. The line is left open,
    // because the account appends the monthly values before the newline is written.
    std::fprintf(file.get(), "  %10d\t%10d\t%10d\t%10d\t%10d\t%10d\t%10.4f", period, FarmsteadID, getAgentID(),
                 getCatchmentID(), getSectorID(), gis, TotalGrossMargin);
    waterAccount.writeDemandSupplyDeficit(file.get());
    std::fprintf(file.get(), "\n");
}

void agentF::writeAllCropWaterDataToFile() const {
    const int period = services.runCalendar().getCurrentModelPeriod();
    // Period, catchment and farmstead make the name specific to one household and period, for
    // instance p2_ca1_ag7 after the simulation name. The number after "ag" is the farmstead id,
    // not the agent id, which is written inside the file.
    const std::string name =
        formatText("%s%sout%stest%s%sp%d_ca%d_ag%d_CropWaterData.tst", runSettings.getOUTDIR().c_str(), "/", "/", "/",
                   runSettings.getSimulationName().c_str(), period, getCatchmentID(), FarmsteadID);
    // Any one of the three flags announces the file, while the closing message further down
    // depends on WaterDetails alone.
    const bool announce = runSettings.getTestFlag(TestFlag::TraceInputReading) ||
                          runSettings.getTestFlag(TestFlag::WaterDetails) ||
                          runSettings.getTestFlag(TestFlag::TraceRun);
    if (announce) {
        cout << "-----------------------------------" << endl;
        cout << "SAVING FILE: " << name << endl;
        cout << "-----------------------------------" << endl;
    }
    // The file is truncated on opening, so writing the same household and period again replaces
    // the earlier content.
    OutputStream out(name, std::ios::trunc);
    if (!out) failWriting("Error when writing to %s\n", name.c_str());
    const sector* sec = sectorLinks().getSector();
    const int gis = sectorLinks().getSectorGisId();
    out << " FarmsteadID\t" << FarmsteadID << "\n";
    out << " AgentID\t" << getAgentID() << "\n";
    out << " SectorID\t" << getSectorID() << "\n";
    out << " SectorGisID\t" << gis << "\n";
    out << " Period\t" << period << "\n\n";
    out << " ------ Endowment with soils ------ "
        << "\n";
    const int types = runSettings.getTypen();
    for (int t = 0; t < types; ++t) out << " SoilType_" << t << "\t";
    out << "\n";
    // Areas appear in the same soil-type order as the labels above them, each being plots times
    // plot size: 4 plots of 2.5 show as 10.
    for (int t = 0; t < types; ++t) out << getNumberOfPlotsOfType(t) * runSettings.getPlotSize() << "\t";
    out << "\n\n";
    waterAccount.writeCropWaterSection(out, runSettings.getWithIrrigation() != 0, sec, services.runCalendar(),
                                       getSectorID());
    out.close();
    if (runSettings.getTestFlag(TestFlag::WaterDetails)) cout << " ... DONE " << endl;
}

// Writes one row per priority group of the supply-share table; a null file or an empty table
// produces no output. Each row starts with the period, the month and the household's ids, repeated
// for every group so that a row can be read without its neighbours.
void agentF::writeIrrigationDeficitsByIPG(std::FILE* file) const {
    if (file == nullptr) return;
    for (int g = 0; g < waterAccount.getIpgSupplyShare().rows(); ++g) {
        std::fprintf(file, "%10d\t%10d\t%10d\t", 66, services.runCalendar().getCurrentModelPeriod(),
                     services.runCalendar().getMonth());
        // The identity columns of the household's result rows.
        for (int v : {getAgentID(), getCatchmentID(), getSectorID(), FarmsteadID, PopulationID, ClusterID, NetworkID,
                      SegmentID, TypeOfExpectations, ColorInMaps, NumberOfPlots})
            std::fprintf(file, "%10d\t", v);
        // The group index separates the identity columns from the shares, and writeSupplyShareRow
        // continues the same line.
        std::fprintf(file, "%d\t", g);
        waterAccount.writeSupplyShareRow(file, g);
    }
}

// Without irrigation nothing is printed, not even the heading.
void agentF::printIrrigationData() const {
    if (runSettings.getWithIrrigation() == 0) return;
    cout << "------------------------------------------- " << endl;
    cout << " AgentID: " << getAgentID() << endl;
    cout << " timeHandle.PERIODE(): " << services.runCalendar().getCurrentModelPeriod() << endl << endl;
    waterAccount.printMonths();
}
