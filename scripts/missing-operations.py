#!/usr/bin/env python3
"""Lists the operations named in the design documents that src/ does not have.

Usage: scripts/missing-operations.py DESIGN_DIR [SRC_DIR]

DESIGN_DIR holds the design documents (markdown files). Each document is cut
into sections at its "# [word ]<number>: <title>" headings. An operation is collected
from a section when it is written in backticks
  - as Class::name (anywhere),
  - as name(...),
  - in the first column of a table whose header column is "operation",
  - at the start of a bullet of the section's interface list,
  - in a sentence that lists a class's virtual operations.
An operation written without a class belongs to one of the classes of src/
that its section names in backticks, or that the numbered list under
"## Subsystems" names for the section's subsystem (sections numbered 0.x
list a whole subsystem and are not tied to a class). It counts as built when
one of those classes (or a base class) declares name(, src/ defines
Class::name(, or a free function name( exists; with no class, when src/ has
name( anywhere. A Class::name counts as built when src/ defines Class::name(
or the class body (or the body of a base class) declares name(. Names that
src/ uses only as data or types are no operations, even when the documents
write them like a call.

An operation written without a class in one section and with its class in
another (a service list that names the callee's class, say) is checked with
that class only, under its qualified name.

The search is by name: an operation built under another name is listed
unless ALIASES below records the name it has in src/, and a missing operation
whose name another class of the section has is not. Names that the documents
say need not be built are left out (EXCLUDED below).
Prints one line per missing operation, "section<TAB>[Class::]name", sorted,
and the count; exits 0.
"""
import os
import re
import sys

# Operations the design documents say need not be built, with the reason.
EXCLUDED = {
    "implementInvestmentPlanMPI": "second variant of the investment booking; nothing calls it",
    "implementInvestments": "older variant of the investment booking; nothing calls it",
    "writeExpectedPrices": "listing of the other-farms agent that nothing calls; layout need not be built",
    "writeWaterData": "listing of the other-farms agent that nothing calls; layout need not be built",
    "writeCropWaterData": "listing of the other-farms agent that nothing calls; layout need not be built",
    "writeYieldsBySoil": "listing of the other-farms agent that nothing calls; layout need not be built",
    "writeRHSLHS": "listing of the other-farms agent that nothing calls; layout need not be built",
    "printWaterRights": "listing of the other-farms agent that nothing calls; layout need not be built",
    # Farm-household operations without a caller that need no behaviour.
    "setSoilTypesAsNRUs": "farm household: not called, needs no behaviour",
    "printWaterRightsLinkedToPlots": "farm household: not called, needs no behaviour",
    "getSolutionValue": "farm household: not called, needs no behaviour",
    "abandonFarm": "farm household: not called, needs no behaviour",
    "sellIdleLivestock": "farm household: not called, needs no behaviour",
    "addToLiquidMeansAndCashRow": "farm household: not called, needs no behaviour",
    "printCropWaterData": "farm household: not called, needs no behaviour",
    "setAgentID": "other-farms agent and farm household: not called, needs no behaviour",
    # Catchment operations that the documents say the system never calls.
    "writeSectorMapFiles": "catchment: sector map test files of a content, not called by the system",
    "writeSectorMapFilesOfMonth": "catchment: the same for one month, not called by the system",
}

