// The whole texts of the files that one generation read subcircuit definitions from, kept so that
// the instances of a hierarchy read each file once (CThread::genspice_processsubckt), and the lines
// their definitions gave, so that the further instances of a definition do not read it again.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CTextFile;
class CThread;
struct CKeptTokens;

// The whole text of a file that a definition was read from in this generation, kept so that every
// further instance of a hierarchy reads it from memory; the text is null when none is held.
struct CHeldSourceText {
    std::shared_ptr<const std::string> text;
    int spiceType = 0;   // the dialect the file is read in (its own tag's, or the run's default)
};
CHeldSourceText FindHeldSourceText(const CThread& run, const std::string& file);
// Keeps the text of the source just opened for the file: only a file read whole, not protected and
// not an open circuit's page. Nothing is kept when memory runs out.
void HoldSourceText(CThread& run, const std::string& file, const CTextFile& source);

// One line as the reading of a definition delivered it (continuation lines joined, upper-cased),
// with the place of the text source before and after it: what the reader would see again.
struct CDefinitionLine {
    std::string text;
    int32_t statementLine = 0;   // the text source's fields once the line was read
    int32_t statementPos = 0;
    int32_t lineNumber = 0;
    int32_t lineNumber2 = 0;
    int32_t end = 0;             // its position (Tell) after the line
    // What the line is to the reading of a definition, told once when the lines are kept (a kept
    // reading holds no protected section).
    enum class Kind : uint8_t { kOther, kSubckt, kEnds } kind = Kind::kOther;
    // A subcircuit call or a .SUBCKT line without single quotes: its words, as their readers cut
    // them (word mode), are cut once, by the first call that takes the kept lines again (a definition
    // called once cuts none), and kept with the line; null until then and for other lines.
    bool sharesWords = false;
    // An element line that its letter's handler takes as it stands: it begins with the letter and
    // holds no single quote (no quotes to turn into braces, no file name).
    bool plainElement = false;
    mutable std::shared_ptr<const CKeptTokens> words;
};
// Every line a reading delivered from the start of its search (the .SUBCKT line, or the enclosing
// definition's start for a nested one) to the wanted definition's .ENDS.
struct CDefinitionLines {
    std::vector<CDefinitionLine> lines;
};
// The lines kept for the wanted definition name (upper case) at nesting, read from position of the
// held text; null when none are kept. Only a reading of a held text that went to its .ENDS without
// an .IF block, an include, a protected section or a line a handler read on is kept.
std::shared_ptr<const CDefinitionLines> FindDefinitionLines(const CThread& run, const std::string* text, int position,
                                                            int nesting, const std::string& name);
// A definition read from a held text, as the levels of its instances share it (CNetLevel::
// heldDefinition; null for a level read otherwise): the text, its dialect, the position the reading
// began at and the lines kept for it (null when none are). A later instance found through a level
// takes the text and the lines from it without looking the file and the lines up by name.
struct CHeldDefinition {
    std::shared_ptr<const std::string> text;
    int spiceType = 0;
    int32_t start = -1;
    std::shared_ptr<const CDefinitionLines> lines;
};
// Keeps the lines; nothing is kept when memory runs out.
void KeepDefinitionLines(CThread& run, const std::string* text, int position, int nesting, const std::string& name,
                         CDefinitionLines lines);
