/*
 * Keeps the one installed CExprDocuments in a file-wide service slot, through which the functions
 * below install, query and read it.
 */
#include "expr/expr_documents.h"

#include "support/core_services.h"

namespace {
CServiceSlot<CExprDocuments> g_documents("expression documents");
} // namespace

CExprDocuments* SetExprDocuments(CExprDocuments* documents)
{
    return g_documents.Install(documents);
}

bool ExprDocumentsInstalled()
{
    return g_documents.Installed();
}

const CExprDocuments& ExprDocuments()
{
    return g_documents.Get();
}
