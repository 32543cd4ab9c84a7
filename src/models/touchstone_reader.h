// The reader of Touchstone data files: tables of an N-port's parameters over frequency.
//
// The file is read line by line; everything from the first "!" of a line is a comment. Before the
// first data line, a line beginning with "#" is an option line
//     # [HZ|KHZ|MHZ|GHZ|THZ] [S|Y|Z|H|G|A|T] [MA|DB|RI] [R <ohms>]
// (any order and case; the last of a kind wins; defaults GHZ, S, MA, R 50); other lines before the
// table are ignored. A data line begins with a digit or "." and a digit: the frequency, then the
// value pairs of the point's matrix: for two ports the four pairs 11 21 12 22 on the frequency's
// line; for any other port count the n·n pairs row by row, on as many lines as they need (the line
// breaks carry no meaning; blank and comment lines between them are skipped). A pair is
// magnitude and angle in degrees (MA), dB and angle (DB) or real and imaginary part (RI). After
// the table has begun, a line that is not a data line ends it; so does, in a two-port file, a line
// of five values at a frequency not above the last one: the noise parameters, which are not read.
// A frequency of exactly 0 is stored as 1e-9 Hz.
//
// Refused, each with its message naming the data file and its line: a bad option line, A, G, H or T
// parameters of more than two ports, a point with fewer values than its matrix needs (a short
// two-port row, a file that ends inside a point), a value that is not a number, a frequency not
// above the one before (other than the start of two-port noise data), and a file without a table.
#pragma once
#include "models/nport_matrices.h"

#include <string>
#include <vector>

class CThread;
struct CNPortDevice;

// Reads the record's file (filePath) for its port count into points and sets the record's letter,
// format, unit and reference impedance. optionText (may be null) receives every option line as
// read. 0, or 15055 after the message (the points read so far stay in points).
int ReadTouchstoneFile(CThread* run, CNPortDevice& record, std::vector<NPortPoint>& points, std::string* optionText);

// Parses the options of one option line (the text from its "#") into the record; 0, or 15055 after
// the "Illegal Format" message. line is the file line number for the message (0: none).
int ParseTouchstoneOptions(CThread* run, CNPortDevice& record, const std::string& line, int lineNumber);

// The port count a data file's name gives: the number after the first letter of its extension
// (pi.s2p 2, x.y10p 10); 0 for a name without one.
int TouchstonePortCount(const std::string& path);
