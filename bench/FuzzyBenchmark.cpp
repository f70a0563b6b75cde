// FLController::Process on a 7 x 7 controller with 5 outputs, next to fuzzylite running the same
// controller (product AND, maximum aggregation per output, weighted average of singletons), and
// Frustum::BoundInside over a million spheres. Heap allocations are counted by replacing malloc and
// operator new in this program (the library's own deletes go to free as before).

#include "FLController.h"
#include "Frustum.h"

#include <benchmark/benchmark.h>
#include <fl/Headers.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

// The C library's own allocation entry points; the replacements below forward to them after
// counting, so they reach the real allocator instead of calling themselves.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace
{
// Counts calls to the malloc, calloc and realloc defined here, which operator new and new[] also
// reach; relaxed order is enough because only the total is read.
std::atomic<std::uint64_t> g_uiAllocations{0};
}

extern "C" void* malloc(std::size_t uiSize)
{
    g_uiAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(uiSize);
}

extern "C" void* calloc(std::size_t uiCount, std::size_t uiSize)
{
    g_uiAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(uiCount, uiSize);
}

extern "C" void* realloc(void* pvBlock, std::size_t uiSize)
{
    g_uiAllocations.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pvBlock, uiSize);
}

void* operator new(std::size_t uiSize)
{
    // A zero-size request becomes 1 byte so each new gets a usable block; std::malloc resolves to
    // the counting malloc above, so each new counts once, and failure throws bad_alloc.
    void* pvBlock = std::malloc(uiSize ? uiSize : 1);
    if (!pvBlock)
        throw std::bad_alloc();
    return pvBlock;
}

void* operator new[](std::size_t uiSize)
{
    // Counted once, through operator new.
    return operator new(uiSize);
}

namespace
{
using namespace korvo;

// Seven sets per input, giving a 7 x 7 = 49-rule table.
const int NUM_SETS = 7;
const int NUM_OUTPUTS = 5;
// The crisp value of each output; RuleOutput returns indices into this array.
const float SINGLETONS[NUM_OUTPUTS] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};

// The sets of both inputs on [0, 1]: grades at the ends, triangles and one trapezoid between.
const char* const SET_TEXTS[NUM_SETS] = {"LeftGrade 0 0.16666667",
                                         "Triangle 0 0.16666667 0.33333334",
                                         "Triangle 0.16666667 0.33333334 0.5",
                                         "Trapezoid 0.33333334 0.46666667 0.53333336 0.6666667",
                                         "Triangle 0.5 0.6666667 0.8333333",
                                         "Triangle 0.6666667 0.8333333 1",
                                         "RightGrade 0.8333333 1"};

// Integer division maps a pair of set indices to an output, e.g. (0,0) gives 0, (3,4) gives 7/3 =
// 2 and (6,6) gives 12/3 = 4, so each result lies in 0..4 for the five outputs.
int RuleOutput(int iSet1, int iSet2)
{
    return (iSet1 + iSet2) / 3;
}

FLInputVariablePtr MakeInput(const char* pcLabel)
{
    // The range is [0, 1] with NUM_SETS slots, filled below by index; Finalize is called only
    // after every set is placed.
    FLInputVariablePtr spInput = FLInputVariable::CreateInputVariable(pcLabel, NUM_SETS, 0.0f, 1.0f);
    for (int i = 0; i < NUM_SETS; ++i)
    {
        FLInputSet kSet;
        FLInputSet::FromString(SET_TEXTS[i], kSet);
        // The set at slot i is the one the rule matrix refers to as index i.
        spInput->SetFuzzySetAt(static_cast<unsigned char>(i), kSet);
    }
    spInput->Finalize();
    return spInput;
}

