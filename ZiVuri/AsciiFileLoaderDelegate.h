#pragma once

#include "ZiVuriExport.h"

#include <NiRefObject.h>

#include <cstdint>

namespace korvo
{
class AsciiFileLoader;

// What an AsciiFileLoader feeds its tokens to: a subclass gives them their meaning and may stop the load
// at any point by returning false. The converters turn token texts into numbers and booleans with range
// checks; each takes at most 259 characters (a longer text is refused) and leaves its output as it was
// when it returns false.
class ZIVURI_API AsciiFileLoaderDelegate : public NiRefObject
{
public:
    // Called first; false refuses the load.
    virtual bool BeginLoading() = 0;
    // Called last, only when the load succeeded.
    virtual void LoadingDone() = 0;
    // One non-empty token, valid only during the call; false stops the load.
    virtual bool ProcessToken(const char* pcToken) = 0;
    // The end of a line with the number of tokens reported on it; false stops the load.
    virtual bool ProcessLineEnd(unsigned int uiTokenCount) = 0;
    // The end of the text; false makes the load fail.
    virtual bool EndLoading() = 0;

    // The longest text a converter takes.
    static const unsigned int MAX_CONVERTER_TEXT = 259;

protected:
    AsciiFileLoaderDelegate();
    ~AsciiFileLoaderDelegate() override;

    void SetContext(AsciiFileLoader* pkContext) { m_pContext = pkContext; }
    AsciiFileLoader* GetContext() const { return m_pContext; }

    // "1", "yes" and "true" are true, "0", "no" and "false" false, matched without regard to case at the
    // beginning of the text (so "10" is true and "nobody" false).
    bool ExtractBool(bool& bOut, const char* pcText);
    // A ',' counts as the decimal point; both bounds are included.
    bool ExtractFloat(float& fOut, const char* pcText, float fMin, float fMax) const;
    // Decimal, 0x-prefixed hexadecimal or 0-prefixed octal, read as far as the text holds a number (no
    // digits read as 0), taken when it lies within the bounds (both included). Numbers beyond 32 bits read
    // as the nearest 32-bit number, on every platform.
    bool ExtractInt32(std::int32_t& iOut, const char* pcText, std::int32_t iMin, std::int32_t iMax) const;
    bool ExtractInt16(short& sOut, const char* pcText, short sMin, short sMax) const;
    bool ExtractInt8(signed char& cOut, const char* pcText, signed char cMin, signed char cMax) const;
    bool ExtractUInt32(std::uint32_t& uiOut, const char* pcText, std::uint32_t uiMin,
                       std::uint32_t uiMax) const;
    bool ExtractUInt16(unsigned short& usOut, const char* pcText, unsigned short usMin,
                       unsigned short usMax) const;
    bool ExtractUInt8(unsigned char& ucOut, const char* pcText, unsigned char ucMin,
                      unsigned char ucMax) const;
    // The same in the Windows spelling, where long is 32 bits wide.
    bool ExtractInt32(long& lOut, const char* pcText, long lMin, long lMax) const;
    bool ExtractUInt32(unsigned long& ulOut, const char* pcText, unsigned long ulMin,
                       unsigned long ulMax) const;

    // The loader driving this delegate, set only during a load.
    AsciiFileLoader* m_pContext;

private:
    friend class AsciiFileLoader;
};
} // namespace korvo