# Operations that src/ builds under another name or in another class. The key
# is the name as the report would print it; the value is the operation of
# src/ that does the work, which must itself be built, else the key is
# reported again. A summary of another subsystem's services often names an
# operation differently from the document that specifies it; the specifying
# document's name is the one src/ follows. Each entry says why.
ALIASES = {
    # The settings name their test-flag query both ways.
    "testFlag": ("getTestFlag", "the settings' test-flag query has both names"),
    # Decision-problem template.
    "mpPrbl::debugMilpWithDefaultSolver": ("mpPrbl::loadModelWithDefaultSolver",
                                           "same arguments; the optional dump of the pre-loaded problem is its first step"),
    "mpPrbl::getRemDurationConstraintLandClass": ("mpPrbl::getRemDurationSoilTypeOrNru", "specified under this name"),
    "mpPrbl::getRemDurationConstraintMinDuration": ("mpPrbl::getRemDurationMinDuration", "specified under this name"),
    "mpPrbl::getRemDurationConstraintRow": ("mpPrbl::getRemDurationRow", "specified under this name"),
    # The solver engines' helpers are members of the engine classes.
    "mpPrbl::initSymphony": ("SymphonyEngine::initSymphony", "a member of the engine the template owns"),
    "applySymphonySettings": ("SymphonyEngine::applySettings", "SYMPHONY engine member"),
    "deleteSymphonyInterface": ("SymphonyEngine::deleteInterface", "SYMPHONY engine member"),
    "releaseSymphonyModel": ("SymphonyEngine::releaseModel", "SYMPHONY engine member"),
    "writeDualsIntoStreamSymphony": ("SymphonyEngine::writeDualsIntoStream", "SYMPHONY engine member"),
    "writeObjIntoStreamSymphony": ("SymphonyEngine::writeObjIntoStream", "SYMPHONY engine member"),
    "writePrimsIntoStreamSymphony": ("SymphonyEngine::writePrimsIntoStream", "SYMPHONY engine member"),
    "deleteCbcModel": ("CbcEngine::deleteModel", "Cbc engine member"),
    "loadModelCbc": ("CbcEngine::load", "Cbc engine member"),
    "releaseCbcModel": ("CbcEngine::release", "Cbc engine member"),
    "writeDualsIntoStreamCbc": ("CbcEngine::writeDualsIntoStream", "Cbc engine member"),
    "writeObjIntoStreamCbc": ("CbcEngine::writeObjIntoStream", "Cbc engine member"),
    "writePrimsIntoStreamCbc": ("CbcEngine::writePrimsIntoStream", "Cbc engine member"),
    # Region and catchment agent list.
    "region::getFirstNRUOfGroup": ("region::lowerBoundNruGroup", "position of the group's first entry"),
    "region::getNumberOfNRUsInGroup": ("region::countNrusOfGroup", "specified under this name"),
    "region::getNumSoilNRUGroupLevels": ("region::getNumSoilNruGroupLevels", "specified in this letter case"),
    "region::getSoilNRUGrouping": ("region::getSoilNruGrouping", "specified in this letter case"),
    "region::getTypeUserDefinedNRUassignment": ("region::getTypeUserDefinedNruAssignment", "specified in this letter case"),
    "region::writeRentalMarketTransactions": ("region::openRentalMarketFiles", "opens every association's rental-market files"),
    "b_liste::clearStoredMinimumBids": ("b_liste::clearBidCopiesOfAgent", "specified under this name"),
    "b_liste::findFarmHouseholdByFarmsteadId": ("b_liste::getFarmHouseholdByFstID", "specified under this name"),
    "b_liste::getFirstHolderOfObject": ("b_liste::findFirstUserOfObject", "specified under this name"),
    "b_liste::getNextHolderOfObject": ("b_liste::findNextUserOfObject", "specified under this name"),
    "b_liste::getFirstUserOfInnovation": ("b_liste::findFirstUserOfInnovation", "specified under this name"),
    "b_liste::getNextUserOfInnovation": ("b_liste::findNextUserOfInnovation", "specified under this name"),
    "b_liste::removeAgentsOfSector": ("b_liste::deleteAgentsOfSector", "specified under this name"),
    "b_liste::replanAfterRentalMarket": ("b_liste::replanProductionOfAgent", "specified under this name"),
    "b_liste::restoreShadowPrices": ("b_liste::restoreShadowPricesOfAgent", "specified under this name"),
    "b_liste::writeAgentPanelRows": ("b_liste::writeAgentPanels", "the row writers of the p and u files"),
    "b_liste::writePlotListRows": ("b_liste::writePlotLists", "the row writer of the l file"),
    "b_liste::writeRHSLHSShadowPriceRows": ("b_liste::writeRHSLHSShadowPrices", "the row writer of the k file"),
    # Farm household.
    "agentF::getNumberOfTemplateRows": ("agentF::getTotalNumberOfRows", "the template's number of rows"),
    "agentF::putValueInMatrix": ("agentF::setValueInMatrix", "forwards to the template's putValueInMatrix"),
    "agentF::releaseSolverModel": ("agentF::releaseTemplateModel", "specified under this name"),
    "agentF::updateAgentAttributesInZrow": ("agentF::copyAgentAttributesIntoZrow", "specified under this name"),
    "agentF::updateRHSCashFlow": ("agentF::updateRHSCashFlowRows", "specified under this name"),
    "agentF::assignInfrastructureProjects": ("agentF::implementInfrastructureProjects", "specified under this name"),
    "agentF::attachAssetToPlots": ("agentF::placeAssetOnPlots", "specified under this name"),
    "agentF::inventarizeInvestmentObject": ("agentF::addAssetToInventory", "specified under this name"),
    "agentF::clearLivestock": ("agentF::deleteLivestock", "specified under this name"),
    "agentF::saveLivestockImage": ("agentF::writeLivestockImage", "specified under this name"),
    "agentF::getLifespanOfInvestmentObject": ("agentF::getLifespanOfObject", "specified under this name"),
    "agentF::getNumberOfLandRows": ("agentF::getNumberOfLandClasses", "same rule: soil types or NRUs by crop model"),
    "agentF::getObjectIndexInNetwork": ("agentF::findInvestmentObject", "same look-up and fatal message"),
    "agentF::initHeadByPriority": ("agentF::initializeHousehold", "partners, head by priority, labour matrices"),
    "agentF::initHeadBySex": ("agentF::initializeHouseholdHead", "specified under this name"),
    "agentF::payRentsOfPeriod": ("agentF::payRentsAndUpdateRentalContracts", "specified under this name"),
    "agentF::refreshPermanentCropTable": ("agentF::rebuildPermanentCropRegistry", "the household's table of plantations"),
    # Landscape, plots and parcels.
    "ldscape::setContentFromMatrix": ("ldscape::fillMatrixWithContent", "specified under this name"),
    "ldscape::setMonthlyContentFromMatrix": ("ldscape::fillMatrixWithMonthlyContent", "specified under this name"),
    "p_liste::receiveRentedPlot": ("p_liste::rentOutPlot", "specified under this name"),
    "p_liste::createSoilObjectsForNRU": ("p_liste::computeSoilDynamicsOfNRU", "the soil model per NRU"),
    "p_liste::releaseParcelGroup": ("p_liste::transferParcelGroupToAgentL", "a released farmstead group sets the exit code"),
    "p_liste::allocateCropMixToPlots": ("p_liste::plantOnFreePlotOfType", "the parcel list's table places crops this way"),
    "p_liste::allocateCropMixAndReadYields": ("p_liste::readContentIntoCropMix", "the parcel list's table reads map values this way"),
    "p_liste::updateParcelGroupValues": ("p_liste::offerParcelGroups", "one offer per parcel group with its reserve price"),
    # Crop models.
    "CropMorva::getActivityValue3": ("CropMorva::getCropYieldExpectationOfActivity", "the record's exogenous crop yield"),
    "CropMorva::getActivityValue4": ("CropMorva::getStoverYieldExpectationOfActivity", "the record's exogenous stover yield"),
    "CropMorva::getNumberOfNrus": ("CropMorva::getMaxCropActivitiesPerSoilType", "the number of slots of the NRU table"),
    "CropSoil::getInitialYieldExpectation": ("CropSoil::getYieldExpectation", "specified under this name"),
    "cultivo::findBreakEvenAge": ("cultivo::getLargestInitialDeficit", "specified under this name"),
    # Households, markets.
    "hh_list::writeMembers": ("hh_list::writeListOfHHmembersToStream", "specified under this name"),
    "markt::applyChangingProductionCosts": ("markt::collectBaseProductionCosts", "specified under this name"),
    # Water distribution.
    "IrrigationMethod::getPlantWaterAvailability": ("IrrigationMethod::getPlantAvailability", "specified under this name"),
    "sector::addIrrigationDemandOfMethod": ("sector::addIrrigatedAreaOfMethod", "specified under this name"),
    "sector::fillMatrixWithContent": ("sector::readContentIntoMatrix", "specified under this name"),
    "sector::fillMatrixWithMonthlyContent": ("sector::readMonthlyContentIntoMatrix", "specified under this name"),
    "sector::getAveragePotentialETrOfMonth": ("sector::initializePotentialEvapotranspirationFromAverage",
                                              "the month's long-term average"),
    "sector::getAveragePrecipitationOfMonth": ("sector::initializeEffectivePrecipitationFromAverage",
                                               "the month's long-term average"),
    "sector::getCellContent16": ("sector::getSlopeLengthInCell", "content 16"),
    "sector::getCellContent17": ("sector::getSlopeErodibilityInCell", "content 17"),
    "sector::getCropIrrigationDemandMatrix": ("sector::getIrrigationWaterDemands", "the demand per hectare matrix"),
    "sector::getIrrigationDemandPerHaAt": ("sector::getIrrigationWaterDemandAt", "one cell of that matrix"),
    "sector::getGrossWaterDemandPerHaAt": ("sector::getPotentialETrAt", "the crop-water demand per hectare"),
    "sector::getInflowOfRight": ("sector::getDeliveredQuantityFromSource", "same result and message for a missing source"),
    "sector::refreshPlotMapColours": ("sector::setMapColorsFromAgents", "same walk and message"),
    "sector::setValueInCellAt": ("sector::setMonthlyValueInCell", "the monthly cell writer"),
    "openBySectorFile": ("scuenca::writeBySectorFiles", "opening each by-sector file is a step of this writer"),
    # Agent population.
    "segment::getNumberOfAvailablePermanentCrops": ("segment::getNumAvailablePermanentCrops", "specified under this name"),
    "segment::getIndexOfObject": ("segment::getRowOfObject", "the object's catalogue position"),
    "segment::getPurchasePrice": ("segment::getPurPriceOfObject", "the object's purchase price"),
    # Landowner and other-farms agent.
    "agentL::getTransferredWater": ("agentL::getWaterPurchased", "the monthly water bought or handed over"),
    "agentL::setWaterRightShare": ("agentL::setWaterPurchased", "the monthly water bought or handed over"),
    "agentL::offerPlotsForRent": ("agentL::offerParcelsForRent", "specified under this name"),
    "agentL::receivePlotWithAssets": ("agentL::receivePlotAsNewUser", "specified under this name"),
    "agentL::returnPlotWithAssets": ("agentL::receivePlotAsNewOwnerAndUser", "specified under this name"),
    "agentO::receiveReturnedPlot": ("agentO::receivePlotAsNewUser", "specified under this name"),
    "agentO::takeOverPlotGivenUp": ("agentO::receivePlotAsNewOwnerAndUser", "specified under this name"),
    "agentO::computeCropWaterTotal": ("agentO::allocateMonthlyWaterToPriorityGroups", "the month's applied water"),
    "agentO::getCropWaterTotal": ("agentO::getIrrigationAppliedInMonth", "the month's applied water"),
    "agentO::sumCropWaterValuesOverClasses": ("agentO::computeIrrigationEfficiencyInMonth", "the month's efficiency"),
    "agentO::getCropWaterReference": ("agentO::getIrrigationEfficiencyInMonth", "the month's efficiency"),
    "deleteYieldTables": ("agentO::~agentO", "the other-farms agent's tables are members released with it"),
}

