#pragma once

#include "NiEngineExport.h"
#include "NiObject.h"

NiSmartPointer(NiObjectNET);

// An engine object with a name (null for none).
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

    // A new unnamed object, for loading from a stream.
    static NiObject* CreateObject();

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;

    // Copy type of every cloning process that does not choose its own.
    static CopyType ms_eCopyType;

protected:
    ~NiObjectNET() override;

    void CopyMembers(NiObjectNET* pkDest, NiCloningProcess& kCloning);

private:
    char* m_pcName = nullptr;
};
