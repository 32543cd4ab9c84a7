#include "expr/derivative_compile.h"

#include "expr/expr_compile.h"
#include "expr/expr_run.h"

#include <new>

int CompileForDerivative(const DerivativeCompile& request)
{
    if (!request.header)
        return kStatusOutOfMemory;
    try {
        request.header->dialect = request.dialect;
        CExpr compile(request.run);
        compile.SetExpression(0, request.run ? request.run->circuitDocument : nullptr, request.text,
                              request.header, request.mode, request.valueKinds);
        compile.errorSink = 1;
        CExprNameTable names;
        if (request.names) {
            names.count = request.names->count;
            names.names = request.names->names;
            names.kinds = request.names->kinds;
            names.values = request.names->values;
            compile.SetNameTable(&names);
        }
        return compile.setuprpn();
    } catch (const std::bad_alloc&) {
        return kStatusOutOfMemory;
    }
}

void ConnectDerivativeCompiler()
{
    g_compileForDerivative = CompileForDerivative;
}
