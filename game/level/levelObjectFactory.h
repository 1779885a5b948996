// The object factory: every object on a level is made here, from its type
// id (levelObjectType.h). The level builder makes the objects of the level
// file with it, the level-state reader every saved object, and the game
// the objects born during play.
//
// The factory picks the class through a table of makers, one per type id,
// that the layers building each class fill at start through the
// composition root (setLevelObjectMaker), explicitly: no maker registers
// itself. A maker constructs the class in the form the type is made as
// (the registry wrapper, the information-panel wrapper, or the plain
// class) and does nothing else.
//
// What the factory does with a new object, in order: the type's settings
// ("GameLogic/<Type>.xml", cached by the resource manager) are fetched,
// the object is made and loads them; only then the level screen, if one
// lives, scrolls it with the map (every type but the dragged road). A
// settings file that is missing or fails to load throws before the object
// is made, or deletes the half-made object before the error travels on:
// nothing of it stays in a registry, in the level screen or in its parent.
//
// The objects on a level are made through the level (cLevel::makeObject,
// and makePart for the parts of one), which finds them by type afterwards
// and records the start point and the statistics; only what is no part of
// a level calls the factory itself: the road the player drags, which the
// road gesture owns, and the control panel's model of a building, made to
// be priced and put away.
//
// Errors are plain texts: "undefined object type" for 18, 21 and ids
// outside 0 to 26, and a text naming the type for one whose class is not
// part of the program.
#pragma once

#include "game/level/levelObjectType.h"

#include <cstdint>

namespace Engine {
class cView;
}

class cLevelObject;

// Constructs the object of one type with the parent view (may be null).
using tLevelObjectMaker = cLevelObject* (*)(Engine::cView* parent);

// Null takes the type's maker away. Types that no object is made of take
// none.
void setLevelObjectMaker(eLevelObjectType type, tLevelObjectMaker maker);
tLevelObjectMaker getLevelObjectMaker(eLevelObjectType type);
// Every maker away.
void clearLevelObjectMakers();

// The new object, owned by the caller's level screen (its parent's view
// tree). The caller places it, calls loadLevelNode or restore, then init.
cLevelObject* createLevelObject(int32_t type, Engine::cView* parent);
