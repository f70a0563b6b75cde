/*
 * Tests LinearVectorInterpolator's time-based blend between a source and a destination point, and
 * its stream record. The first tests call BeginInterpolation and Update directly. The stream tests
 * wrap an interpolator in InterpolatorHolder, an NiObject that puts the record between two marker
 * words; they save it through NiStream and read the bytes back. CutShortHolder writes only part of
 * a record under a name registered to the full holder's factory, so loading it exercises a short
 * read. The static ms_kLastLoaded keeps a copy of what the last LoadBinary left in the holder's
 * interpolator.
 */
#include "LinearVectorInterpolator.h"

#include <NiStream.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

using korvo::LinearVectorInterpolator;

namespace
{
// Written before and after the record, so a test can find the record's bytes in the saved stream
// and see that nothing else lies between them.
const std::uint32_t MARKER = 0xA5A5A5A5u;

// Carries an interpolator inside its own record, between two markers, as a host object would.
class InterpolatorHolder : public NiObject
{
    NiDeclareRTTI(InterpolatorHolder);

public:
    static NiObject* CreateObject() { return new InterpolatorHolder; }

    // Reads the markers without checking them. The copy into ms_kLastLoaded sits between the
    // record and the second marker, so it captures the interpolator right after ReadFromStream,
    // including in the cut-short load.
    void LoadBinary(NiStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        std::uint32_t uiMarker = 0;
        NiStreamLoadBinary(kStream, uiMarker);
        m_kInterpolator.ReadFromStream(kStream);
        ms_kLastLoaded = m_kInterpolator;
        NiStreamLoadBinary(kStream, uiMarker);
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, MARKER);
        m_kInterpolator.WriteToStream(kStream);
        NiStreamSaveBinary(kStream, MARKER);
    }

    // Starts at (7, 7, 7) rather than the origin, so a read that leaves the interpolator untouched
    // shows up in ms_kLastLoaded.
    LinearVectorInterpolator m_kInterpolator{NiPoint3(7.0f, 7.0f, 7.0f)};
    static LinearVectorInterpolator ms_kLastLoaded;
};
NiImplementRTTI(InterpolatorHolder, NiObject);
// Starts at the origin, which differs from a fresh holder's (7, 7, 7).
LinearVectorInterpolator InterpolatorHolder::ms_kLastLoaded{NiPoint3(0.0f, 0.0f, 0.0f)};

// Writes only the first half of the record under the holder's class name.
class CutShortHolder : public InterpolatorHolder
{
    NiDeclareRTTI(CutShortHolder);

public:
    // Writes the marker and four floats, half of the 32-byte record, and no closing marker.
    void SaveBinary(NiStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, MARKER);
        const float afHalf[4] = {1.0f, 2.0f, 3.0f, 4.0f};
        NiStreamSaveBinary(kStream, afHalf, 4);
    }
};
NiImplementRTTI(CutShortHolder, InterpolatorHolder);

// Returns each float's bit pattern with the low byte first, whatever the host's byte order.
std::vector<unsigned char> LittleEndian(std::initializer_list<float> kValues)
{
    std::vector<unsigned char> kBytes;
    for (float fValue : kValues)
    {
        std::uint32_t uiBits = 0;
        std::memcpy(&uiBits, &fValue, 4);
        for (int i = 0; i < 4; ++i)
            kBytes.push_back(static_cast<unsigned char>(uiBits >> (8 * i)));
    }
    return kBytes;
}

class LinearVectorInterpolatorStream : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // CutShortHolder's name maps to the full holder's factory, so its short record is read by
        // InterpolatorHolder::LoadBinary, which reads a full 32-byte record.
        NiStream::RegisterLoader("InterpolatorHolder", &InterpolatorHolder::CreateObject);
        NiStream::RegisterLoader("CutShortHolder", &InterpolatorHolder::CreateObject);
    }
    void TearDown() override
    {
        NiStream::UnregisterLoader("InterpolatorHolder");
        NiStream::UnregisterLoader("CutShortHolder");
    }

    // Copies the buffer that NiStream::Save hands back, then releases it with std::free.
    std::vector<unsigned char> Save(NiObject* pkObject)
    {
        NiStream kStream;
        kStream.InsertObject(pkObject);
        char* pcBuffer = nullptr;
        int iSize = 0;
        EXPECT_TRUE(kStream.Save(pcBuffer, iSize));
        std::vector<unsigned char> kBytes(pcBuffer, pcBuffer + iSize);
        std::free(pcBuffer);
        return kBytes;
    }
};

