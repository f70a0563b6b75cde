/*
 * Depth-buffer settings held as two bits of one flags word. The typed accessors pass their own
 * mask to GetBit and SetBit, and a new property starts with both bits set. The property reports
 * the ZBUFFER type both statically and through Type.
 */
#pragma once

#include "NiEngineExport.h"
#include "NiProperty.h"

NiSmartPointer(NiZBufferProperty);

// Depth buffer use: bit 0 of the flags word tests against the depth buffer, bit 1 writes to it.
class NIENGINE_API NiZBufferProperty : public NiProperty
{
    NiDeclareRTTI(NiZBufferProperty);

public:
    enum : unsigned short
    {
        ZBUFFERTEST_MASK = 0x0001,
        ZBUFFERWRITE_MASK = 0x0002
    };

    // Testing and writing on.
    NiZBufferProperty() = default;
    static NiObject* CreateObject();
    static int GetType() { return ZBUFFER; }
    int Type() const override { return ZBUFFER; }

    unsigned short GetFlags() const { return m_usFlags; }
    void SetFlags(unsigned short usFlags) { m_usFlags = usFlags; }
    bool GetBit(unsigned short usMask) const { return (m_usFlags & usMask) != 0; }
    // Sets or clears every bit of usMask together and leaves the other bits alone. For example,
    // flags 0x0003 with SetBit(false, 0x0002) gives 0x0001: testing stays on and writing goes off.
    void SetBit(bool bValue, unsigned short usMask)
    {
        m_usFlags = static_cast<unsigned short>(bValue ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }
    bool GetZBufferTest() const { return GetBit(ZBUFFERTEST_MASK); }
    void SetZBufferTest(bool bTest) { SetBit(bTest, ZBUFFERTEST_MASK); }
    bool GetZBufferWrite() const { return GetBit(ZBUFFERWRITE_MASK); }
    void SetZBufferWrite(bool bWrite) { SetBit(bWrite, ZBUFFERWRITE_MASK); }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiZBufferProperty() override;

    void CopyMembers(NiZBufferProperty* pkDest, NiCloningProcess& kCloning);

private:
    unsigned short m_usFlags = ZBUFFERTEST_MASK | ZBUFFERWRITE_MASK;
};
