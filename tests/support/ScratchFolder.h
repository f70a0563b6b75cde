#pragma once

#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at destruction.
class ScratchFolder
{
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder, with '/' separators and no trailing separator.
    const std::string& Path() const { return m_kPath; }
    // The folder followed by '/' and kRelative.
    std::string operator/(const std::string& kRelative) const { return m_kPath + "/" + kRelative; }

    // Writes kContents to kRelative (folders on the way are created); returns the full name.
    std::string Write(const std::string& kRelative, const std::string& kContents) const;
    // The contents of kRelative, empty when it cannot be read.
    std::string Read(const std::string& kRelative) const;
    // Creates kRelative and the folders above it; returns the full name.
    std::string MakeFolder(const std::string& kRelative) const;
    bool Exists(const std::string& kRelative) const;

private:
    std::string m_kPath;
};
