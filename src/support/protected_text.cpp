#include "support/protected_text.h"

#include "support/status_codes.h"

#include <cstring>

int IsEncryptedFile(std::FILE* stream)
{
    if (!stream)
        return 0;
    const long position = std::ftell(stream);
    unsigned char header[24] = {};
    int result = 0;
    if (std::fseek(stream, 0, SEEK_SET) == 0 && std::fread(header, 1, sizeof header, stream) == sizeof header)
        result = std::memcmp(header, "CRP", 4) == 0 && std::memcmp(header + 8, "Ondrix", 7) == 0;
    if (position >= 0)
        std::fseek(stream, position, SEEK_SET);
    return result;
}

int DecodeProtectedText(std::FILE* /*stream*/, std::string& /*text*/, std::string& /*byProduct*/)
{
    return kStatusProtectedFile;
}
