#include "models/compact_model_kit.h"

#include "support/core_services.h"

namespace {

class CNullKit final : public CCompactModelKit {
public:
    const char* Name() const override { return "no compact-model kit"; }
    const CKitModelType* ModelType(int) const override { return nullptr; }
};

CNullKit g_nullKit;
CServiceSlot<CCompactModelKit> g_kit("compact-model kit");

} // namespace

CCompactModelKit& NullCompactModelKit()
{
    return g_nullKit;
}

CCompactModelKit* InstallCompactModelKit(CCompactModelKit* kit)
{
    return g_kit.Install(kit ? kit : &g_nullKit);
}

CCompactModelKit& InstalledCompactModelKit()
{
    return g_kit.Installed() ? g_kit.Get() : g_nullKit;
}

bool CompactModelKitAvailable()
{
    return &InstalledCompactModelKit() != &g_nullKit;
}

int InitCompactModelKit()
{
    return InstalledCompactModelKit().Initialise();
}

void ReleaseCompactModelKit()
{
    InstalledCompactModelKit().Release();
}
