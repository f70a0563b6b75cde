/*
 * Lets the engine stream create, save and load a record whose payload is the script scheduler's
 * state.
 */
#include "ScheduleRecord.h"

#include <ZiVuri/ScriptScheduler.h>

#include <NiStream.h>

using namespace korvo;

NiImplementRTTI(ScheduleRecord, NiObject);

const char* const ScheduleRecord::CLASS_NAME = "ScheduleRecord";

NiObject* ScheduleRecord::CreateObject()
{
    return new ScheduleRecord;
}

void ScheduleRecord::LoadBinary(NiStream& kStream)
{
    // The base part is read before the schedule, the same order SaveBinary writes them, so the
    // stream stays aligned.
    NiObject::LoadBinary(kStream);
    ScriptScheduler::Read(kStream);
}

void ScheduleRecord::SaveBinary(NiStream& kStream)
{
    NiObject::SaveBinary(kStream);
    ScriptScheduler::Write(kStream);
}
