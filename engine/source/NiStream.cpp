/*
 * Reads and writes a binary scene stream: a 16-byte header (magic, version, total size, object
 * count), then for each object its class name, a data size and its data, then the link ids of the
 * top objects. Saving runs RegisterStreamables on the top objects, then writes each registered
 * object's SaveBinary in link-id order and patches the sizes afterwards. Loading creates each
 * object through the loader registered for its class name, runs its LoadBinary against only its
 * own data, then calls LinkObject on all objects and finally PostLinkObject. GetObjectFromLinkID
 * hands back the ids that ReadLinkID recorded, in the same order, so the reads during loading and
 * the lookups during linking must match object by object. The loader table is shared by all
 * streams and guarded by ms_kLoaderMutex; all other state belongs to one stream.
 */
#include "NiStream.h"

#include "NiAlphaProperty.h"
#include "NiCamera.h"
#include "NiDynamicEffect.h"
#include "NiFile.h"
#include "NiFlipController.h"
#include "NiMaterialProperty.h"
#include "NiNode.h"
#include "NiObjectNET.h"
#include "NiPixelData.h"
#include "NiRoom.h"
#include "NiRoomGroup.h"
#include "NiScreenGeometry.h"
#include "NiScreenGeometryData.h"
#include "NiScreenPolygon.h"
#include "NiSourceTexture.h"
#include "NiTextureEffect.h"
#include "NiTexturingProperty.h"
#include "NiVertexColorProperty.h"
#include "NiZBufferProperty.h"

#include <cstdlib>
#include <limits>
#include <new>

// Written first and compared byte for byte on load; a stream with other magic bytes, or a version
// other than ms_uiVersion, is rejected.
const char NiStream::ms_acMagic[4] = {'N', 'i', 'S', 't'};
const std::uint32_t NiStream::ms_uiVersion = 1;
// Guards the shared loader table for RegisterLoader, UnregisterLoader and GetLoader.
std::mutex NiStream::ms_kLoaderMutex;

namespace
{
// Longest class name a stream may carry.
constexpr std::uint16_t MAX_CLASS_NAME = 256;
// Magic, version, total size, object count.
constexpr std::size_t HEADER_SIZE = 16;

// Assembles the four bytes least significant first: bytes 01 02 00 00 give 0x0201, that is 513.
std::uint32_t ReadU32(const char* pcBytes)
{
    std::uint32_t uiValue = 0;
    for (int i = 3; i >= 0; --i)
        uiValue = (uiValue << 8) | static_cast<unsigned char>(pcBytes[i]);
    return uiValue;
}

// Overwrites four bytes already written at uiOffset, least significant first to match ReadU32.
// Used for sizes that are known only after the data behind them has been written.
void PatchU32(std::vector<char>& kOutput, std::size_t uiOffset, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        kOutput[uiOffset + i] = static_cast<char>((uiValue >> (8 * i)) & 0xFF);
}
} // namespace

// Bytes of a stream being loaded, read from the front.
struct NiStream::LoadState
{
    // Next unread byte; Take never moves it past m_pcEnd.
    const char* m_pcCursor;
    const char* m_pcEnd;

    std::size_t Left() const { return static_cast<std::size_t>(m_pcEnd - m_pcCursor); }
    // Hands out the next uiBytes and advances. When fewer bytes remain it fails without moving, so
    // a failed Take leaves the cursor where it was.
    bool Take(std::size_t uiBytes, const char*& pcBytes)
    {
        if (uiBytes > Left())
            return false;
        pcBytes = m_pcCursor;
        m_pcCursor += uiBytes;
        return true;
    }
    bool TakeU32(std::uint32_t& uiValue)
    {
        const char* pcBytes;
        if (!Take(4, pcBytes))
            return false;
        uiValue = ReadU32(pcBytes);
        return true;
    }
    // Little-endian like ReadU32: bytes 05 01 give 0x0105, that is 261.
    bool TakeU16(std::uint16_t& usValue)
    {
        const char* pcBytes;
        if (!Take(2, pcBytes))
            return false;
        usValue = static_cast<std::uint16_t>(static_cast<unsigned char>(pcBytes[0]) |
                                             (static_cast<unsigned char>(pcBytes[1]) << 8));
        return true;
    }
};

NiStream::NiStream() = default;

