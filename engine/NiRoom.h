#pragma once

#include "NiEngineExport.h"
#include "NiNode.h"
#include "NiPlane.h"
#include "NiTPointerList.h"

#include <vector>

NiSmartPointer(NiRoom);

typedef NiTPointerList<NiAVObjectPtr> NiFixtureList;

// A room of the portal system: a node bounded by walls (planes in the room's frame, carried into the
// world by the update) and holding fixtures, the objects that belong to the room itself.
class NIENGINE_API NiRoom : public NiNode
{
    NiDeclareRTTI(NiRoom);

public:
    // One wall: its plane in the room's frame, and the same plane in the world.
    struct Wall
    {
        NiPlane m_kModelPlane;
        NiPlane m_kWorldPlane;
    };

    // The room's walls in order.
    class NIENGINE_API WallArray
    {
    public:
        unsigned int GetSize() const { return static_cast<unsigned int>(m_kWalls.size()); }
        // The wall at the index, null beyond the size.
        Wall* GetAt(unsigned int uiIndex) { return uiIndex < m_kWalls.size() ? &m_kWalls[uiIndex] : nullptr; }
        const Wall* GetAt(unsigned int uiIndex) const
        {
            return uiIndex < m_kWalls.size() ? &m_kWalls[uiIndex] : nullptr;
        }
        // Appends a wall with default planes and returns it (null when memory runs out).
        Wall* AddNew();
        void RemoveAll() { m_kWalls.clear(); }

        std::vector<Wall>::iterator begin() { return m_kWalls.begin(); }
        std::vector<Wall>::iterator end() { return m_kWalls.end(); }
        std::vector<Wall>::const_iterator begin() const { return m_kWalls.begin(); }
        std::vector<Wall>::const_iterator end() const { return m_kWalls.end(); }

    private:
        std::vector<Wall> m_kWalls;
    };

    NiRoom();
    static NiObject* CreateObject();

    WallArray& GetWallArray() { return m_kWalls; }
    const WallArray& GetWallArray() const { return m_kWalls; }
    unsigned int GetWallCount() const { return m_kWalls.GetSize(); }
    // The wall at the index (below the count).
    Wall& GetWall(unsigned int uiIndex) { return *m_kWalls.GetAt(uiIndex); }
    const Wall& GetWall(unsigned int uiIndex) const { return *m_kWalls.GetAt(uiIndex); }
    // Appends a wall with default planes and returns it (null when memory runs out).
    Wall* AddWall() { return m_kWalls.AddNew(); }
    void RemoveAllWalls() { m_kWalls.RemoveAll(); }

    // The room holds its fixtures. Detaching removes the first entry equal to the object (a null entry
    // for null).
    const NiFixtureList& GetFixtures() const { return m_kFixtures; }
    const NiFixtureList& GetFixtureList() const { return m_kFixtures; }
    void AttachFixture(NiAVObject* pkFixture);
    void DetachFixture(NiAVObject* pkFixture);

    void UpdateWorldData() override;

    NiObject* CreateClone(NiCloningProcess& kCloning) override;
    void ProcessClone(NiCloningProcess& kCloning) override;
    void LoadBinary(NiStream& kStream) override;
    void LinkObject(NiStream& kStream) override;
    bool RegisterStreamables(NiStream& kStream) override;
    void SaveBinary(NiStream& kStream) override;
    void PostLinkObject(NiStream& kStream) override;
    bool IsEqual(NiObject* pkObject) override;

protected:
    ~NiRoom() override;

    void CopyMembers(NiRoom* pkDest, NiCloningProcess& kCloning);

private:
    WallArray m_kWalls;
    NiFixtureList m_kFixtures;
    unsigned int m_uiStreamFixtureCount = 0;
};
