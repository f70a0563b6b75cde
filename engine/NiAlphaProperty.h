/*
 * Holds a property's alpha blending and alpha test state in one 16-bit flags word, plus a test
 * reference byte. On/off switches go through GetBit and SetBit with single-bit masks. The blend
 * and test functions are multi-bit fields read and written by GetField and SetField, which shift
 * by the field's position and clip to its mask. Type reports ALPHA for every instance.
 */
#pragma once

#include "NiEngineExport.h"
#include "NiProperty.h"

NiSmartPointer(NiAlphaProperty);

// Alpha blending and alpha testing, packed in one flags word: bit 0 blending on, bits 1-4 the source
// blend function, bits 5-8 the destination blend function, bit 9 testing on, bits 10-12 the test
// function, bit 13 no sorting.
class NIENGINE_API NiAlphaProperty : public NiProperty
{
    NiDeclareRTTI(NiAlphaProperty);

public:
    // Values 0 to 10 fit in the 4-bit blend fields; ALPHA_MAX_MODES counts them.
    enum AlphaFunction : unsigned short
    {
        ALPHA_ONE,
        ALPHA_ZERO,
        ALPHA_SRCCOLOR,
        ALPHA_INVSRCCOLOR,
        ALPHA_DESTCOLOR,
        ALPHA_INVDESTCOLOR,
        ALPHA_SRCALPHA,
        ALPHA_INVSRCALPHA,
        ALPHA_DESTALPHA,
        ALPHA_INVDESTALPHA,
        ALPHA_SRCALPHASAT,
        ALPHA_MAX_MODES
    };
    // Values 0 to 7 fill the 3-bit test field exactly. TEST_MAX_MODES (8) shifted by 10 gives
    // 0x2000, which the mask 0x1C00 clears to TEST_ALWAYS.
    enum TestFunction : unsigned short
    {
        TEST_ALWAYS,
        TEST_LESS,
        TEST_EQUAL,
        TEST_LESSEQUAL,
        TEST_GREATER,
        TEST_NOTEQUAL,
        TEST_GREATEREQUAL,
        TEST_NEVER,
        TEST_MAX_MODES
    };
    enum : unsigned short
    {
        ALPHA_BLEND_MASK = 0x0001,
        SRC_BLEND_MASK = 0x001E,
        SRC_BLEND_POS = 1,
        DEST_BLEND_MASK = 0x01E0,
        DEST_BLEND_POS = 5,
        TEST_ENABLE_MASK = 0x0200,
        TEST_FUNC_MASK = 0x1C00,
        TEST_FUNC_POS = 10,
        ALPHA_NOSORTER_MASK = 0x2000
    };

    // Blending off, source alpha over inverse source alpha, testing off.
    NiAlphaProperty();
    static NiObject* CreateObject();
    static int GetType() { return ALPHA; }
    int Type() const override { return ALPHA; }

    unsigned short GetFlags() const { return m_usFlags; }
    void SetFlags(unsigned short usFlags) { m_usFlags = usFlags; }
    bool GetBit(unsigned short usMask) const { return (m_usFlags & usMask) != 0; }
    void SetBit(bool bValue, unsigned short usMask)
    {
        // Every bit in the mask is set or cleared together, and bits outside it are kept.
        m_usFlags = static_cast<unsigned short>(bValue ? (m_usFlags | usMask) : (m_usFlags & ~usMask));
    }

    bool GetAlphaBlending() const { return GetBit(ALPHA_BLEND_MASK); }
    void SetAlphaBlending(bool bBlend) { SetBit(bBlend, ALPHA_BLEND_MASK); }
    AlphaFunction GetSrcBlendMode() const { return GetField<AlphaFunction>(SRC_BLEND_MASK, SRC_BLEND_POS); }
    void SetSrcBlendMode(AlphaFunction eMode) { SetField(eMode, SRC_BLEND_MASK, SRC_BLEND_POS); }
    AlphaFunction GetDestBlendMode() const
    {
        return GetField<AlphaFunction>(DEST_BLEND_MASK, DEST_BLEND_POS);
    }
    void SetDestBlendMode(AlphaFunction eMode) { SetField(eMode, DEST_BLEND_MASK, DEST_BLEND_POS); }
    bool GetAlphaTesting() const { return GetBit(TEST_ENABLE_MASK); }
    void SetAlphaTesting(bool bTest) { SetBit(bTest, TEST_ENABLE_MASK); }
    TestFunction GetTestMode() const { return GetField<TestFunction>(TEST_FUNC_MASK, TEST_FUNC_POS); }
    void SetTestMode(TestFunction eMode) { SetField(eMode, TEST_FUNC_MASK, TEST_FUNC_POS); }
    bool GetNoSorter() const { return GetBit(ALPHA_NOSORTER_MASK); }
    void SetNoSorter(bool bNoSorter) { SetBit(bNoSorter, ALPHA_NOSORTER_MASK); }
    unsigned char GetTestRef() const { return m_ucAlphaTestRef; }
    void SetTestRef(unsigned char ucRef) { m_ucAlphaTestRef = ucRef; }

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiAlphaProperty() override;

    void CopyMembers(NiAlphaProperty* pkDest, NiCloningProcess& kCloning);

private:
    // For example, flags 0x00ED masked with 0x01E0 give 0x00E0, which shifted right by 5 is 7,
    // ALPHA_INVSRCALPHA.
    template <class T> T GetField(unsigned short usMask, unsigned short usPos) const
    {
        return static_cast<T>((m_usFlags & usMask) >> usPos);
    }
    void SetField(unsigned short usValue, unsigned short usMask, unsigned short usPos)
    {
        // The old field is cleared first, and the shifted value is masked so it cannot spill into
        // neighbouring fields. TEST_GREATER (4) becomes 4 << 10 = 0x1000.
        m_usFlags = static_cast<unsigned short>((m_usFlags & ~usMask) | ((usValue << usPos) & usMask));
    }

    // There is no default member initializer, so the starting value comes from the constructor.
    unsigned short m_usFlags;
    unsigned char m_ucAlphaTestRef = 0;
};
