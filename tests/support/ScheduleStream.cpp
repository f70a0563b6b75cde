/*
 * Saves the schedule by putting one ScheduleHolder into an NiStream, saving it to memory and
 * cutting the object's data bytes out at a fixed offset. Loading builds a one-object stream by
 * hand around given record bytes, then loads it so ScriptScheduler::Read runs on them. The
 * holder's loader is registered only for the length of that load.
 */
#include "ScheduleStream.h"

#include <ScriptScheduler.h>

#include <NiObject.h>
#include <NiStream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace korvo::test
{
namespace
{
class ScheduleHolder : public NiObject
{
    NiDeclareRTTI(ScheduleHolder);

public:
    static NiObject* CreateObject() { return new ScheduleHolder; }
    void LoadBinary(NiStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        ScriptScheduler::Read(kStream);
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        ScriptScheduler::Write(kStream);
    }
};
NiImplementRTTI(ScheduleHolder, NiObject);

// Name length is 14, so the data starts at 16 + 2 + 14 + 4 = 36, with its size in the four bytes
// at 32.
const char CLASS_NAME[] = "ScheduleHolder";
// Magic, version, total size and object count; then the object's name length, name and data size.
constexpr std::size_t DATA_OFFSET = 16 + 2 + sizeof(CLASS_NAME) - 1 + 4;

// Little-endian: 0x01020304 is appended as 04 03 02 01.
void AppendU32(std::string& kBytes, std::uint32_t uiValue)
{
    for (int i = 0; i < 4; ++i)
        kBytes.push_back(static_cast<char>(uiValue >> (8 * i)));
}

std::uint32_t ReadU32(const std::string& kBytes, std::size_t uiOffset)
{
    std::uint32_t uiValue = 0;
    for (int i = 0; i < 4; ++i)
        uiValue |= static_cast<std::uint32_t>(static_cast<unsigned char>(kBytes[uiOffset + i])) << (8 * i);
    return uiValue;
}
} // namespace

std::string SaveScheduleRecord()
{
    NiStream kStream;
    NiPointer<NiObject> spHolder = new ScheduleHolder;
    kStream.InsertObject(spHolder);
    char* pcBuffer = nullptr;
    int iSize = 0;
    // A failed save returns this text instead of record bytes, which cannot match an expected
    // record.
    if (!kStream.Save(pcBuffer, iSize))
        return "save failed";
    const std::string kBytes(pcBuffer, static_cast<std::size_t>(iSize));
    std::free(pcBuffer);
    // The record size is the four bytes just before DATA_OFFSET.
    return kBytes.substr(DATA_OFFSET, ReadU32(kBytes, DATA_OFFSET - 4));
}

bool LoadScheduleRecord(const std::string& kRecord)
{
    // Lets the load create a ScheduleHolder from the class name written below.
    NiStream::RegisterLoader(CLASS_NAME, &ScheduleHolder::CreateObject);
    std::string kBytes(NiStream::ms_acMagic, sizeof(NiStream::ms_acMagic));
    AppendU32(kBytes, NiStream::ms_uiVersion);
    AppendU32(kBytes, 0); // total size, set below
    AppendU32(kBytes, 1);
    // Name length as two bytes, low then a zero high byte.
    kBytes.push_back(static_cast<char>(sizeof(CLASS_NAME) - 1));
    kBytes.push_back(0);
    kBytes.append(CLASS_NAME, sizeof(CLASS_NAME) - 1);
    AppendU32(kBytes, static_cast<std::uint32_t>(kRecord.size()));
    kBytes += kRecord;
    AppendU32(kBytes, 1);
    AppendU32(kBytes, 0);
    const std::uint32_t uiTotal = static_cast<std::uint32_t>(kBytes.size());
    // The total size goes at offset 8, after magic and version, now that the full length is known.
    for (int i = 0; i < 4; ++i)
        kBytes[8 + i] = static_cast<char>(uiTotal >> (8 * i));
    NiStream kStream;
    const bool bLoaded = kStream.Load(kBytes.data(), static_cast<int>(kBytes.size()));
    // Unregistered whether or not the load succeeded.
    NiStream::UnregisterLoader(CLASS_NAME);
    return bLoaded;
}
} // namespace korvo::test
