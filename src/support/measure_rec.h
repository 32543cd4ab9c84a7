// The record of one .MEASURE statement, as far as expression-error messages read it.
#pragma once
#include "support/message_source.h"

#include <string>

struct CMeasureRec {
    std::string expression;   // the expression text
    CMessageSource source;    // the statement's location
    int blockIndex = -1;      // its user-function block, -1 none
};
