// A picture of the level's background (an entry under "BackGround" in the
// level file): a plain picture that belongs to the level screen's scrolled
// views for its whole life, so that it moves with the map.
//
// It joins the views of the level screen that lives when it is made (made
// without one it scrolls with nothing) and leaves them when it goes, if
// that screen still lives; a picture that outlives the screen touches
// nothing of it.
#pragma once

#include "engine/ui/picture.h"

class cLevelBackgroundObject : public Engine::cPicture {
public:
    explicit cLevelBackgroundObject(Engine::cView* parent);
    // The picture's copy (look, size, texture and the rest, the same
    // parent), stamped from a prototype by the level loader.
    cLevelBackgroundObject(const cLevelBackgroundObject& other);
    ~cLevelBackgroundObject() override;

    virtual cLevelBackgroundObject* getSelf() { return this; }
};
