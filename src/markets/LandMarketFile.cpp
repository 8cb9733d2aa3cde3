/*
 * Reads the land-market parameters by position from a text file, checks them against the run
 * settings, and can write them back as an echo. The land-market mode decides which groups of
 * values are expected, so the order of the scan calls is the file format itself. The values go
 * into the shared landMarketParameters, apart from three parcel-group settings that pass through
 * setters. The checks come after the last value is read, because they combine parameters with the
 * mode and the irrigation switch, and the echo comes last.
 */
#include "markets/LandMarketFile.h"

#include <cstdio>
#include <string>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/LandMarketParameters.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "landscape/parcelGroup.h"
#include "utilities/FileHelpers.h"

// Only works out the path from the run settings; reading and checking are the same for both entry
// points.
void readLandMarketParameters(const SettingsHandler& runSettings) {
    readLandMarketParametersFrom(runSettings, runSettings.getFullTevraFilename(4, 1132, -1, -1, -1, -1, -1, -1));
}

void readLandMarketParametersFrom(const SettingsHandler& runSettings, const std::string& path) {
    // A reference to the shared parameters, so each value takes effect as soon as it is read.
    // Values of a group that the mode skips keep what they held before.
    LandMarketParameters& p = landMarketParameters;
    setNumVarsRead(0);
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading land market parameters from file: %s\n", path.c_str());
    if (!fileExists(path, false)) failOpening("Error when opening %s\n", path.c_str());
    const FileHandle in = openInputFile(path);
    // A file can exist and still not open, for instance for lack of permission, so the handle is
    // tested as well.
    if (!in) failOpening("Error when opening %s\n", path.c_str());
    std::FILE* f = in.get();

    const int mode = runSettings.getLandmMdl();
    // Read in every mode, even 0, so it has to stay the first number.
    p.LMSELLFORCASH = scanCheckedInt(f, "LMSELLFORCASH");
    // The groups add up. With three soil types, mode 2 expects 1 + 6 + 4 + 3 = 14 numbers and mode
    // 4 expects 1 + 6 + 8 + 3 = 18. Moving, adding or dropping one scan shifts the meaning of each
    // number after it.
    if (mode > 0) {
        p.EXISTING_CONTRACTS = scanCheckedInt(f, "EXISTING_CONTRACTS");
        p.RENTAL_ACTIVITY = scanCheckedInt(f, "RENTAL_ACTIVITY (LMTRADING_ON)");
        p.LM_NORENTOUT = scanCheckedInt(f, "LM_NORENTOUT");
        p.LOOPS_RENTOUT = scanCheckedInt(f, "LMLOOPS_RENTOUT");
        p.BID_DURATION = scanCheckedInt(f, "BID_DURATION (LMCONTRACT_DURATION)");
        p.BID_MAXDISTANCE = scanCheckedInt(f, "LMBID_MAXDISTANCE");
    }
    if (mode == 2 || mode == 3) {
        p.MINBID_RELATIVE = scanCheckedDouble(f, "MINBID_RELATIVE");
        p.MARKUP_RENTOUT = scanCheckedDouble(f, "MARKUP_RENTOUT");
        p.MARKDOWN_RENTIN = scanCheckedDouble(f, "MARKDOWN_RENTIN");
        p.LOOPS_RENTIN = scanCheckedInt(f, "LOOPS_RENTIN");
    }
    if (mode == 4) {
        // The file gives the largest size, then the diagonal setting, then the smallest size;
        // these three go to setters and are not held in p.
        setMaxParcelGroupSize(scanCheckedInt(f, "LMMAXPGSIZE"));
        setParcelGroupDiagonal(scanCheckedInt(f, "LMPGDIAGONAL"));
        setMinParcelGroupSize(scanCheckedInt(f, "LMMINPGSIZE"));
        p.LMRPRICE_COEFF = scanCheckedDouble(f, "LMRPRICE_COEFF");
        p.LMCALC_MAXDISTANCE_FROM_PLOT = scanCheckedInt(f, "LMCALC_MAXDISTANCE_FROM_PLOT");
        p.LMBID_PRICE_COEFF = scanCheckedDouble(f, "LMBID_PRICE_COEFF");
        p.LMBID_PROB_OTHERS = scanCheckedDouble(f, "LMBID_PROB_OTHERS");
        p.LMASSETS_WITH_LAND = scanCheckedInt(f, "LMASSETS_WITH_LAND");
    }
    const int types = runSettings.getTypen();
    // A negative count is cut to 0 before the cast, which would otherwise turn it into a huge
    // size. assign also drops the rents of an earlier read.
    p.standardLandRent.assign(static_cast<std::size_t>(types > 0 ? types : 0), 0.0);
    for (int t = 0; t < types; ++t) {
        // A named string, so that the pointer from c_str() stays valid throughout the scan. Soil
        // types are numbered from 0 in the label.
        const std::string label = "Standard land rent, soil type " + std::to_string(t);
        p.standardLandRent[static_cast<std::size_t>(t)] = scanCheckedDouble(f, label.c_str());
    }

    // A deal books a contract of BID_DURATION periods: a market that runs
    // with a duration below one period would hand plots over for no time at
    // all (and count the contract down below 0).
    if (p.RENTAL_ACTIVITY != 0 && mode >= 2 && mode <= 4 && p.BID_DURATION < 1)
        fail(
            "Error in land-market parameters %s:\nRENTAL_ACTIVITY is on, but BID_DURATION (LMCONTRACT_DURATION) "
            "is %d\nA rental contract must last at least one period\n",
            path.c_str(), p.BID_DURATION);
    // Farm households cannot rent plots in while irrigation is on: existing
    // contracts are refused here rather than at the first contract.
    if (p.EXISTING_CONTRACTS > 0 && runSettings.getWithIrrigation() != 0)
        fail("Error: Function <receivePlotRentedIn> not yet implemented for irrigation\n");

    // Rental deals with irrigation on: a tenant cannot take a plot in, so the
    // first deal stops the run. Said before the run starts.
    if (p.RENTAL_ACTIVITY != 0 && mode >= 2 && mode <= 4 && runSettings.getWithIrrigation() != 0)
        warn(
            "Warning: LANDM_MDL %d with IRRIGATION %d in the basic-data file %s and RENTAL_ACTIVITY on in %s:\n"
            "renting plots is not implemented with irrigation, so the first rental deal will stop the run "
            "(\"Function <receivePlotRentedIn> not yet implemented for irrigation\")\n",
            mode, runSettings.getWithIrrigation(),
            runSettings.getFullTevraFilename(4, 1100, -1, -1, -1, -1, -1, -1).c_str(), path.c_str());

    // Written from the stored parameters rather than from the input text, so the echo shows what
    // the run will use.
    if (runSettings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = runSettings.getOUTDIR() + "/out/test/LandMarkets.tst";
        std::printf("Writing basic data to file: %s\n", echo.c_str());
        writeLandMarketParameters(runSettings, echo);
    }
}

