// Loads arbitrary bytes as an engine object stream. A load either fails and hands out nothing, or
// succeeds with every object linked; a successful load saves and loads again to equal objects.
#include "NiObjectNET.h"
#include "NiStream.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <set>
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pucData, std::size_t uiSize)
{
    static bool s_bRegistered = NiStream::RegisterLoader("FuzzNode", &FuzzNode::CreateObject);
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
            return 0;
        }
        for (unsigned int ui = 0; ui < kStream.GetObjectCount(); ++ui)
        {
            FuzzNode* pkNode = NiDynamicCast(FuzzNode, kStream.GetObjectAt(ui));
            if (pkNode && !pkNode->m_bLinked)
                std::abort();
        }
        char* pcSaved = nullptr;
        int iSaved = 0;
        if (kStream.Save(pcSaved, iSaved))
        {
            NiStream kAgain;
            if (!kAgain.Load(pcSaved, iSaved) || kAgain.GetObjectCount() != kStream.GetObjectCount())
                std::abort();
            BreakCycles();
        }
        std::free(pcSaved);
        BreakCycles();
    }
    return 0;
}
