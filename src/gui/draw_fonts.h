// Fonts made from font descriptions (platform/draw_styles.h FontSpec): the font object of a
// description and the font selection that painting code switches often.
#pragma once
#include "platform/font_spec.h"

#include <QFont>

class CDrawContext;

// The program's default font height: seven tenths of the application font's pixel height, taken
// as points. The frame sets it when it starts.
void InitDefaultFontHeight();

// The Qt font of a full font request.
QFont FontOfLogFont(const CLogFont& logFont);

// A font with the line height of the description it was made from (0: from the font's metrics)
// and its text direction.
class CFont2 {
public:
    CFont2() = default;
    CFont2(const FontSpec& description, int pitchAndFamily = 0) { CreateFromSpec(description, pitchAndFamily); }
    void CreateFromSpec(const FontSpec& description, int pitchAndFamily = 0);
    // The description's height read as tenths of a point on the context's device.
    void CreateForDevice(const FontSpec& description, const CDrawContext& context);
    // The line height, or the font's height plus its leading on the screen.
    int GetLineHeight() const;

    QFont font;
    int lineHeight = 0;
    int escapement = 0;   // tenths of a degree, counter-clockwise
};

// The font that painting code has selected into a context; a new description with the same
// height, face and style changes nothing.
class CFontSelection {
public:
    void Select(CDrawContext& context, const FontSpec& description);
    // Puts the font that was selected before back.
    void Release(CDrawContext& context);
    const FontSpec& Selected() const { return selected_; }
    // Fonts made so far (a repeated description makes none).
    int FontsMade() const { return fontsMade_; }

private:
    FontSpec selected_{};
    bool hasSelection_ = false;
    QFont replaced_;
    int replacedEscapement_ = 0;
    int fontsMade_ = 0;
};
