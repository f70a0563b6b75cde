#pragma once

#include "NiEngineExport.h"
#include "NiPoint3.h"

#include <atomic>

// 3x3 matrix of 32-bit floats stored row by row. Rotations follow the engine's convention: a rotation
// by a positive angle turns clockwise about its axis when looking along the axis towards the origin, so
// each rotation matrix is the transpose of the right-handed textbook one. Products with a matrix or a
// point go through two process-wide routines that can be switched (for example to the SSE versions).
class NIENGINE_API NiMatrix3
{
public:
    typedef NiMatrix3 (*MultiplyMatrixMatrixFunc)(const NiMatrix3& kLeft, const NiMatrix3& kRight);
    typedef NiPoint3 (*MultiplyMatrixPointFunc)(const NiMatrix3& kMatrix, const NiPoint3& kPoint);

    // A zero matrix.
    constexpr NiMatrix3() : m_pEntry{{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}} {}
    // Entries given row by row.
    constexpr NiMatrix3(float f00, float f01, float f02, float f10, float f11, float f12, float f20,
                        float f21, float f22)
        : m_pEntry{{f00, f01, f02}, {f10, f11, f12}, {f20, f21, f22}}
    {
    }
    // Columns given as points.
    NiMatrix3(const NiPoint3& kCol0, const NiPoint3& kCol1, const NiPoint3& kCol2);

    float GetEntry(unsigned int uiRow, unsigned int uiCol) const { return m_pEntry[uiRow][uiCol]; }
    void SetEntry(unsigned int uiRow, unsigned int uiCol, float fValue) { m_pEntry[uiRow][uiCol] = fValue; }
    void GetRow(unsigned int uiRow, NiPoint3& kRow) const;
    void SetRow(unsigned int uiRow, const NiPoint3& kRow);
    void GetCol(unsigned int uiCol, NiPoint3& kCol) const;
    void SetCol(unsigned int uiCol, const NiPoint3& kCol);

    void MakeZero();
    void MakeIdentity();
    void MakeDiagonal(float fD0, float fD1, float fD2);
    void MakeXRotation(float fAngle);
    void MakeYRotation(float fAngle);
    void MakeZRotation(float fAngle);
    // Rotation by the angle about the axis, which must be of unit length.
    void MakeRotation(float fAngle, const NiPoint3& kAxis);
    void MakeRotation(float fAngle, float fX, float fY, float fZ)
    {
        MakeRotation(fAngle, NiPoint3(fX, fY, fZ));
    }

    // The rotation X(fX) * Y(fY) * Z(fZ), and back. ToEulerAnglesXYZ is false when the angles are not
    // unique (the middle angle at a quarter turn); it then gives one of the solutions with fZ = 0.
    void FromEulerAnglesXYZ(float fX, float fY, float fZ);
    bool ToEulerAnglesXYZ(float& fX, float& fY, float& fZ) const;

    NiMatrix3 Transpose() const;
    // The inverse, or the zero matrix when there is none.
    NiMatrix3 Inverse() const;
    // False for a singular matrix (kInverse is then unchanged).
    bool Inverse(NiMatrix3& kInverse) const;
    float Determinant() const;
    bool IsIdentity() const;

    bool operator==(const NiMatrix3& kM) const;
    bool operator!=(const NiMatrix3& kM) const { return !(*this == kM); }
    NiMatrix3 operator+(const NiMatrix3& kM) const;
    NiMatrix3 operator-(const NiMatrix3& kM) const;
    NiMatrix3 operator*(float fScalar) const;
    NiMatrix3 operator*(const NiMatrix3& kM) const
    {
        return ms_pfnMultiplyMatrixMatrix.load(std::memory_order_relaxed)(*this, kM);
    }
    // Matrix times column vector.
    NiPoint3 operator*(const NiPoint3& kP) const
    {
        return ms_pfnMultiplyMatrixPoint.load(std::memory_order_relaxed)(*this, kP);
    }

    static void SetMultiplyMatrixMatrixFunc(MultiplyMatrixMatrixFunc pfnFunc);
    static void SetMultiplyMatrixPointFunc(MultiplyMatrixPointFunc pfnFunc);
    static MultiplyMatrixMatrixFunc GetMultiplyMatrixMatrixFunc();
    static MultiplyMatrixPointFunc GetMultiplyMatrixPointFunc();

    static NiMatrix3 MultiplyMatrixMatrix_Default(const NiMatrix3& kLeft, const NiMatrix3& kRight);
    static NiPoint3 MultiplyMatrixPoint_Default(const NiMatrix3& kMatrix, const NiPoint3& kPoint);
    // The same products with SSE instructions; results are bit for bit those of the defaults.
    static NiMatrix3 MultiplyMatrixMatrix_SSE(const NiMatrix3& kLeft, const NiMatrix3& kRight);
    static NiPoint3 MultiplyMatrixPoint_SSE(const NiMatrix3& kMatrix, const NiPoint3& kPoint);

    static const NiMatrix3 ZERO;
    static const NiMatrix3 IDENTITY;

    float m_pEntry[3][3];

private:
    static std::atomic<MultiplyMatrixMatrixFunc> ms_pfnMultiplyMatrixMatrix;
    static std::atomic<MultiplyMatrixPointFunc> ms_pfnMultiplyMatrixPoint;
};

// Row vector times matrix.
NIENGINE_API NiPoint3 operator*(const NiPoint3& kP, const NiMatrix3& kM);
