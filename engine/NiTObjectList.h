#pragma once

#include "NiTListBase.h"

// Doubly linked list of records embedded in its nodes. The AddNew and InsertNew operations create a
// default record in place and return it for filling (null when memory runs out).
template <class T> class NiTObjectList : public NiTListBase<T>
{
    typedef NiTListBase<T> Base;

public:
    T* AddNewHead() { return Element(Base::LinkNewAfter(nullptr)); }
    T* AddNewTail() { return Element(Base::LinkNewAfter(Base::m_pkTail)); }
    T* InsertNewBefore(NiTListIterator kPos) { return Element(Base::LinkNewBefore(Base::ToNode(kPos))); }
    T* InsertNewAfter(NiTListIterator kPos)
    {
        return Element(Base::LinkNewAfter(kPos ? Base::ToNode(kPos) : Base::m_pkTail));
    }

    // Copying forms of the same.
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

    T* GetHead() { return Base::m_pkHead ? &Base::m_pkHead->m_element : nullptr; }
    const T* GetHead() const { return Base::m_pkHead ? &Base::m_pkHead->m_element : nullptr; }
    T* GetTail() { return Base::m_pkTail ? &Base::m_pkTail->m_element : nullptr; }
    const T* GetTail() const { return Base::m_pkTail ? &Base::m_pkTail->m_element : nullptr; }

    void RemoveHead()
    {
        if (Base::m_pkHead)
            Base::Unlink(Base::m_pkHead);
    }
    void RemoveTail()
    {
        if (Base::m_pkTail)
            Base::Unlink(Base::m_pkTail);
    }

    // Removes the node at the position, which moves to the next node.
    void RemovePos(NiTListIterator& kPos)
    {
        if (!kPos)
            return;
        typename Base::Node* pkNode = Base::ToNode(kPos);
        kPos = pkNode->m_pkNext;
        Base::Unlink(pkNode);
    }

    // Removes the first record equal to kElement; false when none is.
    bool Remove(const T& kElement)
    {
        NiTListIterator kPos = Base::FindPos(kElement);
        if (!kPos)
            return false;
        RemovePos(kPos);
        return true;
    }

private:
    static T* Element(typename Base::Node* pkNode) { return pkNode ? &pkNode->m_element : nullptr; }
    static NiTListIterator Store(typename Base::Node* pkNode, const T& kElement)
    {
        if (pkNode)
            pkNode->m_element = kElement;
        return pkNode;
    }
};
