// What the dialogs, the list box and the user screens share: the key events
// they answer and the loading of a part from a named child of the layout.
#pragma once

#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/view.h"

#include <cstdint>

namespace Engine {

constexpr uint32_t kEnterReleased = inputKeyReleased + uint32_t(platform::keyReturn);
constexpr uint32_t kSpaceReleased = inputKeyReleased + uint32_t(platform::keySpace);
constexpr uint32_t kEscapeReleased = inputKeyReleased + uint32_t(platform::keyEscape);

// The view loads from the child element of that name, when there is one.
inline void loadChild(const iXmlNode& node, const char* name, cView& view)
{
    iXmlNode* child = nullptr;
    if (node.getChild(name, child))
        view.load(*child);
}

} // namespace Engine
