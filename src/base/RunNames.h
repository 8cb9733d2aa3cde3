// The run's scenario name and main directories as texts, for the error
// channel and every other reader of the names. They are kept by the run's
// settings (defined there); the pointers stay valid until the text changes.
#pragma once

const char* getSimulationName();
const char* getINDIR();
const char* getOUTDIR();
const char* getXMLDIR();
