// The fuzzy-logic classes in the allocation-failure sweep: sets, variables, output sets, rule matrices and
// controllers, built and used as a host builds and uses them.
#include "support/AllocationSweep.h"

#include <FLController.h>

#include <cstring>
#include <memory>

using namespace korvo;
using namespace korvo::test;

namespace
{
// Treats a null label as a mismatch, so strcmp is never handed a null pointer.
bool HasLabel(const char* pcLabel, const char* pcExpected)
{
    return pcLabel && std::strcmp(pcLabel, pcExpected) == 0;
}

// Builds a set from its text form inside one expression; FromString's result is not looked at
// here, so the callers' later checks are what catch text that does not parse.
FLInputSet SetFrom(const char* pcText)
{
    FLInputSet kSet;
    FLInputSet::FromString(pcText, kSet);
    return kSet;
}

// Two inputs on [0, 1] with a falling and a rising grade each, four rules and three outputs, made outside
// the counted call.
struct Components
{
    FLInputVariablePtr spInput1 = MakeInput();
    FLInputVariablePtr spInput2 = MakeInput();
    // Both inputs have two grades, which gives a two-by-two rule grid whose cells each name one of
    // the three outputs; these sizes match the controller created with (2, 2, 3).
    FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(2, 2, 3);
    FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(3, -1.0f, 1.0f);

    // The member initializers have already built every part when the body runs; the body fills
    // each rule cell and each singleton, and only then calls Finalize on each.
    Components()
    {
        // A cell reads (first input's grade, second input's grade, output): both falling gives
        // output 0 at -1, one of each gives output 1 at 0, and both rising gives output 2 at 1.
        spRules->SetRule(0, 0, 0);
        spRules->SetRule(1, 0, 1);
        spRules->SetRule(0, 1, 1);
        spRules->SetRule(1, 1, 2);
        spRules->Finalize();
        spOutputs->SetSingletonAt(0, -1.0f);
        spOutputs->SetSingletonAt(1, 0.0f);
        spOutputs->SetSingletonAt(2, 1.0f);
        spOutputs->Finalize();
    }

    // Static so that the default member initializers can call it; grade 0 falls and grade 1 rises
    // across [0, 1].
    static FLInputVariablePtr MakeInput()
    {
        FLInputVariablePtr spInput = FLInputVariable::CreateInputVariable("input", 2, 0.0f, 1.0f);
        spInput->SetFuzzySetAt(0, SetFrom("LeftGrade 0 1"));
        spInput->SetFuzzySetAt(1, SetFrom("RightGrade 0 1"));
        spInput->Finalize();
        return spInput;
    }
};

// Each entry's callable returns true only when every step and every value check in it passes.
const SweepTable s_kFuzzyLogicSweep{
    SweepCall("FLInputSet::FromString",
              [](const SweepContext&)
              {
                  FLInputSet kSet;
                  // The text puts the label before a colon, then the shape's name and its four
                  // points.
                  return FLInputSet::FromString("near: Trapezoid 0 1 2 3", kSet) && kSet.IsValid();
              }),
    SweepCall("FLInputSet labels, copies and assignment",
              [](const SweepContext&)
              {
                  // The copy constructor and assignment must both carry the label; a triangle
                  // peaking at 1 gives a grade of exactly 1 there.
                  FLInputSet kSet = SetFrom("Triangle 0 1 2");
                  kSet.SetLabel("near");
                  const FLInputSet kCopy(kSet);
                  FLInputSet kAssigned;
                  kAssigned = kCopy;
                  return HasLabel(kSet.GetLabel(), "near") && HasLabel(kCopy.GetLabel(), "near") &&
                         HasLabel(kAssigned.GetLabel(), "near") && kAssigned.Fuzzify(1.0f) == 1.0f;
              }),
    SweepCall("FLInputVariable built and fuzzifying",
              [](const SweepContext&)
              {
                  FLInputVariablePtr spInput = FLInputVariable::CreateInputVariable("speed", 2, 0.0f, 10.0f);
                  if (!spInput)
                      return false;
                  float afDegrees[2] = {};
                  spInput->SetLabel("velocity");
                  // The falling grade on [0, 10] at 2.5 is (10 - 2.5) / 10 = 0.75.
                  return spInput->SetFuzzySetAt(0, SetFrom("LeftGrade 0 10")) &&
                         spInput->SetFuzzySetAt(1, SetFrom("RightGrade 0 10")) && spInput->Finalize() &&
                         spInput->Fuzzify(2.5f, 2, afDegrees) && afDegrees[0] == 0.75f &&
                         HasLabel(spInput->GetLabel(), "velocity");
              }),
    SweepCall("FLOutputSet built and defuzzifying",
              [](const SweepContext&)
              {
                  FLOutputSetPtr spOutputs = FLOutputSet::CreateFLOutputSet(2, 0.0f, 4.0f);
                  if (!spOutputs)
                      return false;
                  spOutputs->SetLabel("thrust");
                  const float afStrengths[2] = {1.0f, 1.0f};
                  float fOutput = 0.0f;
                  // Equal strengths on singletons at 1 and 3 give (1 + 3) / 2 = 2, the
                  // strength-weighted mean.
                  return spOutputs->SetSingletonAt(0, 1.0f) && spOutputs->SetSingletonAt(1, 3.0f) &&
                         spOutputs->Finalize() && spOutputs->DeFuzzify(2, afStrengths, fOutput) &&
                         fOutput == 2.0f && HasLabel(spOutputs->GetLabel(), "thrust");
              }),
    SweepCall("FLRuleMatrix built",
              [](const SweepContext&)
              {
                  FLRuleMatrixPtr spRules = FLRuleMatrix::CreateRuleMatrix(2, 3, 4);
                  unsigned char ucOutput = 0;
                  // All six cells of the two-by-three grid are set before Finalize; cell (0, 1)
                  // was given output 3.
                  return spRules && spRules->SetRule(0, 0, 1) && spRules->SetRule(1, 0, 2) &&
                         spRules->SetRule(0, 1, 3) && spRules->SetRule(1, 1, 0) &&
                         spRules->SetRule(0, 2, 1) && spRules->SetRule(1, 2, 2) && spRules->Finalize() &&
                         spRules->GetRule(0, 1, ucOutput) && ucOutput == 3;
              }),
    SweepWith("FLController set up and processing",
              [](SweepContext&)
              {
                  // The components are built in the setup step, outside the counted operation; the
                  // shared pointer copied into the operation keeps them alive for as long as it
                  // runs.
                  auto pkComponents = std::make_shared<Components>();
                  return SweepOperation(
                      [pkComponents]
                      {
                          FLControllerPtr spController = FLController::CreateFLController(2, 2, 3);
                          // Starting at 7 proves that Process wrote the result.
                          float fOutput = 7.0f;
                          // At (1, 1) both falling grades are 0 and both rising grades are 1, so
                          // only cell (1, 1) has a nonzero grade and the output is its singleton,
                          // 1.
                          return spController &&
                                 spController->Setup(pkComponents->spInput1, pkComponents->spInput2,
                                                     pkComponents->spRules, pkComponents->spOutputs) &&
                                 spController->Process(1.0f, 1.0f, fOutput) && fOutput == 1.0f;
                      });
              }),
};
} // namespace
