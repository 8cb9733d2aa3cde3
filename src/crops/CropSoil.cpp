/*
 * Loads the soil, fertilizer, crop and activity tables from one text file, writes them back for
 * inspection and adds rows to a yield file. The counts at the head of the file, together with the
 * number of soil types from the settings, size all later tables, so the order of the reads is the
 * file format. Each value passes through checkScanResult(), which keeps a running count and
 * reports failures. The yield row methods do not depend on the tables; a row is made by calling
 * the keys first, then the values, then the row end.
 */
#include "crops/CropSoil.h"

#include <cmath>
#include <utility>

#include "base/ErrorChannel.h"
#include "base/FileHandle.h"
#include "base/OutputFile.h"
#include "base/SettingsHandler.h"
#include "milp/mpPrbl.h"
#include "utilities/FileHelpers.h"

CropSoil::CropSoil(const SettingsHandler& s, FarmTemplateSource source, YieldFileSource file)
    : settings(s), farmTemplate(std::move(source)), yieldFile(std::move(file)) {}

// Sets the activity count without loading any table, so the count alone does not mean that there
// are records. writeToFile() allows for this by comparing table sizes with the counts.
CropSoil::CropSoil(const SettingsHandler& s, int numberOfCropActivities)
    : settings(s), NumCropA(numberOfCropActivities) {}

// The message is passed as an argument and not as the format, so a percent sign in it is printed
// as it stands.
void CropSoil::stop(const char* message) { fail("%s", message); }

int CropSoil::getLpColumnOfFirstCropActivity() const {
    stop("Error in <CropSoil::getLpColumnOfFirstCropActivity>\nFunction not yet implemented\n");
}
int CropSoil::getLpColumnOfLastCropActivity() const {
    stop("Error in <CropSoil::getLpColumnOfLastCropActivity>\nFunction not yet implemented\n");
}
int CropSoil::areCropActivitiesConsecutiveInLp() const {
    stop("Error in <CropSoil::areCropActivitiesConsecutiveInLp>\nFunction not yet implemented\n");
}

// Returns the array index of the activity, not its actID. If several activities of the soil type
// need no labor, the lowest index wins. The exact comparison works because a zero in the input is
// read as exactly 0.0.
int CropSoil::getZeroLaborActivity(int soilType) const {
    for (int a = 0; a < NumCropA; ++a)
        if (craInp[at(a, soilType)].inLab == 0.0) return a;
    fail("Error: no zero-labor activity in soil type[%d]\nCheck CropSoil input file\n", soilType);
}

// Empties the tables but leaves the counts as they are, so the two may disagree until the next
// read has finished.
void CropSoil::releaseArrays() {
    gnrl.clear();
    mfer.clear();
    ofer.clear();
    yld.clear();
    crop.clear();
    eros.clear();
    initPro.clear();
    initLuh.clear();
    yldExp.clear();
    craInp.clear();
    manureMgt.clear();
}

