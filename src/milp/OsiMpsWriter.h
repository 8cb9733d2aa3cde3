// Writing the problem an Osi solver interface holds as an MPS file.
#pragma once

class OsiSolverInterface;

// Writes the interface's problem (as the interface holds it, integer columns
// marked) as an uncompressed MPS file under exactly the given name; the
// interfaces' own writers compress or append an extension. Returns false when
// the file could not be written (a file that cannot be opened leaves the
// system's reason in errno, a write that fails otherwise errno 0).
bool writeUncompressedMps(const OsiSolverInterface& solver, const char* fileName);
