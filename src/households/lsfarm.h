// The table of livestock types.
#pragma once
#include <string>

class lsfarm {
public:
    virtual ~lsfarm() = default;

    // Reads the livestock types; a file that cannot be opened stops the run.
    void readInputFromFile(const std::string& fileName);

    virtual int getNumTypes() const;
    virtual int getLsIdOfType(int i) const;
    // Whether the object id is a livestock type; the age and price of a
    // purchased animal of the type (price -1 when unknown).
    virtual bool hasType(int objectID) const;
    virtual int getPurchaseAge(int objectID) const;
    virtual double getPurchasePrice(int objectID) const;
};