# Words in backticks that look like calls but are no operations of the system.
NOT_OPERATIONS = {
    "fopen", "fclose", "fprintf", "printf", "sprintf", "snprintf", "fscanf", "sscanf",
    "scanf", "fgets", "getchar", "malloc", "free", "exit", "floor", "ceil", "fmod", "log", "exp",
    "pow", "sqrt", "abs", "fabs", "min", "max", "sum", "mkdir", "opendir", "readdir", "strtok",
    "atoi", "atof", "strcmp", "strlen", "int", "double", "sizeof", "if", "for", "while",
    "return", "main", "new", "delete", "operator",
}

HEADING = re.compile(r"^# (?:[A-Za-z]+ )?(\d+\.\d+):")
TICK = re.compile(r"`([^`]+)`(\()?")
NAME = re.compile(r"^(?:(\w+)::)?(~?\w+)\s*(\(.*\))?\s*$")


def sections(design_dir):
    for fname in sorted(os.listdir(design_dir)):
        if not fname.endswith(".md"):
            continue
        current, lines = None, []
        with open(os.path.join(design_dir, fname), encoding="utf-8") as f:
            for line in f:
                m = HEADING.match(line)
                if m:
                    if current:
                        yield current, lines
                    current, lines = m.group(1), []
                elif current:
                    lines.append(line.rstrip("\n"))
        if current:
            yield current, lines


