// The circuit files of a test program's fixtures (ONDRIX_TEST_DATA/cirfile/), and those of the batch
// tests (app/data/cirfile/) as another test folder beside it reaches them.
#pragma once
#include <string>

inline std::string CirfileFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/cirfile/" + name;
}

inline std::string AppCirfileFixture(const std::string& name)
{
    return std::string(ONDRIX_TEST_DATA) + "/../../app/data/cirfile/" + name;
}
