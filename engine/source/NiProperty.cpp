/*
 * Base render property that runs its controllers on Update. For equality it also requires a
 * matching Type().
 */
#include "NiProperty.h"

#include "NiTimeController.h"

NiImplementRTTI(NiProperty, NiObjectNET);

NiProperty::~NiProperty() = default;

void NiProperty::Update(float fTime)
{
    // Runs active controllers in chain order and skips inactive ones.
    for (NiTimeController* pkController = GetControllers(); pkController;
         pkController = pkController->GetNext())
    {
        if (pkController->GetActive())
            pkController->Update(fTime);
    }
}

bool NiProperty::IsEqual(NiObject* pkObject)
{
    // The cast follows a successful NiObjectNET check, which has already matched the RTTI.
    return NiObjectNET::IsEqual(pkObject) && static_cast<NiProperty*>(pkObject)->Type() == Type();
}

void NiProperty::CopyMembers(NiProperty* pkDest, NiCloningProcess& kCloning)
{
    NiObjectNET::CopyMembers(pkDest, kCloning);
}
