/*
 * Tests NiStream's binary container. Loaders are registered by class name, and objects are saved
 * with link ids for the objects they reference. A load creates each record through its loader,
 * reads it with LoadBinary, resolves links in LinkObject and runs PostLinkObject. StreamNode
 * exercises these hooks and counts live instances, so the fixture's TearDown can check that no
 * test, failed loads included, leaves nodes behind. RawStream writes containers field by field:
 * magic, version, total size and object count, then for each record a 16-bit class name length,
 * the name, a 32-bit data size and the data, and last the top-level count and ids.
 */
#include "NiStream.h"
#include "NiFile.h"
#include "NiObjectNET.h"
#include "NiTransform.h"
#include "support/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace
{
// A named object with plain fields, an owned child and a back reference, streamed as
// name, controller count, i32 value, f32 weight, child link id, peer link id.
class StreamNode : public NiObjectNET
{
    NiDeclareRTTI(StreamNode);

public:
    // Every construction and destruction moves ms_iLive, which the fixture resets and checks; the
    // destructor is protected, so code outside the class hierarchy cannot delete a node directly.
    StreamNode() { ++ms_iLive; }
    static NiObject* CreateObject() { return new StreamNode; }

    void LoadBinary(NiStream& kStream) override
    {
        NiObjectNET::LoadBinary(kStream);
        NiStreamLoadBinary(kStream, m_iValue);
        NiStreamLoadBinary(kStream, m_fWeight);
        // The two ids are read here but taken back in LinkObject, child first and peer second;
        // both methods must keep that order, since links are resolved in load order.
        kStream.ReadLinkID();
        kStream.ReadLinkID();
    }
    void LinkObject(NiStream& kStream) override
    {
        NiObjectNET::LinkObject(kStream);
        m_spChild = static_cast<StreamNode*>(kStream.GetObjectFromLinkID());
        m_pkPeer = static_cast<StreamNode*>(kStream.GetObjectFromLinkID());
    }
    bool RegisterStreamables(NiStream& kStream) override
    {
        if (!NiObjectNET::RegisterStreamables(kStream))
            return false;
        // Only the owned child is registered, so it is saved along with its parent; the peer is a
        // plain pointer, saved only as a link id to an object registered some other way.
        if (m_spChild)
            m_spChild->RegisterStreamables(kStream);
        return true;
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiObjectNET::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, m_iValue);
        NiStreamSaveBinary(kStream, m_fWeight);
        kStream.SaveLinkID(m_spChild);
        kStream.SaveLinkID(m_pkPeer);
    }
    void PostLinkObject(NiStream& kStream) override
    {
        NiObjectNET::PostLinkObject(kStream);
        m_bLinked = true;
    }
    bool IsEqual(NiObject* pkObject) override
    {
        if (!NiObjectNET::IsEqual(pkObject))
            return false;
        StreamNode* pkOther = static_cast<StreamNode*>(pkObject);
        if (m_iValue != pkOther->m_iValue || m_fWeight != pkOther->m_fWeight)
            return false;
        // The peer is left out of the comparison: in MakeTree the peers point at each other, so
        // following them would recurse without end.
        if (!m_spChild || !pkOther->m_spChild)
            return m_spChild == pkOther->m_spChild;
        return m_spChild->IsEqual(pkOther->m_spChild);
    }

    std::int32_t m_iValue = 0;
    float m_fWeight = 0.0f;
    NiPointer<StreamNode> m_spChild;
    // A plain pointer, so the root-child-root peer cycle adds no references.
    StreamNode* m_pkPeer = nullptr;
    bool m_bLinked = false;

    static int ms_iLive;

protected:
    ~StreamNode() override { --ms_iLive; }
};

NiImplementRTTI(StreamNode, NiObjectNET);
int StreamNode::ms_iLive = 0;

