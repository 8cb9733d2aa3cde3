// Placeholder until the solver engines land.
void readSymphonyOptionsFile() {}
void readCbcOptionsFile() {}
