// ondrix-pack-demo SOURCE OUTPUT: turns the text form of the demonstration scripts
// (app/demo_script.h) into the script file the player reads. Each error is printed as
// "file:line: what is wrong" and no file is written then.
#include "app/demo_script.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: ondrix-pack-demo SOURCE OUTPUT\n";
        return 2;
    }
    std::ifstream source(argv[1], std::ios::binary);
    if (!source) {
        std::cerr << "ondrix-pack-demo: cannot read " << argv[1] << "\n";
        return 1;
    }
    const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
    CDemoScript script;
    const std::vector<std::string> errors = CompileDemoScript(text, argv[1], script);
    for (const std::string& error : errors)
        std::cerr << error << "\n";
    if (!errors.empty())
        return 1;
    std::ofstream output(argv[2], std::ios::binary);
    output << WriteDemoFile(script);
    if (!output.flush()) {
        std::cerr << "ondrix-pack-demo: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
