/*
 * Keeps two lists for one bridge: m_tiles holds what is placed and shown, m_copies what was made
 * here and is destroyed here. lay() only appends, so drop() comes before a new layout, or the old
 * tiles would stay in the list.
 */
#include "game/buildings/bridgeTiles.h"

#include "engine/ui/viewManager.h"

void cTileBridge::drop()
{
    // The building's own pieces merely leave m_tiles below; they are neither hidden nor destroyed.
    for (tTile* tile : m_copies) {
        tile->hide();
        tile->disable();
        Engine::cViewManager::queueDestroy(tile);
    }
    m_copies.clear();
    m_tiles.clear();
}

cTileBridge::tTile* cTileBridge::createTile(const tTile& prototype)
{
    // The copy joins the prototype's parent.
    auto* tile = new tTile(prototype);
    if (m_actions.enabled)
        tile->enable();
    else
        tile->disable();
    tile->hide();
    tile->setOnClick(m_actions.click);
    tile->setOnEnter(m_actions.enter);
    tile->setOnLeave(m_actions.leave);
    // The copy enters m_copies alone. It comes under show() once lay() or append() puts it into
    // m_tiles, but drop() destroys it either way.
    m_copies.push_back(tile);
    return tile;
}

sBridgeTileLayout cTileBridge::lay(tTile& first, const Vector2& entrance, const Vector2& d, float firstLength,
                                   float tileLength, float yaw, const sBridgeArea& area,
                                   const std::function<tTile*()>& makeTile)
{
    first.setPosition(entrance);
    first.setSize(Vector2{firstLength, first.getSize().y});
    first.setYaw(yaw);
    m_tiles.push_back(&first);
    const sBridgeTileLayout layout = layoutBridgeTiles(entrance, d, firstLength, tileLength, area);
    for (const Vector2& at : layout.tiles) {
        tTile* tile = makeTile();
        tile->setPosition(at);
        tile->setSize(Vector2{tileLength, tile->getSize().y});
        tile->setYaw(yaw);
        m_tiles.push_back(tile);
    }
    return layout;
}

void cTileBridge::show(bool show, Engine::cView& base)
{
    for (tTile* tile : m_tiles) {
        if (!show)
            tile->hide();
        else if (!tile->isVisible())
            tile->show();
    }
    if (show)
        base.show();
    else
        base.hide();
}
