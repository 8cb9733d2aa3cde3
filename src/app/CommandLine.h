// Pieces of the command-line handling shared by the top object's first pass
// and the settings' second pass (SettingsHandler::parseCommandLine).
#pragma once
#include <string>

// Reports an argument word that does not begin with "-": the usage text and
// the error block on standard output. The caller ends the run.
void reportBadArgumentWord(const std::string& word);
