/*
 * Makes a mouse cursor from a picture file and falls back step by step to cursors of the system.
 * loadCursor asks readCursorPicture for a checked picture and hands it to the platform; failing
 * that, it tries the requested system cursor, then the arrow, then returns none. The reason string
 * carries the outcome between the two: filled, it is logged; empty, the fallback happens silently.
 */
#include "engine/media/cursor.h"

#include "engine/core/engineString.h"
#include "engine/core/fileSystem.h"
#include "engine/core/log.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

namespace {

// Only the log hears of a picture that makes no cursor: a plainer cursor
// serves the player as well.
void logCursorFailure(const std::string& path, const std::string& reason)
{
    if (cLogManager* logs = getLogManager())
        logs->getLog(L"error", false).write("%s", "The cursor picture \"" + path + "\" cannot be used: " + reason + ".");
}

} // namespace

bool readCursorPicture(const std::string& path, int hotX, int hotY, platform::sImage& picture, std::string& reason)
{
    picture = {};
    reason.clear();
    cFileSystem* files = getFileSystem();
    if (!files || !files->exists(path))
        return false;
    std::vector<uint8_t> bytes;
    try {
        // Only a cStringA is turned into a reason; an exception of another type passes on to the
        // caller.
        files->readFile(path, bytes, eResourceType::Texture);
    } catch (const cStringA& error) {
        // The file system's own words: a file it cannot read, or too large.
        reason = error;
        return false;
    }
    if (!platform::decodeImage(bytes.data(), bytes.size(), picture, reason))
        return false;
    const auto side = std::to_string(platform::MaxCursorSide);
    // The size is judged first, so the hot spot is compared only with sides within the limit.
    // Coordinates count from 0: on a 32 x 32 picture 31,31 is accepted and 32,0 is refused.
    if (picture.width > platform::MaxCursorSide || picture.height > platform::MaxCursorSide)
        reason = "it is " + std::to_string(picture.width) + " x " + std::to_string(picture.height)
            + " pixels, larger than a cursor may be (" + side + " a side)";
    else if (hotX < 0 || hotY < 0 || hotX >= static_cast<int>(picture.width) || hotY >= static_cast<int>(picture.height))
        reason = "its hot spot " + std::to_string(hotX) + "," + std::to_string(hotY) + " lies outside its "
            + std::to_string(picture.width) + " x " + std::to_string(picture.height) + " pixels";
    // An empty reason is the sign of success here, so a check added above must fill it to refuse
    // the picture.
    if (reason.empty())
        return true;
    picture = {};
    return false;
}

sCursor loadCursor(const std::string& picturePath, int hotX, int hotY, platform::eSystemCursor fallback)
{
    platform::sImage picture;
    std::string reason;
    if (readCursorPicture(picturePath, hotX, hotY, picture, reason)) {
        // Null where the video has no cursors of its own pictures.
        if (platform::tCursorHandle cursor = platform::createPictureCursor(picture, hotX, hotY))
            return {cursor, eCursorSource::Picture};
    } else if (!reason.empty()) {
        logCursorFailure(picturePath, reason);
    }
    if (platform::tCursorHandle cursor = platform::createSystemCursor(fallback))
        return {cursor, eCursorSource::System};
    // Reached also when the fallback was already the arrow. An arrow obtained by the first call is
    // reported as System, not Arrow.
    if (platform::tCursorHandle cursor = platform::createSystemCursor(platform::eSystemCursor::Arrow))
        return {cursor, eCursorSource::Arrow};
    return {};
}

} // namespace Engine
