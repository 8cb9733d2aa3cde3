#include "base/SettingsHandler.h"
#include "farm/Farm.h"

int main() {
    // The top object reads the settings freely: app/ is not counted.
    return getTestFlag(1) ? getSeed() : 0;
}
