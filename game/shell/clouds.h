// A cloud of the level's scenery: a picture that starts at a point outside
// the screen and drifts in a straight line to the point mirrored through
// the middle of the screen, where it goes. It never turns and never changes
// its look; only the drift runs each frame (the picture's own animation and
// tasks do not).
//
// Its look is a variant of "Clouds/Clouds.xml", one child element of the
// root per variant, each with the picture keys and "Speed" (pixels a
// second). The variant is drawn among all but the last child when there are
// two or more; a file without variants throws "Error load cloud".
//
// The target is a level point: it scrolls with the map, as the cloud does,
// so a cloud still ends where it aimed after the map has moved.
#pragma once

#include "engine/ui/personage.h"
#include "engine/ui/picture.h"
#include "game/common/vector2.h"

class cClouds : public Engine::cPicture, public Engine::cPersonage {
public:
    static constexpr const char* layoutPath = "Clouds/Clouds.xml";

    // A cloud of the level screen given, at the start point (a screen point).
    cClouds(const Vector2& start, Engine::cView* parent);
    ~cClouds() override;

    // The drift only.
    void update() override;
    // Takes a variant of the file's root and sets the drift going.
    void load(const Engine::iXmlNode& node) override;

    // One step of the drift; true once the cloud is at its target.
    static bool drift(uintptr_t cloud);
    // Queues the cloud for destruction.
    static void onDriftEnd(uintptr_t cloud);

    float getSpeed() const { return m_speed; }
    const Vector2& getTarget() const { return m_target; }

private:
    float m_speed = 0.0f;
    Vector2 m_target{0.0f, 0.0f};
};
