/*
 * Looks a texture up by its file name, first in the pack files and then by walking the texture
 * folder on disk. SetTexturePath keeps that folder in static state shared by every finder: a
 * normalised path ending in a search pattern, and whether the folder exists. Execute reads that
 * state, and ms_TexturePathExists starts false, so no disk search runs until SetTexturePath has
 * found the folder. Execute stores the wanted name and the caller's buffer in members, and
 * FileCallback reads them as the FileFinder walk calls it for each entry it visits.
 */
#include "TextureFileFinder.h"

#include "File.h"
#include "Logger.h"
#include "PackFileManager.h"
#include "Path.h"
#include "platform/AsciiNames.h"
#include "platform/PathOps.h"

#include <cstring>

namespace korvo
{
char TextureFileFinder::ms_TexturePath[BUFFER_SIZE] = "..\\Textures";
bool TextureFileFinder::ms_TexturePathExists = false;

namespace
{
const char* const DEFAULT_TEXTURE_PATH = "..\\Textures";
} // namespace

TextureFileFinder::TextureFileFinder() : m_TextureFile(nullptr), m_ResultSize(0), m_Result(nullptr) {}

TextureFileFinder::~TextureFileFinder() = default;

void TextureFileFinder::SetTexturePath(const char* pcPath)
{
    // A null or empty path falls back to the default folder.
    const char* pcSource = (pcPath && *pcPath) ? pcPath : DEFAULT_TEXTURE_PATH;
    // The folder may be handed back as GetTexturePath gave it, so the copy may overlap.
    std::size_t uiSource = 0;
    // The length is capped at BUFFER_SIZE - 1, so a longer path is cut short. memmove is used
    // because the source may be ms_TexturePath itself.
    while (uiSource < BUFFER_SIZE - 1 && pcSource[uiSource] != '\0')
        ++uiSource;
    std::memmove(ms_TexturePath, pcSource, uiSource);
    ms_TexturePath[uiSource] = '\0';
    // A rooted path is normalised in place; any other path goes through Path::MakeAbsolute.
    if (platform::IsRootedPath(ms_TexturePath))
        Path::MakeNice(ms_TexturePath, BUFFER_SIZE, ms_TexturePath);
    else
        Path::MakeAbsolute(ms_TexturePath, BUFFER_SIZE, nullptr);

    // A folder given with its pattern already is asked about without it.
    char acFolder[BUFFER_SIZE];
    std::strcpy(acFolder, ms_TexturePath);
    const std::size_t uiFolder = std::strlen(acFolder);
    // For example, "c:\tex\*" is checked for existence as "c:\tex\".
    if (uiFolder > 0 && acFolder[uiFolder - 1] == '*')
        acFolder[uiFolder - 1] = '\0';
    ms_TexturePathExists = File::FileExistsOnDisk(acFolder) == File::RV_OK;
    if (!ms_TexturePathExists)
        Logger::Log(0, 2, "TEXTURE INFO: TexturePath does not exist\n");

    const std::size_t uiLength = std::strlen(ms_TexturePath);
    const char* pcPattern = "\\*";
    // Pattern choice: "c:\tex" gets "\*", "c:\tex\" gets "*", and "c:\tex\*" gets nothing.
    if (uiLength > 0 && ms_TexturePath[uiLength - 1] == '*')
        pcPattern = "";
    else if (uiLength > 0 && ms_TexturePath[uiLength - 1] == '\\')
        pcPattern = "*";
    // The strict less-than leaves room for the terminator.
    if (uiLength + std::strlen(pcPattern) < BUFFER_SIZE)
        std::strcat(ms_TexturePath, pcPattern);
    else
        ms_TexturePathExists = false; // a folder that leaves no room for the pattern cannot be searched
    Logger::Log(0, 2, "TEXTURE INFO: Using TexturePath: %s\n", ms_TexturePath);
}

const char* TextureFileFinder::GetTexturePath()
{
    return ms_TexturePath;
}

bool TextureFileFinder::Execute(const char* pcTextureFile, char* pcOut, unsigned int uiOutSize)
{
    if (!pcTextureFile || !pcOut || uiOutSize == 0)
        return false;
    // A pack hit answers at once, even when the disk folder is missing.
    if (const KvPackFile::Content* pkContent = PackFileManager::GetContentByFilenameOnly(pcTextureFile))
    {
        const char* pcName = pkContent->m_Name.c_str();
        // A name that does not fit is never truncated; the caller gets an empty buffer and false.
        if (!pcName || std::strlen(pcName) >= uiOutSize)
        {
            pcOut[0] = '\0';
            return false;
        }
        std::strcpy(pcOut, pcName);
        return true;
    }
    if (!ms_TexturePathExists)
        return false;
    m_TextureFile = pcTextureFile;
    m_ResultSize = uiOutSize;
    m_Result = pcOut;
    // Cleared so that, after the walk, an empty buffer means that FileCallback wrote no match.
    pcOut[0] = '\0';
    // A match whose full name does not fit the caller's buffer is not reported as found.
    return FileFinder::Execute(ms_TexturePath) && pcOut[0] != '\0';
}

bool TextureFileFinder::FileCallback(const char* pcFileName)
{
    if (!IsDirectory())
    {
        // Files are matched by their whole name, ignoring ASCII case. Any other file answers true.
        if (!m_TextureFile || !platform::EqualsNoCase(pcFileName, m_TextureFile))
            return true;
        GetFullPath(m_Result, m_ResultSize);
        return false;
    }
    // The folders ".", "..", "CVS" and ".mayaSwatches" are not entered. A false answer from the
    // search of a subfolder is passed up as false.
    if (!platform::IsSkippedFolder(pcFileName) && !FindInDirectory())
        return false;
    return true;
}
} // namespace korvo
