#pragma once

#include "ZiVuriExport.h"

namespace korvo
{
// One membership function of a fuzzy input: a grade, a triangle or a trapezoid over its parameters.
class ZIVURI_API FLInputSet
{
public:
    enum SetType : int
    {
        LeftGrade = 0,  // p1, p2: falls from 1 at p1 to 0 at p2
        RightGrade = 1, // p1, p2: rises from 0 at p1 to 1 at p2
        Triangle = 2,   // p1, p2, p3
        Trapezoid = 3,  // p1, p2, p3, p4
        Undefined = 4   // this and every larger value
    };

    FLInputSet();
    FLInputSet(const FLInputSet& kOther);
    ~FLInputSet();

    FLInputSet& operator=(const FLInputSet& kOther);

    // Each refuses parameters out of order (or not finite) and then leaves the set unchanged.
    bool InitLeftGrade(float fP1, float fP2);
    bool InitRightGrade(float fP1, float fP2);
    bool InitTriangle(float fP1, float fP2, float fP3);
    bool InitTrapezoid(float fP1, float fP2, float fP3, float fP4);

    bool IsValid() const { return static_cast<unsigned int>(m_Type) < Undefined; }

    // The membership degree of fX, from 0 to 1.
    float Fuzzify(float fX) const;

    // uiCount is the capacity of pfData in floats on entry; it stays when the parameters are copied.
    bool GetData(unsigned int& uiCount, float* pfData, SetType& eType) const;

    void SetLabel(const char* pcLabel);
    const char* GetLabel() const { return m_Label; }

    // Reads "<keyword> <numbers>" anywhere in the text, the keyword being one of the shape names.
    static bool FromString(const char* pcText, FLInputSet& kSet);

private:
    // Fuzzifies its sets without a call per set.
    friend class FLInputVariable;

    static unsigned int GetNumParameters(SetType eType);
    void Assign(SetType eType, float fP1, float fP2, float fP3, float fP4);

    SetType m_Type;
    float m_Data[4];
    char* m_Label;
};
} // namespace korvo
