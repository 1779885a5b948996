// The tile views of one bridge of tiles (the exit bridge's and the start
// point's, laid out as bridgeLayout.h gives), in the order they stand: the
// building's first piece at its entrance, the tile copies, and for the
// exit bridge its last piece. The pieces are the building's own views; the
// copies are made from its tile prototype as children of the prototype's
// parent and go with every new layout.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/buttonPrototype.h"
#include "game/buildings/bridgeLayout.h"
#include "game/tips/tileButton.h"

#include <functional>
#include <vector>

namespace Engine {
class cView;
}

class cTileBridge {
public:
    using tTile = cFieldObject<cTileButton>;

    // What every copy does: its click, enter and leave callbacks, and
    // whether it is made enabled.
    struct sTileActions {
        Engine::cButtonPrototype::tCallback click = nullptr;
        Engine::cButtonPrototype::tCallback enter = nullptr;
        Engine::cButtonPrototype::tCallback leave = nullptr;
        bool enabled = false;
    };

    explicit cTileBridge(const sTileActions& actions) : m_actions(actions) {}

    // Every copy is hidden, disabled and queued for destruction; no tile is
    // left in the list.
    void drop();
    // A hidden copy of the prototype with the actions.
    tTile* createTile(const tTile& prototype);
    // The first piece at the entrance (length firstLength, turned to yaw),
    // then tiles that makeTile makes, one tileLength apart along d while
    // they stand inside the area, each turned to yaw; all appended. The
    // layout they were placed by.
    sBridgeTileLayout lay(tTile& first, const Vector2& entrance, const Vector2& d, float firstLength,
                          float tileLength, float yaw, const sBridgeArea& area,
                          const std::function<tTile*()>& makeTile);
    void append(tTile* piece) { m_tiles.push_back(piece); }
    // Shows every hidden tile and the base under them, or hides them all.
    void show(bool show, Engine::cView& base);
    const std::vector<tTile*>& getTiles() const { return m_tiles; }

private:
    sTileActions m_actions;
    std::vector<tTile*> m_tiles;
    std::vector<tTile*> m_copies;
};
