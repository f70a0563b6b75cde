#pragma once

#include "NiEngineExport.h"
#include "NiObjectNET.h"
#include "NiTPointerMap.h"

// State of one cloning pass: the map from every original object to its clone, and how names are copied.
class NIENGINE_API NiCloningProcess
{
public:
    explicit NiCloningProcess(NiObjectNET::CopyType eCopyType = NiObjectNET::ms_eCopyType,
                              char cAppendChar = '$')
        : m_eCopyType(eCopyType), m_cAppendChar(cAppendChar)
    {
    }
    NiCloningProcess(const NiCloningProcess&) = delete;
    NiCloningProcess& operator=(const NiCloningProcess&) = delete;

    // The clone made of pkOriginal in this pass, or null.
    NiObject* GetClone(NiObject* pkOriginal) const
    {
        NiObject* pkClone = nullptr;
        m_kCloneMap.GetAt(pkOriginal, pkClone);
        return pkClone;
    }

    NiTPointerMap<NiObject*, NiObject*> m_kCloneMap{521};
    NiObjectNET::CopyType m_eCopyType;
    char m_cAppendChar;
};
