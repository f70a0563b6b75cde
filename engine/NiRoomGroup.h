#pragma once

#include "NiEngineExport.h"
#include "NiNode.h"
#include "NiRoom.h"
#include "NiTPointerList.h"

NiSmartPointer(NiRoomGroup);

typedef NiTPointerList<NiRoomPtr> NiRoomList;

// The rooms of one portal system, in a list of their own; each room is also a child of the group.
class NIENGINE_API NiRoomGroup : public NiNode
{
    NiDeclareRTTI(NiRoomGroup);

public:
    NiRoomGroup();
    static NiObject* CreateObject();

    const NiRoomList& GetRooms() const { return m_kRooms; }
    // Appends the room to the list and attaches it as a child; detaching does the reverse.
    void AttachRoom(NiRoom* pkRoom);
    void DetachRoom(NiRoom* pkRoom);

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void ProcessClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiRoomGroup() override;

private:
    NiRoomList m_kRooms;
    unsigned int m_uiStreamRoomCount = 0;
};
