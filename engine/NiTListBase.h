#pragma once

#include <new>
#include <utility>

// Position in a list: the node it stands on, null past either end.
typedef void* NiTListIterator;

// Doubly linked list (head, tail, count) of elements held in its nodes. Positions stay valid until their
// own node is removed.
template <class T> class NiTListBase
{
protected:
    struct Node
    {
        Node* m_pkNext;
        Node* m_pkPrev;
        T m_element;
    };

public:
    NiTListBase() = default;
    NiTListBase(const NiTListBase&) = delete;
    NiTListBase& operator=(const NiTListBase&) = delete;
    ~NiTListBase() { RemoveAll(); }

    unsigned int GetSize() const { return m_uiCount; }
    bool IsEmpty() const { return m_uiCount == 0; }

    NiTListIterator GetHeadPos() const { return m_pkHead; }
    NiTListIterator GetTailPos() const { return m_pkTail; }
    NiTListIterator GetNextPos(NiTListIterator kPos) const { return kPos ? ToNode(kPos)->m_pkNext : nullptr; }
    NiTListIterator GetPrevPos(NiTListIterator kPos) const { return kPos ? ToNode(kPos)->m_pkPrev : nullptr; }

    T& Get(NiTListIterator kPos) { return ToNode(kPos)->m_element; }
    const T& Get(NiTListIterator kPos) const { return ToNode(kPos)->m_element; }

    // The element at the position; the position moves to the next (or previous) node.
    T& GetNext(NiTListIterator& kPos)
    {
        Node* pkNode = ToNode(kPos);
        kPos = pkNode->m_pkNext;
        return pkNode->m_element;
    }
    const T& GetNext(NiTListIterator& kPos) const
    {
        const Node* pkNode = ToNode(kPos);
        kPos = pkNode->m_pkNext;
        return pkNode->m_element;
    }
    T& GetPrev(NiTListIterator& kPos)
    {
        Node* pkNode = ToNode(kPos);
        kPos = pkNode->m_pkPrev;
        return pkNode->m_element;
    }
    const T& GetPrev(NiTListIterator& kPos) const
    {
        const Node* pkNode = ToNode(kPos);
        kPos = pkNode->m_pkPrev;
        return pkNode->m_element;
    }

    // First position at or after kStart (the head when null) whose element equals kElement.
    NiTListIterator FindPos(const T& kElement, NiTListIterator kStart = nullptr) const
    {
        for (Node* pkNode = kStart ? ToNode(kStart) : m_pkHead; pkNode; pkNode = pkNode->m_pkNext)
        {
            if (pkNode->m_element == kElement)
                return pkNode;
        }
        return nullptr;
    }

    void RemoveAll()
    {
        while (m_pkHead)
        {
            Node* pkNext = m_pkHead->m_pkNext;
            delete m_pkHead;
            m_pkHead = pkNext;
        }
        m_pkTail = nullptr;
        m_uiCount = 0;
    }

protected:
    static Node* ToNode(NiTListIterator kPos) { return static_cast<Node*>(kPos); }

    // Links a new node holding a default element after pkPrev (at the head when null). Null when memory
    // runs out.
    Node* LinkNewAfter(Node* pkPrev)
    {
        Node* pkNode = new (std::nothrow) Node{nullptr, nullptr, T()};
        if (!pkNode)
            return nullptr;
        pkNode->m_pkPrev = pkPrev;
        pkNode->m_pkNext = pkPrev ? pkPrev->m_pkNext : m_pkHead;
        if (pkNode->m_pkNext)
            pkNode->m_pkNext->m_pkPrev = pkNode;
        else
            m_pkTail = pkNode;
        if (pkPrev)
            pkPrev->m_pkNext = pkNode;
        else
            m_pkHead = pkNode;
        ++m_uiCount;
        return pkNode;
    }
    Node* LinkNewBefore(Node* pkNext) { return LinkNewAfter(pkNext ? pkNext->m_pkPrev : m_pkTail); }

    // Unlinks and frees the node, handing its element back.
    T Unlink(Node* pkNode)
    {
        if (pkNode->m_pkPrev)
            pkNode->m_pkPrev->m_pkNext = pkNode->m_pkNext;
        else
            m_pkHead = pkNode->m_pkNext;
        if (pkNode->m_pkNext)
            pkNode->m_pkNext->m_pkPrev = pkNode->m_pkPrev;
        else
            m_pkTail = pkNode->m_pkPrev;
        --m_uiCount;
        T kElement = std::move(pkNode->m_element);
        delete pkNode;
        return kElement;
    }

    Node* m_pkHead = nullptr;
    Node* m_pkTail = nullptr;
    unsigned int m_uiCount = 0;
};
