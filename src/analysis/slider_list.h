// Sliders: each changes one circuit quantity (a component value, a model parameter or a symbolic
// parameter) between a minimum and a maximum, or through a list of values. A circuit document keeps
// eight lists of them, one per analysis kind (0 to 5) and dynamic mode (6 Dynamic AC, 7 Dynamic
// DC); a list keeps its sliders in the order they were added. This is the definition as the circuit
// file keeps it ("Slider" sections, circuit/slider_section.h); what a slider does to its circuit is
// circuit/slider_change.h, its window gui/slider_window.h.
#pragma once
#include "platform/draw_styles.h"
#include "platform/win_geometry.h"
#include "support/num_format.h"

#include <memory>
#include <string>
#include <vector>

class CCTDoc;

// The method word of a slider.
constexpr int kSliderLog = 0x1;
constexpr int kSliderLinear = 0x2;
constexpr int kSliderList = 0x40;

// The dock bars a docked slider window stands in.
constexpr int kDockBarTop = 59419;
constexpr int kDockBarLeft = 59420;
constexpr int kDockBarRight = 59421;
constexpr int kDockBarBottom = 59422;

// The method's name in a "Method" key: "Log" for the Log bit, else "List" for the List bit, else
// "Linear".
const char* SliderMethodName(int method);
// The method of a name in any case: "LINEAR" 2, "LIST" 0x40, "LOG" 1, any other text 0.
int SliderMethodOfName(const char* name);

struct CSliderFloats {
    CSliderFloats();

    // Where the window stands: floating, its rectangle in pixels, the dock bar it is docked in, and
    // whether the rectangle is relative to the dock bar's client area.
    int floating = 0;
    WinRect rect{0, 0, 38, 160};
    int dockBarId = kDockBarBottom;
    int localOffset = 0;
    std::string defaultText;
    std::string minText;
    std::string maxText;
    std::string listText;    // the comma-separated values of the List method
    std::string link;        // the quantity, in the text form of a stepped quantity
    std::string stepSize;    // a percentage of the range when it ends in '%', else an absolute step
    CNumFormat format;       // how values are shown
    double value = 1.0;      // the value last read from or written into the target
    int valueKnown = 0;      // value holds the target's value (its Link resolved)
    int active = 0;          // the slider the user last clicked or activated
    CCTDoc* document = nullptr;   // the circuit document the slider belongs to
    int show = 0;            // the window was visible when its list was last hidden
    int method = kSliderLinear;
    FontSpec font;
};

struct CSliderList {
    std::vector<std::unique_ptr<CSliderFloats>> sliders;
};
