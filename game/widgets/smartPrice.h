// A price beside a point with what is missing of it: a picture holding two
// price lists, the price with what is available, and the lack. While
// everything is affordable the price shows alone in its compact layout;
// otherwise it moves to its lacking place and the lack shows beside it.
//
// Keys: the picture's, "lack_mode_position" and "lack_mode_offset", and the
// children "PriceList" and "LackList" (price lists). It loads itself from
// "GameLogic/SmartPrice.xml".
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

#include <cstdint>

class cPriceList;

class cSmartPrice : public Engine::cPicture {
public:
    static constexpr const char* kLayoutFile = "GameLogic/SmartPrice.xml";

    explicit cSmartPrice(Engine::cView* parent);
    ~cSmartPrice() override;

    void load(const Engine::iXmlNode& node) override;
    void setRequired(int32_t kind, int32_t amount);
    void setAvailable(int32_t kind, int32_t amount);
    // Each kind's lack: what is required beyond what is available.
    void updateLack();
    // The affordable or the lacking layout, as the amounts ask.
    void refresh();
    // The panel and its lists beside the point.
    void placeAt(const Vector2& point);

    bool isAffordable() const { return m_affordable; }
    cPriceList* getPriceList() const { return m_priceList; }
    cPriceList* getLackList() const { return m_lackList; }

private:
    cPriceList* m_priceList = nullptr;
    cPriceList* m_lackList = nullptr;
    Vector2 m_lackModePosition{0.0f, 0.0f};
    Vector2 m_pricePosition{0.0f, 0.0f};
    Vector2 m_lackPosition{0.0f, 0.0f};
    Vector2 m_lackModeOffset{0.0f, 0.0f};
    Vector2 m_priceOffset{0.0f, 0.0f};
    bool m_affordable = true;
};
