// What the player's fence and bridge road show while men build them: the
// tick beside the line while it is ordered and not yet built, and the
// progress bar at the point where the working man stands, at the offset the
// bar's own layout gives.
#pragma once

#include "engine/core/mathTypes.h"

namespace Engine {
class cPicture;
class cView;
class iXmlNode;
} // namespace Engine
class cProgressFloatExt;
class iMan;

class cBuildSiteMarks {
public:
    // The tick is a hidden child of the owner.
    explicit cBuildSiteMarks(Engine::cView* owner);

    // The tick's look from the owner's "UpgradeTick" child; the bar's place
    // in the owner's layout becomes its offset from the working man's point.
    void load(const Engine::iXmlNode& node, const cProgressFloatExt* bar);

    Engine::cPicture* getTick() const { return m_tick; }
    void showTick();
    void hideTick();

    // The bar beside the man's point, as the scrolled map shows it; nothing
    // without a level screen or for a man off the points.
    void placeBar(cProgressFloatExt* bar, const iMan* man) const;

private:
    Engine::cPicture* m_tick;
    Vector2 m_barOffset{0.0f, 0.0f};
};
