/*
 * Tests the type records and the reference-counted pointer. Base carries the root type record and
 * counts its own deletions through an optional int it increments when destroyed. Derived records
 * Base as its parent type. The tests walk the base chain, pass null to the static query forms, and
 * check that an object is deleted exactly once, when its last NiPointer lets go.
 */
#include "NiRTTI.h"
#include "NiPointer.h"
#include "NiRefObject.h"

#include <gtest/gtest.h>

namespace
{
class Base : public NiRefObject
{
    NiDeclareRootRTTI(Base);

public:
    explicit Base(int* piDeleted = nullptr) : m_piDeleted(piDeleted) {}
    ~Base() override
    {
        // With no counter given the destructor counts nothing.
        if (m_piDeleted)
            ++*m_piDeleted;
    }

private:
    int* m_piDeleted;
};

class Derived : public Base
{
    NiDeclareRTTI(Derived);

public:
    using Base::Base;
};

NiImplementRootRTTI(Base);
NiImplementRTTI(Derived, Base);
} // namespace

TEST(NiRTTI, KindQueriesWalkTheBaseChainAndAreNullSafe)
{
    NiPointer<Base> spDerived = new Derived;
    EXPECT_STREQ(spDerived->GetRTTI()->GetName(), "Derived");
    EXPECT_TRUE(spDerived->IsKindOf(&Base::m_RTTI));
    // IsExactKindOf matches only the object's own class, not its bases.
    EXPECT_FALSE(spDerived->IsExactKindOf(&Base::m_RTTI));
    EXPECT_EQ(Base::DynamicCast(&Derived::m_RTTI, spDerived), spDerived.Get());
    // The static forms accept null and report no match.
    EXPECT_FALSE(Base::IsKindOf(&Base::m_RTTI, nullptr));
    EXPECT_EQ(Base::DynamicCast(&Base::m_RTTI, nullptr), nullptr);
    NiPointer<Base> spBase = new Base;
    EXPECT_EQ(NiDynamicCast(Derived, spBase.Get()), nullptr);
}

TEST(NiPointer, LastReleaseDeletesOnce)
{
    int iDeleted = 0;
    {
        NiPointer<Base> spFirst = new Base(&iDeleted);
        NiPointer<Base> spSecond = spFirst;
        EXPECT_EQ(spFirst->GetRefCount(), 2u);
        spFirst = nullptr;
        EXPECT_EQ(iDeleted, 0);
        // Self-assignment keeps the count at 1, so the object is not deleted.
        spSecond = spSecond; // self-assignment keeps the object
        Base* pkRaw = spSecond;
        const Base* pkConst = pkRaw;
        EXPECT_TRUE(spSecond == pkRaw);
        EXPECT_FALSE(spSecond != pkConst);
        EXPECT_TRUE(spFirst == nullptr);
        EXPECT_EQ(spSecond->GetRefCount(), 1u);
    }
    // Leaving the scope releases the last pointer, which deletes the object once.
    EXPECT_EQ(iDeleted, 1);
}