// Builds raw streams in the container format, one field at a time.
class RawStream
{
public:
    RawStream& Bytes(const std::string& kBytes)
    {
        m_kBytes += kBytes;
        return *this;
    }
    RawStream& U16(std::uint16_t usValue)
    {
        // Little-endian: low byte first, so 10 is written as 0x0A, 0x00.
        return Bytes(std::string{char(usValue & 0xFF), char(usValue >> 8)});
    }
    RawStream& U32(std::uint32_t uiValue)
    {
        for (int i = 0; i < 4; ++i)
            m_kBytes += static_cast<char>((uiValue >> (8 * i)) & 0xFF);
        return *this;
    }
    RawStream& Header(std::uint32_t uiCount, std::uint32_t uiVersion = 1, const char* pcMagic = "NiSt")
    {
        // The total size is written as 0 for now; its offset is remembered so Finish can patch it
        // once all bytes are known.
        Bytes(std::string(pcMagic, 4)).U32(uiVersion);
        m_uiTotalOffset = m_kBytes.size();
        return U32(0).U32(uiCount);
    }
    RawStream& Object(const std::string& kClass, const std::string& kData)
    {
        return U16(static_cast<std::uint16_t>(kClass.size()))
            .Bytes(kClass)
            .U32(static_cast<std::uint32_t>(kData.size()))
            .Bytes(kData);
    }
    // A StreamNode record without a name or controllers.
    static std::string NodeData(std::int32_t iValue, std::uint32_t uiChild, std::uint32_t uiPeer)
    {
        RawStream kData;
        // A name length of 0xFFFFFFFF gives the nameless record named above, followed by zero
        // controllers; the weight word matches the 1.0f saved in
        // ValuesAreLittleEndianInTheObjectRecord, and ~0u as a link id means none.
        kData.U32(0xFFFFFFFFu)
            .U32(0)
            .U32(static_cast<std::uint32_t>(iValue))
            .U32(0x3F800000u)
            .U32(uiChild)
            .U32(uiPeer);
        return kData.m_kBytes;
    }
    std::string Finish(std::int64_t iTotalAdjust = 0)
    {
        // Works on a copy and leaves m_kBytes unchanged; the total is the full length plus
        // iTotalAdjust, so Header(0).U32(0), 20 bytes, with Finish(-10) records 10, less than the
        // 16-byte header.
        std::string kResult = m_kBytes;
        std::uint32_t uiTotal =
            static_cast<std::uint32_t>(static_cast<std::int64_t>(kResult.size()) + iTotalAdjust);
        for (int i = 0; i < 4; ++i)
            kResult[m_uiTotalOffset + i] = static_cast<char>((uiTotal >> (8 * i)) & 0xFF);
        return kResult;
    }

    std::string m_kBytes;

private:
    // 8 is the offset after the 4-byte magic and the 4-byte version, the same value Header
    // records.
    std::size_t m_uiTotalOffset = 8;
};

class NiStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with the loader registered and the live count at 0; TearDown
        // unregisters it and fails the test if any StreamNode survives, and test locals are gone
        // by then.
        NiStream::RegisterLoader("StreamNode", &StreamNode::CreateObject);
        StreamNode::ms_iLive = 0;
    }
    void TearDown() override
    {
        NiStream::UnregisterLoader("StreamNode");
        EXPECT_EQ(StreamNode::ms_iLive, 0) << "objects leaked";
    }

    static NiPointer<StreamNode> MakeTree()
    {
        NiPointer<StreamNode> spRoot = new StreamNode;
        spRoot->SetName("root");
        spRoot->m_iValue = -5;
        spRoot->m_fWeight = 0.25f;
        spRoot->m_spChild = new StreamNode;
        spRoot->m_spChild->SetName("child");
        spRoot->m_spChild->m_iValue = 7;
        // The two peers point at each other's node, a cycle that only link ids can store.
        spRoot->m_spChild->m_pkPeer = spRoot;
        spRoot->m_pkPeer = spRoot->m_spChild;
        return spRoot;
    }

    static bool LoadString(NiStream& kStream, const std::string& kBytes)
    {
        return kStream.Load(kBytes.data(), static_cast<int>(kBytes.size()));
    }

    static void ExpectTreeLoaded(NiStream& kStream, StreamNode* pkOriginal)
    {
        ASSERT_EQ(kStream.GetObjectCount(), 1u);
        StreamNode* pkRoot = NiDynamicCast(StreamNode, kStream.GetObjectAt(0));
        ASSERT_NE(pkRoot, nullptr);
        // The loaded root must be a new object whose peers point into the loaded tree, not back at
        // the original.
        EXPECT_NE(pkRoot, pkOriginal);
        EXPECT_TRUE(pkRoot->IsEqual(pkOriginal));
        EXPECT_STREQ(pkRoot->m_spChild->GetName(), "child");
        EXPECT_EQ(pkRoot->m_pkPeer, pkRoot->m_spChild.Get());
        EXPECT_EQ(pkRoot->m_spChild->m_pkPeer, pkRoot);
        // m_bLinked is set only in PostLinkObject, so this proves the hook ran on both nodes.
        EXPECT_TRUE(pkRoot->m_bLinked && pkRoot->m_spChild->m_bLinked);
    }
};
} // namespace

