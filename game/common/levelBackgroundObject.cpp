/*
 * Enters the picture in the current level screen's scrolled views on construction and removes it
 * on destruction.
 */
#include "game/common/levelBackgroundObject.h"

#include "game/common/centeredScrollBack.h"

cLevelBackgroundObject::cLevelBackgroundObject(Engine::cView* parent) : Engine::cPicture(parent)
{
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->addScrolledView(this);
}

cLevelBackgroundObject::cLevelBackgroundObject(const cLevelBackgroundObject& other) : Engine::cPicture(other)
{
    // The copy has its own address, so the prototype's registration does not cover it.
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->addScrolledView(this);
}

cLevelBackgroundObject::~cLevelBackgroundObject()
{
    if (cCenteredScrollBack* screen = getLevelScrollBack())
        screen->removeScrolledView(this);
}
