#pragma once

#include <cstdlib>
#include <new>
#include <utility>

// Growable array of values whose default value (null, zero) marks an empty slot. GetSize is the highest
// used index plus one; GetEffectiveSize counts the slots that are not empty. The storage grows by the
// grow step when an Add finds it full (a grow step of 0 means it never grows).
template <class T> class NiTArray
{
public:
    explicit NiTArray(unsigned int uiMaxSize = 0, unsigned int uiGrowBy = 1) : m_uiGrowBy(uiGrowBy)
    {
        SetSize(uiMaxSize);
    }
    NiTArray(const NiTArray& kOther) : m_uiGrowBy(kOther.m_uiGrowBy) { CopyFrom(kOther); }
    NiTArray& operator=(const NiTArray& kOther)
    {
        if (this != &kOther)
        {
            Free();
            m_uiGrowBy = kOther.m_uiGrowBy;
            CopyFrom(kOther);
        }
        return *this;
    }
    ~NiTArray() { Free(); }

    unsigned int GetSize() const { return m_uiSize; }
    unsigned int GetEffectiveSize() const { return m_uiESize; }
    unsigned int GetAllocatedSize() const { return m_uiMaxSize; }
    unsigned int GetGrowBy() const { return m_uiGrowBy; }
    void SetGrowBy(unsigned int uiGrowBy) { m_uiGrowBy = uiGrowBy; }

    T* GetBase() { return m_pBase; }
    const T* GetBase() const { return m_pBase; }

    // The slot's value; an index outside the allocated storage reads as an empty slot.
    const T& GetAt(unsigned int uiIndex) const
    {
        return uiIndex < m_uiMaxSize ? m_pBase[uiIndex] : EmptyValue();
    }

    // Changes the allocated size, dropping the slots beyond it. False when memory runs out (nothing changes).
    bool SetSize(unsigned int uiMaxSize)
    {
        if (uiMaxSize == m_uiMaxSize)
            return true;
        if (uiMaxSize == 0)
        {
            Free();
            return true;
        }
        T* pNew = Allocate(uiMaxSize);
        if (!pNew)
            return false;
        unsigned int uiKeep = uiMaxSize < m_uiSize ? uiMaxSize : m_uiSize;
        for (unsigned int ui = 0; ui < uiKeep; ++ui)
            pNew[ui] = std::move(m_pBase[ui]);
        Release(m_pBase, m_uiMaxSize);
        m_pBase = pNew;
        m_uiMaxSize = uiMaxSize;
        m_uiSize = uiKeep;
        UpdateSize();
        return true;
    }

    // Stores into an allocated slot; an index outside the storage is ignored.
    void SetAt(unsigned int uiIndex, const T& kElement)
    {
        if (uiIndex >= m_uiMaxSize)
            return;
        bool bWasEmpty = IsEmptyValue(m_pBase[uiIndex]);
        bool bIsEmpty = IsEmptyValue(kElement);
        m_pBase[uiIndex] = kElement;
        if (bWasEmpty && !bIsEmpty)
            ++m_uiESize;
        else if (!bWasEmpty && bIsEmpty)
            --m_uiESize;
        if (!bIsEmpty && uiIndex >= m_uiSize)
            m_uiSize = uiIndex + 1;
        else if (bIsEmpty && uiIndex + 1 == m_uiSize)
            ShrinkUsedSize();
    }

    // Stores at the index, growing the storage to hold it. Returns the index, or ~0u when memory runs out.
    unsigned int SetAtGrow(unsigned int uiIndex, const T& kElement)
    {
        if (uiIndex >= m_uiMaxSize && !SetSize(GrownSize(uiIndex + 1)))
            return ~0u;
        SetAt(uiIndex, kElement);
        return uiIndex;
    }

    // Appends after the highest used slot. Returns its index, or ~0u when the array cannot grow.
    unsigned int Add(const T& kElement)
    {
        unsigned int uiIndex = m_uiSize;
        if (uiIndex >= m_uiMaxSize && (m_uiGrowBy == 0 || !SetSize(GrownSize(uiIndex + 1))))
            return ~0u;
        SetAt(uiIndex, kElement);
        return uiIndex;
    }

    // Stores into the first empty slot, appending when there is none.
    unsigned int AddFirstEmpty(const T& kElement)
    {
        for (unsigned int ui = 0; ui < m_uiSize; ++ui)
        {
            if (IsEmptyValue(m_pBase[ui]))
            {
                SetAt(ui, kElement);
                return ui;
            }
        }
        return Add(kElement);
    }

    // Empties the slot and returns what it held.
    T RemoveAt(unsigned int uiIndex)
    {
        if (uiIndex >= m_uiSize)
            return T();
        T kOld = m_pBase[uiIndex];
        SetAt(uiIndex, T());
        return kOld;
    }

    // Empties the slot and moves the last used element into it, so no gap remains.
    T RemoveAtAndFill(unsigned int uiIndex)
    {
        if (uiIndex >= m_uiSize)
            return T();
        T kOld = m_pBase[uiIndex];
        unsigned int uiLast = m_uiSize - 1;
        if (uiIndex != uiLast)
        {
            T kMoved = m_pBase[uiLast];
            SetAt(uiLast, T());
            SetAt(uiIndex, kMoved);
        }
        else
        {
            SetAt(uiIndex, T());
        }
        return kOld;
    }

    T RemoveEnd() { return m_uiSize ? RemoveAt(m_uiSize - 1) : T(); }

    // Empties the first slot holding the element. Returns its index, or ~0u when it is not held.
    unsigned int Remove(const T& kElement)
    {
        if (IsEmptyValue(kElement))
            return ~0u;
        for (unsigned int ui = 0; ui < m_uiSize; ++ui)
        {
            if (m_pBase[ui] == kElement)
            {
                SetAt(ui, T());
                return ui;
            }
        }
        return ~0u;
    }

    // Empties every slot; the storage stays allocated.
    void RemoveAll()
    {
        for (unsigned int ui = 0; ui < m_uiSize; ++ui)
            m_pBase[ui] = T();
        m_uiSize = 0;
        m_uiESize = 0;
    }

    // Moves the used elements to the front, keeping their order.
    void Compact()
    {
        unsigned int uiTo = 0;
        for (unsigned int ui = 0; ui < m_uiSize; ++ui)
        {
            if (IsEmptyValue(m_pBase[ui]))
                continue;
            if (ui != uiTo)
            {
                m_pBase[uiTo] = std::move(m_pBase[ui]);
                m_pBase[ui] = T();
            }
            ++uiTo;
        }
        m_uiSize = uiTo;
    }

    // Recounts the used size and the number of elements from the storage.
    void UpdateSize()
    {
        m_uiESize = 0;
        for (unsigned int ui = 0; ui < m_uiSize; ++ui)
        {
            if (!IsEmptyValue(m_pBase[ui]))
                ++m_uiESize;
        }
        ShrinkUsedSize();
    }

private:
    static const T& EmptyValue()
    {
        static const T s_kEmpty = T();
        return s_kEmpty;
    }
    static bool IsEmptyValue(const T& kElement) { return kElement == T(); }

    unsigned int GrownSize(unsigned int uiNeeded) const
    {
        unsigned int uiStep = m_uiGrowBy ? m_uiGrowBy : 1;
        unsigned int uiSize = m_uiMaxSize;
        while (uiSize < uiNeeded)
            uiSize += uiStep;
        return uiSize;
    }

    void ShrinkUsedSize()
    {
        while (m_uiSize > 0 && IsEmptyValue(m_pBase[m_uiSize - 1]))
            --m_uiSize;
    }

    static T* Allocate(unsigned int uiCount)
    {
        T* pBase = static_cast<T*>(std::malloc(sizeof(T) * uiCount));
        if (!pBase)
            return nullptr;
        for (unsigned int ui = 0; ui < uiCount; ++ui)
            new (pBase + ui) T();
        return pBase;
    }
    static void Release(T* pBase, unsigned int uiCount)
    {
        for (unsigned int ui = 0; ui < uiCount; ++ui)
            pBase[ui].~T();
        std::free(pBase);
    }

    void Free()
    {
        Release(m_pBase, m_uiMaxSize);
        m_pBase = nullptr;
        m_uiMaxSize = 0;
        m_uiSize = 0;
        m_uiESize = 0;
    }

    void CopyFrom(const NiTArray& kOther)
    {
        if (kOther.m_uiMaxSize == 0 || !(m_pBase = Allocate(kOther.m_uiMaxSize)))
            return;
        m_uiMaxSize = kOther.m_uiMaxSize;
        for (unsigned int ui = 0; ui < kOther.m_uiSize; ++ui)
            m_pBase[ui] = kOther.m_pBase[ui];
        m_uiSize = kOther.m_uiSize;
        m_uiESize = kOther.m_uiESize;
    }

    T* m_pBase = nullptr;
    unsigned int m_uiMaxSize = 0;
    unsigned int m_uiSize = 0;
    unsigned int m_uiESize = 0;
    unsigned int m_uiGrowBy;
};
