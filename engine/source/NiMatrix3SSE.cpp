/*
 * SSE versions of the two matrix products. They are compiled on x86 targets where SSE is known to
 * exist; on other targets they forward to the plain routines. Under GCC-style compilers without
 * __SSE__, each function gets a per-function SSE target so the intrinsics compile anyway. These
 * routines run only if someone installs them through NiMatrix3's setters.
 */
#include "NiMatrix3.h"

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1) ||                       \
    (defined(__GNUC__) && (defined(__i386__) || defined(__x86_64__)))
#define NIMATRIX3_HAS_SSE 1
#include <xmmintrin.h>
#endif

#if defined(NIMATRIX3_HAS_SSE) && defined(__GNUC__) && !defined(__SSE__)
#define NIMATRIX3_SSE_TARGET __attribute__((target("sse")))
#else
#define NIMATRIX3_SSE_TARGET
#endif

#ifdef NIMATRIX3_HAS_SSE
namespace
{
// Sums the rows of kRight weighted by one row of kLeft, in the same order of additions as the plain
// routine, so both give identical bits.
NIMATRIX3_SSE_TARGET __m128 WeightedRows(const float* pfWeights, __m128 kRow0, __m128 kRow1, __m128 kRow2)
{
    __m128 kSum = _mm_mul_ps(_mm_set1_ps(pfWeights[0]), kRow0);
    kSum = _mm_add_ps(kSum, _mm_mul_ps(_mm_set1_ps(pfWeights[1]), kRow1));
    return _mm_add_ps(kSum, _mm_mul_ps(_mm_set1_ps(pfWeights[2]), kRow2));
}

NIMATRIX3_SSE_TARGET __m128 LoadRow(const float* pfRow)
{
    // Rows are three packed floats and may be unaligned, so they are gathered lane by lane with
    // the unused fourth lane set to zero.
    return _mm_setr_ps(pfRow[0], pfRow[1], pfRow[2], 0.0f);
}

NIMATRIX3_SSE_TARGET void StoreRow(float* pfRow, __m128 kRow)
{
    // _mm_store_ps needs 16-byte alignment and writes four floats. A three-float row could be
    // misaligned and would be overrun, so the vector goes through this temporary.
    alignas(16) float afRow[4];
    _mm_store_ps(afRow, kRow);
    pfRow[0] = afRow[0];
    pfRow[1] = afRow[1];
    pfRow[2] = afRow[2];
}
} // namespace

NIMATRIX3_SSE_TARGET NiMatrix3 NiMatrix3::MultiplyMatrixMatrix_SSE(const NiMatrix3& kLeft,
                                                                   const NiMatrix3& kRight)
{
    __m128 kRow0 = LoadRow(kRight.m_pEntry[0]);
    __m128 kRow1 = LoadRow(kRight.m_pEntry[1]);
    __m128 kRow2 = LoadRow(kRight.m_pEntry[2]);
    NiMatrix3 kProduct;
    // Output row i weights kRight's rows by kLeft's row i, so lane j is a[i][0]·b[0][j] +
    // a[i][1]·b[1][j] + a[i][2]·b[2][j].
    for (int iRow = 0; iRow < 3; ++iRow)
        StoreRow(kProduct.m_pEntry[iRow], WeightedRows(kLeft.m_pEntry[iRow], kRow0, kRow1, kRow2));
    return kProduct;
}

NIMATRIX3_SSE_TARGET NiPoint3 NiMatrix3::MultiplyMatrixPoint_SSE(const NiMatrix3& kMatrix,
                                                                 const NiPoint3& kPoint)
{
    const float(*m)[3] = kMatrix.m_pEntry;
    // Columns weighted by the point's components give lane i = m[i][0]·x + m[i][1]·y + m[i][2]·z,
    // the matrix times a column vector.
    __m128 kCol0 = _mm_setr_ps(m[0][0], m[1][0], m[2][0], 0.0f);
    __m128 kCol1 = _mm_setr_ps(m[0][1], m[1][1], m[2][1], 0.0f);
    __m128 kCol2 = _mm_setr_ps(m[0][2], m[1][2], m[2][2], 0.0f);
    const float afWeights[3] = {kPoint.x, kPoint.y, kPoint.z};
    alignas(16) float afResult[4];
    _mm_store_ps(afResult, WeightedRows(afWeights, kCol0, kCol1, kCol2));
    return NiPoint3(afResult[0], afResult[1], afResult[2]);
}
#else
NiMatrix3 NiMatrix3::MultiplyMatrixMatrix_SSE(const NiMatrix3& kLeft, const NiMatrix3& kRight)
{
    return MultiplyMatrixMatrix_Default(kLeft, kRight);
}

NiPoint3 NiMatrix3::MultiplyMatrixPoint_SSE(const NiMatrix3& kMatrix, const NiPoint3& kPoint)
{
    return MultiplyMatrixPoint_Default(kMatrix, kPoint);
}
#endif
