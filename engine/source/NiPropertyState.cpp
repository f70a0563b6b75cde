/*
 * Holds at most one property per type, in a slot indexed by the property's Type(). Setting a
 * property replaces the current one in its slot. Types outside 0 to MAX_TYPES - 1 are ignored when
 * setting, getting and removing.
 */
#include "NiPropertyState.h"

NiPropertyState::~NiPropertyState() = default;

void NiPropertyState::SetProperty(NiProperty* pkProperty)
{
    if (!pkProperty)
        return;
    const int iType = pkProperty->Type();
    if (iType >= 0 && iType < NiProperty::MAX_TYPES)
        m_aspProps[iType] = pkProperty;
}

// Properties are applied in list order, so when two share a type the later one stays.
void NiPropertyState::SetProperties(const NiPropertyList& kProperties)
{
    for (NiTListIterator kPos = kProperties.GetHeadPos(); kPos;)
        SetProperty(kProperties.GetNext(kPos));
}

NiProperty* NiPropertyState::GetProperty(int iType) const
{
    return iType >= 0 && iType < NiProperty::MAX_TYPES ? m_aspProps[iType].Get() : nullptr;
}

void NiPropertyState::RemoveProperty(int iType)
{
    if (iType >= 0 && iType < NiProperty::MAX_TYPES)
        m_aspProps[iType] = nullptr;
}

void NiPropertyState::Reset()
{
    for (NiPropertyPtr& spProperty : m_aspProps)
        spProperty = nullptr;
}
