/*
 * Builds the title text once, on the first call, and returns the same pointer ever after.
 */
#include "support/program_info.h"

#include <string>

const char* ProgramNameAndVersion()
{
    static const std::string text =
        std::string("Ondrix ") + ONDRIX_VERSION_TEXT + " (" + std::to_string(sizeof(void*) * 8) + " bit)";
    return text.c_str();
}
