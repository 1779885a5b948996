// The maker of the level's scenery: the level screen asks it for a bird or
// a cloud when one is due, and it makes them registered (each class has
// its register of live instances) as children of the level screen. One
// lives for the whole run of the program; without it the level has no
// scenery.
#pragma once

#include "game/level/shellSeam.h"

class cScenery : public iScenery {
public:
    cScenery() = default;
    ~cScenery() override = default;

    void createClouds(Engine::cView* screen, const Vector2& start) override;
    void createBird(Engine::cView* screen) override;
    void removeClouds() override;
};
