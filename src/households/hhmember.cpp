/*
 * Builds a member without a partner or chain links, and formats it as a screen line or a
 * tab-separated result line whose columns depend on the demography model.
 */
#include "households/hhmember.h"

hhmember::hhmember(int householdIdIn, int memberIdIn, int ageIn, int sexIn, int headIn, int careerIn)
    : householdId(householdIdIn), memberId(memberIdIn), age(ageIn), sex(sexIn), head(headIn), career(careerIn) {}

void hhmember::print(int demographyModel) const {
    if (demographyModel == 1) {
        // A member without a partner shows -1 in the partner column.
        std::printf("HHmember[%2d] of Household[%d]: Age %3d Sex %d Head %d Crr %3d Partner %2d\n", memberId,
                    householdId, age, sex, head, career, partner ? partner->getMemberId() : -1);
    } else if (demographyModel == 0) {
        std::printf("HHmember[%2d] of Household[%d]: Age %3d Sex %d Head %d Crr %d\n", memberId, householdId, age, sex,
                    head, career);
    }
}

void hhmember::writeLine(std::FILE* out, int demographyModel) const {
    if (demographyModel == 1) {
        std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%d\t%d\t%e", householdId, memberId, age, sex, head, career,
                     partner ? partner->getMemberId() : -1, userMarkValue);
    } else if (demographyModel == 0) {
        std::fprintf(out, "%d\t%d\t%d\t%d\t%d\t%d", householdId, memberId, age, sex, head, career);
    }
    // The line end stands outside both branches, so a model other than 0 or 1 still writes an
    // empty line.
    std::fprintf(out, "\n");
}
