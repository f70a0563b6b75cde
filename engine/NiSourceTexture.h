#pragma once

#include "NiEngineExport.h"
#include "NiPixelData.h"
#include "NiTexture.h"

NiSmartPointer(NiSourceTexture);

// A texture whose image comes from an image file (read through the image converter when its pixel data
// is asked for) or from pixel data in memory. Streams save the file name, or the pixel data of a texture
// that has no file.
class NIENGINE_API NiSourceTexture : public NiTexture
{
    NiDeclareRTTI(NiSourceTexture);

public:
    // A texture of the image file; null when the name is empty or no file of that name can be opened.
    // The pixels are read later, on LoadPixelDataFromFile (the hint is kept for renderers).
    static NiSourceTexture* Create(const char* pcFilename, FormatPrefs& kPrefs = ms_kDefaultPrefs,
                                   bool bLoadDirectToRendererHint = false);
    // A texture of the pixel data (held); null for null or empty pixel data.
    static NiSourceTexture* Create(NiPixelData* pkPixelData, FormatPrefs& kPrefs = ms_kDefaultPrefs);

    const char* GetFilename() const { return m_pcFilename; }
    NiPixelData* GetSourcePixelData() const { return m_spSrcPixelData; }
    bool GetLoadDirectToRendererHint() const { return m_bLoadDirectToRendererHint; }

    // Reads the file's pixels through the image converter; false (no pixel data) when there is no file
    // name or the image cannot be read.
    virtual bool LoadPixelDataFromFile();
    // Lets go of the pixel data of a texture that has a file (it can be read again).
    void DestroyAppPixelData();

    unsigned int GetWidth() const override;
    unsigned int GetHeight() const override;

    static NiObject* CreateObject();
    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    // Same file name (letter case ignored) or, without one, equal pixel data; and equal preferences.
    bool IsEqual(NiObject* pkObject) override;

    static FormatPrefs ms_kDefaultPrefs;

protected:
    NiSourceTexture() = default;
    ~NiSourceTexture() override;

    void CopyMembers(NiSourceTexture* pkDest, NiCloningProcess& kCloning);
    bool SetFilename(const char* pcFilename);

    char* m_pcFilename = nullptr;
    NiPixelDataPtr m_spSrcPixelData;
    bool m_bLoadDirectToRendererHint = false;
};
