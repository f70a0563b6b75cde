#pragma once

#include <NiObject.h>

// Carries the script schedule inside the engine's object stream, as a game saves it beside its scene:
// saving writes the pending schedule, loading reads it into the scheduler's streamed records.
class ScheduleRecord : public NiObject
{
    NiDeclareRTTI(ScheduleRecord);

public:
    static const char* const CLASS_NAME;
    static NiObject* CreateObject();

    void LoadBinary(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
};
