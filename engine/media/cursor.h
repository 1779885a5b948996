// The program's own cursors: pictures of the data set made into colour
// cursors, with the cursors the system draws itself to fall back on.
#pragma once

#include "engine/platform/input.h"

#include <string>

namespace Engine {

// Where a cursor came from, most wanted first.
enum class eCursorSource { Picture, System, Arrow, None };

struct sCursor {
    platform::tCursorHandle handle = nullptr;
    eCursorSource source = eCursorSource::None;
};

// The picture of a cursor from the data set, checked as a cursor must be:
// decoded, at most MaxCursorSide pixels a side, its hot spot inside it.
// False when it is not: `reason` then says why, and is empty when the data
// set has no such file.
bool readCursorPicture(const std::string& path, int hotX, int hotY, platform::sImage& picture, std::string& reason);

// The picture's cursor with its hot spot at (hotX, hotY). Where the data
// set has no such picture, or it cannot be made a cursor (a damaged one is
// logged), the system's cursor of that kind; where the system has none,
// its arrow; where there is no cursor at all (no video), none. The handle
// is the caller's until platform::freeCursor.
sCursor loadCursor(const std::string& picturePath, int hotX, int hotY, platform::eSystemCursor fallback);

} // namespace Engine
