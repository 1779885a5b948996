// What the layout fuzz targets share: a view is made without a parent,
// loaded from the fuzzed element and put through its paces; a load or a use
// may raise an engine error, and either way the view ends through the
// destruction queue, as every view does.
#pragma once

#include "engine/core/xmlNode.h"
#include "engine/ui/control.h"
#include "engine/ui/viewManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzlayout {

inline void drawNothing(Engine::cControl* control)
{
    (void)control->getSprites();
    (void)control->getSprite();
}

template <class tView, class tUse>
void run(const Engine::iXmlNode& node, tUse use)
{
    auto* view = new tView(nullptr);
    try {
        view->load(node);
        use(*view);
        Engine::cViewManager::drawViews(drawNothing);
    } catch (...) {
    }
    Engine::cViewManager::queueDestroy(view);
    Engine::cViewManager::instance().destroyPendingViews();
}

// The fuzzed bytes as an XML element; false when they are no XML at all.
inline bool parse(const uint8_t* data, size_t size, Engine::cXmlNode& node)
{
    std::string error;
    return node.parseText(reinterpret_cast<const char*>(data), size, error);
}

} // namespace fuzzlayout
