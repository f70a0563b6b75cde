#pragma once

#include <NiStream.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

// A stream saved to memory, for tests that look at the bytes or load them back. Header only and beside the
// engine's classes in the global namespace: the engine's own suite uses it too, without the library.
// The saved bytes; a failed save fails the test and gives none.
inline std::string SaveToBytes(NiStream& kStream)
{
    char* pcBuffer = nullptr;
    int iSize = 0;
    const bool bSaved = kStream.Save(pcBuffer, iSize);
    EXPECT_TRUE(bSaved) << "the stream was not saved";
    std::string kBytes(bSaved && pcBuffer ? pcBuffer : "",
                       bSaved && pcBuffer ? static_cast<std::size_t>(iSize) : 0);
    std::free(pcBuffer);
    return kBytes;
}

// kSave's objects saved to memory and loaded into kLoad.
inline ::testing::AssertionResult SaveAndLoad(NiStream& kSave, NiStream& kLoad)
{
    char* pcBuffer = nullptr;
    int iSize = 0;
    if (!kSave.Save(pcBuffer, iSize))
        return ::testing::AssertionFailure() << "the stream was not saved";
    const bool bLoaded = kLoad.Load(pcBuffer, iSize);
    std::free(pcBuffer);
    if (!bLoaded)
        return ::testing::AssertionFailure() << "the saved stream did not load";
    return ::testing::AssertionSuccess();
}
