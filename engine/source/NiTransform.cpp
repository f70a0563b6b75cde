/*
 * A rigid transform with uniform scale: a point p maps to T + s * (R * p). Products compose
 * transforms, and Invert undoes one.
 */
#include "NiTransform.h"

void NiTransform::MakeIdentity()
{
    m_Rotate.MakeIdentity();
    m_Translate = NiPoint3::ZERO;
    m_fScale = 1.0f;
}

NiTransform NiTransform::operator*(const NiTransform& kT) const
{
    NiTransform kProduct;
    kProduct.m_Rotate = m_Rotate * kT.m_Rotate;
    // A * B applies B first: A(B(p)) = Ta + sa*Ra*(Tb + sb*Rb*p). So the translation is Ta +
    // sa*Ra*Tb and the scale is sa*sb.
    kProduct.m_Translate = m_Translate + m_fScale * (m_Rotate * kT.m_Translate);
    kProduct.m_fScale = m_fScale * kT.m_fScale;
    return kProduct;
}

NiPoint3 NiTransform::operator*(const NiPoint3& kP) const
{
    return m_Translate + m_fScale * (m_Rotate * kP);
}

bool NiTransform::Invert(NiTransform& kInverse) const
{
    NiMatrix3 kRotation;
    // Fails on a zero scale or a rotation with no inverse; kInverse is then left untouched.
    if (m_fScale == 0.0f || !m_Rotate.Inverse(kRotation))
        return false;
    kInverse.m_Rotate = kRotation;
    kInverse.m_fScale = 1.0f / m_fScale;
    // Solving p = T + s*R*q for q gives q = (1/s)*R⁻¹*p - (1/s)*R⁻¹*T, which is this translation.
    kInverse.m_Translate = -(kInverse.m_fScale * (kRotation * m_Translate));
    return true;
}
