// Loads arbitrary bytes as an engine object stream holding the engine's scene classes, the library's
// streamed scene classes and a test class. A load either fails and hands out nothing (no object it made
// is held by another), or succeeds with every object linked; the loaded scene then updates, is walked,
// cloned and searched, and saves and loads again to the same bytes.
#include "FollowObjectController.h"
#include "FreeCamera.h"
#include "RoomUtilities.h"
#include "SceneGraphUtilities.h"

#include <NiCamera.h>
#include <NiCloningProcess.h>
#include <NiDynamicEffect.h>
#include <NiFile.h>
#include <NiNode.h>
#include <NiObjectNET.h>
#include <NiRoom.h>
#include <NiRoomGroup.h>
#include <NiScreenGeometry.h>
#include <NiScreenPolygon.h>
#include <NiScreenRasterizer.h>
#include <NiStream.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
class FuzzNode : public NiObjectNET
{
    NiDeclareRTTI(FuzzNode);

public:
    FuzzNode() { ms_kLive.insert(this); }
    static NiObject* CreateObject() { return new FuzzNode; }

    void LoadBinary(NiStream& kStream) override
    {
        NiObjectNET::LoadBinary(kStream);
        NiStreamLoadBinary(kStream, m_usVersion);
        NiStreamLoadBinary(kStream, m_afValues, 3);
        std::free(m_pcLabel);
        m_pcLabel = kStream.LoadCString();
        kStream.ReadLinkID();
        kStream.ReadLinkID();
    }
    void LinkObject(NiStream& kStream) override
    {
        NiObjectNET::LinkObject(kStream);
        m_spChild = static_cast<FuzzNode*>(kStream.GetObjectFromLinkID());
        m_pkPeer = kStream.GetObjectFromLinkID();
    }
    bool RegisterStreamables(NiStream& kStream) override
    {
        if (!NiObjectNET::RegisterStreamables(kStream))
            return false;
        if (m_spChild)
            m_spChild->RegisterStreamables(kStream);
        return true;
    }
    void SaveBinary(NiStream& kStream) override
    {
        NiObjectNET::SaveBinary(kStream);
        NiStreamSaveBinary(kStream, m_usVersion);
        NiStreamSaveBinary(kStream, m_afValues, 3);
        kStream.SaveCString(m_pcLabel);
        kStream.SaveLinkID(m_spChild);
        kStream.SaveLinkID(m_pkPeer);
    }
    void PostLinkObject(NiStream& kStream) override
    {
        NiObjectNET::PostLinkObject(kStream);
        m_bLinked = true;
    }

    std::uint16_t m_usVersion = 0;
    float m_afValues[3] = {};
    char* m_pcLabel = nullptr;
    NiPointer<FuzzNode> m_spChild;
    NiObject* m_pkPeer = nullptr;
    bool m_bLinked = false;

    static std::set<FuzzNode*> ms_kLive;

protected:
    ~FuzzNode() override
    {
        std::free(m_pcLabel);
        ms_kLive.erase(this);
    }
};

NiImplementRTTI(FuzzNode, NiObjectNET);
std::set<FuzzNode*> FuzzNode::ms_kLive;

// A stream may describe a cycle of child links (counted references); break every link so that all
// objects can go, as an owner of such a graph must.
void BreakCycles()
{
    std::vector<NiPointer<FuzzNode>> kHold(FuzzNode::ms_kLive.begin(), FuzzNode::ms_kLive.end());
    for (FuzzNode* pkNode : kHold)
        pkNode->m_spChild = nullptr;
}

// Every scene object a load creates, held until the input is done.
std::vector<NiObjectPtr> g_kCreated;

template <NiObject* (*pfnCreate)()> NiObject* CreateTracked()
{
    NiObject* pkObject = pfnCreate();
    if (pkObject)
        g_kCreated.push_back(pkObject);
    return pkObject;
}

void RegisterLoaders()
{
    NiStream::RegisterLoader("FuzzNode", &FuzzNode::CreateObject);
    NiStream::RegisterLoader("NiObjectNET", &CreateTracked<&NiObjectNET::CreateObject>);
    NiStream::RegisterLoader("NiAVObject", &CreateTracked<&NiAVObject::CreateObject>);
    NiStream::RegisterLoader("NiNode", &CreateTracked<&NiNode::CreateObject>);
    NiStream::RegisterLoader("NiCamera", &CreateTracked<&NiCamera::CreateObject>);
    NiStream::RegisterLoader("NiDynamicEffect", &CreateTracked<&NiDynamicEffect::CreateObject>);
    NiStream::RegisterLoader("NiRoom", &CreateTracked<&NiRoom::CreateObject>);
    NiStream::RegisterLoader("NiRoomGroup", &CreateTracked<&NiRoomGroup::CreateObject>);
    NiStream::RegisterLoader("FollowObjectController",
                             &CreateTracked<&korvo::FollowObjectController::CreateObject>);
    NiStream::RegisterLoader("FreeCamera", &CreateTracked<&korvo::FreeCamera::CreateObject>);
    NiStream::RegisterLoader("NiScreenPolygon", &CreateTracked<&NiScreenPolygon::CreateObject>);
    NiStream::RegisterLoader("NiScreenGeometry", &CreateTracked<&NiScreenGeometry::CreateObject>);
    NiStream::RegisterLoader("NiScreenGeometryData", &CreateTracked<&NiScreenGeometryData::CreateObject>);
    // Textures named by the input are not read from the disk.
    NiFile::SetFileCreateFunc([](const char*, NiFile::OpenMode, unsigned int) -> NiFile* { return nullptr; });
}

