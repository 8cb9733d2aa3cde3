// One member of a farm household.
#pragma once
#include <cstdio>

class hhmember {
public:
    hhmember(int householdId, int memberId, int age, int sex, int head, int career);
    hhmember(const hhmember&) = delete;
    hhmember& operator=(const hhmember&) = delete;

    int getHouseholdId() const { return householdId; }
    int getMemberId() const { return memberId; }
    int getAge() const { return age; }
    void incrementAge() { ++age; }
    int getSex() const { return sex; }
    int isHead() const { return head; }
    void setHead(int h) { head = h; }
    int getCareer() const { return career; }
    void setCareer(int c) { career = c; }
    hhmember* getPartner() const { return partner; }
    void setPartner(hhmember* p) { partner = p; }
    bool hasPartner() const { return partner != nullptr; }
    int getMarriedMark() const { return marriedMark; }
    void setMarriedMark(int mark) { marriedMark = mark; }
    void setUserMarkValue(double value) { userMarkValue = value; }
    double getUserMarkValue() const { return userMarkValue; }

    // Screen line and result-file line; their form depends on the demography
    // model (0 basic, 1 full, any other value: nothing but the line end).
    void print(int demographyModel) const;
    void writeLine(std::FILE* out, int demographyModel) const;

    // Links of the member chain of the household's list.
    hhmember* getNext() const { return next; }
    void setNext(hhmember* m) { next = m; }
    hhmember* getPrevious() const { return previous; }
    void setPrevious(hhmember* m) { previous = m; }

private:
    int householdId;
    int memberId;
    int age;
    int sex;
    int head;
    int career;
    hhmember* partner = nullptr;
    int marriedMark = 0;
    double userMarkValue = 0.0;
    hhmember* next = nullptr;
    hhmember* previous = nullptr;
};