void ExpectPoint(const NiPoint3& kActual, const NiPoint3& kExpected)
{
    EXPECT_FLOAT_EQ(kActual.x, kExpected.x);
    EXPECT_FLOAT_EQ(kActual.y, kExpected.y);
    EXPECT_FLOAT_EQ(kActual.z, kExpected.z);
}
} // namespace

TEST(LinearVectorInterpolator, MovesLinearlyOverTheSpan)
{
    LinearVectorInterpolator kInterpolator(NiPoint3(3.0f, 3.0f, 3.0f));
    kInterpolator.BeginInterpolation(NiPoint3(0, 0, 0), NiPoint3(10, 0, 0), 1.0f, 2.0f);
    EXPECT_EQ(kInterpolator.GetSourceValue(), NiPoint3(0, 0, 0));
    EXPECT_EQ(kInterpolator.GetDestValue(), NiPoint3(10, 0, 0));
    // BeginInterpolation(source 0, destination 10, start 1, duration 2). At time 2 the fraction is
    // (2 - 1) / 2 = 0.5, giving x = 5. With the flag set, the same point comes back normalised to
    // (1, 0, 0). At time 2.5 the fraction is 0.75, giving 7.5.
    ExpectPoint(kInterpolator.Update(2.0f, false), NiPoint3(5, 0, 0));
    ExpectPoint(kInterpolator.Update(2.0f, true), NiPoint3(1, 0, 0));
    ExpectPoint(kInterpolator.Update(2.5f, false), NiPoint3(7.5f, 0, 0));
    // Before the start time the source comes back, and a zero source stays zero even when
    // normalisation is requested.
    EXPECT_EQ(kInterpolator.Update(0.5f, true), NiPoint3(0, 0, 0));
    EXPECT_EQ(kInterpolator.Update(1.0f, false), NiPoint3(0, 0, 0));
    EXPECT_EQ(kInterpolator.Update(3.0f, true), NiPoint3(10, 0, 0)) << "the destination is never normalised";
    // The run is finished from start plus duration, 1 + 2 = 3, onward; at 2.9 it is still running.
    EXPECT_TRUE(kInterpolator.HasFinished(3.0f));
    EXPECT_FALSE(kInterpolator.HasFinished(2.9f));
}

TEST(LinearVectorInterpolator, UnitResultsForDirections)
{
    LinearVectorInterpolator kInterpolator(NiPoint3(0, 0, 0));
    kInterpolator.BeginInterpolation(NiPoint3(2, 0, 0), NiPoint3(0, 2, 0), 0.0f, 1.0f);
    // Halfway from (2, 0, 0) to (0, 2, 0) lies (1, 1, 0), whose length is √2, so normalising gives
    // 1 / √2 ≈ 0.7071 in x and y.
    ExpectPoint(kInterpolator.Update(0.5f, false), NiPoint3(1, 1, 0));
    ExpectPoint(kInterpolator.Update(0.5f, true), NiPoint3(0.70710677f, 0.70710677f, 0));
    EXPECT_EQ(kInterpolator.Update(0.0f, true), NiPoint3(2, 0, 0)) << "the source is never normalised";
}

