// The attack icon over a target: while it shows it offers the tutorial its
// step, and it closes a tip pointing at it when it goes.
#pragma once

#include "engine/ui/picture.h"

class cTutuorialPicture : public Engine::cPicture {
public:

    explicit cTutuorialPicture(Engine::cView* parent) : Engine::cPicture(parent) {}
    ~cTutuorialPicture() override;

    void update() override;
};
