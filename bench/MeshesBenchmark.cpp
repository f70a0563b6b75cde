// CreateBox (24 vertices, 36 indices; with texture coordinates and binormals/tangents, and without) and
// ModifyBoxSize, in ns per call, next to the floor: allocating the same arrays with new[] and filling
// positions, normals and indices from constant tables, then freeing them, with no engine objects.

#include "GeometryUtilities.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <new>

using namespace korvo;

namespace
{
void BM_CreateBox(benchmark::State& kState)
{
    const bool bExtras = kState.range(0) != 0;
    const NiPoint3 kSize(2.0f, 4.0f, 6.0f);
    for (auto _ : kState)
    {
        NiPointer<NiTriShape> spBox = CreateBox(kSize, NiGeometryData::STATIC, 0, nullptr, bExtras, bExtras);
        benchmark::DoNotOptimize(spBox.Get());
    }
}
BENCHMARK(BM_CreateBox)->ArgName("uv_nbt")->Arg(0)->Arg(1);

void BM_ModifyBoxSize(benchmark::State& kState)
{
    NiPointer<NiTriShape> spBox =
        CreateBox(NiPoint3(1, 1, 1), NiGeometryData::MUTABLE, 0, nullptr, false, false);
    float fSize = 1.0f;
    for (auto _ : kState)
    {
        fSize = fSize > 100.0f ? 1.0f : fSize + 0.5f;
        benchmark::DoNotOptimize(ModifyBoxSize(spBox, NiPoint3(fSize, fSize * 2.0f, fSize * 3.0f)));
    }
}
BENCHMARK(BM_ModifyBoxSize);

// The floor: the arrays of a plain box, allocated, filled from tables and freed.
void BM_FloorBoxArrays(benchmark::State& kState)
{
    NiPoint3 akPositions[24];
    NiPoint3 akNormals[24];
    unsigned short ausIndices[36];
    for (unsigned int ui = 0; ui < 24; ++ui)
    {
        akPositions[ui] = NiPoint3(ui & 1 ? 1.0f : -1.0f, ui & 2 ? 2.0f : -2.0f, ui & 4 ? 3.0f : -3.0f);
        akNormals[ui] = NiPoint3(0.0f, 0.0f, ui & 1 ? 1.0f : -1.0f);
    }
    for (unsigned int ui = 0; ui < 36; ++ui)
        ausIndices[ui] = static_cast<unsigned short>(ui % 24);
    benchmark::DoNotOptimize(akPositions);
    for (auto _ : kState)
    {
        NiPoint3* pkPositions = new (std::nothrow) NiPoint3[24];
        NiPoint3* pkNormals = new (std::nothrow) NiPoint3[24];
        unsigned short* pusIndices = new (std::nothrow) unsigned short[36];
        std::copy(akPositions, akPositions + 24, pkPositions);
        std::copy(akNormals, akNormals + 24, pkNormals);
        std::copy(ausIndices, ausIndices + 36, pusIndices);
        benchmark::DoNotOptimize(pkPositions);
        benchmark::DoNotOptimize(pkNormals);
        benchmark::DoNotOptimize(pusIndices);
        benchmark::ClobberMemory();
        delete[] pkPositions;
        delete[] pkNormals;
        delete[] pusIndices;
    }
}
BENCHMARK(BM_FloorBoxArrays);
} // namespace

BENCHMARK_MAIN();
