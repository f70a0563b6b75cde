#pragma once

#include "NiBound.h"
#include "NiColor.h"
#include "NiColorA.h"
#include "NiEngineExport.h"
#include "NiMatrix3.h"
#include "NiObject.h"
#include "NiPoint2.h"
#include "NiPoint3.h"
#include "NiQuaternion.h"
#include "NiTArray.h"
#include "NiTPointerMap.h"
#include "NiTStringPointerMap.h"
#include "NiTransform.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <vector>

// Saves and loads graphs of NiObjects. Saving writes every object registered by the top-level objects'
// RegisterStreamables (class name, then the object's own bytes from SaveBinary), then the link ids of the
// top-level objects. Loading creates each object through the loader registered for its class name, lets
// it read its bytes (LoadBinary), then links (LinkObject) and finishes (PostLinkObject) every object in
// load order. References are written as link ids (SaveLinkID), read back in LoadBinary (ReadLinkID) and
// resolved in LinkObject (GetObjectFromLinkID) in the same order. A stream that is truncated, corrupt,
// names an unknown class or refers to a missing object fails to load as a whole: no object of it is
// handed out.
//
// Values move as little-endian bytes. A read past the object's bytes yields zeros and fails the load.
class NIENGINE_API NiStream
{
public:
    typedef NiObject* (*CreateFunction)();

    // Link id of a null reference.
    static const std::uint32_t NULL_LINKID = 0xFFFFFFFFu;
    // Stream format: a file begins with these bytes, then the format version.
    static const char ms_acMagic[4];
    static const std::uint32_t ms_uiVersion;

    NiStream();
    NiStream(const NiStream&) = delete;
    NiStream& operator=(const NiStream&) = delete;
    virtual ~NiStream();

    // Loader registry: class name -> function returning a new empty object. Registering a name again
    // replaces its function.
    static bool RegisterLoader(const char* pcClassName, CreateFunction pfnCreate);
    static void UnregisterLoader(const char* pcClassName);
    static CreateFunction GetLoader(const char* pcClassName);

    // Top-level objects: inserted for saving, or the result of the last successful load.
    void InsertObject(NiObject* pkObject);
    void RemoveObject(NiObject* pkObject);
    void RemoveAllObjects();
    unsigned int GetObjectCount() const;
    NiObject* GetObjectAt(unsigned int uiIndex) const;

    // Loading replaces the top-level objects; on failure none remain.
    bool Load(const char* pcFileName);
    bool Load(const char* pcBuffer, int iBufferSize);
    // Saving to a file goes through NiFile::GetFile. The memory form hands out a buffer from malloc that
    // the caller frees with free().
    bool Save(const char* pcFileName);
    bool Save(char*& pcBuffer, int& iBufferSize);

    // During saving: adds the object to the objects to be written; false when it already is (or null).
    bool RegisterSaveObject(NiObject* pkObject);
    // Writes the link id of a registered object; null and unregistered objects are written as null.
    void SaveLinkID(const NiObject* pkObject);
    std::uint32_t GetLinkIDFromObject(const NiObject* pkObject) const;

    // During loading: reads a link id and queues it for GetObjectFromLinkID.
    std::uint32_t ReadLinkID();
    // Reads a 32-bit count of records of at least uiBytesEach bytes; a count that the bytes left cannot
    // hold fails the load (so nothing is allocated on the word of a count alone). False on failure.
    bool ReadCount(std::uint32_t& uiCount, unsigned int uiBytesEach);
    // Reads a 32-bit count, then that many link ids. Returns the count; stops at the first failed read
    // (the load then fails), so a count larger than the bytes behind it costs nothing.
    unsigned int ReadLinkIDs();
    // The object of the next queued link id (null for a null reference); a missing object fails the load.
    NiObject* GetObjectFromLinkID();

    // The byte reader and writer. ReadBytes returns the bytes read; a short read fills the rest with zeros.
    unsigned int ReadBytes(void* pvBuffer, unsigned int uiBytes);
    void WriteBytes(const void* pvBuffer, unsigned int uiBytes);
    // True once a read ran past the bytes of the object being loaded (or a link id was bad).
    bool HasReadFailed() const { return m_bReadFailed; }
    // Fails the load: for an object that finds its bytes inconsistent.
    void MarkReadFailed() { m_bReadFailed = true; }
    // Bytes of the current object not yet read.
    unsigned int GetBytesLeft() const { return static_cast<unsigned int>(m_pcReadEnd - m_pcRead); }

    // Texts: a 32-bit byte count (0xFFFFFFFF for null), then the bytes. Loading gives a heap copy from
    // malloc (null for a null text, and on a bad stream).
    void SaveCString(const char* pcText);
    char* LoadCString();

private:
    struct LoadState;

    bool LoadFromMemory(const char* pcData, std::size_t uiSize);
    bool LoadObjects(LoadState& kState);
    bool SaveToMemory();
    void ResetLoadState();
    void ResetSaveState();

    static NiTStringPointerMap<CreateFunction>& Loaders();

    NiTArray<NiObjectPtr> m_kTopObjects{0, 8};

