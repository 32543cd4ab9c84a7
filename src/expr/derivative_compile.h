// The expression compiler behind the symbolic differentiation of texts: DifferentiateExpression
// compiles through g_compileForDerivative, which start-up points at CompileForDerivative.
#pragma once
#include "expr/derivative.h"

// Compiles request.text into request.header on request.run with errors kept as text (status 15060,
// the text in the header), in the request's mode, value kinds and dialect; names the symbol table
// does not know take the free slots of request.names.
int CompileForDerivative(const DerivativeCompile& request);

// Points g_compileForDerivative at CompileForDerivative (start-up).
void ConnectDerivativeCompiler();
