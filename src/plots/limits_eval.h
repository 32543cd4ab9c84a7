// The range fields of the analysis limits turned into numbers for a run: each takes the limits the
// run reads (CG2DDoc::RunLimits: the document's texts, the dynamic-mode texts while a dynamic mode
// runs) and the run whose section's symbols and values the texts use.
#pragma once
#include <string>

class CLimitsRecord;
class CThread;
struct CRangeValue;

// The field's text with the run section's .DEFINE and .PARAM symbols substituted (the text itself
// when the substitution fails); "" for a field outside the record.
std::string GetLimitField(const CLimitsRecord& limits, CThread& run, int field);
// A range text into up to three numbers on the run; 0, or 1 with *error (may be null) holding the
// failure's message.
int EvalRangeText(CThread& run, const char* text, double* first, double* second, double* third, int* count,
                  std::string* error);
// A range field as one number, up to three numbers (count: how many were given) or up to three
// numbers with their texts. A failure is reported as a message of the field; 15055, else 0.
int EvalLimitValue(const CLimitsRecord& limits, CThread& run, int field, double* value);
int EvalLimitField(const CLimitsRecord& limits, CThread& run, int field, double* first, double* second,
                   double* third, int* count);
int EvalLimitFieldTexts(const CLimitsRecord& limits, CThread& run, int field, CRangeValue* first,
                        CRangeValue* second, CRangeValue* third, int* count);
// The number of points a run is asked for in a field (0 when the field is empty): a value that does
// not evaluate, or more than one run may hold (kMaxSweepPoints), is reported as a message of the
// field; 15055, else 0.
int EvalRunPoints(const CLimitsRecord& limits, CThread& run, int field, int* points);
// The bound alone: points more than one run may hold are reported as a message of the field (its
// text), saying what asked for them and how the number comes about; 15055, else 0.
int CheckRunPoints(CThread& run, int field, const std::string& text, const char* what, double points,
                   const std::string& how);
// A point-count field: 1 for a value below 2; 5 (and 15055) when it does not evaluate.
int EvalLimitPointCount(const CLimitsRecord& limits, CThread& run, int field, int* count);
