// The "Slider" sections of a circuit file, one per slider. The "Analysis" key comes first and names
// the list the slider belongs to (keys before it are ignored; a text that names no analysis kind
// keeps the slider out of every list); then, in the order written: "Link", "Min", "Max", "Default"
// (from 11.00), "Format", "List" (from 10.00, only when not empty), "Method" (from 10.00: "Log",
// "List" or "Linear"), "Linear" (before 10.00: "True" unless the method is Log), "Show", "Font",
// "StepSize" (from 10.00), "PerChange" (before 10.00: the step size without its '%'), "MRUDockID",
// "Floating", "LocalOffset" and "Rect". A key is read only from a file of a version that writes
// it. A file before 10.00 gives the method from "Linear" (Linear when true, else Log) and, when it
// has no step size, the "PerChange" text followed by '%'.
#pragma once
#include "analysis/slider_list.h"

#include <cstdint>
#include <memory>
#include <string>

class CCTDoc;
class CSectionFile;

// What one section has given so far.
struct CSliderSectionRead {
    std::unique_ptr<CSliderFloats> slider;   // null until the "Analysis" key
    int listIndex = -1;                      // -1: no list
    bool linearRead = false;
    int linear = 0;
    bool perChangeRead = false;
    std::string perChange;
};

// One key line of the section (the key upper-cased, the value trimmed) of a file of the version.
// 0; 15002 when the slider cannot be made; 15009 with the reason in *fault ("does not give ...")
// for a value that is not what the key takes ("Rect": four whole numbers; "MRUDockID": a whole
// number).
int ReadSliderKey(CSliderSectionRead& read, CCTDoc& doc, uint32_t version, const char* key,
                  const char* value, std::string* fault);
// The end of the section: the older keys applied; the slider goes to the end of its list.
void FinishSliderSection(CSliderSectionRead& read, CCTDoc& doc);

// The keys of one slider of the list, after its section header, for the file's version.
void WriteSliderKeys(CSectionFile& file, int listIndex, const CSliderFloats& slider);
// Whether a file of the version holds the slider at this place of its list (before 10.00 only the
// first ten sliders of each list).
bool WritesSlider(uint32_t version, size_t place);
