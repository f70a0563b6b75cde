#pragma once

#include "ZiVuriExport.h"

#include <NiObject.h>

namespace korvo
{
NiSmartPointer(FLOutputSet);

// The output side of a fuzzy controller: singleton values within a range, turned into a crisp output by
// the weighted mean of the rule strengths. Every change clears the validity flag until Finalize.
class ZIVURI_API FLOutputSet : public NiObject
{
public:
    // Null unless the size is 1 to 254 and fMax > fMin.
    static FLOutputSet* CreateFLOutputSet(unsigned char ucSize, float fMin, float fMax);

    // The value must lie within the range, both ends included.
    bool SetSingletonAt(unsigned char ucIndex, float fValue);
    void GetRange(float& fMin, float& fMax) const;
    unsigned char GetSize() const { return m_Size; }
    // Hands out the size and the singletons; returns whether the set is finalized.
    bool GetData(unsigned int& uiCount, const float*& pfData) const;

    void SetLabel(const char* pcLabel);
    const char* GetLabel() const { return m_Label; }

    // Refuses a set with a singleton that was never set.
    bool Finalize();
    bool IsValid() const { return m_Valid; }

    // Weighted mean of the singletons; false with fOutput 0 when no strength is above 0.
    bool DeFuzzify(unsigned char ucCount, const float* pfStrengths, float& fOutput) const;

protected:
    FLOutputSet();
    ~FLOutputSet() override;

    bool SetSize(unsigned char ucSize);
    bool SetRange(float fMin, float fMax);

private:
    unsigned char m_Size;
    float m_Min;
    float m_Max;
    float* m_Singletons;
    char* m_Label;
    bool m_Valid;
};
} // namespace korvo
