// What the dialogs, the list box and the user screens share: the key events
// they answer, the reading of a screen's layout and the loading of a part
// from a named child of the layout.
#pragma once

#include "engine/core/xml.h"
#include "engine/media/inputManager.h"
#include "engine/platform/inputKeys.h"
#include "engine/ui/view.h"

#include <cstdint>
#include <initializer_list>

namespace Engine {

constexpr uint32_t kEnterReleased = inputKeyReleased + uint32_t(platform::keyReturn);
constexpr uint32_t kSpaceReleased = inputKeyReleased + uint32_t(platform::keySpace);
constexpr uint32_t kEscapeReleased = inputKeyReleased + uint32_t(platform::keyEscape);

// The layout file of a screen, read through the resource manager, with the
// elements the screen cannot do without: each a child of the root, or a
// path of children ("UserList/Button"). A screen whose layout lacks one
// would show nothing that the player can use, so a file that does not read
// or lacks one throws an engine error naming the file (as it is on disk)
// and the elements.
const iXmlNode& readScreenLayout(const char* path, std::initializer_list<const char*> required);

// The view loads from the child element of that name, when there is one.
inline void loadChild(const iXmlNode& node, const char* name, cView& view)
{
    iXmlNode* child = nullptr;
    if (node.getChild(name, child))
        view.load(*child);
}

} // namespace Engine
