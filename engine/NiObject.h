#pragma once

#include "NiEngineExport.h"
#include "NiPointer.h"
#include "NiRTTI.h"
#include "NiRefObject.h"
#include "NiTArray.h"

class NiCloningProcess;
class NiStream;

NiSmartPointer(NiObject);

// Root of the engine's object hierarchy: reference counted, typed by NiRTTI, cloneable and streamable.
// A streamed class overrides the stream slots and calls its base class's version first.
class NIENGINE_API NiObject : public NiRefObject
{
    NiDeclareRootRTTI(NiObject);

public:
    NiObject() = default;

    // A new object of the same class with the same members; null for a class that cannot be cloned.
    // References between the objects of a cloned tree are reconnected by ProcessClone.
    virtual NiObject* CreateClone(NiCloningProcess& kCloning);
    virtual void LoadBinary(NiStream& kStream);
    virtual void LinkObject(NiStream& kStream);
    // Registers this object and every object it refers to for saving; false when this one already was.
    virtual bool RegisterStreamables(NiStream& kStream);
    virtual void SaveBinary(NiStream& kStream);
    // True for an object of exactly the same class with equal members.
    virtual bool IsEqual(NiObject* pkObject);
    // Appends lines describing the object (heap copies the caller frees with free()).
    virtual void GetViewerStrings(NiTArray<char*>* pkStrings);
    virtual void AddViewerStrings(NiTArray<char*>* pkStrings);
    virtual void ProcessClone(NiCloningProcess& kCloning);
    virtual void PostLinkObject(NiStream& kStream);

    // A clone of this object (and of what it owns), or null.
    NiObject* Clone();
    NiObject* Clone(NiCloningProcess& kCloning);

protected:
    ~NiObject() override;

    // Records pkDest as the clone of this object; derived classes copy their members after calling it.
    void CopyMembers(NiObject* pkDest, NiCloningProcess& kCloning);

    // Appends a heap copy of the formatted line (for GetViewerStrings).
    static void AddViewerString(NiTArray<char*>* pkStrings, const char* pcFormat, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 2, 3)))
#endif
        ;
};
