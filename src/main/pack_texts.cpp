// ondrix-pack-texts SOURCE OUTPUT: packs the texts of a source file into the program's packed text
// file (support/packed_texts.h). The source holds entries, each opened by a line "@ id" (a decimal
// number) and followed by its text lines, written with CR LF between them; trailing empty lines of
// an entry are dropped, and lines starting with "#" outside an entry are comments.
#include "support/packed_texts.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ondrix-pack-texts SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream source(argv[1]);
    if (!source) {
        std::cerr << "ondrix-pack-texts: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::pair<uint32_t, std::vector<std::string>>> entries;
    std::string line;
    int number = 0;
    while (std::getline(source, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.rfind("@ ", 0) == 0) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(line.c_str() + 2, &end, 10);
            if (end == line.c_str() + 2 || *end) {
                std::cerr << argv[1] << ":" << number << ": bad id line\n";
                return 1;
            }
            entries.push_back({static_cast<uint32_t>(id), {}});
        } else if (!entries.empty()) {
            entries.back().second.push_back(line);
        } else if (!line.empty() && line[0] != '#') {
            std::cerr << argv[1] << ":" << number << ": text before the first \"@ id\" line\n";
            return 1;
        }
    }
    std::vector<std::pair<uint32_t, std::string>> texts;
    for (auto& [id, lines] : entries) {
        while (!lines.empty() && lines.back().empty())
            lines.pop_back();
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i ? "\r\n" : "") + lines[i];
        texts.push_back({id, text});
    }
    std::ofstream output(argv[2], std::ios::binary);
    output << PackTexts(texts);
    if (!output.flush()) {
        std::cerr << "ondrix-pack-texts: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
