// Whether the road network reaches a level object: one flag for the
// player's roads, one for the enemy's. The connection map sets them after
// every change of the network; a level object that the player's roads do
// not reach shows its disabled look and cannot be clicked, and only
// connected storage buildings count for the level's resources.
//
// Objects that know better answer from their own state (fences, bridge
// roads and damaged roads from their end points, a way point from its map
// point) by overriding the two questions; updateConnection is where an
// object copies the flags of its map points into its own.
#pragma once

class cConnectable {
public:
    cConnectable() = default;
    cConnectable(const cConnectable&) = default;
    cConnectable& operator=(const cConnectable&) = default;

    virtual bool isPlayerConnected() const { return m_playerConnected; }
    virtual bool isEnemyConnected() const { return m_enemyConnected; }
    // Nothing to take over here.
    virtual void updateConnection() {}

    void setPlayerConnected(bool connected) { m_playerConnected = connected; }
    void setEnemyConnected(bool connected) { m_enemyConnected = connected; }

protected:
    ~cConnectable() = default;

private:
    bool m_playerConnected = false;
    bool m_enemyConnected = false;
};