// Drops any objects or output left over from an unfinished load or save.
NiStream::~NiStream()
{
    ResetLoadState();
    ResetSaveState();
}

NiTStringPointerMap<NiStream::CreateFunction>& NiStream::Loaders()
{
    // Built once on first use and never freed. The classes listed here can be loaded without any
    // call to RegisterLoader.
    static NiTStringPointerMap<CreateFunction>* s_pkLoaders = []
    {
        auto* pkLoaders = new NiTStringPointerMap<CreateFunction>(257, true);
        pkLoaders->SetAt("NiObjectNET", &NiObjectNET::CreateObject);
        pkLoaders->SetAt("NiAVObject", &NiAVObject::CreateObject);
        pkLoaders->SetAt("NiNode", &NiNode::CreateObject);
        pkLoaders->SetAt("NiCamera", &NiCamera::CreateObject);
        pkLoaders->SetAt("NiDynamicEffect", &NiDynamicEffect::CreateObject);
        pkLoaders->SetAt("NiRoom", &NiRoom::CreateObject);
        pkLoaders->SetAt("NiRoomGroup", &NiRoomGroup::CreateObject);
        pkLoaders->SetAt("NiAlphaProperty", &NiAlphaProperty::CreateObject);
        pkLoaders->SetAt("NiMaterialProperty", &NiMaterialProperty::CreateObject);
        pkLoaders->SetAt("NiTexturingProperty", &NiTexturingProperty::CreateObject);
        pkLoaders->SetAt("NiVertexColorProperty", &NiVertexColorProperty::CreateObject);
        pkLoaders->SetAt("NiZBufferProperty", &NiZBufferProperty::CreateObject);
        pkLoaders->SetAt("NiPixelData", &NiPixelData::CreateObject);
        pkLoaders->SetAt("NiSourceTexture", &NiSourceTexture::CreateObject);
        pkLoaders->SetAt("NiTextureEffect", &NiTextureEffect::CreateObject);
        pkLoaders->SetAt("NiFlipController", &NiFlipController::CreateObject);
        pkLoaders->SetAt("NiScreenPolygon", &NiScreenPolygon::CreateObject);
        pkLoaders->SetAt("NiScreenGeometry", &NiScreenGeometry::CreateObject);
        pkLoaders->SetAt("NiScreenGeometryData", &NiScreenGeometryData::CreateObject);
        return pkLoaders;
    }();
    return *s_pkLoaders;
}

// An empty name or a null function is refused; otherwise the result is whatever the table's SetAt
// returns.
bool NiStream::RegisterLoader(const char* pcClassName, CreateFunction pfnCreate)
{
    if (!pcClassName || !*pcClassName || !pfnCreate)
        return false;
    std::lock_guard<std::mutex> kLock(ms_kLoaderMutex);
    return Loaders().SetAt(pcClassName, pfnCreate);
}

void NiStream::UnregisterLoader(const char* pcClassName)
{
    if (!pcClassName)
        return;
    std::lock_guard<std::mutex> kLock(ms_kLoaderMutex);
    Loaders().RemoveAt(pcClassName);
}

NiStream::CreateFunction NiStream::GetLoader(const char* pcClassName)
{
    if (!pcClassName)
        return nullptr;
    std::lock_guard<std::mutex> kLock(ms_kLoaderMutex);
    CreateFunction pfnCreate = nullptr;
    Loaders().GetAt(pcClassName, pfnCreate);
    return pfnCreate;
}

// Null objects are ignored, so every slot this adds holds an object.
void NiStream::InsertObject(NiObject* pkObject)
{
    if (pkObject)
        m_kTopObjects.Add(pkObject);
}

// Removes only the first slot that holds the object, then compacts the array. An object that is
// not present leaves the array unchanged.
void NiStream::RemoveObject(NiObject* pkObject)
{
    for (unsigned int ui = 0; ui < m_kTopObjects.GetSize(); ++ui)
    {
        if (m_kTopObjects.GetAt(ui).Get() == pkObject)
        {
            m_kTopObjects.RemoveAt(ui);
            m_kTopObjects.Compact();
            return;
        }
    }
}

void NiStream::RemoveAllObjects()
{
    m_kTopObjects.RemoveAll();
}

unsigned int NiStream::GetObjectCount() const
{
    return m_kTopObjects.GetSize();
}