// Unlinks every counted reference between the scene objects (a follow object may close a loop, as it
// can through the library's own calls), then lets them all go.
void ReleaseScene()
{
    for (NiObject* pkObject : g_kCreated)
    {
        if (auto* pkFollow = NiDynamicCast(korvo::FollowObjectController, pkObject))
            pkFollow->SetFollowObject(nullptr);
        if (auto* pkRoom = NiDynamicCast(NiRoom, pkObject))
        {
            while (!pkRoom->GetFixtures().IsEmpty())
                pkRoom->DetachFixture(pkRoom->GetFixtures().GetHead());
        }
        if (auto* pkGroup = NiDynamicCast(NiRoomGroup, pkObject))
        {
            while (!pkGroup->GetRooms().IsEmpty())
                pkGroup->DetachRoom(pkGroup->GetRooms().GetHead());
        }
        if (auto* pkNode = NiDynamicCast(NiNode, pkObject))
        {
            pkNode->DetachAllEffects();
            for (unsigned int ui = 0; ui < pkNode->GetArrayCount(); ++ui)
                pkNode->DetachChildAt(ui);
        }
        if (auto* pkNET = NiDynamicCast(NiObjectNET, pkObject))
            pkNET->RemoveAllControllers();
    }
    g_kCreated.clear();
}

long CountVisit(NiAVObject*, void* pvCount)
{
    ++*static_cast<unsigned int*>(pvCount);
    return 0;
}

// Runs the scene functions over a loaded object.
void Exercise(NiObject* pkObject)
{
    // Screen objects, whatever their vertices, colours and texture coordinates, draw inside the image.
    NiScreenRasterizer kRasterizer(16, 16);
    kRasterizer.Draw(pkObject);
    NiAVObject* pkAVObject = NiDynamicCast(NiAVObject, pkObject);
    if (!pkAVObject)
        return;
    pkAVObject->Update(0.5f);
    pkAVObject->UpdateEffects();
    unsigned int uiCount = 0;
    korvo::EnumNodes(pkAVObject, &CountVisit, &uiCount);
    char acPath[64];
    korvo::GenerateFullPath(pkAVObject, acPath, sizeof(acPath), false);
    korvo::TString<char> kPath;
    korvo::GenerateFullPath(pkAVObject, kPath, true);
    NiNode* pkNode = NiDynamicCast(NiNode, pkObject);
    if (pkNode)
    {
        korvo::FindNodeByPath(acPath, pkNode);
        NiNode* pkRoomNode = nullptr;
        korvo::GetParentRoom(pkNode->GetAt(0), &pkRoomNode);
    }
    NiCloningProcess kCloning(NiObjectNET::COPY_EXACT);
    NiObjectPtr spClone = pkObject->Clone(kCloning);
    if (spClone && !spClone->IsEqual(pkObject) && pkObject->IsEqual(pkObject))
        std::abort();
    // Clones are not tracked: their links go with the originals' unlinking below.
    if (spClone)
    {
        for (auto kPos = kCloning.m_kCloneMap.GetFirstPos(); kPos;)
        {
            NiObject* pkOriginal = nullptr;
            NiObject* pkCopy = nullptr;
            kCloning.m_kCloneMap.GetNext(kPos, pkOriginal, pkCopy);
            g_kCreated.push_back(pkCopy);
        }
    }
    if (NiRoom* pkRoom = NiDynamicCast(NiRoom, pkObject))
        korvo::InitRoom(pkRoom);
    if (NiRoomGroup* pkGroup = NiDynamicCast(NiRoomGroup, pkObject))
        korvo::SortRoomsInRoomGroup(pkGroup, 1.0e30f);
}

std::string SaveToString(NiStream& kStream)
{
    char* pcSaved = nullptr;
    int iSaved = 0;
    std::string kBytes;
    if (kStream.Save(pcSaved, iSaved))
        kBytes.assign(pcSaved, static_cast<std::size_t>(iSaved));
    std::free(pcSaved);
    return kBytes;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    static bool s_bRegistered = (RegisterLoaders(), true);
    (void)s_bRegistered;
    if (uiSize > 1 << 20)
        return 0;
    {
        NiStream kStream;
        bool bLoaded = kStream.Load(reinterpret_cast<const char*>(pucData), static_cast<int>(uiSize));
        if (!bLoaded)
        {
            if (kStream.GetObjectCount() != 0 || !FuzzNode::ms_kLive.empty())
                std::abort();
            // Nothing the failed load made is held by anything but this harness.
            for (NiObject* pkObject : g_kCreated)
            {
                if (pkObject->GetRefCount() != 1)
                    std::abort();
            }
            g_kCreated.clear();
            return 0;
        }
        for (unsigned int ui = 0; ui < kStream.GetObjectCount(); ++ui)
        {
            FuzzNode* pkNode = NiDynamicCast(FuzzNode, kStream.GetObjectAt(ui));
            if (pkNode && !pkNode->m_bLinked)
                std::abort();
        }

        // A loaded stream saves and loads again to the same bytes.
        std::string kSaved = SaveToString(kStream);
        if (!kSaved.empty())
        {
            NiStream kAgain;
            if (!kAgain.Load(kSaved.data(), static_cast<int>(kSaved.size())) ||
                kAgain.GetObjectCount() != kStream.GetObjectCount() || SaveToString(kAgain) != kSaved)
                std::abort();
            BreakCycles();
        }
        for (unsigned int ui = 0; ui < kStream.GetObjectCount(); ++ui)
            Exercise(kStream.GetObjectAt(ui));
        BreakCycles();
    }
    ReleaseScene();
    return 0;
}
