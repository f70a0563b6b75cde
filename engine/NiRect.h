/*
 * A rectangle stored as four edges of any numeric type, with no order required between left and
 * right or between top and bottom.
 */
#pragma once

// An axis-aligned rectangle given by its four edges.
template <class T> class NiRect
{
public:
    NiRect(T left = T(0), T right = T(0), T top = T(0), T bottom = T(0))
        : m_left(left), m_right(right), m_top(top), m_bottom(bottom)
    {
    }

    // A signed difference: when right is less than left the width is negative, and an unsigned T
    // wraps around.
    T GetWidth() const { return m_right - m_left; }
    // Works whichever way the y axis runs: top 10 with bottom 2, or top 2 with bottom 10, both
    // give 8.
    T GetHeight() const { return m_top > m_bottom ? m_top - m_bottom : m_bottom - m_top; }

    bool operator==(const NiRect& kR) const
    {
        return m_left == kR.m_left && m_right == kR.m_right && m_top == kR.m_top && m_bottom == kR.m_bottom;
    }
    bool operator!=(const NiRect& kR) const { return !(*this == kR); }

    T m_left;
    T m_right;
    T m_top;
    T m_bottom;
};
