#pragma once

#include "NiAVObject.h"
#include "NiEngineExport.h"
#include "NiPSysModifier.h"
#include "NiTArray.h"

NiSmartPointer(NiParticleSystem);

// A particle system: an ordered list of modifiers (forces, emitters) run at each system update, and the
// count of live particles up to a maximum. It records the particles it was asked to initialise and the
// time of its last modifier update, which is what a test of the library's particle functions can see.
class NIENGINE_API NiParticleSystem : public NiAVObject
{
    NiDeclareRTTI(NiParticleSystem);

public:
    explicit NiParticleSystem(unsigned short usMaxNumParticles = 0xFFFF);

    // Appends the modifier (it then belongs to this system); false for null, a modifier of another
    // system, or when memory runs out.
    bool AddModifier(NiPSysModifier* pkModifier);
    void RemoveModifier(NiPSysModifier* pkModifier);
    unsigned int GetModifierCount() const { return m_kModifiers.GetSize(); }
    NiPSysModifier* GetModifierAt(unsigned int uiIndex) const;
    NiPSysModifier* GetModifierByName(const char* pcName) const;

    unsigned short GetMaxNumParticles() const { return m_usMaxNumParticles; }
    unsigned short GetNumParticles() const { return m_usNumParticles; }
    // Adds live particles, as many as there is room for; returns how many were added.
    unsigned short AddParticles(unsigned short usCount);
    void RemoveAllParticles() { m_usNumParticles = 0; }

    // Sets up the particle of the index for its first update; recorded.
    void InitializeNewParticle(unsigned short usNewParticle);
    unsigned int GetInitializeCallCount() const { return m_uiInitializeCalls; }
    unsigned short GetLastInitializedParticle() const { return m_usLastInitialized; }

    // When set, the next system update starts the particles afresh (live particles are dropped).
    bool GetResetSystem() const { return m_bResetSystem; }
    void SetResetSystem(bool bReset) { m_bResetSystem = bReset; }

    // Runs the active modifiers in order at the time (the update controller calls it).
    void UpdateSystem(float fTime);
    float GetLastUpdateTime() const { return m_fLastUpdateTime; }

protected:
    ~NiParticleSystem() override;

private:
    NiTArray<NiPSysModifierPtr> m_kModifiers;
    unsigned short m_usMaxNumParticles;
    unsigned short m_usNumParticles = 0;
    unsigned int m_uiInitializeCalls = 0;
    unsigned short m_usLastInitialized = 0;
    bool m_bResetSystem = false;
    float m_fLastUpdateTime = 0.0f;
};
