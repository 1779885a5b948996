#include "game/units/unitMakers.h"

#include "game/level/levelObjectFactory.h"
#include "game/units/friendMan.h"

namespace {

cLevelObject* makeFriendMan(Engine::cView* parent)
{
    return new cFriendMan(parent);
}

} // namespace

void registerUnitMakers()
{
    setLevelObjectMaker(eLevelObjectType::FriendMan, makeFriendMan);
}
