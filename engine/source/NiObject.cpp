/*
 * Root of the RTTI hierarchy: it gives every object no-op streaming and clone hooks, a type-only
 * equality test and text lines for a viewer. Clone creates a single NiCloningProcess, has the
 * subclass build the copy through CreateClone, and then runs ProcessClone on the source only when
 * a copy was made. GetViewerStrings writes the class name first and then calls AddViewerStrings,
 * which subclasses override and chain to the base. Each line goes through AddViewerString, which
 * formats the line in a 256-byte buffer and stores a malloc'd copy in the array.
 */
#include "NiObject.h"

#include "NiCloningProcess.h"
#include "NiStream.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

NiImplementRootRTTI(NiObject);

NiObject::~NiObject() = default;

NiObject* NiObject::CreateClone(NiCloningProcess&)
{
    return nullptr;
}

void NiObject::LoadBinary(NiStream&) {}

void NiObject::LinkObject(NiStream&) {}

bool NiObject::RegisterStreamables(NiStream& kStream)
{
    return kStream.RegisterSaveObject(this);
}

void NiObject::SaveBinary(NiStream&) {}

bool NiObject::IsEqual(NiObject* pkObject)
{
    return pkObject && pkObject->GetRTTI() == GetRTTI();
}

void NiObject::GetViewerStrings(NiTArray<char*>* pkStrings)
{
    if (!pkStrings)
        return;
    AddViewerString(pkStrings, "%s", GetRTTI()->GetName());
    AddViewerStrings(pkStrings);
}

void NiObject::AddViewerStrings(NiTArray<char*>* pkStrings)
{
    AddViewerString(pkStrings, "RefCount = %u", static_cast<unsigned int>(GetRefCount()));
}

void NiObject::ProcessClone(NiCloningProcess&) {}

void NiObject::PostLinkObject(NiStream&) {}

NiObject* NiObject::Clone()
{
    NiCloningProcess kCloning;
    return Clone(kCloning);
}

// The same kCloning is passed to both steps, so ProcessClone sees every source-to-copy pair that
// CreateClone recorded. ProcessClone runs on this source object, not on the copy.
NiObject* NiObject::Clone(NiCloningProcess& kCloning)
{
    NiObject* pkClone = CreateClone(kCloning);
    if (pkClone)
        ProcessClone(kCloning);
    return pkClone;
}

// Maps this source object to pkDest in the clone map. Subclass CopyMembers overrides call this
// first.
void NiObject::CopyMembers(NiObject* pkDest, NiCloningProcess& kCloning)
{
    kCloning.m_kCloneMap.SetAt(this, pkDest);
}

void NiObject::AddViewerString(NiTArray<char*>* pkStrings, const char* pcFormat, ...)
{
    if (!pkStrings)
        return;
    char acLine[256];
    va_list kArgs;
    va_start(kArgs, pcFormat);
    // Output longer than 255 characters is cut off to fit the buffer. A negative result means the
    // format failed, and then nothing is added.
    int iLength = std::vsnprintf(acLine, sizeof(acLine), pcFormat, kArgs);
    va_end(kArgs);
    if (iLength < 0)
        return;
    // strlen is used instead of iLength because iLength counts the characters before truncation
    // and can be larger than the buffer.
    std::size_t uiSize = std::strlen(acLine) + 1;
    char* pcCopy = static_cast<char*>(std::malloc(uiSize));
    if (!pcCopy)
        return;
    std::memcpy(pcCopy, acLine, uiSize);
    // Add returning ~0u means the string was not stored, so the copy is freed here. Otherwise the
    // malloc'd copy stays in the array.
    if (pkStrings->Add(pcCopy) == ~0u)
        std::free(pcCopy);
}