// Modes 2 and 3 get the full table; in other modes the echo holds just the line with the file
// name. Each entry starts with its own line break, so the name line needs none at its end beyond
// the one it has.
void writeLandMarketParameters(const SettingsHandler& runSettings, const std::string& path) {
    const OutputFile out(path, "w");
    if (!out) failWriting("Error when writing %s\n", path.c_str());
    std::FILE* f = out.get();
    std::fprintf(f, "File:\t%s\n", path.c_str());
    const int mode = runSettings.getLandmMdl();
    if (mode == 2 || mode == 3) {
        const LandMarketParameters& p = landMarketParameters;
        std::fprintf(f, "\nMINBID_RELATIVE\t%f", p.MINBID_RELATIVE);
        // The reader takes no value for this or the next two entries, so they are written as a
        // fixed -1.
        std::fprintf(f, "\nMINBID_ABSOLUTE\t%f", -1.0);
        std::fprintf(f, "\nMAXBID_RELATIVE\t%f", -1.0);
        std::fprintf(f, "\nMAXBID_ABSOLUTE\t%f", -1.0);
        std::fprintf(f, "\nMARKUP_RENTOUT\t%f", p.MARKUP_RENTOUT);
        std::fprintf(f, "\nMARKDOWN_RENTIN\t%f", p.MARKDOWN_RENTIN);
        // The label differs from the one used in reading, LMLOOPS_RENTOUT, though the value is the
        // same; BID_MAXDISTANCE below likewise lacks its LM prefix.
        std::fprintf(f, "\nLOOPS_RENTOUT\t%d", p.LOOPS_RENTOUT);
        std::fprintf(f, "\nLOOPS_RENTIN\t%d", p.LOOPS_RENTIN);
        std::fprintf(f, "\nBID_MAXDISTANCE\t%d", p.BID_MAXDISTANCE);
        std::fprintf(f, "\nBID_DURATION\t%d", p.BID_DURATION);
        std::fprintf(f, "\nEXISTING_CONTRACTS\t%d", p.EXISTING_CONTRACTS);
        std::fprintf(f, "\nRENTAL_ACTIVITY\t%d", p.RENTAL_ACTIVITY);
        std::fprintf(f, "\n-------------------------------------------------------\n");
    }
}