def read_sources(src_dir):
    text = {}
    for root, _, files in os.walk(src_dir):
        for fname in files:
            if fname.endswith((".h", ".cpp", ".hpp")):
                path = os.path.join(root, fname)
                with open(path, encoding="utf-8", errors="replace") as f:
                    text[path] = f.read()
    return text


def block_end(text, i):
    """Index after the brace that closes the block opened just before i."""
    depth = 1
    while i < len(text) and depth:
        if text[i] == "{":
            depth += 1
        elif text[i] == "}":
            depth -= 1
        i += 1
    return i


CALLED = re.compile(r"(?<!::)(?<![\w.>])(~?\w+)\s*\(")


def index_sources(sources):
    """What src/ declares: class -> (names in its body, base classes); the
    Class::name definitions; the free functions (names declared or defined
    outside every class and function body)."""
    classes = {}
    qualified = set()
    free = set()
    decl = re.compile(r"\b(?:class|struct)\s+(\w+)\s*(?:final\s*)?(:[^{;]*)?\{")
    for text in sources.values():
        for m in decl.finditer(text):
            body = text[m.end():block_end(text, m.end())]
            bases = [b for b in re.findall(r"(\w+)\s*(?:<[^>]*>)?\s*(?:,|$)", (m.group(2) or ":")[1:].strip())
                     if b not in ("public", "protected", "private", "virtual")]
            names, base_list = classes.setdefault(m.group(1), (set(), []))
            names.update(n for n in re.findall(r"(~?\w+)\s*\(", body))
            base_list.extend(bases)
        qualified.update(re.findall(r"\b(\w+)::(~?\w+)\s*\(", text))
        # Outermost text: drop the bodies of classes and functions, keep
        # namespace blocks and extern "C" blocks transparent.
        outer, i = [], 0
        for m in re.finditer(r"\{", text):
            if m.start() < i:
                continue
            head = text[max(i, m.start() - 200):m.start()]
            if re.search(r"\b(namespace\s*\w*|extern\s*\"C\")\s*$", head):
                continue
            outer.append(text[i:m.start()])
            i = block_end(text, m.end())
        outer.append(text[i:])
        free.update(CALLED.findall("".join(outer)))
    functions = free | {n for names, _ in classes.values() for n in names} | {n for _, n in qualified}
    words = set()
    for text in sources.values():
        words.update(re.findall(r"\b[A-Za-z_]\w*\b", text))
    data_names = (words - functions) | set(classes)
    return classes, qualified, free, data_names


