// A model record as the catalogue's routines fill and read it: its type and its values by parameter
// index. The run's model lists extend it with the name, origin, AKO link and given flags.
#pragma once
#include <string>
#include <vector>

struct CModel {
    int modelType = -1;
    std::vector<double> values;      // one per value slot of the type
    std::vector<std::string> texts;  // values of the text parameters, by parameter index
};