// A positive result is the number of values converted and is added to the running count, from
// which readInputFromFile() later works out the line of a bad value. Anything else is a failure:
// the message is formed, the tables loaded so far are written out if the test flag asks for it,
// and then the read is given up.
void CropSoil::checkScanResult(int result, const char* label) const {
    if (result > 0) {
        setNumVarsRead(getNumVarsRead() + result);
        return;
    }
    formatScanFailure(result, label);
    // Copied before the echo is written, because writeToFile() can fail with a message of its own.
    const std::string message = currentErrorMessage();
    if (settings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = settings.getOUTDIR() + "/out/test/CropSoil.tst";
        std::printf(" Test1  --> :  Writing crop soil to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
    fail("%s", message.c_str());
}

void CropSoil::readDouble(std::FILE* in, double& target, const char* label) const {
    checkScanResult(scanDouble(in, target), label);
}

void CropSoil::readInt(std::FILE* in, int& target, const char* label) const {
    checkScanResult(scanInt(in, target), label);
}

// Reads the whole input in a fixed order without any keywords, so one value too many or too few
// shifts everything after it. The general, fertilizer, yield function, crop and erosion tables
// come parameter by parameter; from the initial soil state on, the values come record by record.
void CropSoil::readInputFromFile(const std::string& fileName) {
    setNumVarsRead(0);
    if (settings.getTestFlag(TestFlag::WriteInputsBack))
        std::printf(" Test1  --> :  Reading crop soil from file: %s\n", fileName.c_str());
    FileHandle file = openInputFile(fileName);
    if (!file) {
        failOpening("Error when reading %s\n", fileName.c_str());
    }
    std::FILE* in = file.get();
    // The old tables go only after the file has been opened, but before the new counts are read.
    // Otherwise an echo after a failed scan would show old tables under new counts.
    releaseArrays();
    // The number of soil types comes from the settings and not from this file, so the file must
    // have been made for the same number.
    NumTypes = settings.getTypen();
    readInt(in, NumCrops, "numCrops");
    readInt(in, NumCropA, "numCropA");
    readInt(in, NumMiFer, "numMiFer");
    readInt(in, NumOrFer, "numOrFer");
    readInt(in, NumSeasn, "numSeasn");
    // Counts that no table can have, or more values than the file holds,
    // are refused before anything is allocated.
    const long long activityCells = static_cast<long long>(NumCropA) * (NumTypes > 0 ? NumTypes : 0);
    // Every soil type, fertilizer, crop and activity record needs at least
    // one byte of the file; a file that ends early fails at its scan.
    const double valuesNeeded = static_cast<double>(NumTypes) + NumMiFer + NumOrFer + NumCrops +
                                static_cast<double>(activityCells) * (1.0 + NumMiFer);
    // The sum is formed in double, which cannot overflow here, and the limit of 1e15 is tested
    // before the conversion to long long. With 2 soil types, 3 crops, 4 activities and 1
    // fertilizer of each kind the sum is 2 + 1 + 1 + 3 + 8 * 2 = 23. Activities and mineral
    // fertilizers may be 0, but at least one crop and one organic fertilizer are required.
    if (NumTypes < 1 || NumCrops < 1 || NumCropA < 0 || NumMiFer < 0 || NumOrFer < 1 || NumSeasn < 0 ||
        valuesNeeded > 1e15 || !fileCanHold(in, static_cast<long long>(valuesNeeded))) {
        fail(
            "Error: inconsistent CropSoil input %s\nCounts: soil types %d, crops %d, crop activities %d, mineral "
            "fertilizers %d, organic fertilizers %d, seasons %d\n",
            fileName.c_str(), NumTypes, NumCrops, NumCropA, NumMiFer, NumOrFer, NumSeasn);
    }
    const auto types = static_cast<std::size_t>(NumTypes);

    gnrl.resize(types);
    {
        // Labels and member pointers are parallel lists: labels[p] names the field that fields[p]
        // selects. The file gives one parameter for all soil types before the next one, so with 3
        // types the first three values are the dc of types 0, 1 and 2.
        const char* labels[] = {"gnrlPars.dc", "gnrlPars.bd", "gnrlPars.rf", "gnrlPars.ef", "gnrlPars.so"};
        double gnrlPars::*fields[] = {&gnrlPars::dc, &gnrlPars::bd, &gnrlPars::rf, &gnrlPars::ef, &gnrlPars::so};
        for (int p = 0; p < 5; ++p)
            for (auto& g : gnrl) readDouble(in, g.*fields[p], labels[p]);
    }
    mfer.resize(static_cast<std::size_t>(NumMiFer));
    {
        const char* labels[] = {"mferPars.mf_n", "mferPars.mf_p", "mferPars.mf_k", "mferPars.ph_f", "mferPars.li_f"};
        double mferPars::*fields[] = {&mferPars::mf_n, &mferPars::mf_p, &mferPars::mf_k, &mferPars::ph_f,
                                      &mferPars::li_f};
        for (int p = 0; p < 5; ++p)
            for (auto& m : mfer) readDouble(in, m.*fields[p], labels[p]);
    }
    ofer.resize(static_cast<std::size_t>(NumOrFer));
    {
        const char* labels[] = {"oferPars.of_n", "oferPars.of_p", "oferPars.of_k", "oferPars.of_c"};
        double oferPars::*fields[] = {&oferPars::of_n, &oferPars::of_p, &oferPars::of_k, &oferPars::of_c};
        for (int p = 0; p < 4; ++p)
            for (auto& o : ofer) readDouble(in, o.*fields[p], labels[p]);
    }
    yld.resize(static_cast<std::size_t>(NumCrops));
    {
        const char* labels[] = {"yldFuncs.ypc", "yldFuncs.m1", "yldFuncs.m2", "yldFuncs.n1",
                                "yldFuncs.n2",  "yldFuncs.p1", "yldFuncs.p2", "yldFuncs.k1",
                                "yldFuncs.k2",  "yldFuncs.c1", "yldFuncs.c2", "yldFuncs.c3",
                                "yldFuncs.a1",  "yldFuncs.a2", "yldFuncs.fg", "yldFuncs.fs"};
        double yldFuncs::*fields[] = {&yldFuncs::ypc, &yldFuncs::m1, &yldFuncs::m2, &yldFuncs::n1,
                                      &yldFuncs::n2,  &yldFuncs::p1, &yldFuncs::p2, &yldFuncs::k1,
                                      &yldFuncs::k2,  &yldFuncs::c1, &yldFuncs::c2, &yldFuncs::c3,
                                      &yldFuncs::a1,  &yldFuncs::a2, &yldFuncs::fg, &yldFuncs::fs};
        // The bound must equal the length of both lists. A new parameter needs a label, a member
        // pointer, a higher bound and an entry in writeToFile().
        for (int p = 0; p < 16; ++p)
            for (auto& y : yld) readDouble(in, y.*fields[p], labels[p]);
    }
    crop.resize(static_cast<std::size_t>(NumCrops));
    {
        const char* labels[] = {"cropPars.s1", "cropPars.h1", "cropPars.gn", "cropPars.gp", "cropPars.gk",
                                "cropPars.sn", "cropPars.sp", "cropPars.sk", "cropPars.sc", "cropPars.me"};
        double cropPars::*fields[] = {&cropPars::s1, &cropPars::h1, &cropPars::gn, &cropPars::gp, &cropPars::gk,
                                      &cropPars::sn, &cropPars::sp, &cropPars::sk, &cropPars::sc, &cropPars::me};
        for (int p = 0; p < 10; ++p)
            for (auto& c : crop) readDouble(in, c.*fields[p], labels[p]);
    }
    eros.resize(static_cast<std::size_t>(NumCrops));
    // Two separate loops, because the file holds e1 of all crops before the first e2.
    for (auto& e : eros) readDouble(in, e.e1, "erosPars.e1");
    for (auto& e : eros) readDouble(in, e.e2, "erosPars.e2");

    initPro.assign(types, sProc(NumMiFer));
    {
        const char* labels[] = {"initPro->SON1", "initPro->RTN1", "initPro->PCO1", "initPro->CER1",
                                "initPro->KIC1", "initPro->NER1", "initPro->RTS1", "initPro->KGC1",
                                "initPro->YST1", "initPro->SOC1", "initPro->APH1"};
        for (auto& s : initPro) {
            // The length of state sets how many values are read, so the labels must cover at least
            // that many entries, in the same order.
            for (std::size_t k = 0; k < s.state.size(); ++k) readDouble(in, s.state[k], labels[k]);
            for (double& f : s.values) readDouble(in, f, "initPro->FER1");
        }
    }
    initLuh.assign(types, {});
    {
        const char* labels[] = {"initLuh.STN",  "initLuh.STN2", "initLuh.STN3", "initLuh.RES1", "initLuh.RES2",
                                "initLuh.RES3", "initLuh.MAN1", "initLuh.MAN2", "initLuh.MAN3"};
        // All nine values of one soil type come together, and the labels follow their order within
        // the record.
        for (auto& h : initLuh)
            for (std::size_t k = 0; k < 9; ++k) readDouble(in, h[k], labels[k]);
    }
    yldExp.assign(static_cast<std::size_t>(activityCells), {});
    // Soil type is the outer loop: the activities of type 0 all come before those of type 1. The
    // records further down follow the same order.
    for (int t = 0; t < NumTypes; ++t)
        for (int a = 0; a < NumCropA; ++a) {
            readDouble(in, yldExp[at(a, t)][0], "yldExp.yld");
            readDouble(in, yldExp[at(a, t)][1], "yldExp.ysm");
        }
    craInp.assign(static_cast<std::size_t>(activityCells), inCrA(NumMiFer));
    for (int t = 0; t < NumTypes; ++t)
        for (int a = 0; a < NumCropA; ++a) {
            inCrA& record = craInp[at(a, t)];
            readInt(in, record.actID, "craInp->actID");
            readInt(in, record.crpID, "craInp->crpID");
            readDouble(in, record.inLab, "craInp->inLab");
            for (double& f : record.inFer) readDouble(in, f, "craInp->inFer");
            // Checked as soon as the record is read, so that every crpID kept in the table is a
            // valid index into the tables sized by NumCrops.
            if (record.crpID < 0 || record.crpID >= NumCrops) {
                // The position passed to lineOfValue() steps back over the rest of the record.
                // With 3 mineral fertilizers and 100 values read, the record holds values 95 to
                // 100, and crpID is the 96th, at position 100 - 2 - 3 = 95 counted from 0.
                fail(
                    "Error: inconsistent CropSoil input\n'crpID' [%d] 'NUM_CROPS' [%d]\n%s, line %lld: the crop of "
                    "activity %d of soil type %d is %d; crops are numbered 0 to %d\n",
                    record.crpID, NumCrops, fileName.c_str(), lineOfValue(fileName, getNumVarsRead() - 2 - NumMiFer), a,
                    t, record.crpID, NumCrops - 1);
            }
        }
    // Only this assignment type has manure data in the file. Otherwise the table stays empty, and
    // writeToFile() uses the same condition to leave the section out.
    if (settings.getTypeNruAssign() == 1) {
        manureMgt.assign(types, {0, 0.0});
        for (auto& m : manureMgt) {
            readInt(in, m.first, "manureMgt.manureApplied");
            readDouble(in, m.second, "manureMgt.distributionWeight");
        }
    }
    file.reset();
    if (settings.getTestFlag(TestFlag::WriteInputsBack)) {
        const std::string echo = settings.getOUTDIR() + "/out/test/CropSoil.tst";
        std::printf(" Test1  --> :  Writing crop soil to file: %s\n", echo.c_str());
        writeToFile(echo);
    }
}

// Can be called on half-filled tables, because checkScanResult() uses it after a failed read.
// Loops over the containers simply end early then; loops driven by the counts need the size tests
// further down.
void CropSoil::writeToFile(const std::string& fileName) const {
    OutputFile file(fileName, "w");
    if (!file) {
        failWriting("Error when writing %s\n", fileName.c_str());
    }
    std::FILE* out = file.get();
    std::fprintf(out, "NumTypes: %d\nNumCrops: %d\nNumCropA: %d\nNumMiFer: %d\nNumOrFer: %d\nNumSeasn: %d\n", NumTypes,
                 NumCrops, NumCropA, NumMiFer, NumOrFer, NumSeasn);
    // Prints one line per field with one column per entry, the same arrangement as in the input: 3
    // soil types and 5 general parameters give 5 lines of 3 numbers. The fold over the comma
    // operator runs the inner block for each member pointer from left to right.
    auto rows = [out](const auto& table, auto... fields) {
        (
            [&] {
                for (const auto& entry : table) std::fprintf(out, "%f\t", entry.*fields);
                std::fprintf(out, "\n");
            }(),
            ...);
    };
    std::fprintf(out, "\n\nGeneral parameters\n");
    rows(gnrl, &gnrlPars::dc, &gnrlPars::bd, &gnrlPars::rf, &gnrlPars::ef, &gnrlPars::so);
    std::fprintf(out, "\n\nMineral Fertilizer\n");
    rows(mfer, &mferPars::mf_n, &mferPars::mf_p, &mferPars::mf_k, &mferPars::ph_f, &mferPars::li_f);
    std::fprintf(out, "\nOrganic Fertilizer\n");
    rows(ofer, &oferPars::of_n, &oferPars::of_p, &oferPars::of_k, &oferPars::of_c);
    std::fprintf(out, "\n\nYield function parameters\n");
    rows(yld, &yldFuncs::ypc, &yldFuncs::m1, &yldFuncs::m2, &yldFuncs::n1, &yldFuncs::n2, &yldFuncs::p1, &yldFuncs::p2,
         &yldFuncs::k1, &yldFuncs::k2, &yldFuncs::c1, &yldFuncs::c2, &yldFuncs::c3, &yldFuncs::a1, &yldFuncs::a2,
         &yldFuncs::fg, &yldFuncs::fs);
    std::fprintf(out, "\n\nCrop parameters\n");
    rows(crop, &cropPars::s1, &cropPars::h1, &cropPars::gn, &cropPars::gp, &cropPars::gk, &cropPars::sn, &cropPars::sp,
         &cropPars::sk, &cropPars::sc, &cropPars::me);
    std::fprintf(out, "\n\nCrop erosion\n");
    rows(eros, &erosPars::e1, &erosPars::e2);
    std::fprintf(out, "\n\nInitial soil process variables\n");
    for (const sProc& s : initPro) {
        for (double v : s.state) std::fprintf(out, "%f\t", v);
        for (double v : s.values) std::fprintf(out, "%f\t", v);
        std::fprintf(out, "\n");
    }
    std::fprintf(out, "\n\nInitial land use histories\n");
    for (const auto& h : initLuh) {
        for (double v : h) std::fprintf(out, "%f\t", v);
        std::fprintf(out, "\n");
    }
    // True only if the yield expectations have the size that the counts call for. Without this
    // test the loops below would index past the end of the table after a read that stopped early.
    const bool complete =
        yldExp.size() == static_cast<std::size_t>(NumCropA > 0 && NumTypes > 0 ? NumCropA * NumTypes : 0);
    std::fprintf(out, "\n\nInitial yield expectations\n");
    for (int t = 0; complete && t < NumTypes; ++t) {
        std::fprintf(out, "\nSoil type[%d]\n", t);
        for (int a = 0; a < NumCropA; ++a) std::fprintf(out, "%f\t%f\n", yldExp[at(a, t)][0], yldExp[at(a, t)][1]);
    }
    std::fprintf(out, "\n\nCrpAct inputs\n");
    // craInp is filled after yldExp and can still be empty when yldExp has its full size, so its
    // size is tested as well.
    for (int t = 0; complete && craInp.size() == yldExp.size() && t < NumTypes; ++t) {
        std::fprintf(out, "\nSoil type[%d]\n", t);
        for (int a = 0; a < NumCropA; ++a) {
            const inCrA& r = craInp[at(a, t)];
            std::fprintf(out, "%d\t%d\t%f\t", r.actID, r.crpID, r.inLab);
            for (double v : r.inFer) std::fprintf(out, "%f\t", v);
            std::fprintf(out, "\n");
        }
    }
    if (settings.getTypeNruAssign() == 1) {
        std::fprintf(out, "\n\nManure management\n");
        for (const auto& m : manureMgt) std::fprintf(out, "%d\t%f\n", m.first, m.second);
    }
}

// Starts a row with its eight keys and leaves it open after a tab, so that values can follow on
// the same line. The file is asked for at each call, and without a file nothing is written.
void CropSoil::writeYieldRowKeys(int a, int b, int c, int d, int e, int f, int g, int h) const {
    std::FILE* out = yieldFile ? yieldFile() : nullptr;
    if (out != nullptr) std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%d\t", a, b, c, d, e, f, g, h);
}

void CropSoil::writeYieldRowValue(double value) const {
    std::FILE* out = yieldFile ? yieldFile() : nullptr;
    if (out != nullptr) std::fprintf(out, "%f\t", value);
}

// Closes the row begun by writeYieldRowKeys(); without this call the next keys would continue on
// the same line.
void CropSoil::endYieldRow() const {
    std::FILE* out = yieldFile ? yieldFile() : nullptr;
    if (out != nullptr) std::fprintf(out, "\n");
}

void CropSoil::print() const {
    std::printf("CropSoil data\nNumTypes: %d\nNumMiFer: %d\nNumOrFer: %d\nNumCrops: %d\n", NumTypes, NumMiFer, NumOrFer,
                NumCrops);
}
