/*
 * Particle system with a particle count capped at m_usMaxNumParticles and an ordered array of
 * modifiers. Each modifier points back to its system through m_pkTarget. AddModifier refuses a
 * modifier that already has a target, so each modifier belongs to at most one system and appears
 * at most once. UpdateSystem applies a pending reset, then runs each active modifier in array
 * order. RemoveModifier shifts entries down and leaves null slots, which the lookups and updates
 * skip.
 */
#include "NiParticleSystem.h"

#include <cstring>

NiImplementRTTI(NiParticleSystem, NiAVObject);

NiParticleSystem::NiParticleSystem(unsigned short usMaxNumParticles) : m_usMaxNumParticles(usMaxNumParticles)
{
}

NiParticleSystem::~NiParticleSystem()
{
    // Clears every back pointer, so modifiers that outlive the system do not point to it.
    for (unsigned int ui = 0; ui < m_kModifiers.GetSize(); ++ui)
    {
        if (NiPSysModifier* pkModifier = m_kModifiers.GetAt(ui))
            pkModifier->m_pkTarget = nullptr;
    }
}

bool NiParticleSystem::AddModifier(NiPSysModifier* pkModifier)
{
    // Rejects null and any modifier that already has a target, including one that is already in
    // this system.
    if (!pkModifier || pkModifier->m_pkTarget)
        return false;
    if (m_kModifiers.Add(pkModifier) == ~0u)
        return false;
    pkModifier->m_pkTarget = this;
    return true;
}

void NiParticleSystem::RemoveModifier(NiPSysModifier* pkModifier)
{
    const unsigned int uiSize = m_kModifiers.GetSize();
    // Removing A from [A, B, C] shifts the array to [B, C, null]. The array size does not change,
    // and the last slot becomes null.
    for (unsigned int ui = 0; pkModifier && ui < uiSize; ++ui)
    {
        if (m_kModifiers.GetAt(ui) != pkModifier)
            continue;
        // spHold keeps the modifier alive while the shift overwrites the array slot that may hold
        // its last reference.
        NiPSysModifierPtr spHold = pkModifier;
        pkModifier->m_pkTarget = nullptr;
        for (unsigned int uiNext = ui + 1; uiNext < uiSize; ++uiNext)
            m_kModifiers.SetAt(uiNext - 1, m_kModifiers.GetAt(uiNext));
        m_kModifiers.SetAt(uiSize - 1, nullptr);
        return;
    }
}

NiPSysModifier* NiParticleSystem::GetModifierAt(unsigned int uiIndex) const
{
    // An index past the array size gives null instead of an error.
    return uiIndex < m_kModifiers.GetSize() ? m_kModifiers.GetAt(uiIndex).Get() : nullptr;
}

NiPSysModifier* NiParticleSystem::GetModifierByName(const char* pcName) const
{
    // A null pcName matches nothing. Modifiers without a name are skipped.
    for (unsigned int ui = 0; pcName && ui < m_kModifiers.GetSize(); ++ui)
    {
        NiPSysModifier* pkModifier = m_kModifiers.GetAt(ui);
        if (pkModifier && pkModifier->GetName() && std::strcmp(pkModifier->GetName(), pcName) == 0)
            return pkModifier;
    }
    return nullptr;
}

unsigned short NiParticleSystem::AddParticles(unsigned short usCount)
{
    // Assumes the count never exceeds the maximum. With a maximum of 100, a current count of 95
    // and a request for 10, only 5 particles are added and 5 is returned.
    const unsigned short usRoom = static_cast<unsigned short>(m_usMaxNumParticles - m_usNumParticles);
    const unsigned short usAdded = usCount < usRoom ? usCount : usRoom;
    m_usNumParticles = static_cast<unsigned short>(m_usNumParticles + usAdded);
    return usAdded;
}

void NiParticleSystem::InitializeNewParticle(unsigned short usNewParticle)
{
    ++m_uiInitializeCalls;
    m_usLastInitialized = usNewParticle;
}

void NiParticleSystem::UpdateSystem(float fTime)
{
    if (m_bResetSystem)
    {
        m_usNumParticles = 0;
        m_bResetSystem = false;
    }
    m_fLastUpdateTime = fTime;
    // spHold and spModifier keep the system and the current modifier alive if a modifier's Update
    // drops their last outside reference.
    NiParticleSystemPtr spHold = this;
    for (unsigned int ui = 0; ui < m_kModifiers.GetSize(); ++ui)
    {
        NiPSysModifierPtr spModifier = m_kModifiers.GetAt(ui);
        if (spModifier && spModifier->GetActive())
            spModifier->Update(fTime);
    }
}
