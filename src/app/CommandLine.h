// Pieces of the command-line handling shared by the top object's first pass
// and the settings' second pass (SettingsHandler::parseCommandLine).
#pragma once
#include <string>

// Reports an argument word that does not begin with "-": the usage text and
// the error block on standard output; when the word before it is an option
// that takes a value but came without one, a line saying that the value must
// follow the option without a blank. The caller ends the run.
void reportBadArgumentWord(const std::string& word, const std::string& previousWord);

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
