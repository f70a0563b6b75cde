/*
 * Run-time type identification built by hand. Each class owns one static NiRTTI record that points
 * to its base class's record, and the chain of records is what IsKindOf walks. The declare macros
 * go inside a class body and add GetRTTI together with member and static type queries. The
 * implement macros define the record, using the class name as its string. The free templates
 * behind NiIsKindOf, NiIsExactKindOf and NiDynamicCast accept raw pointers, NiPointers or a
 * literal nullptr, and give false or null for null. Types are identified by the address of their
 * record, not by name.
 */
#pragma once

#include "NiEngineExport.h"
#include "NiPointer.h"

#include <cstddef>
#include <type_traits>

// Run-time type record: a class name and the record of its base class (null for a root).
class NIENGINE_API NiRTTI
{
public:
    // Being constexpr lets records be initialised as constants. The name pointer is stored, not
    // copied, so the string must outlive the record; the implement macros pass a string literal.
    constexpr NiRTTI(const char* pcName, const NiRTTI* pkBaseRTTI)
        : m_pcName(pcName), m_pkBaseRTTI(pkBaseRTTI)
    {
    }
    // A type is known by the address of its record, so a copy would count as a different type to
    // every query.
    NiRTTI(const NiRTTI&) = delete;
    NiRTTI& operator=(const NiRTTI&) = delete;

    const char* GetName() const { return m_pcName; }
    const NiRTTI* GetBaseRTTI() const { return m_pkBaseRTTI; }

    // True when this record is pkRTTI or derives from it.
    bool IsKindOf(const NiRTTI* pkRTTI) const
    {
        // Walks from this record up through its bases, so the cost grows with the depth of the
        // hierarchy. For C derived from B derived from A, C's record asked about A visits C, B, A
        // and returns true. A's record asked about C visits only A, reaches null and returns
        // false.
        for (const NiRTTI* pkWalk = this; pkWalk; pkWalk = pkWalk->m_pkBaseRTTI)
        {
            // Compares addresses, so two records that happen to share a name still count as
            // different types.
            if (pkWalk == pkRTTI)
                return true;
        }
        return false;
    }

private:
    // Not owned; it comes from the string literal in the implement macros.
    const char* m_pcName;
    const NiRTTI* m_pkBaseRTTI;
};

// The type record of a class, its GetRTTI and the null-safe type queries as members and statics.
#define NiDeclareRTTI(classname)                                                                             \
public:                                                                                                      \
    static const NiRTTI m_RTTI;                                                                              \
    const NiRTTI* GetRTTI() const override                                                                   \
    {                                                                                                        \
        return &m_RTTI;                                                                                      \
    }                                                                                                        \
    NiDeclareRTTIQueries(classname)

// For the first class of a hierarchy: GetRTTI becomes virtual here.
#define NiDeclareRootRTTI(classname)                                                                         \
public:                                                                                                      \
    static const NiRTTI m_RTTI;                                                                              \
    virtual const NiRTTI* GetRTTI() const                                                                    \
    {                                                                                                        \
        return &m_RTTI;                                                                                      \
    }                                                                                                        \
    NiDeclareRTTIQueries(classname)

