// The price of the road being planned from a way point, shown beside the
// cursor: a price list over a background picture, with a text line on the
// background. The background shows only while the list shows an entry,
// and it is mirrored by the screen quadrant the panel opens in, so that it
// always extends away from the cursor.
//
// Keys: the price list's, and the children "Background" (a picture) and
// "Text" (a text line on the background).
#pragma once

#include "engine/core/mathTypes.h"
#include "game/widgets/priceList.h"

namespace Engine {
class cPicture;
class cTextLine;
} // namespace Engine

class cUpgradePrice : public cPriceList {
public:
    explicit cUpgradePrice(Engine::cView* parent);
    ~cUpgradePrice() override;

    void load(const Engine::iXmlNode& node) override;
    // The list's refresh; then the background shows when an entry does.
    void refresh();
    // The list's placement, then the background mirrored by its quadrant.
    void placeNearCursor(const Vector2& point) override;

    // The background's size in a quadrant (0 to 3) of the list's placement:
    // the loaded size with the extents negated that face the cursor.
    static Vector2 mirroredSize(const Vector2& size, int32_t quadrant);

    Engine::cPicture* getBackground() const { return m_background; }
    const Vector2& getBackgroundSize() const { return m_backgroundSize; }
    // Null when the layout has no "Text".
    Engine::cTextLine* getText() const { return m_text; }

private:
    Engine::cPicture* m_background = nullptr;
    Vector2 m_backgroundSize{0.0f, 0.0f};
    Engine::cTextLine* m_text = nullptr;
};
