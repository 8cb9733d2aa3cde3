// Pieces of the command-line handling shared by the top object's first pass
// and the settings' second pass (SettingsHandler::parseCommandLine).
#pragma once
#include <string>

#include "base/ErrorChannel.h"

// Refuses argv[index], an argument word that does not begin with "-": the
// usage text and the error block on standard output, its lines from the word
// received on also in the log, then the stop `how`. The block says that the
// word stands where an option is expected, and why it may: when the word
// before it is an option that takes a value but came without one, that the
// value must follow the option without a blank; when that option has a text
// value (a path), that a value with blanks is quoted, showing the words
// joined as one.
[[noreturn]] void refuseBadArgumentWord(int argc, char** argv, int index, Stop how);

class SettingsHandler;
// Sets, before any option is applied, the output directory and the scenario
// stub that the whole command line names, so that a refusal of the command
// line logs into the run's own output directory whatever the order of its
// words: the output directory of the last -O, else of the last -I (input
// and output directory are then the same), else the default (the working
// directory); the stub when -N is given once with a name (else the default
// "_"). The output directory is set here only: applying -O and -I leaves it
// as this pass set it (they set the input directory). A -N given once sets
// the same stub again when it is applied; a second -N stops the run. With
// any word given, the stops shown on the screen only are logged there too.
void takeLogPlaceFromCommandLine(SettingsHandler& s, int argc, char** argv);
