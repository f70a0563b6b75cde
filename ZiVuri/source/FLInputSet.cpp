/*
 * Describes one fuzzy set by its shape (a left or right grade, a triangle or a trapezoid) with up
 * to four break points, plus an optional heap-owned label. The Init methods validate the points
 * and only then change the set. Fuzzify hands shape and points to FLMembership to get the degree
 * of a value. FromString parses a keyword followed by numbers into those same Init calls.
 */
#include "FLInputSet.h"

#include "FLLabel.h"
#include "FLMembership.h"
#include "NumberScan.h"

#include <cmath>
#include <cstring>

namespace korvo
{
namespace
{
// Unused parameters default to 0 so shorter shapes can share the check; NaN or infinity fails it.
bool AllFinite(float fP1, float fP2, float fP3 = 0.0f, float fP4 = 0.0f)
{
    return std::isfinite(fP1) && std::isfinite(fP2) && std::isfinite(fP3) && std::isfinite(fP4);
}

} // namespace

FLInputSet::FLInputSet() : m_Type(Undefined), m_Data{0.0f, 0.0f, 0.0f, 0.0f}, m_Label(nullptr) {}

FLInputSet::FLInputSet(const FLInputSet& kOther)
    : m_Type(kOther.m_Type), m_Data{kOther.m_Data[0], kOther.m_Data[1], kOther.m_Data[2], kOther.m_Data[3]},
      m_Label(FLCopyLabel(kOther.m_Label))
{
}

FLInputSet::~FLInputSet()
{
    // The label comes from FLCopyLabel or FLReplaceLabel and is released with free.
    std::free(m_Label);
}

FLInputSet& FLInputSet::operator=(const FLInputSet& kOther)
{
    if (this == &kOther)
        return *this;
    FLReplaceLabel(m_Label, kOther.m_Label);
    m_Type = kOther.m_Type;
    std::memcpy(m_Data, kOther.m_Data, sizeof(m_Data));
    return *this;
}

void FLInputSet::Assign(SetType eType, float fP1, float fP2, float fP3, float fP4)
{
    m_Type = eType;
    m_Data[0] = fP1;
    m_Data[1] = fP2;
    m_Data[2] = fP3;
    m_Data[3] = fP4;
}

bool FLInputSet::InitLeftGrade(float fP1, float fP2)
{
    // The negated comparison also rejects NaN. A rejected call leaves the set unchanged, and slots
    // a shape does not use keep their old values.
    if (!(fP1 < fP2) || !AllFinite(fP1, fP2))
        return false;
    Assign(LeftGrade, fP1, fP2, m_Data[2], m_Data[3]);
    return true;
}

bool FLInputSet::InitRightGrade(float fP1, float fP2)
{
    if (!(fP1 < fP2) || !AllFinite(fP1, fP2))
        return false;
    Assign(RightGrade, fP1, fP2, m_Data[2], m_Data[3]);
    return true;
}

bool FLInputSet::InitTriangle(float fP1, float fP2, float fP3)
{
    // Points may coincide on either side but not all three: (1,1,3) passes, (2,2,2) fails.
    if (!(fP1 <= fP2 && fP2 <= fP3) || fP1 == fP3 || !AllFinite(fP1, fP2, fP3))
        return false;
    Assign(Triangle, fP1, fP2, fP3, m_Data[3]);
    return true;
}

bool FLInputSet::InitTrapezoid(float fP1, float fP2, float fP3, float fP4)
{
    // The top must have width, with fP2 < fP3 strictly, while the sides may be vertical.
    if (!(fP1 <= fP2 && fP2 < fP3 && fP3 <= fP4) || !AllFinite(fP1, fP2, fP3, fP4))
        return false;
    Assign(Trapezoid, fP1, fP2, fP3, fP4);
    return true;
}

float FLInputSet::Fuzzify(float fX) const
{
    return FLMembership(m_Type, m_Data, fX);
}

unsigned int FLInputSet::GetNumParameters(SetType eType)
{
    switch (eType)
    {
    case LeftGrade:
    case RightGrade:
        return 2;
    case Triangle:
        return 3;
    case Trapezoid:
        return 4;
    default:
        return 0;
    }
}

bool FLInputSet::GetData(unsigned int& uiCount, float* pfData, SetType& eType) const
{
    const unsigned int uiNeeded = GetNumParameters(m_Type);
    // An undefined shape, or a buffer smaller than the shape's point count, yields false with
    // eType Undefined and uiCount 0.
    if (uiNeeded == 0 || uiCount < uiNeeded || !pfData)
    {
        eType = Undefined;
        uiCount = 0;
        return false;
    }
    eType = m_Type;
    std::memcpy(pfData, m_Data, uiNeeded * sizeof(float));
    return true;
}

void FLInputSet::SetLabel(const char* pcLabel)
{
    FLReplaceLabel(m_Label, pcLabel);
}

bool FLInputSet::FromString(const char* pcText, FLInputSet& kSet)
{
    if (!pcText)
        return false;

    static const struct
    {
        const char* pcKeyword;
        SetType eType;
    } s_akKeywords[] = {{"LeftGrade", LeftGrade},
                        {"RightGrade", RightGrade},
                        {"Triangle", Triangle},
                        {"Trapezoid", Trapezoid}};

    // Keywords are tried in table order, and the first one found anywhere in the text decides; its
    // numbers are read right after it. Example: "Triangle 0 1 2" calls InitTriangle(0, 1, 2).
    for (const auto& kKeyword : s_akKeywords)
    {
        const char* pcFound = std::strstr(pcText, kKeyword.pcKeyword);
        if (!pcFound)
            continue;
        const char* pcNumbers = pcFound + std::strlen(kKeyword.pcKeyword);
        float afP[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        switch (kKeyword.eType)
        {
        case LeftGrade:
            // The set changes only if all numbers were read and they pass the shape's checks.
            return ScanNumbers(pcNumbers, "%f %f", afP, 2) == 2 && kSet.InitLeftGrade(afP[0], afP[1]);
        case RightGrade:
            return ScanNumbers(pcNumbers, "%f %f", afP, 2) == 2 && kSet.InitRightGrade(afP[0], afP[1]);
        case Triangle:
            return ScanNumbers(pcNumbers, "%f %f %f", afP, 3) == 3 &&
                   kSet.InitTriangle(afP[0], afP[1], afP[2]);
        default:
            return ScanNumbers(pcNumbers, "%f %f %f %f", afP, 4) == 4 &&
                   kSet.InitTrapezoid(afP[0], afP[1], afP[2], afP[3]);
        }
    }
    return false;
}
} // namespace korvo