def subsystem_classes(design_dir, classes):
    """Subsystem number -> the classes of src/ that the overview's numbered
    list of subsystems names for it."""
    result = {}
    for fname in sorted(os.listdir(design_dir)):
        if not fname.endswith(".md"):
            continue
        inside = False
        with open(os.path.join(design_dir, fname), encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    inside = line.strip() == "## Subsystems"
                    continue
                m = re.match(r"^(\d+)\. [^:]+:", line)
                if not inside or not m:
                    continue
                named = {t.group(1).split("::")[0].strip() for t in TICK.finditer(line)}
                result.setdefault(m.group(1), set()).update(n for n in named if n in classes)
    return result


def collect(design_dir, classes):
    found = {}  # (class or None, name) -> first section that names it
    by_subsystem = subsystem_classes(design_dir, classes)
    for number, lines in sections(design_dir):
        # An operation without a class belongs to one of the classes that
        # the section or its subsystem names; sections numbered 0.x list the
        # services of a whole subsystem and name the class of every operation.
        owners = frozenset()
        if not number.startswith("0."):
            named = {m.group(1).split("::")[0].strip() for m in TICK.finditer("\n".join(lines))}
            named |= by_subsystem.get(number.split(".")[0], set())
            owners = frozenset(n for n in named if n in classes)
        in_interfaces = False
        in_op_table = False
        for line in lines:
            if line.startswith("**"):
                in_interfaces = line.startswith("**Interfaces")
            first_cell = ""
            if line.startswith("|"):
                first = line.split("|")[1].strip().lower()
                if first == "operation":
                    in_op_table = True
                    continue
                if set(first) <= set("-: "):
                    continue
                first_cell = line.split("|")[1]
            else:
                in_op_table = False
            virtuals = re.search(r"virtual operations[^.:]*:", line, re.IGNORECASE)
            virtuals_start = virtuals.end() if virtuals else len(line) + 1
            bullet = re.match(r"^\s*- ((?:`[^`]+`(?:\([^)]*\))?(?:, | and | or )?)+)", line)
            lead_end = bullet.end(1) if (bullet and in_interfaces) else -1
            for m in TICK.finditer(line):
                n = NAME.match(m.group(1))
                if not n:
                    continue
                cls, name, args = n.group(1), n.group(2), n.group(3)
                if name in NOT_OPERATIONS or name.startswith("~") or name.isupper() or not name[0].islower():
                    continue
                if cls is not None:
                    if cls in classes:
                        found.setdefault((cls, name), number)
                    continue
                call_form = args is not None
                in_cell = in_op_table and m.start() < len(first_cell) + 1
                in_lead = m.start() < lead_end
                if call_form or in_cell or in_lead or m.start() >= virtuals_start:
                    found.setdefault((owners, name), number)
    return found


def is_built(cls, name, index, seen=None):
    classes, qualified, free, _ = index
    if name in free:
        return True
    if isinstance(cls, frozenset):
        if cls:
            return any(is_built(c, name, index) for c in cls)
        cls = None
    if cls is None:
        return any(name in names for names, _ in classes.values()) or any(n == name for _, n in qualified)
    if (cls, name) in qualified:
        return True
    seen = seen or set()
    seen.add(cls)
    names, bases = classes[cls]
    if name in names:
        return True
    return any(is_built(b, name, index, seen) for b in bases if b in classes and b not in seen)


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: missing-operations.py DESIGN_DIR [SRC_DIR]")
    design_dir = sys.argv[1]
    src_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "src")
    index = index_sources(read_sources(src_dir))
    collected = collect(design_dir, index[0])
    named_with_class = {(cls, name) for (cls, name) in collected if isinstance(cls, str)}
    missing, reported = [], set()
    for (cls, name), number in sorted(collected.items(), key=lambda x: [int(p) for p in x[1].split(".")]):
        if isinstance(cls, frozenset):
            if name in index[3]:
                continue  # a data member, variable or class of src/, written like a call
            if any(n == name for (_, n) in named_with_class):
                continue  # checked with the class another section gives it
            shown = name
        else:
            shown = f"{cls}::{name}"
        if shown in reported or name in EXCLUDED:
            continue
        if shown in ALIASES:
            other_cls, _, other = ALIASES[shown][0].rpartition("::")
            if is_built(other_cls or None, other, index):
                continue
        if not is_built(cls, name, index):
            reported.add(shown)
            missing.append((number, shown))
    for number, qualified in sorted(missing, key=lambda x: ([int(p) for p in x[0].split(".")], x[1])):
        print(f"{number}\t{qualified}")
    print(f"{len(missing)} operations missing")


if __name__ == "__main__":
    main()
