#pragma once

// The calling thread's signal mask, where threads have one (POSIX): what a test needs to make a thread
// refuse signals for a while.
namespace korvo::test
{
// Blocks, or lets through again, every signal that can be blocked. False where threads have no signal mask.
bool BlockAllSignals();
bool UnblockAllSignals();

// Takes the signals that wait for the calling thread without running their handlers; returns how many
// there were.
int TakeWaitingSignals();
} // namespace korvo::test