TEST_F(NiStreamTest, RoundTripThroughMemoryResolvesLinksInLoadOrder)
{
    NiPointer<StreamNode> spRoot = MakeTree();
    NiStream kSave;
    kSave.InsertObject(spRoot);
    std::string kBytes = SaveToBytes(kSave);

    NiStream kLoad;
    ASSERT_TRUE(LoadString(kLoad, kBytes));
    ExpectTreeLoaded(kLoad, spRoot);

    // Saving what was loaded gives the same bytes.
    EXPECT_EQ(SaveToBytes(kLoad), kBytes);
    kLoad.RemoveAllObjects();
    spRoot->m_spChild->m_pkPeer = nullptr;
}

TEST_F(NiStreamTest, RoundTripThroughAFile)
{
    // A random name in the temporary directory keeps concurrent runs from sharing the file.
    std::filesystem::path kPath = std::filesystem::temp_directory_path() /
                                  ("NiStreamTest_" + std::to_string(std::random_device()()) + ".nis");
    NiPointer<StreamNode> spRoot = MakeTree();
    NiPointer<NiObjectNET> spPlain = new NiObjectNET;
    spPlain->SetName("plain");
    {
        NiStream kSave;
        kSave.InsertObject(spRoot);
        kSave.InsertObject(spPlain);
        kSave.InsertObject(spRoot->m_spChild); // already registered by the root: saved once
        ASSERT_TRUE(kSave.Save(kPath.string().c_str()));
    }
    {
        NiStream kLoad;
        ASSERT_TRUE(kLoad.Load(kPath.string().c_str()));
        // Three top-level entries, but the child is stored once: entry 2 is the very object the
        // loaded root owns.
        ASSERT_EQ(kLoad.GetObjectCount(), 3u);
        StreamNode* pkRoot = NiDynamicCast(StreamNode, kLoad.GetObjectAt(0));
        ASSERT_NE(pkRoot, nullptr);
        EXPECT_TRUE(pkRoot->IsEqual(spRoot));
        EXPECT_TRUE(kLoad.GetObjectAt(1)->IsExactKindOf(&NiObjectNET::m_RTTI));
        EXPECT_STREQ(static_cast<NiObjectNET*>(kLoad.GetObjectAt(1))->GetName(), "plain");
        EXPECT_EQ(kLoad.GetObjectAt(2), pkRoot->m_spChild.Get());
        pkRoot->m_spChild->m_pkPeer = nullptr;
    }
    std::filesystem::remove(kPath);
    EXPECT_FALSE(NiStream().Load(kPath.string().c_str()));
    spRoot->m_spChild->m_pkPeer = nullptr;
}

TEST_F(NiStreamTest, ValuesAreLittleEndianInTheObjectRecord)
{
    NiPointer<StreamNode> spNode = new StreamNode;
    spNode->m_iValue = 0x01020304;
    spNode->m_fWeight = 1.0f;
    NiStream kSave;
    kSave.InsertObject(spNode);
    // Expected bytes: a header for one record, the StreamNode record, then one top-level id, 0;
    // the value 0x01020304 must appear as 04 03 02 01.
    std::string kExpected = RawStream()
                                .Header(1)
                                .Object("StreamNode", RawStream::NodeData(0x01020304, ~0u, ~0u))
                                .U32(1)
                                .U32(0)
                                .Finish();
    EXPECT_EQ(SaveToBytes(kSave), kExpected);
}