TEST(LinearVectorInterpolator, NeverStartedHoldsItsValue)
{
    // Built from a single point, the interpolator holds it as both source and destination, returns
    // it at every time, and never counts as finished.
    const LinearVectorInterpolator kInterpolator = NiPoint3(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(kInterpolator.GetSourceValue(), NiPoint3(1, 2, 3));
    EXPECT_EQ(kInterpolator.GetDestValue(), NiPoint3(1, 2, 3));
    EXPECT_EQ(kInterpolator.Update(0.0f, true), NiPoint3(1, 2, 3));
    EXPECT_EQ(kInterpolator.Update(1e30f, false), NiPoint3(1, 2, 3));
    EXPECT_FALSE(kInterpolator.HasFinished(1e30f));

    // The copy is independent: starting it leaves the original's destination at (1, 2, 3).
    LinearVectorInterpolator kCopy = kInterpolator;
    kCopy.BeginInterpolation(NiPoint3(0, 0, 0), NiPoint3(1, 0, 0), 0.0f, 1.0f);
    EXPECT_EQ(kInterpolator.GetDestValue(), NiPoint3(1, 2, 3));
    EXPECT_TRUE(kCopy.HasFinished(1.0f));
}

TEST_F(LinearVectorInterpolatorStream, RecordIsThirtyTwoLittleEndianBytes)
{
    NiPointer<InterpolatorHolder> spHolder = new InterpolatorHolder;
    spHolder->m_kInterpolator.BeginInterpolation(NiPoint3(1, 2, 3), NiPoint3(-4, 5.5f, 6), 10.0f, 0.25f);
    const std::vector<unsigned char> kBytes = Save(spHolder);

    // Marker, source, destination, start time, duration, marker: nothing else between the markers.
    std::vector<unsigned char> kExpected = {0xA5, 0xA5, 0xA5, 0xA5};
    // Eight floats in order: source xyz, destination xyz, start 10 and duration 0.25, at 4 bytes
    // each for 32 bytes.
    const std::vector<unsigned char> kRecord = LittleEndian({1, 2, 3, -4, 5.5f, 6, 10.0f, 0.25f});
    kExpected.insert(kExpected.end(), kRecord.begin(), kRecord.end());
    kExpected.insert(kExpected.end(), {0xA5, 0xA5, 0xA5, 0xA5});
    ASSERT_EQ(kRecord.size(), 32u);
    // Searches the whole saved stream, because the holder's fields sit among whatever NiStream and
    // NiObject::SaveBinary write around them.
    EXPECT_NE(std::search(kBytes.begin(), kBytes.end(), kExpected.begin(), kExpected.end()), kBytes.end());

    NiStream kStream;
    ASSERT_TRUE(kStream.Load(reinterpret_cast<const char*>(kBytes.data()), int(kBytes.size())));
    ASSERT_EQ(kStream.GetObjectCount(), 1u);
    InterpolatorHolder* pkLoaded = static_cast<InterpolatorHolder*>(kStream.GetObjectAt(0));
    EXPECT_EQ(pkLoaded->m_kInterpolator.GetSourceValue(), NiPoint3(1, 2, 3));
    EXPECT_EQ(pkLoaded->m_kInterpolator.GetDestValue(), NiPoint3(-4, 5.5f, 6));
    // Start and duration came back too: 10 + 0.25 ends the run at 10.25 and not before.
    EXPECT_FALSE(pkLoaded->m_kInterpolator.HasFinished(10.2f));
    EXPECT_TRUE(pkLoaded->m_kInterpolator.HasFinished(10.25f));
}

TEST_F(LinearVectorInterpolatorStream, RecordCutShortLeavesTheInterpolatorUnchanged)
{
    NiPointer<CutShortHolder> spHolder = new CutShortHolder;
    const std::vector<unsigned char> kBytes = Save(spHolder);
    NiStream kStream;
    // The load fails and yields no object. ms_kLastLoaded then reads (7, 7, 7), which is neither
    // its initial origin nor an earlier load's value. That shows LoadBinary reached the copy, and
    // that ReadFromStream left the constructed value untouched on the short record.
    EXPECT_FALSE(kStream.Load(reinterpret_cast<const char*>(kBytes.data()), int(kBytes.size())));
    EXPECT_EQ(kStream.GetObjectCount(), 0u);
    EXPECT_EQ(InterpolatorHolder::ms_kLastLoaded.GetSourceValue(), NiPoint3(7, 7, 7));
    EXPECT_EQ(InterpolatorHolder::ms_kLastLoaded.GetDestValue(), NiPoint3(7, 7, 7));
}
