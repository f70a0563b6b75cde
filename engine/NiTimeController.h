#pragma once

#include "NiEngineExport.h"
#include "NiObject.h"

class NiObjectNET;
NiSmartPointer(NiTimeController);

// An animation driven by time. A controller belongs to the controller list of its target object, which
// holds it; it knows its target without holding it. Its time mapping (ComputeScaledTime) turns an
// update time into a time within its key range [begin, end]: the application time, or the time since
// the controller started (anim type), times the frequency plus the phase, then looped, ping-ponged or
// clamped into the key range (cycle type).
class NIENGINE_API NiTimeController : public NiObject
{
    NiDeclareRTTI(NiTimeController);

public:
    enum AnimType
    {
        APP_TIME,
        APP_INIT
    };
    enum CycleType
    {
        LOOP,
        REVERSE,
        CLAMP,
        MAX_CYCLE_TYPES
    };
    // Bits of the flags word.
    enum : unsigned short
    {
        ANIMTYPE_MASK = 0x0001,
        CYCLETYPE_MASK = 0x0006,
        CYCLETYPE_POS = 1,
        ACTIVE_MASK = 0x0008
    };

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;
    void AddViewerStrings(NiTArray<char*>* pkStrings) override;
    void ProcessClone(NiCloningProcess& kCloning) override;
    void PostLinkObject(NiStream& kStream) override;

    virtual unsigned int GetBlockAllocationSize() const;
    virtual NiObject* GetGroup() const;
    virtual void SetGroup(NiObject* pkGroup);
    // Makes the controller active; an app-init controller counts its time from fTime (from its next
    // update when fTime is -NI_INFINITY).
    virtual void Start(float fTime);
    virtual void Stop();
    // Applies the animation at the time; the base does nothing.
    virtual void Update(float fTime);
    // Moves the controller to the target's controller list (out of the old target's list); null detaches.
    virtual void SetTarget(NiObjectNET* pkTarget);
    virtual bool IsTransformController() const;
    virtual bool IsVertexController() const;
    // The update time mapped into the key range; records the time as the last update time.
    virtual float ComputeScaledTime(float fTime);
    virtual void OnPreDisplay();
    virtual bool IsStreamable() const;
    virtual bool TargetIsRequiredType() const;
    virtual bool CanBeExtracted() const;

    NiTimeController* GetNext() const { return m_spNext; }
    NiObjectNET* GetTarget() const { return m_pkTarget; }

    unsigned short GetFlags() const { return m_usFlags; }
    void SetFlags(unsigned short usFlags) { m_usFlags = usFlags; }
    AnimType GetAnimType() const { return static_cast<AnimType>(m_usFlags & ANIMTYPE_MASK); }
    void SetAnimType(AnimType eType)
    {
        m_usFlags = static_cast<unsigned short>((m_usFlags & ~ANIMTYPE_MASK) | (eType & ANIMTYPE_MASK));
    }
    CycleType GetCycleType() const
    {
        return static_cast<CycleType>((m_usFlags & CYCLETYPE_MASK) >> CYCLETYPE_POS);
    }
    void SetCycleType(CycleType eType);
    bool GetActive() const { return (m_usFlags & ACTIVE_MASK) != 0; }
    void SetActive(bool bActive)
    {
        m_usFlags =
            static_cast<unsigned short>(bActive ? (m_usFlags | ACTIVE_MASK) : (m_usFlags & ~ACTIVE_MASK));
    }

    float GetFrequency() const { return m_fFrequency; }
    void SetFrequency(float fFrequency) { m_fFrequency = fFrequency; }
    float GetPhase() const { return m_fPhase; }
    void SetPhase(float fPhase) { m_fPhase = fPhase; }
    float GetBeginKeyTime() const { return m_fLoKeyTime; }
    void SetBeginKeyTime(float fTime) { m_fLoKeyTime = fTime; }
    float GetEndKeyTime() const { return m_fHiKeyTime; }
    void SetEndKeyTime(float fTime) { m_fHiKeyTime = fTime; }
    float GetStartTime() const { return m_fStartTime; }
    float GetLastTime() const { return m_fLastTime; }
    float GetScaledTime() const { return m_fScaledTime; }
    void SetScaledTime(float fTime) { m_fScaledTime = fTime; }

    // Start and stop every controller of the object and of everything below it (properties, children).
    static void StartAnimations(NiObjectNET* pkObject, float fTime);
    static void StopAnimations(NiObjectNET* pkObject);

protected:
    NiTimeController();
    ~NiTimeController() override;

    // Copies the timing members; the target is not copied (the cloned object sets it).
    void CopyMembers(NiTimeController* pkDest, NiCloningProcess& kCloning);

    unsigned short m_usFlags;
    float m_fFrequency;
    float m_fPhase;
    float m_fLoKeyTime;
    float m_fHiKeyTime;
    float m_fStartTime;
    float m_fLastTime;
    float m_fScaledTime;

private:
    friend class NiObjectNET;

    NiObjectNET* m_pkTarget = nullptr;
    NiTimeControllerPtr m_spNext;
};
