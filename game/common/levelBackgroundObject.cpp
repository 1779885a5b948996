#include "game/common/levelBackgroundObject.h"

#include "game/common/centeredScrollBack.h"

cLevelBackgroundObject::cLevelBackgroundObject(Engine::cView* parent) : Engine::cPicture(parent)
{
    if (cCenteredScrollBack* level = getLevelScrollBack())
        level->addScrolledView(this);
}

cLevelBackgroundObject::cLevelBackgroundObject(const cLevelBackgroundObject& other) : Engine::cPicture(other)
{
    if (cCenteredScrollBack* level = getLevelScrollBack())
        level->addScrolledView(this);
}

cLevelBackgroundObject::~cLevelBackgroundObject()
{
    if (cCenteredScrollBack* level = getLevelScrollBack())
        level->removeScrolledView(this);
}
