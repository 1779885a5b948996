// The icon text: one amount of a price list, a number text with the picture
// of its cargo kind beside it. The icon is a pulsing buy button that shows
// its own hover panel; it can show the kind as available (frame 0) or as
// lacking (frame 1) when the layout says "HasDisableView".
//
// The icon's class, a pulsing buy button with its panel, belongs to the
// information panel's library, which sits above this one. The program sets
// the maker of that class at start; until then an icon is a pulsing buy
// button without a panel.
//
// Keys: the price text's, "HasDisableView" (0 or 1) and the required child
// "Icon", whose "Position" is relative to the text.
#pragma once

#include "engine/ui/priceText.h"
#include "game/widgets/buyButton.h"

class cIconText : public Engine::cPriceText {
public:
    // Makes an icon as a child of the text, and starts its pulse.
    struct sIconMaker {
        cBuyButton* (*make)(Engine::cView* parent) = nullptr;
        void (*pulse)(cBuyButton* icon) = nullptr;
    };
    // Both functions, or neither for the plain pulsing buy button.
    static void setIconMaker(const sIconMaker& maker);

    explicit cIconText(Engine::cView* parent);
    ~cIconText() override;

    // The price text's keys, then the icon's; fails with "Can't find Icon"
    // without the "Icon" child.
    void load(const Engine::iXmlNode& node) override;
    // With "HasDisableView": the icon shows frame 0 while the text is
    // active, frame 1 while it is not.
    void registerUpdate() override;
    void unregisterUpdate() override;

    // The icon's flag and look, and the text's colour.
    void setAffordable(bool affordable, const DXColor& textColor);
    // Draws the eye to the icon.
    void pulseIcon();

    cBuyButton* getIcon() const { return m_icon; }
    bool hasDisableView() const { return m_hasDisableView; }

private:
    cBuyButton* m_icon = nullptr;
    bool m_hasDisableView = false;
    void (*m_pulse)(cBuyButton* icon) = nullptr;
};
