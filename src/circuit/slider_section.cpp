/*
 * Turns one slider of a circuit file into key lines and back, choosing the keys by the file's
 * version. On reading, ReadSliderKey is called once per key line and gathers the results in a
 * CSliderSectionRead; FinishSliderSection must follow, since only it applies the older keys and
 * hands the slider to the document's list. On writing, WriteSliderKeys emits the keys in an order
 * the reader can take back, and WritesSlider tells by version and place whether a slider is held
 * at all.
 */
#include "circuit/slider_section.h"

#include "circuit/circuit_doc.h"
#include "circuit/cir_file.h"
#include "support/section_file.h"
#include "support/status_codes.h"
#include "support/value_text.h"

#include <cstring>
#include <new>

namespace {

// From 10.00: List, Method and StepSize in place of Linear and PerChange.
constexpr uint32_t kVersion10 = 0xA0000;
constexpr uint32_t kVersion11 = 0xB0000;   // Default
constexpr size_t kOlderListLimit = 10;     // sliders of a list a file before 10.00 holds

} // namespace

int ReadSliderKey(CSliderSectionRead& read, CCTDoc& doc, uint32_t version, const char* key,
                  const char* value, std::string* fault)
{
    auto is = [key](const char* name) { return std::strcmp(key, name) == 0; };
    if (is("ANALYSIS")) {
        // The first key wins: a repeated one returns before the list index or the slider is
        // touched.
        if (read.slider)
            return kStatusOk;
        // A failed allocation comes back as a status instead of an exception.
        read.slider.reset(new (std::nothrow) CSliderFloats);
        if (!read.slider)
            return kStatusOutOfMemory;
        read.slider->document = &doc;
        read.listIndex = AnalysisKindFromName(value);
        return kStatusOk;
    }
    CSliderFloats* slider = read.slider.get();
    if (!slider)
        return kStatusOk;
    const bool older = version < kVersion10;
    if (is("LINK")) {
        slider->link = value;
    } else if (is("MIN")) {
        slider->minText = value;
    } else if (is("MAX")) {
        slider->maxText = value;
    } else if (is("DEFAULT") && version >= kVersion11) {
        slider->defaultText = value;
    } else if (is("FORMAT")) {
        slider->format.Set(value);
    } else if (is("LIST") && !older) {
        slider->listText = value;
    } else if (is("METHOD") && !older) {
        slider->method = SliderMethodOfName(value);
    } else if (is("LINEAR") && older) {
        // Kept aside until the section ends, where it is turned into a method.
        read.linearRead = true;
        read.linear = IsTrueText(value);
    } else if (is("SHOW")) {
        slider->show = IsTrueText(value);
    } else if (is("FONT")) {
        ParseFontSpec(value, &slider->font, 0);
    } else if (is("STEPSIZE") && !older) {
        slider->stepSize = value;
    } else if (is("PERCHANGE") && older) {
        read.perChangeRead = true;
        read.perChange = value;
    } else if (is("MRUDOCKID")) {
        if (!ReadExactInts(value, &slider->dockBarId, 1)) {
            *fault = "does not give a dock bar (a whole number)";
            return kStatusBadFormat;
        }
    } else if (is("FLOATING")) {
        slider->floating = IsTrueText(value);
    } else if (is("LOCALOFFSET")) {
        slider->localOffset = IsTrueText(value);
    } else if (is("RECT")) {
        // The numbers go into a local array first, so a malformed text leaves the slider's
        // rectangle as it was.
        int corners[4] = {0, 0, 0, 0};
        if (!ReadExactInts(value, corners, 4)) {
            *fault = "does not give a rectangle (four whole numbers)";
            return kStatusBadFormat;
        }
        slider->rect = WinRect{corners[0], corners[1], corners[2], corners[3]};
    }
    return kStatusOk;
}

void FinishSliderSection(CSliderSectionRead& read, CCTDoc& doc)
{
    // Taking the slider out of read means a second call finds null and adds nothing. A slider
    // whose list index is out of range is destroyed on return.
    std::unique_ptr<CSliderFloats> slider = std::move(read.slider);
    if (!slider)
        return;
    if (read.linearRead)
        slider->method = read.linear ? kSliderLinear : kSliderLog;
    // A stored "5" becomes the percentage step "5%".
    if (read.perChangeRead && slider->stepSize.empty())
        slider->stepSize = read.perChange + "%";
    if (read.listIndex >= 0 && read.listIndex < CCTDoc::kAnalysisKinds)
        doc.sliderLists[static_cast<size_t>(read.listIndex)].sliders.push_back(std::move(slider));
}

bool WritesSlider(uint32_t version, size_t place)
{
    // Places count from 0, so in an older file places 0 to 9 pass and place 10 does not.
    return version >= kVersion10 || place < kOlderListLimit;
}

void WriteSliderKeys(CSectionFile& file, int listIndex, const CSliderFloats& slider)
{
    const bool older = file.version < kVersion10;
    // This key has to come first, because the reader drops every key until it has made the slider.
    file.WriteAnalysis(listIndex);
    file.WriteKeyStr("Link", slider.link);
    file.WriteKeyStr("Min", slider.minText);
    file.WriteKeyStr("Max", slider.maxText);
    if (file.version >= kVersion11)
        file.WriteKeyStr("Default", slider.defaultText);
    file.WriteKey("Format", slider.format.text, 0);
    if (!older && !slider.listText.empty())
        file.WriteKeyStr("List", slider.listText);
    // The older form can only say Log or not: any method without the Log bit is written as true.
    if (!older)
        file.WriteKey("Method", SliderMethodName(slider.method), 0);
    else
        file.WriteBool("Linear", slider.method & kSliderLog ? 0 : 1);
    file.WriteBool("Show", slider.show);
    file.WriteFont("Font", &slider.font);
    if (!older) {
        file.WriteKeyStr("StepSize", slider.stepSize);
    } else {
        // "10%" is written as "10"; the reader puts the sign back.
        std::string perChange;
        for (const char c : slider.stepSize)
            if (c != '%')
                perChange += c;
        file.WriteKeyStr("PerChange", perChange);
    }
    file.WriteInt("MRUDockID", slider.dockBarId);
    file.WriteBool("Floating", slider.floating);
    file.WriteBool("LocalOffset", slider.localOffset);
    file.WriteRect("Rect", &slider.rect);
}
