// The road preview that follows the pointer while the player drags a new
// road from a point. The level screen owns it and moves its far end; it is
// not one of the map's scrolled views, so it is laid again from its two
// ends at every refresh, drawn where the map shows them at that moment,
// each tile as faint as "alfa_param" says.
//
// It is hidden until the drag gives it a start point, and it is never
// saved: a drag does not outlive the level screen's input.
#pragma once

#include "engine/core/mathTypes.h"
#include "game/units/road.h"

#include <cstdint>

class cDraggedRoad : public cRoad, public iDraggedRoad {
public:
    explicit cDraggedRoad(Engine::cView* parent);

    // The road's settings, then "alfa_param".
    void load(const Engine::iXmlNode& node) override;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::DraggedRoad; }
    float getProgress() override { return m_alfaParam; }
    // The tile colour, as faint as "alfa_param".
    using cRoad::getColor;
    void getColor(DXColor& color) override;
    // Hidden while it has no start point or when asked to hide; otherwise
    // every tile is cleared and laid again from the start to the end (the
    // road's own visibility is left as it is).
    void updateView(bool hide) override;

    // iDraggedRoad. The start is where a road at the point would end.
    void setSrcPoint(int32_t point, int32_t unused) override;
    // A screen point: the map's scroll offset is added to x.
    void setEndPosition(const Vector2& screenPoint) override;
    void clearTiles() override { cRoad::clearTiles(); }

    const Vector2& getStartPosition() const { return m_start; }
    const Vector2& getEndPosition() const { return m_end; }

private:
    float m_alfaParam = 0.0f;
    Vector2 m_start{0.0f, 0.0f};
    Vector2 m_end{0.0f, 0.0f};
};
