// The whole texts of the files that one generation read subcircuit definitions from, kept so that
// the instances of a hierarchy read each file once (CThread::genspice_processsubckt).
#pragma once
#include <memory>
#include <string>

class CTextFile;
class CThread;

// The whole text of a file that a definition was read from in this generation, kept so that every
// further instance of a hierarchy reads it from memory; the text is null when none is held.
struct CHeldSourceText {
    std::shared_ptr<const std::string> text;
    int spiceType = 0;   // the dialect the file's own tag named
};
CHeldSourceText FindHeldSourceText(const CThread& run, const std::string& file);
// Keeps the text of the source just opened for the file: only a file read whole, not protected and
// not an open circuit's page. Nothing is kept when memory runs out.
void HoldSourceText(CThread& run, const std::string& file, const CTextFile& source);
