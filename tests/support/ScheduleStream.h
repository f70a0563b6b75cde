#pragma once

#include <string>

namespace korvo::test
{
// Carries the script schedule through the engine stream the way a host does: inside an object of its
// own, whose SaveBinary writes the schedule record and whose LoadBinary reads it.
//
// The record bytes of the pending schedule, taken out of a saved stream.
std::string SaveScheduleRecord();
// Loads a stream whose one object holds kRecord as its bytes (ScriptScheduler::Read runs on them);
// returns the stream's load result.
bool LoadScheduleRecord(const std::string& kRecord);
} // namespace korvo::test