// Shared by both declare macros. IsExactKindOf matches only the object's own record, while
// IsKindOf also matches every base. DynamicCast returns this with const removed, typed as the
// declaring class, not as the queried class. The static overloads check for null first and give
// false or null.
#define NiDeclareRTTIQueries(classname)                                                                      \
    bool IsExactKindOf(const NiRTTI* pkRTTI) const                                                           \
    {                                                                                                        \
        return GetRTTI() == pkRTTI;                                                                          \
    }                                                                                                        \
    static bool IsExactKindOf(const NiRTTI* pkRTTI, const classname* pkObject)                               \
    {                                                                                                        \
        return pkObject && pkObject->IsExactKindOf(pkRTTI);                                                  \
    }                                                                                                        \
    bool IsKindOf(const NiRTTI* pkRTTI) const                                                                \
    {                                                                                                        \
        return GetRTTI()->IsKindOf(pkRTTI);                                                                  \
    }                                                                                                        \
    static bool IsKindOf(const NiRTTI* pkRTTI, const classname* pkObject)                                    \
    {                                                                                                        \
        return pkObject && pkObject->IsKindOf(pkRTTI);                                                       \
    }                                                                                                        \
    classname* DynamicCast(const NiRTTI* pkRTTI) const                                                       \
    {                                                                                                        \
        return IsKindOf(pkRTTI) ? const_cast<classname*>(this) : nullptr;                                    \
    }                                                                                                        \
    static classname* DynamicCast(const NiRTTI* pkRTTI, const classname* pkObject)                           \
    {                                                                                                        \
        return pkObject ? pkObject->DynamicCast(pkRTTI) : nullptr;                                           \
    }

// A null base record is what ends the walk in IsKindOf.
#define NiImplementRootRTTI(classname) const NiRTTI classname::m_RTTI(#classname, nullptr)
// Only the base record's address is stored. That address is a constant, so the order in which
// records in different source files are initialised does not affect the link.
#define NiImplementRTTI(classname, baseclassname)                                                            \
    const NiRTTI classname::m_RTTI(#classname, &baseclassname::m_RTTI)

// Null-safe queries by class name: NiIsKindOf(NiNode, pkObject), NiDynamicCast(NiNode, pkObject). The
// object expression is evaluated once, so it may be a call (a link id read, a clone made).
template <class T, class U> bool NiIsExactKindOfObject(const U* pkObject)
{
    // An exact match only: an object of a derived class fails this test against its base.
    return pkObject && pkObject->GetRTTI() == &T::m_RTTI;
}
template <class T, class U> bool NiIsExactKindOfObject(const NiPointer<U>& spObject)
{
    return NiIsExactKindOfObject<T>(spObject.Get());
}
// A literal nullptr has type std::nullptr_t, from which U cannot be deduced. These overloads let a
// query on nullptr compile, and it answers false or null.
template <class T> bool NiIsExactKindOfObject(std::nullptr_t)
{
    return false;
}
template <class T, class U> bool NiIsKindOfObject(const U* pkObject)
{
    return pkObject && pkObject->GetRTTI()->IsKindOf(&T::m_RTTI);
}
template <class T, class U> bool NiIsKindOfObject(const NiPointer<U>& spObject)
{
    return NiIsKindOfObject<T>(spObject.Get());
}
template <class T> bool NiIsKindOfObject(std::nullptr_t)
{
    return false;
}
template <class T, class U> T* NiDynamicCastObject(U* pkObject)
{
    // U may be const. Removing const before the cast lets a query on a const object still return a
    // non-const T*.
    typedef typename std::remove_const<U>::type Mutable;
    // The static_cast is reached only after the chain of records confirms that the object really
    // is a T.
    return NiIsKindOfObject<T>(pkObject) ? static_cast<T*>(const_cast<Mutable*>(pkObject)) : nullptr;
}
template <class T, class U> T* NiDynamicCastObject(const NiPointer<U>& spObject)
{
    // Returns a raw pointer without taking a reference, so it stays valid only while the
    // NiPointer, or some other reference, keeps the object alive.
    return NiDynamicCastObject<T>(spObject.Get());
}
template <class T> T* NiDynamicCastObject(std::nullptr_t)
{
    return nullptr;
}

// The object expression becomes a function argument, so it is evaluated exactly once.
#define NiIsExactKindOf(classname, pkObject) NiIsExactKindOfObject<classname>(pkObject)
#define NiIsKindOf(classname, pkObject) NiIsKindOfObject<classname>(pkObject)
#define NiDynamicCast(classname, pkObject) NiDynamicCastObject<classname>(pkObject)
