// Placeholder until the SYMPHONY engine lands.
void readSymphonyOptionsFile() {}
