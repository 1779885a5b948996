// The views alive now, for the check at a program's end: whatever the
// program made must be gone once it has closed, or it is drawn by the next
// program started in the same process with textures that are gone.
#pragma once

#include <vector>

namespace Engine {

class cView;

// Every view alive now, in no particular order.
std::vector<const cView*> liveViewsNow();

} // namespace Engine
