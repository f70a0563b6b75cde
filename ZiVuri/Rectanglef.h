#pragma once

namespace korvo
{
// A rectangle in virtual pixels: left, top, right, bottom.
struct Rectanglef
{
    float left;
    float top;
    float right;
    float bottom;
};
} // namespace korvo
