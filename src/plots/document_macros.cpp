/*
 * Routes expansion through one program-wide routine pointer; a null text pointer or null text
 * never reaches the routine.
 */
#include "plots/document_macros.h"

namespace {
DocumentMacroRoutine g_expandMacros = nullptr;
} // namespace

void SetDocumentMacroRoutine(DocumentMacroRoutine routine)
{
    g_expandMacros = routine;
}

void ExpandDocumentMacros(char** text, CCTDoc* document)
{
    if (g_expandMacros && text && *text)
        g_expandMacros(text, document);
}
