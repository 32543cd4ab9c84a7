/*
 * Holds the one installed exporter in a service slot and derives the file name a circuit's print
 * falls back to.
 */
#include "app/circuit_pictures.h"

#include "support/core_services.h"

#include <filesystem>

namespace {

CServiceSlot<CCircuitPictureExporter> g_exporter("circuit pictures");

} // namespace

CCircuitPictureExporter* SetCircuitPictureExporter(CCircuitPictureExporter* exporter)
{
    return g_exporter.Install(exporter);
}

CCircuitPictureExporter* CircuitPictureExporter()
{
    return g_exporter.Installed() ? &g_exporter.Get() : nullptr;
}

std::string CircuitPrintFile(const std::string& circuitPath)
{
    const std::filesystem::path circuit(circuitPath);
    // stem() drops only the last extension: "/a/amp.v2.cir" gives "/a/amp.v2_Circuit.pdf".
    return (circuit.parent_path() / (circuit.stem().string() + "_Circuit.pdf")).string();
}
