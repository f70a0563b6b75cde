/*
 * Runs each registered case under the allocation sweep. RunAllocationSweep builds a fresh
 * SweepContext, prepares the operation uncounted and runs it once with everything granted. Sweep
 * then fails allocation 0, 1, 2 and so on: first that allocation alone, then, if that pass held,
 * that one and every later one. After each failing run the operation must run again unarmed and
 * succeed. Namespace-scope SweepTable objects add their rows to one static registry, which the
 * parameterised test reads.
 */
#include "AllocationSweep.h"

#include "AllocationFailure.h"
#include "ZipWriter.h"

#include <cctype>
#include <exception>
#include <ostream>
#include <utility>

namespace korvo::test
{
namespace
{
// More allocations than any one operation of the library makes: a sweep this long never ends.
constexpr std::size_t MAX_ALLOCATIONS = 20000;

struct RunOutcome
{
    bool bSucceeded = false;
    bool bThrew = false;
    std::string kException;
    std::size_t uiFailed = 0;
};

// Each run is armed afresh, so the count restarts at zero for every uiFailAt.
RunOutcome RunArmed(const SweepOperation& kOperation, std::size_t uiFailAt, bool bPersistent)
{
    RunOutcome kOutcome;
    AllocationFailure::Arm(uiFailAt, bPersistent);
    try
    {
        kOutcome.bSucceeded = kOperation.kRun();
    }
    catch (const std::exception& kException)
    {
        // Disarming before the message is copied into a string keeps that copy from being counted
        // or failed.
        kOutcome.uiFailed = AllocationFailure::Disarm();
        kOutcome.bThrew = true;
        kOutcome.kException = kException.what();
    }
    catch (...)
    {
        kOutcome.uiFailed = AllocationFailure::Disarm();
        kOutcome.bThrew = true;
        kOutcome.kException = "an exception of unknown type";
    }
    if (!kOutcome.bThrew)
        kOutcome.uiFailed = AllocationFailure::Disarm();
    return kOutcome;
}

void Reset(const SweepOperation& kOperation)
{
    if (kOperation.kReset)
        kOperation.kReset();
}

bool RunUnarmed(const SweepOperation& kOperation)
{
    const bool bSucceeded = kOperation.kRun();
    Reset(kOperation);
    return bSucceeded;
}

// One pass over N = 0, 1, 2, ...; false when it found a fault (reported already).
bool Sweep(const SweepCase& kCase, const SweepOperation& kOperation, bool bPersistent)
{
    const char* pcMode = bPersistent ? "and every later one" : "alone";
    // The loop ends at the first uiFailAt past the operation's last allocation, or at
    // MAX_ALLOCATIONS.
    for (std::size_t uiFailAt = 0; uiFailAt < MAX_ALLOCATIONS; ++uiFailAt)
    {
        const RunOutcome kOutcome = RunArmed(kOperation, uiFailAt, bPersistent);
        if (kOutcome.bThrew)
        {
            Reset(kOperation);
            ADD_FAILURE() << kCase.kName << ": " << kOutcome.kException << " escaped with allocation "
                          << uiFailAt << " " << pcMode << " failing";
            return false;
        }
        // No failure means uiFailAt equals the allocation count: with three allocations, 0, 1 and
        // 2 each fail one, and at 3 none fail, so the message reads "all of its 3 allocations".
        if (kOutcome.uiFailed == 0)
        {
            Reset(kOperation);
            EXPECT_TRUE(kOutcome.bSucceeded)
                << kCase.kName << " failed with all of its " << uiFailAt << " allocations granted";
            return kOutcome.bSucceeded;
        }
        // Once failed, again on what the failed run left behind, before anything is put back.
        if (kOutcome.bSucceeded)
            Reset(kOperation);
        if (!RunUnarmed(kOperation))
        {
            ADD_FAILURE() << kCase.kName << " does not work again after allocation " << uiFailAt << " "
                          << pcMode << " failed";
            return false;
        }
    }
    ADD_FAILURE() << kCase.kName << " still allocates after " << MAX_ALLOCATIONS << " allocations";
    return false;
}
} // namespace

SweepContext::SweepContext()
{
    m_kFolder.Write("Data/Notes.txt", "Notes for the sweep.\n");
    m_kFolder.Write("Data/Textures/Wall.DDS", "DDS wall");
    m_kFolder.Write("Data/Sub/One.txt", "one");
    m_kFolder.Write("Data/Sub/Deep/Two.txt", "two");
    ZipWriter kZip;
    kZip.AddStored("textures/stone.dds", "DDS stone");
    kZip.AddDeflated("scripts/init.lua", std::string(4000, 'x') + "return 1\n");
    m_kFolder.MakeFolder("Packs");
    m_kFolder.MakeFolder("Logs");
    kZip.WriteTo(m_kFolder / "Packs/Sample.kvf");

    pcRoot = Keep(m_kFolder.Path());
    pcTextFile = Name("Data/Notes.txt");
    pcOtherCase = Name("DATA/textures/wall.dds");
    pcDataFolder = Name("Data");
    pcMissing = Name("Data/Missing.txt");
    pcArchive = Name("Packs/Sample.kvf");
    pcPackFolder = Name("Packs");
    pcStoredEntry = Name("Packs/textures/stone.dds");
    pcDeflatedEntry = Name("Packs/scripts/init.lua");
}

const char* SweepContext::Name(const std::string& kRelative)
{
    return Keep(m_kFolder / kRelative);
}

const char* SweepContext::Keep(std::string kText)
{
    // A deque's push_back keeps earlier elements in place, so every pointer handed out stays valid
    // while the context lives.
    m_kTexts.push_back(std::move(kText));
    return m_kTexts.back().c_str();
}

SweepCase SweepCall(std::string kName, std::function<bool(const SweepContext&)> kRun)
{
    // The prepared operation captures the context by reference and has no reset or finish.
    return {std::move(kName), [kRun](SweepContext& kContext) {
                return SweepOperation{[kRun, &kContext] { return kRun(kContext); }, {}};
            }};
}

SweepCase SweepWith(std::string kName, std::function<SweepOperation(SweepContext&)> kPrepare)
{
    return {std::move(kName), std::move(kPrepare)};
}

SweepTable::SweepTable(std::initializer_list<SweepCase> kCases)
{
    for (const SweepCase& kCase : kCases)
        Registry().push_back(kCase);
}

const std::vector<SweepCase>& SweepTable::GetAll()
{
    return Registry();
}

std::vector<SweepCase>& SweepTable::Registry()
{
    // Built on first use, so tables in other files can register during static initialisation
    // whatever their order.
    static std::vector<SweepCase> s_kCases;
    return s_kCases;
}

void PrintTo(const SweepCase& kCase, std::ostream* pkStream)
{
    *pkStream << kCase.kName;
}

void RunAllocationSweep(const SweepCase& kCase)
{
    if (!AllocationFailure::IsAvailable())
        GTEST_SKIP() << "allocations of the library cannot be made to fail in this build";
    SweepContext kContext;
    const SweepOperation kOperation = kCase.kPrepare(kContext);
    EXPECT_TRUE(RunUnarmed(kOperation)) << kCase.kName << " fails with every allocation granted";
    // The persistent pass runs only when the unarmed run and the single-failure pass both held.
    if (!::testing::Test::HasFailure() && Sweep(kCase, kOperation, false))
        Sweep(kCase, kOperation, true);
    // Finish runs even after a fault, undoing what the preparation did.
    if (kOperation.kFinish)
        kOperation.kFinish();
}

std::string SweepTestName(const ::testing::TestParamInfo<SweepCase>& kInfo)
{
    std::string kName;
    for (const char c : kInfo.param.kName)
        kName += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return kName;
}
} // namespace korvo::test

// The one test over every row of every table the program links: defined here, so that a program gets it
// with its first table.
namespace korvo::test
{
TEST_P(AllocationSweepTest, FailsCleanlyAtEveryAllocation)
{
    RunAllocationSweep(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Sweep, AllocationSweepTest, ::testing::ValuesIn(SweepTable::GetAll()),
                         SweepTestName);
} // namespace korvo::test
