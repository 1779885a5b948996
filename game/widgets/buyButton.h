// The buy button: an animated button that hands its information panel two
// stored records and carries an affordable flag that its owner keeps up to
// date. A button the player cannot afford always looks disabled and makes no
// sound, whatever state the pointer puts it in; the state itself still
// follows the pointer, so that setting the flag again shows the right look.
#pragma once

#include "engine/ui/animButton.h"
#include "game/widgets/extendedInfoTip.h"

class cBuyButton : public Engine::cAnimButton, public iExtendedInfoTip {
public:
    explicit cBuyButton(Engine::cView* parent);
    cBuyButton(const cBuyButton& source) = default;
    ~cBuyButton() override;

    // Affordable: the state's own look, sounds on. Otherwise the disabled
    // look, sounds off.
    void applyButtonState(Engine::eButtonState state) override;

    virtual bool& isAffordable() { return m_affordable; }
    virtual void setAffordable(bool affordable) { m_affordable = affordable; }
    // Shows the current state again, after the flag changed.
    virtual void refreshState();

    void getCargoInfo(sTipInfo& info) override { info = m_cargoInfo; }
    void getPriceInfo(sTipInfo& info) override { info = m_priceInfo; }
    bool isAvailable() override { return true; }

    void setCargoInfo(const sTipInfo& info) { m_cargoInfo = info; }
    void setPriceInfo(const sTipInfo& info) { m_priceInfo = info; }

private:
    sTipInfo m_cargoInfo;
    sTipInfo m_priceInfo;
    bool m_affordable = false;
};
