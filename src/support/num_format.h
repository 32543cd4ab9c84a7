// A numeric display format: a digit count and a style letter, stored as a short text such as "3E"
// (E scientific, F decimal, G default, no letter engineering notation). This holds the format head
// that files store; formatting values by it is the number formatter's business.
#pragma once
#include <cstdint>

class CNumFormat {
public:
    // Copies at most 9 characters and normalises them; returns 1 when normalising changed the text.
    int Set(const char* text);
    // Brings the text to "<digits><letter>" with digits 0..16; 1 when it had to change the text.
    int Normalize();

    uint32_t flags = 0;
    char text[10] = {};
    int16_t digits = 0;
    char letter = 0;  // 'E', 'F', 'G' or 0
};
