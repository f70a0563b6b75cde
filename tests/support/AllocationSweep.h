#pragma once

#include "CapturingLogger.h"
#include "ScratchFolder.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// The allocation-failure sweep: every operation of its table runs with allocation N failing, for N = 0,
// 1, 2, ... until a run makes no allocation fail, first with only that allocation failing, then with it
// and every later one failing. Each run must end in the operation's own failure or success: no exception
// may leave it, nothing may leak (asan) or crash, and once memory is back the operation must work again,
// on whatever the failed run left behind (the reset runs after that second call).
//
// A subsystem joins with a table of rows in its own test file, one row per operation (the test that runs
// them all comes with the sweep's support code):
//
//     const korvo::test::SweepTable s_kFileSweep{
//         {"File::FileExistsOnDisk", korvo::test::SweepCall([](const korvo::test::SweepContext& kContext) {
//              return File::FileExistsOnDisk(kContext.pcTextFile) == File::RV_OK; })},
//     };
//
// The operation returns true when it succeeded. Only the operation's own call is counted: prepare what it
// needs outside it (SweepWith), keep names as the context's const char* (a std::string built inside the
// call is counted too).
namespace korvo::test
{
// The world an operation runs in, made before the sweep starts: a scratch folder holding
//   Data/Notes.txt                  "Notes for the sweep.\n"
//   Data/Textures/Wall.DDS          "DDS wall"
//   Data/Sub/One.txt, Data/Sub/Deep/Two.txt
//   Logs/                           an empty folder
//   Packs/Sample.kvf                a pack archive: "textures/stone.dds" stored, "scripts/init.lua" deflated
// and names into it (forward slashes, as the host's own names may be).
class SweepContext
{
public:
    SweepContext();
    SweepContext(const SweepContext&) = delete;
    SweepContext& operator=(const SweepContext&) = delete;

    const ScratchFolder& GetFolder() const { return m_kFolder; }
    // The full name of kRelative in the scratch folder, kept as long as the context lives.
    const char* Name(const std::string& kRelative);
    // Keeps a text as long as the context lives.
    const char* Keep(std::string kText);

    const char* pcRoot = nullptr;          // the scratch folder
    const char* pcTextFile = nullptr;      // Data/Notes.txt
    const char* pcOtherCase = nullptr;     // DATA/textures/wall.dds: Data/Textures/Wall.DDS in another case
    const char* pcDataFolder = nullptr;    // Data
    const char* pcMissing = nullptr;       // Data/Missing.txt
    const char* pcArchive = nullptr;       // Packs/Sample.kvf
    const char* pcPackFolder = nullptr;    // Packs
    const char* pcStoredEntry = nullptr;   // Packs/textures/stone.dds: an entry of the archive
    const char* pcDeflatedEntry = nullptr; // Packs/scripts/init.lua: an entry of the archive

private:
    ScratchFolder m_kFolder;
    std::deque<std::string> m_kTexts;
};

// What the sweep runs: the counted operation (true when it succeeded), an uncounted reset run after every
// call, putting back what the call changed, and an uncounted finish run once at the end, undoing what the
// preparation did (both may be empty).
struct SweepOperation
{
    SweepOperation(std::function<bool()> kRunIn, std::function<void()> kResetIn = {},
                   std::function<void()> kFinishIn = {})
        : kRun(std::move(kRunIn)), kReset(std::move(kResetIn)), kFinish(std::move(kFinishIn))
    {
    }

    std::function<bool()> kRun;
    std::function<void()> kReset;
    std::function<void()> kFinish;
};

struct SweepCase
{
    std::string kName;
    // Prepares the operation (not counted).
    std::function<SweepOperation(SweepContext&)> kPrepare;
};

// A row for an operation that needs nothing but the context and leaves nothing to put back.
SweepCase SweepCall(std::string kName, std::function<bool(const SweepContext&)> kRun);
// A row for an operation that prepares its own state.
SweepCase SweepWith(std::string kName, std::function<SweepOperation(SweepContext&)> kPrepare);

// A table of rows: defining one at namespace scope in a test file adds its rows to the sweep.
class SweepTable
{
public:
    SweepTable(std::initializer_list<SweepCase> kCases);
    static const std::vector<SweepCase>& GetAll();

private:
    static std::vector<SweepCase>& Registry();
};

void PrintTo(const SweepCase& kCase, std::ostream* pkStream);

// Runs one case's sweep and reports every fault through GoogleTest.
void RunAllocationSweep(const SweepCase& kCase);

// The test over every row of every table, with the logger captured (out-of-memory reports are messages).
class AllocationSweepTest : public CapturingLoggerTest, public ::testing::WithParamInterface<SweepCase>
{
};

// The case's name as a test name: letters and digits kept, everything else an underscore.
std::string SweepTestName(const ::testing::TestParamInfo<SweepCase>& kInfo);
} // namespace korvo::test