    // Saving.
    std::vector<NiObject*> m_kSaveObjects;
    NiTPointerMap<const NiObject*, std::uint32_t> m_kSaveLinkIDs{1021};
    std::vector<char> m_kOutput;

    // Loading.
    std::vector<NiObjectPtr> m_kLoadObjects;
    std::uint32_t m_uiLoadCount = 0;
    std::vector<std::uint32_t> m_kLinkIDs;
    std::size_t m_uiNextLinkID = 0;
    const char* m_pcRead = nullptr;
    const char* m_pcReadEnd = nullptr;
    bool m_bReadFailed = false;
    // Set when memory ran out while saving: the save fails rather than write an incomplete stream.
    bool m_bWriteFailed = false;

    static std::mutex ms_kLoaderMutex;
};

// Typed little-endian helpers for the byte reader and writer: integers, enumerations, floats, bools.
template <class T> void NiStreamLoadBinary(NiStream& kStream, T& value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "plain values only");
    unsigned char aucBytes[sizeof(T)];
    kStream.ReadBytes(aucBytes, sizeof(T));
    if constexpr (std::is_same<T, bool>::value)
    {
        value = aucBytes[0] != 0;
    }
    else
    {
        typedef typename std::conditional<
            sizeof(T) == 1, std::uint8_t,
            typename std::conditional<sizeof(T) == 2, std::uint16_t,
                                      typename std::conditional<sizeof(T) == 4, std::uint32_t,
                                                                std::uint64_t>::type>::type>::type Bits;
        Bits bits = 0;
        for (std::size_t ui = 0; ui < sizeof(T); ++ui)
            bits = static_cast<Bits>(bits | (static_cast<Bits>(aucBytes[ui]) << (8 * ui)));
        std::memcpy(&value, &bits, sizeof(T));
    }
}

template <class T> void NiStreamSaveBinary(NiStream& kStream, const T& value)
{
    static_assert(std::is_arithmetic<T>::value || std::is_enum<T>::value, "plain values only");
    unsigned char aucBytes[sizeof(T)];
    if constexpr (std::is_same<T, bool>::value)
    {
        aucBytes[0] = value ? 1 : 0;
    }
    else
    {
        typedef typename std::conditional<
            sizeof(T) == 1, std::uint8_t,
            typename std::conditional<sizeof(T) == 2, std::uint16_t,
                                      typename std::conditional<sizeof(T) == 4, std::uint32_t,
                                                                std::uint64_t>::type>::type>::type Bits;
        Bits bits;
        std::memcpy(&bits, &value, sizeof(T));
        for (std::size_t ui = 0; ui < sizeof(T); ++ui)
            aucBytes[ui] = static_cast<unsigned char>(bits >> (8 * ui));
    }
    kStream.WriteBytes(aucBytes, sizeof(T));
}

template <class T> void NiStreamLoadBinary(NiStream& kStream, T* pValues, unsigned int uiCount)
{
    for (unsigned int ui = 0; ui < uiCount; ++ui)
        NiStreamLoadBinary(kStream, pValues[ui]);
}

template <class T> void NiStreamSaveBinary(NiStream& kStream, const T* pValues, unsigned int uiCount)
{
    for (unsigned int ui = 0; ui < uiCount; ++ui)
        NiStreamSaveBinary(kStream, pValues[ui]);
}

// The math value types move as their floats in storage order (a matrix row by row, a quaternion w first,
// a transform as rotation, translation, scale).
inline void NiStreamLoadBinary(NiStream& kStream, NiPoint2& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.x, 2);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiPoint2& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.x, 2);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiPoint3& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.x, 3);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiPoint3& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.x, 3);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiColor& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.r, 3);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiColor& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.r, 3);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiColorA& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.r, 4);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiColorA& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.r, 4);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiQuaternion& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.m_fW, 4);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiQuaternion& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.m_fW, 4);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiMatrix3& kValue)
{
    NiStreamLoadBinary(kStream, &kValue.m_pEntry[0][0], 9);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiMatrix3& kValue)
{
    NiStreamSaveBinary(kStream, &kValue.m_pEntry[0][0], 9);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiTransform& kValue)
{
    NiStreamLoadBinary(kStream, kValue.m_Rotate);
    NiStreamLoadBinary(kStream, kValue.m_Translate);
    NiStreamLoadBinary(kStream, kValue.m_fScale);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiTransform& kValue)
{
    NiStreamSaveBinary(kStream, kValue.m_Rotate);
    NiStreamSaveBinary(kStream, kValue.m_Translate);
    NiStreamSaveBinary(kStream, kValue.m_fScale);
}
inline void NiStreamLoadBinary(NiStream& kStream, NiBound& kValue)
{
    NiStreamLoadBinary(kStream, kValue.m_kCenter);
    NiStreamLoadBinary(kStream, kValue.m_fRadius);
}
inline void NiStreamSaveBinary(NiStream& kStream, const NiBound& kValue)
{
    NiStreamSaveBinary(kStream, kValue.m_kCenter);
    NiStreamSaveBinary(kStream, kValue.m_fRadius);
}
