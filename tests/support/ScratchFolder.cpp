/*
 * Creates a uniquely named folder under the temporary folder and resolves relative names beneath
 * it for writing, reading and checking files. The destructor makes every entry writable again and
 * removes the whole tree. Constructor and destructor report errors through error_code and never
 * throw.
 */
#include "support/ScratchFolder.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

ScratchFolder::ScratchFolder()
{
    // A random name that nobody holds yet: create_directory says whether this call made the folder.
    std::random_device kRandom;
    std::error_code kError;
    const fs::path kTemporary = fs::temp_directory_path(kError);
    // After 100 failed tries the path stays empty, and the destructor then removes nothing.
    for (int iAttempt = 0; iAttempt < 100 && m_kPath.empty(); ++iAttempt)
    {
        // Names look like "zivuri-" followed by one random_device draw.
        const fs::path kCandidate = kTemporary / ("zivuri-" + std::to_string(kRandom()));
        // create_directory returns false for a folder that already exists, so one held by someone
        // else is never taken.
        if (fs::create_directory(kCandidate, kError))
            m_kPath = kCandidate.generic_string();
    }
}

ScratchFolder::~ScratchFolder()
{
    std::error_code kError;
    if (!m_kPath.empty())
    {
        // Read-only entries left by a test must not keep the folder alive.
        for (const auto& kEntry : fs::recursive_directory_iterator(m_kPath, kError))
            fs::permissions(kEntry.path(), fs::perms::owner_all, fs::perm_options::add, kError);
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        fs::remove_all(m_kPath, kError);
    }
}

std::string ScratchFolder::Write(const std::string& kRelative, const std::string& kContents) const
{
    const fs::path kFull = fs::path(m_kPath) / kRelative;
    // This overload throws filesystem_error if a folder cannot be made.
    fs::create_directories(kFull.parent_path());
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // name is returned.
    std::ofstream(kFull, std::ios::binary) << kContents;
    return kFull.generic_string();
}

std::string ScratchFolder::Read(const std::string& kRelative) const
{
    std::ifstream kIn(fs::path(m_kPath) / kRelative, std::ios::binary);
    std::ostringstream kOut;
    // Binary mode, so the bytes come back unchanged.
    kOut << kIn.rdbuf();
    return kOut.str();
}

std::string ScratchFolder::MakeFolder(const std::string& kRelative) const
{
    const fs::path kFull = fs::path(m_kPath) / kRelative;
    fs::create_directories(kFull);
    return kFull.generic_string();
}

bool ScratchFolder::Exists(const std::string& kRelative) const
{
    return fs::exists(fs::path(m_kPath) / kRelative);
}