TEST_F(NiStreamTest, BadStreamsFailWithoutHandingOutObjects)
{
    // kNode is a record with value 1 and null child and peer links, valid on its own.
    const std::string kNode = RawStream::NodeData(1, ~0u, ~0u);
    struct Case
    {
        const char* pcName;
        std::string kBytes;
        bool bLoads;
    };
    // Extra bytes past the declared size are ignored, but bytes inside it after the top-level ids
    // fail the load. So does an object reading fewer or more bytes than its data size, a child id
    // of 2 when only records 0 and 1 exist, or a null or out-of-range top-level id.
    const Case akCases[] = {
        {"valid",
         RawStream()
             .Header(2)
             .Object("StreamNode", RawStream::NodeData(1, 1, 0))
             .Object("StreamNode", kNode)
             .U32(1)
             .U32(0)
             .Finish(),
         true},
        {"bytes after the stream's size are ignored",
         RawStream().Header(1).Object("StreamNode", kNode).U32(1).U32(0).Finish() + std::string(1, '\0'),
         true},
        {"empty", std::string(), false},
        {"wrong magic", RawStream().Header(1, 1, "NiSu").Object("StreamNode", kNode).U32(1).U32(0).Finish(),
         false},
        {"unknown version", RawStream().Header(1, 2).Object("StreamNode", kNode).U32(1).U32(0).Finish(),
         false},
        {"size beyond the buffer", RawStream().Header(1).Object("StreamNode", kNode).U32(1).U32(0).Finish(1),
         false},
        {"size inside the header", RawStream().Header(0).U32(0).Finish(-10), false},
        {"object count beyond the bytes",
         RawStream().Header(0xFFFFFFFFu).Object("StreamNode", kNode).U32(1).U32(0).Finish(), false},
        {"unknown class", RawStream().Header(1).Object("NoSuchClass", kNode).U32(1).U32(0).Finish(), false},
        {"empty class name", RawStream().Header(1).Object("", kNode).U32(1).U32(0).Finish(), false},
        {"class name too long",
         RawStream().Header(1).Object(std::string(300, 'A'), kNode).U32(1).U32(0).Finish(), false},
        {"object data past the end",
         RawStream().Header(1).U16(10).Bytes("StreamNode").U32(1000).Bytes(kNode).U32(1).U32(0).Finish(),
         false},
        {"object reads past its data",
         RawStream().Header(1).Object("StreamNode", kNode.substr(0, kNode.size() - 1)).U32(1).U32(0).Finish(),
         false},
        {"object leaves data unread",
         RawStream().Header(1).Object("StreamNode", kNode + "x").U32(1).U32(0).Finish(), false},
        {"name length past the data",
         RawStream()
             .Header(1)
             .Object("StreamNode", RawStream().U32(1000).Bytes(kNode.substr(4)).m_kBytes)
             .U32(1)
             .U32(0)
             .Finish(),
         false},
        {"link id out of range",
         RawStream()
             .Header(2)
             .Object("StreamNode", RawStream::NodeData(1, 2, ~0u))
             .Object("StreamNode", kNode)
             .U32(1)
             .U32(0)
             .Finish(),
         false},
        {"top-level id out of range",
         RawStream().Header(1).Object("StreamNode", kNode).U32(1).U32(1).Finish(), false},
        {"top-level id null", RawStream().Header(1).Object("StreamNode", kNode).U32(1).U32(~0u).Finish(),
         false},
        {"top-level count beyond the ids",
         RawStream().Header(1).Object("StreamNode", kNode).U32(2).U32(0).Finish(), false},
        {"bytes after the top-level ids",
         RawStream().Header(1).Object("StreamNode", kNode).U32(1).U32(0).Bytes("zz").Finish(), false},
    };
    for (const Case& kCase : akCases)
    {
        NiStream kStream;
        kStream.InsertObject(new NiObjectNET); // replaced by every load, even a failed one
        EXPECT_EQ(LoadString(kStream, kCase.kBytes), kCase.bLoads) << kCase.pcName;
        // Even the valid two-record case reports 1: GetObjectCount counts top-level ids, not
        // records.
        EXPECT_EQ(kStream.GetObjectCount(), kCase.bLoads ? 1u : 0u) << kCase.pcName;
        kStream.RemoveAllObjects();
        // Every node a failed load created must be gone once the stream releases its objects.
        EXPECT_EQ(StreamNode::ms_iLive, 0) << kCase.pcName;
    }
}

