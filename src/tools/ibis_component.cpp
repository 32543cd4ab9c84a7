#include "tools/ibis_component.h"

#include "tools/ibis_common.h"
#include "tools/ibis_log.h"
#include "tools/ibis_root.h"

#include <algorithm>
#include <cctype>
#include <new>

namespace {

constexpr size_t kComponentNameMax = 40;

// The component that takes the keywords of its block, or none.
CMPNT* g_openComponent = nullptr;

}  // namespace

void CMPNT_Init()
{
    g_openComponent = nullptr;
    IBIS* root = nullptr;
    if (IBIS_GetCurrent(&root) == 0) {
        LOG_BugAtLine("%s:%d:Unable to get IBIS.", "ibis\\CMPNT", 0);
        return;
    }
    CMPNT* component = new (std::nothrow) CMPNT;
    if (!component) {
        LOG_ErrorAtLine("Unable to create new CMPNT.");
        return;
    }
    IBIS_AddComponent(component);
    g_openComponent = component;
}

void CMPNT_Line(int lineKind, KEYWORD_ID keyword, const std::string& text)
{
    if (keyword != KW_COMPONENT) {
        IBIS_NoteUnchecked(lineKind, keyword);
        return;
    }
    if (!g_openComponent)
        return;
    if (lineKind != kIbisKeywordLine) {
        // Version 3 files give [Component] sub-parameter lines, which are not read yet.
        if (IBIS_VersionInForce() >= 3)
            IBIS_NoteUnchecked(kIbisKeywordLine, keyword);
        else
            LOG_ErrorAtLine("Data on this line appears to be for the Component keyword, which does not allow data "
                            "on subsequent lines.");
        return;
    }
    const char* cursor = text.c_str();
    CMN_SkipKeyword(cursor);
    CMPNT& component = *g_openComponent;
    if (CMN_SetStringOnce(component.name, cursor, kComponentNameMax, "Component") == 0)
        return;
    if (std::any_of(component.name.begin(), component.name.end(),
                    [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }))
        LOG_WarningAtLine("Component '%s' contains a blank character.", component.name.c_str());
    CMN_CheckReservedWord(component.name.c_str());
}

void CMPNT_StartFile()
{
    g_openComponent = nullptr;
}

const CMPNT* CMPNT_Find(const CMPNT* head, const std::string& name)
{
    for (const CMPNT* component = head; component; component = component->next)
        if (component->name == name)
            return component;
    return nullptr;
}
