// A bird of the level's scenery: a picture that enters the screen at a
// random point of its border, flies toward the middle, now and then turns
// by a random angle (always to the same side), drags its shadow along at a
// fixed offset, and goes once it is outside the screen. It takes no part in
// the game: it cannot be clicked, holds no game state and is never saved.
//
// Its look is a variant of "GameUI/Birds.xml", one child element of the
// root per variant, any of them taken at random: the picture keys, "Speed"
// (pixels a second), "change_dir_possibility" (it turns in a frame with a
// chance of one in this), "rotate_angle" (the largest turn, degrees),
// "shadow_offset" ("x,y") and a child "Shadow" with the shadow's picture
// keys. A missing key leaves its default; a file without variants throws
// "Error load bird".
//
// It scrolls with the level screen while it lives. Every random draw goes
// through the game's one generator.
#pragma once

#include "engine/ui/picture.h"
#include "game/common/vector2.h"

#include <cstdint>

class cBird : public Engine::cPicture {
public:
    static constexpr const char* layoutPath = "GameUI/Birds.xml";

    // A bird of the level screen given, placed on the screen's border.
    explicit cBird(Engine::cView* parent);
    ~cBird() override;

    // One frame of flight; outside the screen it goes instead.
    void update() override;
    // Takes a variant of the file's root, then places the bird.
    void load(const Engine::iXmlNode& node) override;
    // Queues the bird for destruction after the frame.
    virtual void dispose();

    float getSpeed() const { return m_speed; }
    const Vector2& getDirection() const { return m_direction; }
    int32_t getTurnChance() const { return m_turnChance; }
    float getTurnAngle() const { return m_turnAngle; }
    const Engine::sRect& getScreenRect() const { return m_screenRect; }
    Engine::cPicture* getShadow() const { return m_shadow; }
    const Vector2& getShadowOffset() const { return m_shadowOffset; }

    // Where a bird enters the screen for the draw r (0 to 100) that chose
    // the border: the place along the border is drawn next, except in the
    // corner that the small gap between the first two borders leads to.
    static Vector2 startPoint(float r, float width, float height);

private:
    void place();

    float m_speed = 0.0f;
    Vector2 m_direction{0.0f, 0.0f};
    int32_t m_turnChance = 0;
    float m_turnAngle = 0.0f;
    float m_screenWidth = 1024.0f;
    float m_screenHeight = 768.0f;
    Engine::sRect m_screenRect{};
    // A child: drawn, hidden and destroyed with the bird.
    Engine::cPicture* m_shadow;
    Vector2 m_shadowOffset{0.0f, 0.0f};
};
