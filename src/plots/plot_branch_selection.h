// The stepping dimensions of a 2D analysis document that a branch choice (plots/branch_choice.h)
// picks from, and the matching of a choice against the document's branches. The property pages'
// branch panel shows one drop-down list per dimension; the lists' item data are the choice values.
#pragma once
#include "plots/branch_choice.h"

#include <string>
#include <utility>
#include <vector>

class CG2DDoc;
struct CBranchRecord;

// One dimension: its code (kDimension...), its label and its list entries (choice value and text).
struct CBranchDimension {
    int code = 0;
    std::string label;
    std::vector<std::pair<int, std::string>> entries;
};

// The labels of the dimensions.
constexpr const char* kLabelRun = "Run";
constexpr const char* kLabelTemperature = "Temperature";
constexpr const char* kLabelCase = "Case";
constexpr const char* kLabelDcVariable2 = "DC Variable 2";
constexpr const char* kLabelAll = "All";

// The dimensions the document's branches have, in the panel's order: Run (more than one
// accumulated run), Temperature (the run steps the temperature), the stepped quantities with more
// than one value, Case (Monte Carlo cases, when withCases) and DC Variable 2 (the values of a DC
// sweep's second variable that occur in some branch).
std::vector<CBranchDimension> BranchDimensions(const CG2DDoc& doc, bool withCases);
// The same over the given branch records (the document's stepped quantities, its analysis kind).
std::vector<CBranchDimension> BranchDimensions(const CG2DDoc& doc, const std::vector<CBranchRecord>& records,
                                               bool withCases);

// The records of the document's closed branches.
std::vector<CBranchRecord> ClosedRecords(const CG2DDoc& doc);

// The coordinate of a branch in a dimension, in the choice's terms: the run and the case from 0,
// the temperature's and the DC Variable 2 value's index, a stepped quantity's value index.
int BranchCoordinateIndex(const CBranchRecord& record, int code);

// Whether a branch matches the choice in every dimension but excluded (-1: none). With a dimension
// excluded, "All" matches every coordinate; without, "All" matches nothing in the run, temperature,
// case and DC Variable 2 dimensions and value 0 of a stepped quantity. When the quantities step
// together and excluded is a stepped quantity, the stepped quantities are not compared.
bool BranchMatches(const CBranchChoice& choice, const CBranchRecord& record,
                   const std::vector<CBranchDimension>& dimensions, int excluded, bool steppedTogether);

// The matching branches of the document, ascending.
std::vector<int> GetSelectedBranches(const CG2DDoc& doc, const CBranchChoice& choice, int excluded);
// The matching ones of the given branch records (the tables an AC or DC sweep kept case by case,
// CPointTableState::keptTables), by their index, ascending.
std::vector<int> GetSelectedBranches(const CG2DDoc& doc, const std::vector<CBranchRecord>& records,
                                     const CBranchChoice& choice, int excluded);

// After a document change: every choice that is not "All" is kept below the number of entries of
// its dimension; a negative case choice becomes 0.
void ClampChoice(CBranchChoice& choice, const std::vector<CBranchDimension>& dimensions);

// The grid of the panel: items label/list pairs in rows of columns, visibleRows of them shown. The
// largest scroll position is ceil(items / columns) - visibleRows, at least 0.
int LargestScrollPosition(int items, int columns, int visibleRows);

// A plot's branch choice applied to the document's branches: the curves of the chosen branches
// only, or every branch when the choice is "All" in every present dimension.
void SelectPlotBranches(const CG2DDoc& doc, CBranchChoice& choice);
