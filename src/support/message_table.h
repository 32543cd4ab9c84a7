// The message table: every message id of the program with its exact text. A status code is the id of
// the message that describes it (status_codes.h). A text begins with "%E" (an error), "%W" (a
// warning) or with neither (shown without severity); the rest is a printf format that the message
// routine fills with the arguments that follow the id. Other texts of the table (button captions,
// caption words, display names) are plain texts.
#pragma once

// Ids of plain texts read by the message routines.
constexpr int kMsgErrorCaption = 27;    // "Error"
constexpr int kMsgWarningCaption = 28;  // "Warning"

struct MessageRow {
    int id;
    const char* text;
};

// The text of an id, as the table holds it (prefix included); null when the table has no such id.
const char* FindMessageText(int id);