NiObject* NiStream::GetObjectAt(unsigned int uiIndex) const
{
    return m_kTopObjects.GetAt(uiIndex);
}

// Each object gets one link id, equal to its index in m_kSaveObjects, so the third object
// registered gets 2. Registering the same object again returns false and changes nothing. If the
// list cannot grow, the id entry is taken back so that the map and the list stay in step.
bool NiStream::RegisterSaveObject(NiObject* pkObject)
{
    std::uint32_t uiLinkID;
    if (!pkObject || m_kSaveLinkIDs.GetAt(pkObject, uiLinkID))
        return false;
    uiLinkID = static_cast<std::uint32_t>(m_kSaveObjects.size());
    if (!m_kSaveLinkIDs.SetAt(pkObject, uiLinkID))
    {
        m_bWriteFailed = true;
        return false;
    }
    try
    {
        m_kSaveObjects.push_back(pkObject);
    }
    catch (const std::bad_alloc&)
    {
        m_kSaveLinkIDs.RemoveAt(pkObject);
        m_bWriteFailed = true;
        return false;
    }
    return true;
}

// Null, and any object that was never registered, map to NULL_LINKID.
std::uint32_t NiStream::GetLinkIDFromObject(const NiObject* pkObject) const
{
    std::uint32_t uiLinkID = NULL_LINKID;
    if (!pkObject || !m_kSaveLinkIDs.GetAt(pkObject, uiLinkID))
        return NULL_LINKID;
    return uiLinkID;
}

void NiStream::SaveLinkID(const NiObject* pkObject)
{
    NiStreamSaveBinary(*this, GetLinkIDFromObject(pkObject));
}

// Ids below m_uiLoadCount are accepted even though later objects do not exist yet, because linking
// starts only once all objects are loaded. An id that fails the range check is still recorded; the
// failure flag then stops the load.
std::uint32_t NiStream::ReadLinkID()
{
    std::uint32_t uiLinkID = NULL_LINKID;
    NiStreamLoadBinary(*this, uiLinkID);
    if (m_bReadFailed)
        return NULL_LINKID;
    if (uiLinkID != NULL_LINKID && uiLinkID >= m_uiLoadCount)
        m_bReadFailed = true;
    try
    {
        m_kLinkIDs.push_back(uiLinkID);
    }
    catch (const std::bad_alloc&)
    {
        m_bReadFailed = true;
    }
    return uiLinkID;
}

// Rejects counts that the remaining data could not hold: with 10 bytes left and 4 bytes each, any
// count above 2 fails. On failure uiCount is 0, and a uiBytesEach of 0 skips the check.
bool NiStream::ReadCount(std::uint32_t& uiCount, unsigned int uiBytesEach)
{
    uiCount = 0;
    NiStreamLoadBinary(*this, uiCount);
    if (!m_bReadFailed && uiBytesEach && uiCount > GetBytesLeft() / uiBytesEach)
        m_bReadFailed = true;
    if (m_bReadFailed)
        uiCount = 0;
    return !m_bReadFailed;
}

unsigned int NiStream::ReadLinkIDs()
{
    std::uint32_t uiCount = 0;
    if (!ReadCount(uiCount, 4))
        return 0;
    for (std::uint32_t ui = 0; ui < uiCount; ++ui)
        ReadLinkID();
    return m_bReadFailed ? 0 : uiCount;
}

// Returns the recorded ids in the order ReadLinkID stored them. Running past the last one is a
// failure; a null id gives null without one.
NiObject* NiStream::GetObjectFromLinkID()
{
    if (m_uiNextLinkID >= m_kLinkIDs.size())
    {
        m_bReadFailed = true;
        return nullptr;
    }
    std::uint32_t uiLinkID = m_kLinkIDs[m_uiNextLinkID++];
    if (uiLinkID == NULL_LINKID)
        return nullptr;
    if (uiLinkID >= m_kLoadObjects.size())
    {
        m_bReadFailed = true;
        return nullptr;
    }
    return m_kLoadObjects[uiLinkID];
}

