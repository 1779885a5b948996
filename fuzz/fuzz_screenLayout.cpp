// A screen layout as it would come from a data file: loading it as a fading
// screen and as a progress bar either builds views or raises an engine
// error, and what was built survives its fades, its geometry and its end.
// Without a resource manager, a layout that names a picture is an error.
#include "engine/core/xmlNode.h"
#include "engine/ui/alphaBack.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/viewManager.h"

#include <cstdint>
#include <string>

namespace {

void drawNothing(Engine::cControl* control)
{
    (void)control->getSprite();
}

void runScreen(const Engine::iXmlNode& node)
{
    auto* screen = new Engine::cAlphaBack(nullptr);
    try {
        screen->load(node);
        screen->appear();
        screen->update();
        screen->disappearAndClose();
        screen->update();
        Engine::cViewManager::drawViews(drawNothing);
    } catch (...) {
    }
    Engine::cViewManager::queueDestroy(screen);
    Engine::cViewManager::instance().destroyPendingViews();
}

void runBar(const Engine::iXmlNode& node)
{
    auto* bar = new Engine::cProgressFloat(nullptr);
    try {
        bar->load(node);
        (void)bar->getSprite();
        bar->setValue(bar->getMaxValue() / 2.0f);
        Engine::cProgressFloat copy(*bar);
        (void)copy.getSprite();
    } catch (...) {
    }
    Engine::cViewManager::queueDestroy(bar);
    Engine::cViewManager::instance().destroyPendingViews();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    std::string error;
    if (!node.parseText(reinterpret_cast<const char*>(data), size, error))
        return 0;
    runScreen(node);
    runBar(node);
    return 0;
}