FLControllerPtr MakeController()
{
    // One cell per (set of x1, set of x2), each holding an output index; Finalize follows the last
    // SetRule.
    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(NUM_SETS, NUM_SETS, NUM_OUTPUTS);
    for (int i = 0; i < NUM_SETS; ++i)
        for (int j = 0; j < NUM_SETS; ++j)
            spRules->SetRule(static_cast<unsigned char>(i), static_cast<unsigned char>(j),
                             static_cast<unsigned char>(RuleOutput(i, j)));
    spRules->Finalize();
    FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(NUM_OUTPUTS, -1.0f, 1.0f);
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        spOutputs->SetSingletonAt(static_cast<unsigned char>(k), SINGLETONS[k]);
    spOutputs->Finalize();
    FLControllerPtr spController = FLController::CreateFLController(NUM_SETS, NUM_SETS, NUM_OUTPUTS);
    // The two inputs are built separately with identical sets; if Setup fails, MakeController
    // returns null.
    if (!spController->Setup(MakeInput("x1"), MakeInput("x2"), spRules, spOutputs))
        return nullptr;
    return spController;
}

// Weighted average of the output singletons, each weighted by the maximum activation of the rules that
// name it (fuzzylite's own WeightedAverage sums every rule instead).
class MaximumWeightedAverage : public fl::Defuzzifier
{
public:
    // Keeps the output variable only to walk its terms; clone copies the pointer, so every clone
    // reads the same variable.
    explicit MaximumWeightedAverage(const fl::OutputVariable* pkOutput) : m_pkOutput(pkOutput) {}
    std::string className() const override { return "MaximumWeightedAverage"; }
    fl::Defuzzifier* clone() const override { return new MaximumWeightedAverage(*this); }
    fl::Complexity complexity(const fl::Term*) const override { return fl::Complexity(); }
    fl::scalar defuzzify(const fl::Term* pkTerm, fl::scalar, fl::scalar) const override
    {
        // Treats the term as the output's aggregated term, the one this defuzzifier receives in
        // MakeFuzzylite's engine.
        const fl::Aggregated* pkAggregated = static_cast<const fl::Aggregated*>(pkTerm);
        fl::scalar dWeights = 0.0, dSum = 0.0;
        for (const fl::Term* pkSingleton : m_pkOutput->terms())
        {
            // Under the Maximum aggregation set in MakeFuzzylite, this is the largest activation
            // among the rules naming this singleton.
            const fl::scalar dDegree = pkAggregated->activationDegree(pkSingleton);
            dWeights += dDegree;
            // A Constant has the same membership everywhere, so membership(0.0) reads its value;
            // e.g. degree 0.2 on -0.5 and 0.6 on 0.0 give (-0.1 + 0) / 0.8 = -0.125.
            dSum += dDegree * pkSingleton->membership(0.0);
        }
        // NaN when no rule is active; the output's default value, set below, covers that case.
        return dWeights == 0.0 ? fl::nan : dSum / dWeights;
    }

private:
    const fl::OutputVariable* m_pkOutput;
};

struct FuzzyliteController
{
    fl::Engine kEngine;
    fl::InputVariable* pkInput1 = nullptr;
    fl::InputVariable* pkInput2 = nullptr;
    fl::OutputVariable* pkOutput = nullptr;
};

fl::InputVariable* MakeFuzzyliteInput(const std::string& kName)
{
    // Locking clamps values to [0, 1]; MakeInputs draws from [-0.1, 1.1], so some inputs rely on
    // it.
    fl::InputVariable* pkInput = new fl::InputVariable(kName, 0.0, 1.0);
    pkInput->setLockValueInRange(true);
    const double dSixth = 1.0 / 6.0;
    // A Ramp whose start, 1/6, is above its end, 0, falls from 1 at x = 0 to 0 at x = 1/6; s6
    // below rises from 5/6 to 1.
    pkInput->addTerm(new fl::Ramp("s0", 0.16666667, 0.0));
    pkInput->addTerm(new fl::Triangle("s1", 0.0, 0.16666667, 0.33333334));
    pkInput->addTerm(new fl::Triangle("s2", 0.16666667, 0.33333334, 0.5));
    pkInput->addTerm(new fl::Trapezoid("s3", 0.33333334, 0.46666667, 0.53333336, 0.6666667));
    pkInput->addTerm(new fl::Triangle("s4", 0.5, 0.6666667, 0.8333333));
    pkInput->addTerm(new fl::Triangle("s5", 0.6666667, 0.8333333, 1.0));
    pkInput->addTerm(new fl::Ramp("s6", 5 * dSixth, 1.0));
    return pkInput;
}

