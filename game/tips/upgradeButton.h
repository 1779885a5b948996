// The upgrade button: an overlay button that carries two records for its
// information panel (what the action gives, what it costs) and a usable
// flag. It reacts (hover and press show the overlay, sounds play) only
// while it is usable and available; otherwise it shows state 0 and stays
// silent whatever the pointer does. Its owner, a level object as a rule,
// fills the records and the flag; a parent off the player's roads makes the
// button unavailable.
#pragma once

#include "engine/ui/overlayButton.h"
#include "game/widgets/extendedInfoTip.h"

class cUpgradeButton : public Engine::cOverlayButton, public iExtendedInfoTip {
public:
    explicit cUpgradeButton(Engine::cView* parent);
    cUpgradeButton(const cUpgradeButton& source) = default;
    ~cUpgradeButton() override = default;

    void applyButtonState(Engine::eButtonState state) override;

    virtual bool& getFlag() { return m_usable; }
    virtual void setFlag(bool usable) { m_usable = usable; }

    void getCargoInfo(sTipInfo& info) override { info = m_cargoInfo; }
    void getPriceInfo(sTipInfo& info) override { info = m_priceInfo; }
    // The parent's player connection when the parent is a connectable level
    // object; any other parent counts as available.
    bool isAvailable() override;

    void setCargoInfo(sTipInfo info) { m_cargoInfo = std::move(info); }
    void setPriceInfo(sTipInfo info) { m_priceInfo = std::move(info); }

protected:
    // The overlay button's look of `state` with sounds on when `live`, of
    // state 0 with sounds off otherwise.
    void applyGated(Engine::eButtonState state, bool live);

private:
    sTipInfo m_cargoInfo;
    sTipInfo m_priceInfo;
    bool m_usable = true;
};
