// The height layer of objects that stand on the ground (buildings, men, way
// points, tile buttons): the picture stands "HeightOffset" above the
// object's ground position, which is what the rest of the game uses.
//
// The position stays the ground point; the draw depth follows it
// (ground y + height offset), so ground objects lower on the map draw over
// those behind them. Only the picture and the hit area are raised: the
// geometry is built, and clicks are tested, heightOffset higher. A button
// raises its hit test; any other control (a picture with an information
// panel) raises its inside test, which is what its panel asks.
#pragma once

#include "engine/core/converters.h"
#include "engine/core/mathTypes.h"
#include "engine/core/xml.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/view.h"

#include <string>
#include <type_traits>

// Where the raised test goes: a button's hit test, another control's
// inside test. Only one of the two is raised, since a button's hit test
// asks its inside test.
template <class T, bool isButton = std::is_base_of_v<Engine::cButtonPrototype, T>>
class cFieldHitLayer : public T {
public:
    explicit cFieldHitLayer(Engine::cView* parent) : T(parent) {}

    // T's test against the raised picture: raising the picture by h is
    // testing the point h lower.
    bool hitTest(const Vector2& point) const override { return T::hitTest(Vector2{point.x, point.y + m_heightOffset}); }

protected:
    float m_heightOffset = 0.0f;
};

template <class T>
class cFieldHitLayer<T, false> : public T {
public:
    explicit cFieldHitLayer(Engine::cView* parent) : T(parent) {}

    bool isPointInside(const Vector2& point) const override
    {
        return T::isPointInside(Vector2{point.x, point.y + m_heightOffset});
    }

protected:
    float m_heightOffset = 0.0f;
};

template <class T>
class cFieldObject : public cFieldHitLayer<T> {
public:
    explicit cFieldObject(Engine::cView* parent) : cFieldHitLayer<T>(parent) {}

    // T's keys, then "HeightOffset".
    void load(const Engine::iXmlNode& node) override
    {
        T::load(node);
        std::wstring text;
        node.getAttribute(text, L"HeightOffset");
        if (!text.empty())
            Engine::parseFloat(this->m_heightOffset, text);
    }

    // The ground point; the depth becomes its y plus the height offset.
    void setPosition(const Vector2& position) override
    {
        T::setPosition(position);
        this->setDeep(position.y + this->m_heightOffset);
    }

    // T's geometry built with the position raised by the height offset;
    // children placed from the position (the overlay) stand raised too.
    void updateGeometry() override
    {
        const Vector2 ground = this->getPosition();
        this->setOwnPosition(Vector2{ground.x, ground.y - this->m_heightOffset});
        T::updateGeometry();
        this->setOwnPosition(ground);
    }

    float getHeightOffset() const { return this->m_heightOffset; }
};
