// The SYMPHONY options file: per-stage SYMPHONY parameters and stop keywords
// for the SYMPHONY solving sequence. Its name comes from option -s.
#pragma once
#include <string>

struct SymphonySolvingSequence;

// Reads the file named with setSymphonyOptionsFile (SolverDriver.h), if any,
// into the run's solving sequence.
void readSymphonyOptionsFile();

// Reads the named file into the given sequence: clears the three stop flags,
// then appends every parameter line to the list of its stage. Every error in
// the file ends the run.
void readSymphonyOptionsFile(const std::string& fileName, SymphonySolvingSequence& sequence);
