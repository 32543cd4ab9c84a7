// The [Component] record. Its name is read and checked here; the keywords a component owns
// ([Manufacturer], [Package], [Pin] and the rest) are noted as not checked yet.
#pragma once

#include <string>

struct CMPNT {
    CMPNT* next = nullptr;
    std::string name;  // up to 40 characters
};

// The first component of the list whose name equals the name exactly; null when none does.
const CMPNT* CMPNT_Find(const CMPNT* head, const std::string& name);
