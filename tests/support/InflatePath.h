#pragma once

#include <DeflateDecoder.h>

#include <gtest/gtest.h>

#include <string>

namespace korvo::test
{
// The two ways a deflated entry is inflated: zlib's callback inflater alone (the reference), or the
// whole-buffer decoder first with zlib taking what it refuses. Extraction tests run under both and expect
// the same bytes and messages from each.
enum class InflatePath
{
    Zlib,
    Fast
};

inline std::string InflatePathName(const ::testing::TestParamInfo<InflatePath>& kInfo)
{
    return kInfo.param == InflatePath::Zlib ? "Zlib" : "Fast";
}

// Selects a path for the lifetime of the object; the fast path is back on afterwards.
class ScopedInflatePath
{
public:
    explicit ScopedInflatePath(InflatePath ePath) { DeflateDecoder::SetEnabled(ePath == InflatePath::Fast); }
    ~ScopedInflatePath() { DeflateDecoder::SetEnabled(true); }
    ScopedInflatePath(const ScopedInflatePath&) = delete;
    ScopedInflatePath& operator=(const ScopedInflatePath&) = delete;
};

// A fixture run once per path (see ZIVURI_INSTANTIATE_FOR_INFLATE_PATHS); the fast path is skipped in a
// build without one.
template <class Base> class InflatePathTest : public Base, public ::testing::WithParamInterface<InflatePath>
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        DeflateDecoder::SetEnabled(GetParam() == InflatePath::Fast);
        if (GetParam() == InflatePath::Fast && !DeflateDecoder::IsBuiltIn())
            GTEST_SKIP() << "this build inflates with zlib alone";
    }
    void TearDown() override
    {
        DeflateDecoder::SetEnabled(true);
        Base::TearDown();
    }
};
} // namespace korvo::test

#define ZIVURI_INSTANTIATE_FOR_INFLATE_PATHS(fixture)                                                        \
    INSTANTIATE_TEST_SUITE_P(                                                                                \
        Paths, fixture,                                                                                      \
        ::testing::Values(::korvo::test::InflatePath::Zlib, ::korvo::test::InflatePath::Fast),               \
        ::korvo::test::InflatePathName)