TEST_F(NiStreamTest, EveryTruncationOfAValidStreamFails)
{
    NiPointer<StreamNode> spRoot = MakeTree();
    NiStream kSave;
    kSave.InsertObject(spRoot);
    std::string kBytes = SaveToBytes(kSave);
    // Sizes from 0 to one short of the full stream cover cuts inside the header, the record and
    // the top-level ids.
    for (std::size_t uiSize = 0; uiSize < kBytes.size(); ++uiSize)
    {
        NiStream kLoad;
        EXPECT_FALSE(kLoad.Load(kBytes.data(), static_cast<int>(uiSize))) << uiSize;
        EXPECT_EQ(kLoad.GetObjectCount(), 0u);
    }
    // Only the original root and child are alive, so each failed load freed whatever it had
    // created.
    EXPECT_EQ(StreamNode::ms_iLive, 2);
    spRoot->m_spChild->m_pkPeer = nullptr;
}

TEST_F(NiStreamTest, UnregisteredLoaderMakesLoadFail)
{
    NiPointer<StreamNode> spNode = new StreamNode;
    NiStream kSave;
    kSave.InsertObject(spNode);
    std::string kBytes = SaveToBytes(kSave);
    // GetLoader returns exactly the function registered in SetUp; after unregistering, the same
    // saved bytes no longer load.
    EXPECT_EQ(NiStream::GetLoader("StreamNode"), &StreamNode::CreateObject);
    NiStream::UnregisterLoader("StreamNode");
    EXPECT_EQ(NiStream::GetLoader("StreamNode"), nullptr);
    NiStream kLoad;
    EXPECT_FALSE(LoadString(kLoad, kBytes));
    // Registration refuses a null class name and a null creation function.
    EXPECT_FALSE(NiStream::RegisterLoader(nullptr, &StreamNode::CreateObject));
    EXPECT_FALSE(NiStream::RegisterLoader("StreamNode", nullptr));
}

TEST_F(NiStreamTest, ByteReaderRemembersAShortRead)
{
    NiPointer<StreamNode> spNode = new StreamNode;
    spNode->SetName("name");
    NiStream kSave;
    kSave.InsertObject(spNode);
    std::string kBytes = SaveToBytes(kSave);
    // The object's bytes: name (4 + 4), controller count, value, weight, two link ids.
    std::size_t uiData = 16 + 2 + 10 + 4 + 4;
    // 68 bytes in all: 16 header, 2 + 10 for the class name, 4 data size, 28 data (8 name, 4
    // controllers, 4 value, 4 weight, 8 link ids) and 8 for the top-level count and id.
    ASSERT_EQ(kBytes.size(), uiData + 24 + 8);

    class Reader : public NiObject
    {
    public:
        void LoadBinary(NiStream& kStream) override
        {
            char* pcName = kStream.LoadCString();
            m_kName = pcName ? pcName : "";
            std::free(pcName);
            // The five words take the controller count, value, weight and both link ids, exactly
            // the rest of the data, so no read has failed yet.
            NiStreamLoadBinary(kStream, m_uiWords, 5);
            m_bFailedBeforeExtra = kStream.HasReadFailed();
            std::uint64_t ulExtra = 0xFFFF;
            // Reading 8 more bytes runs past the record's data: the read is flagged as failed and
            // the target is set to 0, overwriting 0xFFFF.
            NiStreamLoadBinary(kStream, ulExtra);
            m_ulExtra = ulExtra;
            m_bFailedAfterExtra = kStream.HasReadFailed();
        }
        std::string m_kName;
        std::uint32_t m_uiWords[5] = {};
        // Defaults are the opposite of the expected results, so the checks pass only if LoadBinary
        // really wrote each field.
        std::uint64_t m_ulExtra = 1;
        bool m_bFailedBeforeExtra = true;
        bool m_bFailedAfterExtra = false;
    };
    // Static so the captureless lambda can reach it and still convert to a loader function
    // pointer; it keeps the reader alive after the failed load.
    static NiPointer<Reader> s_spKeep;
    // Registering the name again replaces StreamNode's loader for the rest of this test; TearDown
    // removes it.
    NiStream::RegisterLoader("StreamNode",
                             []
                             {
                                 Reader* pkReader = new Reader;
                                 s_spKeep = pkReader;
                                 return static_cast<NiObject*>(pkReader);
                             });
    NiStream kLoad;
    EXPECT_FALSE(LoadString(kLoad, kBytes));
    ASSERT_NE(s_spKeep, nullptr);
    EXPECT_EQ(s_spKeep->m_kName, "name");
    // The fifth word is the peer link id, which a node without a peer saves as NULL_LINKID.
    EXPECT_EQ(s_spKeep->m_uiWords[4], std::uint32_t{NiStream::NULL_LINKID});
    EXPECT_FALSE(s_spKeep->m_bFailedBeforeExtra);
    EXPECT_TRUE(s_spKeep->m_bFailedAfterExtra);
    EXPECT_EQ(s_spKeep->m_ulExtra, 0u);
    // Releasing the reader here frees it when the test ends rather than at program exit.
    s_spKeep = nullptr;
}

