/*
 * Defines the option, which starts at 0: errors are not kept as text.
 */
#include "support/current_documents.h"

int KeepCompileErrorsAsText = 0;
