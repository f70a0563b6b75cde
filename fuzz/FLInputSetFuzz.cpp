/*
 * Parses arbitrary bytes as a fuzzy input set and checks the result. A successful parse must give
 * points that are finite, ordered and not all equal. Probing at and around the points must give
 * membership degrees in [0, 1].
 */
#include "FLInputSet.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using korvo::FLInputSet;

namespace
{
void Check(bool bCondition)
{
    if (!bCondition)
        std::abort();
}
} // namespace

// The parser sees the input as one zero-terminated text. A refusal must leave the set as it was; an
// accepted set must be a proper shape whose degrees stay within [0, 1].
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t uiSize)
{
    const std::string kText(reinterpret_cast<const char*>(pData), uiSize);
    FLInputSet kSet;
    // The label is set before parsing so the check below proves that FromString keeps it, whether
    // or not the parse succeeds.
    kSet.SetLabel("label");
    const bool bResult = FLInputSet::FromString(kText.c_str(), kSet);
    Check(kSet.IsValid() == bResult);
    Check(kSet.GetLabel() && std::string(kSet.GetLabel()) == "label");
    if (!bResult)
        return 0;

    float afData[4];
    unsigned int uiCount = 4;
    FLInputSet::SetType eType = FLInputSet::Undefined;
    Check(kSet.GetData(uiCount, afData, eType));
    // A triangle uses 3 points and a trapezoid 4; any other type is read as 2.
    const unsigned int uiNeeded = eType == FLInputSet::Triangle ? 3 : eType == FLInputSet::Trapezoid ? 4 : 2;
    for (unsigned int ui = 0; ui < uiNeeded; ++ui)
    {
        Check(std::isfinite(afData[ui]));
        if (ui > 0)
            Check(afData[ui - 1] <= afData[ui]);
    }
    // The first and last points must differ, so a shape of zero width counts as broken.
    Check(afData[0] < afData[uiNeeded - 1]);

    // The probes fall outside both ends, on the edges, at the midpoint and at NaN. The checked
    // range also rejects a NaN degree, since every comparison with NaN is false.
    const float afProbes[] = {afData[0] - 1.0f,
                              afData[0],
                              afData[1],
                              (afData[0] + afData[uiNeeded - 1]) * 0.5f,
                              afData[uiNeeded - 1],
                              afData[uiNeeded - 1] + 1.0f,
                              NAN};
    for (float fX : afProbes)
    {
        const float fDegree = kSet.Fuzzify(fX);
        Check(fDegree >= 0.0f && fDegree <= 1.0f);
    }
    return 0;
}
