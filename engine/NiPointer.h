/*
 * An intrusive smart pointer. Each non-null NiPointer accounts for exactly one IncRefCount on its
 * object, and gives it back with DecRefCount when it is destroyed, reassigned or cleared. The
 * object's own counter decides when it is deleted. Copying adds a reference, while moving hands
 * the existing reference over and leaves the source null. The implicit conversion to T* lets an
 * NiPointer be passed wherever a raw pointer is expected.
 */
#pragma once

#include <cstddef>
#include <utility>

// Smart pointer holding one reference of an NiRefObject-derived object (null allowed).
template <class T> class NiPointer
{
public:
    // Takes a reference at once, so wrapping a new object whose count is zero raises its count to
    // one.
    NiPointer(T* pkObject = nullptr) : m_pkObject(pkObject) { Acquire(); }
    NiPointer(const NiPointer& kOther) : m_pkObject(kOther.m_pkObject) { Acquire(); }
    // The count is untouched because the reference simply changes hands.
    NiPointer(NiPointer&& kOther) noexcept : m_pkObject(kOther.m_pkObject) { kOther.m_pkObject = nullptr; }
    // Compiles only where U* converts to T*, for example from a derived class to a base.
    template <class U> NiPointer(const NiPointer<U>& kOther) : m_pkObject(kOther.Get()) { Acquire(); }
    ~NiPointer() { Release(); }

    NiPointer& operator=(T* pkObject)
    {
        // Skips the pointless increment and decrement when the same object is assigned again.
        if (m_pkObject != pkObject)
        {
            T* pkOld = m_pkObject;
            m_pkObject = pkObject;
            // The new object is acquired before the old one is released. If the new object is kept
            // alive only through the old one, releasing first could delete it.
            Acquire();
            if (pkOld)
                pkOld->DecRefCount();
        }
        return *this;
    }
    NiPointer& operator=(const NiPointer& kOther) { return *this = kOther.m_pkObject; }
    NiPointer& operator=(NiPointer&& kOther) noexcept
    {
        if (this != &kOther)
        {
            Release();
            m_pkObject = kOther.m_pkObject;
            kOther.m_pkObject = nullptr;
        }
        return *this;
    }

    T* Get() const { return m_pkObject; }
    // Makes if (sp) and passing to T* parameters work. Neither this nor operator* or operator->
    // checks for null.
    operator T*() const { return m_pkObject; }
    T& operator*() const { return *m_pkObject; }
    T* operator->() const { return m_pkObject; }

    // Taking T* (not const T*) keeps a comparison with a plain pointer from being ambiguous with the
    // built-in comparison reached through operator T*.
    bool operator==(T* pkObject) const { return m_pkObject == pkObject; }
    bool operator!=(T* pkObject) const { return m_pkObject != pkObject; }
    bool operator==(const NiPointer& kOther) const { return m_pkObject == kOther.m_pkObject; }
    bool operator!=(const NiPointer& kOther) const { return m_pkObject != kOther.m_pkObject; }
    bool operator==(std::nullptr_t) const { return m_pkObject == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_pkObject != nullptr; }

private:
    void Acquire()
    {
        if (m_pkObject)
            m_pkObject->IncRefCount();
    }
    void Release()
    {
        if (m_pkObject)
        {
            T* pkOld = m_pkObject;
            // The member is cleared before the decrement, so any code run by the object's deletion
            // that reads this pointer sees null, not a dying object.
            m_pkObject = nullptr;
            pkOld->DecRefCount();
        }
    }

    // Either null, or an object on which this pointer holds one reference.
    T* m_pkObject;
};

// Declares ClassNamePtr as NiPointer<ClassName>, the engine's habit for every reference-counted class.
#define NiSmartPointer(classname)                                                                            \
    class classname;                                                                                         \
    typedef NiPointer<classname> classname##Ptr