// With 3 bytes left and 8 asked for, it copies 3, zeroes the other 5, sets the failure flag and
// returns 3.
unsigned int NiStream::ReadBytes(void* pvBuffer, unsigned int uiBytes)
{
    if (!pvBuffer)
        return 0;
    unsigned int uiAvailable = GetBytesLeft();
    unsigned int uiRead = uiBytes < uiAvailable ? uiBytes : uiAvailable;
    if (uiRead)
        std::memcpy(pvBuffer, m_pcRead, uiRead);
    m_pcRead += uiRead;
    if (uiRead < uiBytes)
    {
        std::memset(static_cast<char*>(pvBuffer) + uiRead, 0, uiBytes - uiRead);
        m_bReadFailed = true;
    }
    return uiRead;
}

// Once a write has failed, every later write is dropped. The output stays a prefix of what was
// asked for, and only the flag needs checking at the end.
void NiStream::WriteBytes(const void* pvBuffer, unsigned int uiBytes)
{
    if (!pvBuffer || !uiBytes || m_bWriteFailed)
        return;
    const char* pcBytes = static_cast<const char*>(pvBuffer);
    try
    {
        m_kOutput.insert(m_kOutput.end(), pcBytes, pcBytes + uiBytes);
    }
    catch (const std::bad_alloc&)
    {
        m_bWriteFailed = true;
    }
}

// A null string is written as NULL_LINKID with no characters. Otherwise the length is written,
// followed by the bytes without a terminating zero.
void NiStream::SaveCString(const char* pcText)
{
    if (!pcText)
    {
        NiStreamSaveBinary(*this, NULL_LINKID);
        return;
    }
    std::size_t uiLength = std::strlen(pcText);
    NiStreamSaveBinary(*this, static_cast<std::uint32_t>(uiLength));
    WriteBytes(pcText, static_cast<unsigned int>(uiLength));
}

// Returns a zero-terminated copy allocated with std::malloc, so the caller releases it with
// std::free. A length of 0xFFFFFFFF yields null without a failure; a length beyond the remaining
// data yields null and sets the failure flag.
char* NiStream::LoadCString()
{
    std::uint32_t uiLength = 0;
    NiStreamLoadBinary(*this, uiLength);
    if (m_bReadFailed || uiLength == 0xFFFFFFFFu)
        return nullptr;
    if (uiLength > GetBytesLeft())
    {
        m_bReadFailed = true;
        return nullptr;
    }
    char* pcText = static_cast<char*>(std::malloc(uiLength + 1));
    if (!pcText)
    {
        m_bReadFailed = true;
        return nullptr;
    }
    ReadBytes(pcText, uiLength);
    pcText[uiLength] = '\0';
    return pcText;
}

// Reads the whole file into memory, closes it and loads from the copy. An empty or short file
// fails, and the old top objects are dropped even then.
bool NiStream::Load(const char* pcFileName)
{
    RemoveAllObjects();
    NiFile* pkFile = NiFile::GetFile(pcFileName, NiFile::READ_ONLY);
    if (!pkFile)
        return false;
    unsigned int uiSize = pkFile->GetFileSize();
    char* pcData = uiSize ? static_cast<char*>(std::malloc(uiSize)) : nullptr;
    bool bRead = pcData && pkFile->Read(pcData, uiSize) == uiSize;
    delete pkFile;
    bool bLoaded = bRead && LoadFromMemory(pcData, uiSize);
    std::free(pcData);
    return bLoaded;
}

// A null buffer or a size of zero or less fails after the top objects have already been cleared.
bool NiStream::Load(const char* pcBuffer, int iBufferSize)
{
    RemoveAllObjects();
    if (!pcBuffer || iBufferSize <= 0)
        return false;
    return LoadFromMemory(pcBuffer, static_cast<std::size_t>(iBufferSize));
}

// Only the header is checked here. The object count is left for LoadObjects, which is why kState
// starts at offset 12. The load state is reset before and after, so the stream keeps no objects
// from a failed load.
bool NiStream::LoadFromMemory(const char* pcData, std::size_t uiSize)
{
    ResetLoadState();
    bool bLoaded = false;
    if (uiSize >= HEADER_SIZE && std::memcmp(pcData, ms_acMagic, sizeof(ms_acMagic)) == 0 &&
        ReadU32(pcData + 4) == ms_uiVersion)
    {
        // Bytes after the stream's own size (such as a terminating zero) are not part of it.
        std::uint32_t uiTotal = ReadU32(pcData + 8);
        if (uiTotal >= HEADER_SIZE && uiTotal <= uiSize)
        {
            LoadState kState{pcData + 12, pcData + uiTotal};
            // Memory can only run out before linking starts (the link ids are read with the objects).
            try
            {
                bLoaded = LoadObjects(kState);
            }
            catch (const std::bad_alloc&)
            {
                bLoaded = false;
            }
        }
    }
    ResetLoadState();
    return bLoaded;
}

