// Placeholder until the solver engines land.
void readCbcOptionsFile() {}
