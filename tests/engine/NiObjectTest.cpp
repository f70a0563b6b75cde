/*
 * Exercises the core object layer: type records and kind queries, cloning through a two-pass
 * cloning process, name handling by copy type, equality, viewer strings and a few engine-wide
 * statics. Linked copies its value and child during the create pass. In the process pass it
 * re-points its peer to the peer's clone when that peer was cloned in the same run. Plain
 * overrides nothing, so it shows what the base class does without clone or equality code. The
 * default copy type and camera limits are process-wide, so the copy-type test restores what it
 * changes.
 */
#include "NiObject.h"
#include "NiCamera.h"
#include "NiCloningProcess.h"
#include "NiObjectNET.h"
#include "NiStaticDataManager.h"
#include "NiSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace
{
// A named object with a value and a reference to another object of the cloned tree.
class Linked : public NiObjectNET
{
    NiDeclareRTTI(Linked);

public:
    int m_iValue = 0;
    NiPointer<Linked> m_spChild;
    Linked* m_pkPeer = nullptr; // not owned; reconnected inside a cloned tree

    NiObject* CreateClone(NiCloningProcess& kCloning) override
    {
        // nothrow new returns null on allocation failure instead of throwing, and that null is
        // passed back as the clone result.
        Linked* pkClone = new (std::nothrow) Linked;
        if (pkClone)
            CopyMembers(pkClone, kCloning);
        return pkClone;
    }
    void ProcessClone(NiCloningProcess& kCloning) override
    {
        NiObjectNET::ProcessClone(kCloning);
        // ProcessClone runs after the whole tree was created, so the map already holds the copy of
        // this object and of every object cloned with it.
        Linked* pkClone = static_cast<Linked*>(kCloning.GetClone(this));
        NiObject* pkPeerClone = kCloning.GetClone(m_pkPeer);
        // A peer outside the cloned tree has no entry, so GetClone returns null and the copy keeps
        // the original peer, as the test's outside object shows.
        pkClone->m_pkPeer = pkPeerClone ? static_cast<Linked*>(pkPeerClone) : m_pkPeer;
        // Recursing into the child lets its own peer be re-pointed too; without it only the root's
        // link would follow the clone.
        if (m_spChild)
            m_spChild->ProcessClone(kCloning);
    }
    bool IsEqual(NiObject* pkObject) override
    {
        // The && runs the base comparison first, so the cast only happens once that passed; the
        // tests show it failing for null.
        return NiObjectNET::IsEqual(pkObject) && static_cast<Linked*>(pkObject)->m_iValue == m_iValue;
    }

protected:
    void CopyMembers(Linked* pkDest, NiCloningProcess& kCloning)
    {
        NiObjectNET::CopyMembers(pkDest, kCloning);
        pkDest->m_iValue = m_iValue;
        // The child is copied with CreateClone inside the same cloning process, so it is there for
        // ProcessClone; the map count of 2 in the test is root plus child.
        if (m_spChild)
            pkDest->m_spChild = static_cast<Linked*>(m_spChild->CreateClone(kCloning));
    }
};

NiImplementRTTI(Linked, NiObjectNET);

class Plain : public NiObject
{
    NiDeclareRTTI(Plain);
};

NiImplementRTTI(Plain, NiObject);
} // namespace

TEST(NiObject, TypeRecordsNameTheClassesAndTheirBases)
{
    NiObjectPtr spObject = new Linked;
    EXPECT_STREQ(NiObject::m_RTTI.GetName(), "NiObject");
    EXPECT_EQ(NiObject::m_RTTI.GetBaseRTTI(), nullptr);
    EXPECT_EQ(NiObjectNET::m_RTTI.GetBaseRTTI(), &NiObject::m_RTTI);
    EXPECT_TRUE(spObject->IsKindOf(&NiObjectNET::m_RTTI));
    EXPECT_TRUE(NiIsKindOf(NiObjectNET, spObject.Get()));
    EXPECT_EQ(NiObject::DynamicCast(&Plain::m_RTTI, spObject), nullptr);
}

