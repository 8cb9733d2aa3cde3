#include "utilities/TimeHandler.h"

TimeHandler::TimeHandler() = default;

TimeHandler globalTimeHandler;
