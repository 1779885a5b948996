#include "game/level/levelObjectFactory.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/buttonPrototype.h"
#include "game/level/dataNumbers.h"
#include "game/level/levelObject.h"
#include "game/level/levelScreen.h"

#include <array>
#include <cassert>
#include <memory>
#include <string>

namespace {

// Zero until the composition root fills it.
std::array<tLevelObjectMaker, kLevelObjectTypeCount> g_makers{};

const Engine::iXmlNode& settingsOf(const sLevelObjectTypeInfo& info)
{
    return *Engine::cButtonPrototype::resourcesFor(info.settingsFile).getXml(info.settingsFile);
}

} // namespace

void setLevelObjectMaker(eLevelObjectType type, tLevelObjectMaker maker)
{
    const int32_t id = static_cast<int32_t>(type);
    if (!isCreatableLevelObjectType(id))
        throw std::string("setLevelObjectMaker(): no object is made of the type ") + std::to_string(id);
    g_makers[static_cast<size_t>(id)] = maker;
}

tLevelObjectMaker getLevelObjectMaker(eLevelObjectType type)
{
    const int32_t id = static_cast<int32_t>(type);
    return id >= 0 && id < kLevelObjectTypeCount ? g_makers[static_cast<size_t>(id)] : nullptr;
}

void clearLevelObjectMakers()
{
    g_makers.fill(nullptr);
}

cLevelObject* createLevelObject(int32_t type, Engine::cView* parent)
{
    if (!isCreatableLevelObjectType(type))
        throw std::string("undefined object type");
    const sLevelObjectTypeInfo& info = *findLevelObjectType(type);
    const tLevelObjectMaker maker = g_makers[static_cast<size_t>(type)];
    if (!maker)
        throw std::string("createLevelObject(): the object type ") + info.name + " (" + std::to_string(type)
            + ") has no class in this program";

    // Fetched before the object exists: a missing or broken file leaves
    // nothing behind.
    const Engine::iXmlNode& settings = settingsOf(info);

    // Held until its settings are in. A load that throws deletes it at
    // once rather than through the destruction queue: nothing but its
    // parent and its registry know it yet, and its destructor leaves both.
    std::unique_ptr<cLevelObject> object(maker(parent));
    assert(object && object->getTypeId() == info.type && "a maker makes the class of its own type");
    {
        const dataNumbers::cNumberSource source(info.settingsFile);
        object->load(settings);
    }

    // The road being dragged follows the cursor, not the map.
    if (iLevelScreen* screen = getLevelScreen(); screen && info.type != eLevelObjectType::DraggedRoad)
        screen->addScrolledView(object.get());
    return object.release();
}
