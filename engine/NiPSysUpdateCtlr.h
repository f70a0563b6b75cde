#pragma once

#include "NiEngineExport.h"
#include "NiTimeController.h"

NiSmartPointer(NiPSysUpdateCtlr);

// Drives a particle system: each update maps the time into its key range and runs the system's
// modifiers at that scaled time.
class NIENGINE_API NiPSysUpdateCtlr : public NiTimeController
{
    NiDeclareRTTI(NiPSysUpdateCtlr);

public:
    NiPSysUpdateCtlr() = default;

    void Update(float fTime) override;
    bool TargetIsRequiredType() const override;

protected:
    ~NiPSysUpdateCtlr() override;
};