// Returns at the first problem with m_kTopObjects unchanged; only a complete success replaces
// them.
bool NiStream::LoadObjects(LoadState& kState)
{
    std::uint32_t uiCount = 0;
    // Each object takes at least its name length, one name byte and its data size.
    if (!kState.TakeU32(uiCount) || uiCount > kState.Left() / 7)
        return false;
    m_kLoadObjects.reserve(uiCount);
    m_uiLoadCount = uiCount;

    for (std::uint32_t ui = 0; ui < uiCount; ++ui)
    {
        std::uint16_t usNameLength = 0;
        const char* pcName = nullptr;
        std::uint32_t uiDataSize = 0;
        const char* pcData = nullptr;
        if (!kState.TakeU16(usNameLength) || usNameLength == 0 || usNameLength > MAX_CLASS_NAME ||
            !kState.Take(usNameLength, pcName) || !kState.TakeU32(uiDataSize) ||
            !kState.Take(uiDataSize, pcData))
            return false;
        // The name is copied out to add the zero that the loader lookup needs. The length check
        // above keeps it within MAX_CLASS_NAME, so the name and its zero fit.
        char acName[MAX_CLASS_NAME + 1];
        std::memcpy(acName, pcName, usNameLength);
        acName[usNameLength] = '\0';
        CreateFunction pfnCreate = GetLoader(acName);
        NiObjectPtr spObject = pfnCreate ? pfnCreate() : nullptr;
        if (!spObject)
            return false;
        m_kLoadObjects.push_back(spObject);
        // Each object's LoadBinary sees only its own data range and must use all of it. Reading
        // past the end sets the failure flag through ReadBytes; leaving bytes unread fails the
        // check below.
        m_pcRead = pcData;
        m_pcReadEnd = pcData + uiDataSize;
        spObject->LoadBinary(*this);
        if (m_bReadFailed || m_pcRead != m_pcReadEnd)
            return false;
    }
    m_pcRead = m_pcReadEnd = nullptr;

    // Everything is checked before linking: a failure after it could leave reference cycles behind.
    std::uint32_t uiTopCount = 0;
    // The top ids must fill the rest of the stream exactly: with 12 bytes left, uiTopCount must be
    // 3.
    if (!kState.TakeU32(uiTopCount) || uiTopCount != kState.Left() / 4 || kState.Left() % 4 != 0)
        return false;
    NiTArray<NiObjectPtr> kTopObjects(uiTopCount, 1);
    for (std::uint32_t ui = 0; ui < uiTopCount; ++ui)
    {
        std::uint32_t uiLinkID = 0;
        // The result can be ignored because the size check above guarantees four bytes for each
        // id.
        kState.TakeU32(uiLinkID);
        if (uiLinkID >= m_kLoadObjects.size())
            return false;
        kTopObjects.Add(m_kLoadObjects[uiLinkID]);
    }

    // LinkObject runs in load order, so each object takes from m_kLinkIDs the ids its own
    // LoadBinary recorded.
    for (NiObject* pkObject : m_kLoadObjects)
    {
        pkObject->LinkObject(*this);
        if (m_bReadFailed)
            return false;
    }
    // Every recorded id must have been used. Otherwise some object read more ids than it linked.
    if (m_uiNextLinkID != m_kLinkIDs.size())
        return false;
    for (NiObject* pkObject : m_kLoadObjects)
    {
        pkObject->PostLinkObject(*this);
        if (m_bReadFailed)
            return false;
    }

    m_kTopObjects = kTopObjects;
    return true;
}

// The stream is built in memory first, so nothing reaches the file unless the whole stream was
// built.
bool NiStream::Save(const char* pcFileName)
{
    if (!SaveToMemory())
        return false;
    NiFile* pkFile = NiFile::GetFile(pcFileName, NiFile::WRITE_ONLY);
    bool bWritten = pkFile && pkFile->Write(m_kOutput.data(), static_cast<unsigned int>(m_kOutput.size())) ==
                                  m_kOutput.size();
    delete pkFile;
    ResetSaveState();
    return bWritten;
}

