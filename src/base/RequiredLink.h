// Links a unit receives at set-up (a look-up function or a pointer to
// another world object) and cannot do its job without. A link that the
// set-up never made ends the run at its first use, naming the unit and the
// link, instead of being answered with a made-up value.
#pragma once
#include "base/ErrorChannel.h"

// Ends the run: "Error: <unit> needs <link>, which was never set up\n".
[[noreturn]] inline void failMissingLink(const char* unit, const char* link) {
    fail("Error: %s needs %s, which was never set up\n", unit, link);
}

// The link itself when it is set (a callable that holds a target, a non-null
// pointer); otherwise the run ends naming the unit and the link.
template <typename Link>
const Link& requiredLink(const Link& link, const char* unit, const char* name) {
    if (!link) failMissingLink(unit, name);
    return link;
}
