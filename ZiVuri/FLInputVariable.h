#pragma once

#include "FLInputSet.h"
#include "ZiVuriExport.h"

#include <NiObject.h>

namespace korvo
{
NiSmartPointer(FLInputVariable);

// One crisp input of a fuzzy controller: a value range and a fixed number of input sets over it, which
// turn a crisp value into one membership degree per set. Built by CreateInputVariable, filled with
// SetFuzzySetAt, then Finalize.
class ZIVURI_API FLInputVariable : public NiObject
{
    NiDeclareRTTI(FLInputVariable);

public:
    // Null unless fMax > fMin and the number of sets is 1 to 254.
    static FLInputVariable* CreateInputVariable(const char* pcLabel, unsigned char ucNumSets, float fMin,
                                                float fMax);

    // Stores a copy of a defined set; does not touch the validity flag.
    bool SetFuzzySetAt(unsigned char ucIndex, const FLInputSet& kSet);
    const FLInputSet* GetFuzzySetAt(unsigned char ucIndex) const;
    unsigned char GetNumberOfFuzzySets() const { return m_NumSets; }
    void GetRange(float& fMin, float& fMax) const;

    void SetLabel(const char* pcLabel);
    const char* GetLabel() const { return m_Label; }

    bool Finalize();
    bool IsValid() const { return m_Valid; }

    // Writes one degree per set for fX clamped into the range; false when pfDegrees is null or has room
    // for fewer than GetNumberOfFuzzySets() values.
    bool Fuzzify(float fX, unsigned char ucCapacity, float* pfDegrees) const;

protected:
    FLInputVariable();
    ~FLInputVariable() override;

    static bool CheckParams(const char* pcLabel, unsigned char ucNumSets, float fMin, float fMax);
    bool Init(const char* pcLabel, unsigned char ucNumSets, float fMin, float fMax);

private:
    float m_Min;
    float m_Max;
    FLInputSet* m_Sets;
    unsigned char m_NumSets;
    char* m_Label;
    bool m_Valid;
};
} // namespace korvo