// The buffer is allocated with std::malloc, so the caller releases it with std::free. On failure
// it is null and the size is 0. Streams larger than an int can hold fail.
bool NiStream::Save(char*& pcBuffer, int& iBufferSize)
{
    pcBuffer = nullptr;
    iBufferSize = 0;
    if (!SaveToMemory() || m_kOutput.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
    {
        ResetSaveState();
        return false;
    }
    pcBuffer = static_cast<char*>(std::malloc(m_kOutput.size()));
    if (pcBuffer)
    {
        std::memcpy(pcBuffer, m_kOutput.data(), m_kOutput.size());
        iBufferSize = static_cast<int>(m_kOutput.size());
    }
    ResetSaveState();
    return pcBuffer != nullptr;
}

bool NiStream::SaveToMemory()
{
    ResetSaveState();
    for (unsigned int ui = 0; ui < m_kTopObjects.GetSize(); ++ui)
    {
        NiObject* pkObject = m_kTopObjects.GetAt(ui);
        if (pkObject)
            pkObject->RegisterStreamables(*this);
    }

    WriteBytes(ms_acMagic, sizeof(ms_acMagic));
    NiStreamSaveBinary(*this, ms_uiVersion);
    NiStreamSaveBinary(*this, std::uint32_t(0)); // total size, patched below
    NiStreamSaveBinary(*this, static_cast<std::uint32_t>(m_kSaveObjects.size()));
    // Objects are written in link-id order, so the n-th object in the stream is the one with link
    // id n.
    for (NiObject* pkObject : m_kSaveObjects)
    {
        const char* pcName = pkObject->GetRTTI()->GetName();
        std::size_t uiNameLength = std::strlen(pcName);
        if (uiNameLength == 0 || uiNameLength > MAX_CLASS_NAME)
            return false;
        NiStreamSaveBinary(*this, static_cast<std::uint16_t>(uiNameLength));
        WriteBytes(pcName, static_cast<unsigned int>(uiNameLength));
        // The data size is written as zero and patched once SaveBinary has run. With the
        // placeholder at offset 100 and the output 130 bytes long afterwards, the size is 130 -
        // 100 - 4 = 26.
        std::size_t uiSizeOffset = m_kOutput.size();
        NiStreamSaveBinary(*this, std::uint32_t(0));
        pkObject->SaveBinary(*this);
        if (m_bWriteFailed)
            return false;
        std::size_t uiDataSize = m_kOutput.size() - uiSizeOffset - 4;
        if (uiDataSize > 0xFFFFFFFFu)
            return false;
        PatchU32(m_kOutput, uiSizeOffset, static_cast<std::uint32_t>(uiDataSize));
    }

    // Null slots in the top array write no id.
    NiStreamSaveBinary(*this, static_cast<std::uint32_t>(m_kTopObjects.GetEffectiveSize()));
    for (unsigned int ui = 0; ui < m_kTopObjects.GetSize(); ++ui)
    {
        NiObject* pkObject = m_kTopObjects.GetAt(ui);
        if (pkObject)
            SaveLinkID(pkObject);
    }
    if (m_bWriteFailed || m_kOutput.size() > 0xFFFFFFFFu)
        return false;
    // Offset 8 is the total-size field that was written as zero above.
    PatchU32(m_kOutput, 8, static_cast<std::uint32_t>(m_kOutput.size()));
    return true;
}

// shrink_to_fit frees the object list's storage as well as emptying it.
void NiStream::ResetLoadState()
{
    m_kLoadObjects.clear();
    m_kLoadObjects.shrink_to_fit();
    m_kLinkIDs.clear();
    m_uiLoadCount = 0;
    m_uiNextLinkID = 0;
    m_pcRead = m_pcReadEnd = nullptr;
    m_bReadFailed = false;
}

void NiStream::ResetSaveState()
{
    m_kSaveObjects.clear();
    m_kSaveLinkIDs.RemoveAll();
    m_kOutput.clear();
    m_bWriteFailed = false;
}

// Defined here as well, so that the library exports it to callers that take its address.
const std::uint32_t NiStream::NULL_LINKID;
