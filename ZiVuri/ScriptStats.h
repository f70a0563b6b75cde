#pragma once

#include <cstdint>

namespace korvo
{
// Accumulated statistics of the script system. The two times are sums of what the concrete system
// reports, in its own unit; systemValue is the concrete system's own figure, not interpreted here.
struct ScriptStats
{
    std::int64_t loadingTime = 0;
    std::int64_t executionTime = 0;
    std::int64_t systemValue = 0;
};
} // namespace korvo