namespace
{
// Carries a transform and a bound through the typed helpers.
class Placed : public NiObject
{
    NiDeclareRTTI(Placed);

public:
    static NiObject* CreateObject() { return new Placed; }
    // The transform comes first and then the bound, through the typed overloads; SaveBinary writes
    // them in the same order.
    void LoadBinary(NiStream& kStream) override
    {
        NiObject::LoadBinary(kStream);
        NiStreamLoadBinary(kStream, m_kTransform);
        NiStreamLoadBinary(kStream, m_kBound);
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiObject::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, m_kTransform);
        NiStreamSaveBinary(kStream, m_kBound);
    }
    NiTransform m_kTransform;
    NiBound m_kBound;
};

NiImplementRTTI(Placed, NiObject);
} // namespace

TEST_F(NiStreamTest, MathValuesMoveAsTheirFloatsInStorageOrder)
{
    NiStream::RegisterLoader("Placed", &Placed::CreateObject);
    NiPointer<Placed> spPlaced = new Placed;
    // Each field of the transform and bound gets a distinct value, so a swapped or skipped float
    // changes the loaded result.
    spPlaced->m_kTransform.m_Rotate.MakeZRotation(0.5f);
    spPlaced->m_kTransform.m_Translate = NiPoint3(1.0f, 2.0f, 3.0f);
    spPlaced->m_kTransform.m_fScale = 4.0f;
    spPlaced->m_kBound = NiBound(NiPoint3(5.0f, 6.0f, 7.0f), 8.0f);
    NiStream kSave;
    kSave.InsertObject(spPlaced);
    std::string kBytes = SaveToBytes(kSave);
    // Header, name length, "Placed", data size, then 9 + 3 + 1 + 3 + 1 floats.
    ASSERT_EQ(kBytes.size(), 16u + 2 + 6 + 4 + 17 * 4 + 8);
    float fTranslateX;
    // Offset 28 is the start of the data (16 + 2 + 6 + 4); the 9 rotation floats come first, so
    // the translation's x follows at 28 + 36.
    std::memcpy(&fTranslateX, kBytes.data() + 28 + 9 * 4, 4);
    EXPECT_EQ(fTranslateX, 1.0f);

    NiStream kLoad;
    ASSERT_TRUE(LoadString(kLoad, kBytes));
    Placed* pkLoaded = static_cast<Placed*>(kLoad.GetObjectAt(0));
    EXPECT_EQ(pkLoaded->m_kTransform, spPlaced->m_kTransform);
    EXPECT_EQ(pkLoaded->m_kBound, spPlaced->m_kBound);
    NiStream::UnregisterLoader("Placed");
}
