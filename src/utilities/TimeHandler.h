// The simulation calendar; one program-wide instance, globalTimeHandler.
#pragma once

class TimeHandler {
public:
    TimeHandler();
    virtual ~TimeHandler() = default;

    int getCurrentModelPeriod() const { return currentModelPeriod; }
    int getPeriod() const { return currentModelPeriod; }

private:
    int currentModelPeriod = 0;
};

extern TimeHandler globalTimeHandler;