TEST(NiObject, CloneCopiesMembersAndReconnectsReferencesInsideTheTree)
{
    NiPointer<Linked> spRoot = new Linked;
    spRoot->SetName("root");
    spRoot->m_iValue = 5;
    spRoot->m_spChild = new Linked;
    spRoot->m_spChild->m_iValue = 6;
    NiPointer<Linked> spOutside = new Linked;
    spRoot->m_pkPeer = spRoot->m_spChild;    // inside the tree: follows the clone
    spRoot->m_spChild->m_pkPeer = spOutside; // outside: stays

    NiCloningProcess kCloning(NiObjectNET::COPY_EXACT);
    NiPointer<Linked> spClone = static_cast<Linked*>(spRoot->Clone(kCloning));
    ASSERT_NE(spClone, nullptr);
    EXPECT_NE(spClone, spRoot);
    EXPECT_STREQ(spClone->GetName(), "root");
    // Different pointers with the same text show COPY_EXACT gives the copy its own name storage.
    EXPECT_NE(spClone->GetName(), spRoot->GetName());
    EXPECT_TRUE(spClone->IsEqual(spRoot));
    ASSERT_NE(spClone->m_spChild, nullptr);
    EXPECT_NE(spClone->m_spChild, spRoot->m_spChild);
    EXPECT_EQ(spClone->m_spChild->m_iValue, 6);
    EXPECT_EQ(spClone->m_pkPeer, spClone->m_spChild.Get());
    EXPECT_EQ(spClone->m_spChild->m_pkPeer, spOutside.Get());
    EXPECT_EQ(kCloning.GetClone(spRoot), spClone.Get());
    EXPECT_EQ(kCloning.m_kCloneMap.GetCount(), 2u);

    spClone->m_iValue = 7;
    EXPECT_FALSE(spClone->IsEqual(spRoot));
    EXPECT_FALSE(spRoot->IsEqual(nullptr));
}

TEST(NiObject, CopyTypeDecidesTheNameOfTheClone)
{
    NiPointer<Linked> spObject = new Linked;
    spObject->SetName("door");
    NiCloningProcess kNone(NiObjectNET::COPY_NONE);
    // COPY_UNIQUE appends the given character to the name, so "door" becomes "door#".
    NiCloningProcess kUnique(NiObjectNET::COPY_UNIQUE, '#');
    NiPointer<Linked> spNone = static_cast<Linked*>(spObject->Clone(kNone));
    NiPointer<Linked> spUnique = static_cast<Linked*>(spObject->Clone(kUnique));
    // With COPY_NONE the copy gets no name at all.
    EXPECT_EQ(spNone->GetName(), nullptr);
    EXPECT_STREQ(spUnique->GetName(), "door#");

    // The no-argument Clone reads the static default copy type, which is saved and restored so
    // later tests see the value they expect.
    NiObjectNET::CopyType eSaved = NiObjectNET::ms_eCopyType;
    NiObjectNET::ms_eCopyType = NiObjectNET::COPY_EXACT;
    NiPointer<Linked> spDefault = static_cast<Linked*>(spObject->Clone());
    NiObjectNET::ms_eCopyType = eSaved;
    EXPECT_STREQ(spDefault->GetName(), "door");
    // Pins the numeric value of COPY_EXACT.
    EXPECT_EQ(NiObjectNET::COPY_EXACT, 1);
}

TEST(NiObject, ObjectsWithoutCreateCloneCannotBeCloned)
{
    NiObjectPtr spPlain = new Plain;
    // Plain does not override CreateClone, so Clone yields null.
    EXPECT_EQ(spPlain->Clone(), nullptr);
    NiPointer<Plain> spOther = new Plain;
    // Two Plain objects have no members to differ in and compare equal; a Linked is another class
    // and does not.
    EXPECT_TRUE(spPlain->IsEqual(spOther));
    EXPECT_FALSE(spPlain->IsEqual(NiObjectPtr(new Linked)));
}

TEST(NiObject, ViewerStringsAreHeapLines)
{
    NiPointer<Linked> spObject = new Linked;
    spObject->SetName("lamp");
    NiTArray<char*> kStrings(0, 4);
    spObject->GetViewerStrings(&kStrings);
    ASSERT_EQ(kStrings.GetSize(), 3u);
    EXPECT_STREQ(kStrings.GetAt(0), "Linked");
    // The count is 1 because only spObject holds the object.
    EXPECT_STREQ(kStrings.GetAt(1), "RefCount = 1");
    EXPECT_STREQ(kStrings.GetAt(2), "Name = lamp");
    // Each string is its own heap block that the caller must release with std::free.
    for (unsigned int ui = 0; ui < kStrings.GetSize(); ++ui)
        std::free(kStrings.GetAt(ui));
}

TEST(NiEngineStatics, ClockStaticDataAndCameraLimits)
{
    float fFirst = NiGetCurrentTimeInSec();
    float fSecond = NiGetCurrentTimeInSec();
    EXPECT_GE(fFirst, 0.0f);
    EXPECT_GE(fSecond, fFirst);

    // Init and Shutdown are each called twice to show repeats are accepted and that two shutdowns
    // leave the data uninitialized.
    NiStaticDataManager::Init();
    NiStaticDataManager::Init();
    EXPECT_TRUE(NiStaticDataManager::IsInitialized());
    NiStaticDataManager::Shutdown();
    NiStaticDataManager::Shutdown();
    EXPECT_FALSE(NiStaticDataManager::IsInitialized());

    // These camera limits are static, so values set here stay for any later test in the same
    // process.
    NiCamera::ms_fMinNearPlaneDist = 0.1f;
    NiCamera::ms_fMaxFarNearRatio = 100000.0f;
    EXPECT_EQ(NiCamera::ms_fMaxFarNearRatio, 100000.0f);
}
