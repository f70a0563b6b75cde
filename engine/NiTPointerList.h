#pragma once

#include "NiTListBase.h"

// Doubly linked list of small values (pointers, smart pointers). Adding returns the new position, null
// when memory runs out; removing from an empty list or at a null position returns the default value.
template <class T> class NiTPointerList : public NiTListBase<T>
{
    typedef NiTListBase<T> Base;

public:
    NiTListIterator AddHead(const T& kElement) { return Store(Base::LinkNewAfter(nullptr), kElement); }
    NiTListIterator AddTail(const T& kElement) { return Store(Base::LinkNewAfter(Base::m_pkTail), kElement); }
    NiTListIterator InsertBefore(NiTListIterator kPos, const T& kElement)
    {
        return Store(Base::LinkNewBefore(Base::ToNode(kPos)), kElement);
    }
    NiTListIterator InsertAfter(NiTListIterator kPos, const T& kElement)
    {
        return Store(Base::LinkNewAfter(kPos ? Base::ToNode(kPos) : Base::m_pkTail), kElement);
    }

    const T& GetHead() const { return Base::m_pkHead ? Base::m_pkHead->m_element : Empty(); }
    const T& GetTail() const { return Base::m_pkTail ? Base::m_pkTail->m_element : Empty(); }

    T RemoveHead() { return Base::m_pkHead ? Base::Unlink(Base::m_pkHead) : T(); }
    T RemoveTail() { return Base::m_pkTail ? Base::Unlink(Base::m_pkTail) : T(); }

    // Removes the node at the position, which moves to the next node.
    T RemovePos(NiTListIterator& kPos)
    {
        if (!kPos)
            return T();
        typename Base::Node* pkNode = Base::ToNode(kPos);
        kPos = pkNode->m_pkNext;
        return Base::Unlink(pkNode);
    }

    // Removes the first node holding the element; false when none does.
    bool Remove(const T& kElement)
    {
        NiTListIterator kPos = Base::FindPos(kElement);
        if (!kPos)
            return false;
        RemovePos(kPos);
        return true;
    }

private:
    static const T& Empty()
    {
        static const T s_kEmpty = T();
        return s_kEmpty;
    }
    static NiTListIterator Store(typename Base::Node* pkNode, const T& kElement)
    {
        if (pkNode)
            pkNode->m_element = kElement;
        return pkNode;
    }
};
