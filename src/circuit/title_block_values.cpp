/*
 * Works out the texts a title block shows by replacing "$" macros with page, section and sheet
 * data. TitleBlockValues goes through the field table, reads the block's attributes and sends each
 * through ExpandTitleBlockValue, which calls ExpandSheetMacros when there is a page and a "$" in
 * the text. Section and page numbers come in counted from 0 and are shown from 1.
 */
#include "circuit/title_block_values.h"

#include "cirdata/circuit.h"
#include "cirdata/circuit_records.h"
#include "cirdata/object_file_data.h"
#include "components/title_blocks.h"
#include "plots/document_macros.h"
#include "support/owned_string.h"
#include "support/cir_object.h"

#include <strings.h>

namespace titlevalue_detail {

// Matches regardless of case and goes on behind the inserted value, so a value that contains its
// own key does not loop. The key must not be empty, because an empty one would match everywhere.
void ReplaceEvery(std::string& text, const std::string& key, const std::string& value)
{
    size_t at = 0;
    while (at + key.size() <= text.size()) {
        if (strncasecmp(text.c_str() + at, key.c_str(), key.size()) == 0) {
            text.replace(at, key.size(), value);
            at += value.size();
        } else {
            ++at;
        }
    }
}

// Pages of other kinds are not counted, and a section number out of range gives 0.
int SchematicPageCount(const CCircuit& circuit, int section)
{
    const CCirSection* record = section >= 0 && section < circuit.SectionCount() ? &circuit.sections[static_cast<size_t>(section)] : nullptr;
    if (!record)
        return 0;
    int count = 0;
    for (const CCirPage& page : record->pages)
        count += page.kind == kPageSchematic ? 1 : 0;
    return count;
}

std::string WithMacrosOfDocument(const std::string& text, const CCTDoc* document)
{
    // The expansion takes the address of the pointer and may put another string there, so it gets
    // a heap copy of its own and whatever is left is freed after being copied out.
    char* owned = str_dup(text.c_str());
    ExpandDocumentMacros(&owned, const_cast<CCTDoc*>(document));
    const std::string expanded = owned ? owned : text;
    str_free(&owned);
    return expanded;
}

} // namespace titlevalue_detail

using titlevalue_detail::ReplaceEvery;

std::string ExpandSheetMacros(const CCTDoc* document, const CCircuit& circuit, const std::string& text, int section,
                              int page, int sheet, int maxSheet, bool oneTitle)
{
    std::string out = text;
    const CCirSection* record =
        section >= 0 && section < circuit.SectionCount() ? &circuit.sections[static_cast<size_t>(section)] : nullptr;
    // Longer names go before the shorter ones they begin with: were "$page" replaced first,
    // "$pagename" on page 0 would turn into "1name". The same holds for "$sectionname" and
    // "$section".
    ReplaceEvery(out, "$pagename", record ? record->GetPageName(page) : "");
    ReplaceEvery(out, "$sectionname", circuit.GetSectionName(section));
    ReplaceEvery(out, "$section", std::to_string(section + 1));
    ReplaceEvery(out, "$maxsection", std::to_string(circuit.SectionCount()));
    ReplaceEvery(out, "$page", std::to_string(page + 1));
    ReplaceEvery(out, "$maxpage", std::to_string(titlevalue_detail::SchematicPageCount(circuit, section)));
    out = titlevalue_detail::WithMacrosOfDocument(out, document);
    // Comes after the document's macros, so a "$sheet" that their expansion brings in is filled as
    // well. A block marked as the one title has no sheet number and shows "NA".
    ReplaceEvery(out, "$sheet", oneTitle ? std::string("NA") : std::to_string(sheet));
    ReplaceEvery(out, "$maxsheet", oneTitle ? std::string("NA") : std::to_string(maxSheet));
    return out;
}

std::string ExpandTitleBlockValue(const CCTDoc* document, const CCircuit& circuit, const CTitleBlockPlace* page,
                                  const std::string& text, int sheet, int maxSheet, bool oneTitle)
{
    if (text.empty())
        return "";
    // Without a page there is no section or page to refer to, so the text is returned with its
    // macros unexpanded.
    if (page && text.find('$') != std::string::npos)
        return ExpandSheetMacros(document, circuit, text, page->section, page->page, sheet, maxSheet, oneTitle);
    return text;
}

bool IsOneTitleBlock(const CCirRecord& titleBlock)
{
    if (!titleBlock.FileData())
        return false;
    // The first "OneTitle=" line decides, and later ones are not looked at. The number 9 is the
    // length of that prefix, so the comparison starts at the value; "True" and "Yes" match in any
    // case.
    for (const CKeptKey& key : titleBlock.FileData()->keptKeys)
        if (strncasecmp(key.line.c_str(), "OneTitle=", 9) == 0)
            return strcasecmp(key.line.c_str() + 9, "True") == 0 || strcasecmp(key.line.c_str() + 9, "Yes") == 0 ||
                   key.line.substr(9) == "1";
    return false;
}

std::string TitleBlockShapeName(const CCirRecord& titleBlock)
{
    return titleBlock.GetAttrValue(CirAttr(kAttrName));
}

std::vector<std::pair<std::string, std::string>> TitleBlockValues(const CCTDoc* document, const CCircuit& circuit,
                                                                  const CCirRecord& titleBlock,
                                                                  const CTitleBlockPlace* page, int sheet, int maxSheet)
{
    std::vector<std::pair<std::string, std::string>> values;
    const bool oneTitle = IsOneTitleBlock(titleBlock);
    for (const TitleBlockFieldRow& field : TitleBlockFieldTable) {
        const CCirAttrValue* raw = titleBlock.FindAttr(CirAttr(field.attrId));
        // The attribute under the field's own id wins, and the one under its variable is a
        // fallback. A field with neither is left out, while one that is present but empty is
        // listed with an empty text.
        if (!raw)
            raw = titleBlock.FindAttr(CirAttr(field.variable));
        if (!raw)
            continue;
        values.emplace_back(ExpandedTitleBlockName(field.variable),
                            ExpandTitleBlockValue(document, circuit, page, raw->value, sheet, maxSheet, oneTitle));
    }
    return values;
}
