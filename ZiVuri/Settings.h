#pragma once

#include "TString.h"
#include "WindowTypes.h"
#include "ZiVuriExport.h"

#include <NiRefObject.h>

class NiPoint2;
class NiPoint3;
class NiColor;
class NiColorA;

namespace korvo
{
// Typed values in INI files, and the base of every settings block. Each value operation names the file,
// the section and the key and goes straight to the file: there is no cache and nothing to open or close.
// A read returns true when the value was there and could be taken, and leaves its output untouched
// otherwise; a value that fills its read buffer may be cut and counts as absent. A write returns true
// when the file took the value.
class ZIVURI_API Settings : public NiRefObject
{
public:
    // The default of every read: reading it back means the key is absent.
    static const char* const ms_DefaultString;
    static const char* const ms_BooleanString_true;
    static const char* const ms_BooleanString_false;

    // Read and write the whole block.
    virtual bool Read(const char* pcFile) = 0;
    virtual bool Write(const char* pcFile) = 0;

    // The text, in a buffer of uiSize characters; on false the buffer holds the empty string.
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiSize,
                          char* pcValue);
    // A null value writes an empty one.
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, const char* pcValue);

    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, float& fValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, float fValue);
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, int& iValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, int iValue);
    // "x, y".
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, tagPOINT& kValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                           const tagPOINT& kValue);
    // "true" or "false" (any case), "1" or "0".
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, bool& bValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey, bool bValue);
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiPoint2& kValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                           const NiPoint2& kValue);
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiPoint3& kValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                           const NiPoint3& kValue);
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiColor& kValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                           const NiColor& kValue);
    static bool ReadValue(const char* pcFile, const char* pcSection, const char* pcKey, NiColorA& kValue);
    static bool WriteValue(const char* pcFile, const char* pcSection, const char* pcKey,
                           const NiColorA& kValue);

    // Lists joined with ", ". A read takes up to uiCount items and leaves the rest of the output as it was;
    // a write keeps as many whole items as fit into a line of 255 characters.
    static bool ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           int* piValues);
    static bool WriteValues(const char* pcFile, const char* pcSection, const char* pcKey,
                            unsigned int uiCount, const int* piValues);
    static bool ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           float* pfValues);
    static bool WriteValues(const char* pcFile, const char* pcSection, const char* pcKey,
                            unsigned int uiCount, const float* pfValues);
    // One key per item, named "key[index]"; items that cannot be read keep their text. Always true.
    static bool ReadValues(const char* pcFile, const char* pcSection, const char* pcKey, unsigned int uiCount,
                           TString<char>* pkValues);
    static bool WriteValues(const char* pcFile, const char* pcSection, const char* pcKey,
                            unsigned int uiCount, const TString<char>* pkValues);

protected:
    Settings();
    ~Settings() override;
};
} // namespace korvo
