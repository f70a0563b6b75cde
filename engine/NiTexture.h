#pragma once

#include "NiEngineExport.h"
#include "NiObjectNET.h"

NiSmartPointer(NiTexture);

// An image the renderer samples. The concrete kinds (source textures from files or pixel data) derive
// from it.
class NIENGINE_API NiTexture : public NiObjectNET
{
    NiDeclareRTTI(NiTexture);

protected:
    NiTexture() = default;
    ~NiTexture() override;
};
