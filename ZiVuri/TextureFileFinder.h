#pragma once

#include "FileFinder.h"
#include "ZiVuriExport.h"

namespace korvo
{
// Finds a texture by its bare file name: first among the contents of the pack archives (whatever their
// folder), then depth first below the texture folder, which SetTexturePath must have set before the disk
// is searched. The texture folder is set at configuration time, before searches begin.
class ZIVURI_API TextureFileFinder : public FileFinder
{
public:
    TextureFileFinder();
    ~TextureFileFinder() override;

    // Null or empty: "..\Textures". A relative folder is taken relative to the executable's folder.
    static void SetTexturePath(const char* pcPath);
    // The folder with its search pattern, once set.
    static const char* GetTexturePath();

    // Writes the texture's full name into pcOut; false when it is found nowhere or an argument is missing.
    bool Execute(const char* pcTextureFile, char* pcOut, unsigned int uiOutSize);
    const char* GetTextureFile() const { return m_TextureFile; }

    // The texture folder with its search pattern ("..\Textures" until set) and whether it exists;
    // set at configuration time, before searches begin.
    static char ms_TexturePath[BUFFER_SIZE];
    static bool ms_TexturePathExists;

protected:
    bool FileCallback(const char* pcFileName) override;

    const char* m_TextureFile;
    unsigned int m_ResultSize;
    char* m_Result;
};
} // namespace korvo