void MakeFuzzylite(FuzzyliteController& kController, bool bMaximum)
{
    fl::Engine& kEngine = kController.kEngine;
    // The variables are handed to the engine; kController keeps the pointers to set inputs and
    // read the output directly.
    kController.pkInput1 = MakeFuzzyliteInput("x1");
    kController.pkInput2 = MakeFuzzyliteInput("x2");
    kEngine.addInputVariable(kController.pkInput1);
    kEngine.addInputVariable(kController.pkInput2);

    fl::OutputVariable* pkOutput = new fl::OutputVariable("y", -1.0, 1.0);
    for (int k = 0; k < NUM_OUTPUTS; ++k)
        pkOutput->addTerm(new fl::Constant("o" + std::to_string(k), SINGLETONS[k]));
    // Maximum aggregation gives each output term the largest degree among its rules.
    pkOutput->setAggregation(new fl::Maximum);
    // bMaximum selects the defuzzifier that mirrors FLController; otherwise fuzzylite's
    // WeightedAverage in TakagiSugeno mode is used.
    if (bMaximum)
        pkOutput->setDefuzzifier(new MaximumWeightedAverage(pkOutput));
    else
        pkOutput->setDefuzzifier(new fl::WeightedAverage("TakagiSugeno"));
    // The value y takes when defuzzification gives NaN, as MaximumWeightedAverage does when no
    // rule fires.
    pkOutput->setDefaultValue(0.0);
    kEngine.addOutputVariable(pkOutput);
    kController.pkOutput = pkOutput;

    fl::RuleBlock* pkRules = new fl::RuleBlock("rules");
    // Product conjunction: memberships 0.5 and 0.4 give a rule strength of 0.2.
    pkRules->setConjunction(new fl::AlgebraicProduct);
    pkRules->setActivation(new fl::General);
    // One rule per (i, j), e.g. i = 3, j = 4 gives "if x1 is s3 and x2 is s4 then y is o2".
    for (int i = 0; i < NUM_SETS; ++i)
        for (int j = 0; j < NUM_SETS; ++j)
            pkRules->addRule(fl::Rule::parse("if x1 is s" + std::to_string(i) + " and x2 is s" +
                                                 std::to_string(j) + " then y is o" +
                                                 std::to_string(RuleOutput(i, j)),
                                             &kEngine));
    kEngine.addRuleBlock(pkRules);
}

double ProcessFuzzylite(FuzzyliteController& kController, float fX1, float fX2)
{
    kController.pkInput1->setValue(fX1);
    kController.pkInput2->setValue(fX2);
    kController.kEngine.process();
    return kController.pkOutput->getValue();
}

std::vector<std::pair<float, float>> MakeInputs()
{
    // The fixed seed gives every run and both controllers the same 1024 pairs; about one value in
    // six (0.2 of 1.2) falls outside [0, 1].
    std::mt19937 kRandom(1234);
    std::uniform_real_distribution<float> kValue(-0.1f, 1.1f);
    std::vector<std::pair<float, float>> kInputs(1024);
    for (auto& kInput : kInputs)
        kInput = {kValue(kRandom), kValue(kRandom)};
    return kInputs;
}

void ReportAllocations(benchmark::State& kState, std::uint64_t uiBefore)
{
    // Allocations since uiBefore divided by iterations, e.g. 2048 allocations over 1024 iterations
    // report 2.0.
    kState.counters["allocs_per_call"] =
        benchmark::Counter(double(g_uiAllocations.load() - uiBefore) / double(kState.iterations()));
}

void BM_FLController_Process(benchmark::State& kState)
{
    const FLControllerPtr spController = MakeController();
    const auto kInputs = MakeInputs();
    std::size_t uiNext = 0;
    float fSum = 0.0f;
    // Read after the controller and inputs are built, so their allocations are not counted.
    const std::uint64_t uiBefore = g_uiAllocations.load();
    for (auto _ : kState)
    {
        // & 1023 wraps over the 1024 inputs; this works only because 1024 is a power of two.
        const auto& kInput = kInputs[uiNext++ & 1023];
        float fOutput = 0.0f;
        spController->Process(kInput.first, kInput.second, fOutput);
        // The sum goes to DoNotOptimize so the Process calls cannot be dropped.
        fSum += fOutput;
    }
    ReportAllocations(kState, uiBefore);
    benchmark::DoNotOptimize(fSum);
}
BENCHMARK(BM_FLController_Process);

