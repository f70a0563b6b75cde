#pragma once

#include "NiEngineExport.h"
#include "NiObject.h"

NiSmartPointer(NiObjectNET);
NiSmartPointer(NiTimeController);

// An engine object with a name (null for none) and a list of time controllers that animate it. The
// object holds its controllers; each controller knows its target (the object) without holding it.
class NIENGINE_API NiObjectNET : public NiObject
{
    NiDeclareRTTI(NiObjectNET);

public:
    // How cloning treats names: none, the same name, or the name with the cloning's append character.
    enum CopyType
    {
        COPY_NONE,
        COPY_EXACT,
        COPY_UNIQUE
    };

    NiObjectNET() = default;

    const char* GetName() const { return m_pcName; }
    // Keeps a copy of the text; null clears the name. False when memory runs out (the name is unchanged).
    bool SetName(const char* pcName);

    // The first controller of the list (the others follow through NiTimeController::GetNext), or null.
    NiTimeController* GetControllers() const { return m_spControllers; }
    // The first controller of the list that is of the class or derives from it, or null.
    NiTimeController* GetController(const NiRTTI* pkRTTI) const;
    unsigned int GetControllerCount() const;
    // Takes the controller from this object (its target becomes null).
    void RemoveController(NiTimeController* pkController);
    void RemoveAllControllers();

    // A new unnamed object, for loading from a stream.
    static NiObject* CreateObject();

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;
    void ProcessClone(NiCloningProcess& kCloning) override;

    // Copy type of every cloning process that does not choose its own.
    static CopyType ms_eCopyType;

protected:
    ~NiObjectNET() override;

    void CopyMembers(NiObjectNET* pkDest, NiCloningProcess& kCloning);
    void CopyName(NiObjectNET* pkDest, const NiCloningProcess& kCloning) const;

private:
    friend class NiTimeController;

    // The list operations behind NiTimeController::SetTarget: append at the end, unlink.
    void LinkController(NiTimeController* pkController);
    void UnlinkController(NiTimeController* pkController);

    char* m_pcName = nullptr;
    NiTimeControllerPtr m_spControllers;
    // Controllers named by the stream being loaded, until they are linked.
    unsigned int m_uiStreamControllerCount = 0;
};

// Completes the controller type that the object holds, for every user of this header.
#include "NiTimeController.h"
