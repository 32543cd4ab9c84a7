// The report of the model-library parameter check: while it is written, every delivered message
// goes into it instead of being shown.
#pragma once
#include <string>

class CModelCheckReport {
public:
    virtual ~CModelCheckReport() = default;
    virtual void Write(const std::string& text) = 0;
};

// The report while the check writes it, else null.
CModelCheckReport* GetModelCheckReport();
void SetModelCheckReport(CModelCheckReport* report);