void RunFuzzylite(benchmark::State& kState, bool bMaximum)
{
    FuzzyliteController kController;
    MakeFuzzylite(kController, bMaximum);
    const auto kInputs = MakeInputs();
    // Only the maximum variant is compared, because the stock weighted average sums the rules of
    // an output and can give other values.
    if (bMaximum)
    {
        // Both controllers must give the same answers before their times mean anything.
        const FLControllerPtr spController = MakeController();
        for (const auto& kInput : kInputs)
        {
            float fOurs = 0.0f;
            spController->Process(kInput.first, kInput.second, fOurs);
            const double dTheirs = ProcessFuzzylite(kController, kInput.first, kInput.second);
            // The check uses a 1e-5 tolerance because FLController works in float and fuzzylite in
            // double.
            if (std::fabs(dTheirs - fOurs) > 1e-5)
            {
                kState.SkipWithError("fuzzylite and FLController disagree");
                return;
            }
        }
    }
    std::size_t uiNext = 0;
    double dSum = 0.0;
    const std::uint64_t uiBefore = g_uiAllocations.load();
    for (auto _ : kState)
    {
        const auto& kInput = kInputs[uiNext++ & 1023];
        dSum += ProcessFuzzylite(kController, kInput.first, kInput.second);
    }
    ReportAllocations(kState, uiBefore);
    benchmark::DoNotOptimize(dSum);
}

// The same controller: maximum of the rules per output.
void BM_Fuzzylite_SameController(benchmark::State& kState)
{
    RunFuzzylite(kState, true);
}
BENCHMARK(BM_Fuzzylite_SameController);

// fuzzylite's stock weighted average (sums the rules of an output): its fastest path, for reference.
void BM_Fuzzylite_StockWeightedAverage(benchmark::State& kState)
{
    RunFuzzylite(kState, false);
}
BENCHMARK(BM_Fuzzylite_StockWeightedAverage);

void BM_Frustum_BoundInside(benchmark::State& kState)
{
    // Every iteration tests all one million spheres.
    const int NUM_SPHERES = 1000000;
    NiMatrix3 kRotate;
    kRotate.MakeYRotation(0.3f);
    const Frustum kFrustum(1.0f, 500.0f, 1.3f, 1.0f, kRotate, NiPoint3(10.0f, -5.0f, 3.0f));
    std::mt19937 kRandom(99);
    // The seed is fixed, so every run tests the same spheres.
    std::uniform_real_distribution<float> kCoordinate(-600.0f, 600.0f);
    std::uniform_real_distribution<float> kRadius(0.1f, 20.0f);
    std::vector<NiBound> kSpheres(NUM_SPHERES);
    for (NiBound& kSphere : kSpheres)
        kSphere = NiBound(NiPoint3(kCoordinate(kRandom), kCoordinate(kRandom), kCoordinate(kRandom)),
                          kRadius(kRandom));

    std::uint64_t uiInside = 0;
    for (auto _ : kState)
    {
        for (const NiBound& kSphere : kSpheres)
            uiInside += kFrustum.BoundInside(kSphere, 0.0f) == Frustum::INSIDE;
        // Forces pending writes to memory, so the loop over the spheres is not dropped.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(uiInside);
    // The rate flag multiplies NUM_SPHERES by the iterations and divides by the time, and the
    // invert flag turns that into time per test; e.g. 1,000,000 tests in 5 ms give 5 ns each.
    kState.counters["ns_per_test"] = benchmark::Counter(
        double(NUM_SPHERES), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The share of spheres reported INSIDE per pass; the spheres and frustum are fixed, so each
    // pass gives the same count.
    kState.counters["inside_share"] = double(uiInside) / double(kState.iterations()) / NUM_SPHERES;
}
BENCHMARK(BM_Frustum_BoundInside)->Unit(benchmark::kMillisecond);
} // namespace

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
