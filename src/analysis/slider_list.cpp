/*
 * Converts a slider's method between its word and its name, and gives new slider definitions their
 * starting font and number format.
 */
#include "analysis/slider_list.h"

#include <strings.h>

CSliderFloats::CSliderFloats()
{
    font.SetDefault();
    // What an empty format text reads as.
    format.Set("3");
}

const char* SliderMethodName(int method)
{
    if (method & kSliderLog)
        return "Log";
    return method & kSliderList ? "List" : "Linear";
}

int SliderMethodOfName(const char* name)
{
    if (strcasecmp(name, "LINEAR") == 0)
        return kSliderLinear;
    if (strcasecmp(name, "LIST") == 0)
        return kSliderList;
    if (strcasecmp(name, "LOG") == 0)
        return kSliderLog;
    // 0 has no method bit set; SliderMethodName would name it "Linear".
    return 0;
}
