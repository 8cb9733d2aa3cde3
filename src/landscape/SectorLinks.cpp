/*
 * Creates one neutral object on first use; all callers share it.
 */
#include "landscape/SectorLinks.h"

SectorLinks& noSectorLinks() {
    static SectorLinks none;
    return none;
}
