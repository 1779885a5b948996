// The disk work under the file system: walking folders, creating folders,
// and keeping paths inside the folders they belong to. Paths are UTF-8,
// as Linux stores them; folders end in "/".
//
// The guard: a relative path that the program builds from data (a data
// file, an archive member, a profile name) must name a file inside its
// folder. It may not be absolute, may not hold "..", and may not pass
// through a link that leads outside the folder.
#pragma once

#include <string>
#include <string_view>

namespace Engine::disk {

// Why the relative path may not be used, or null when it may.
const char* unsafePathReason(std::string_view path);

// The canonical form of an existing path (links resolved, no trailing
// "/"); empty when it does not resolve.
std::string canonicalPath(const std::string& path);

// Whether `canonical` is `rootCanonical` or lies under it.
bool isInside(std::string_view canonical, std::string_view rootCanonical);

// Walks the folders named by `relative` (every prefix ending in "/") under
// `root`: false as soon as an existing one is a link that does not stay
// inside `rootCanonical`. With `create`, missing folders are made (with
// kFolderMode); failures to make them are ignored, as the open that
// follows reports the problem.
bool foldersStayInside(const std::string& root, const std::string& rootCanonical, std::string_view relative, bool create);

// Whether the file itself, when it is a link, stays inside `rootCanonical`
// (true when it is no link or does not exist).
bool fileStaysInside(const std::string& path, const std::string& rootCanonical);

// The user's own folders: never writable by others, whatever the umask.
constexpr unsigned kFolderMode = 0755;

// Creates every folder along an absolute or relative path: for each "/",
// the folder named by the text before it. Existing folders are left alone.
void createFoldersAlong(const std::string& path);

// Receives the path of each plain file relative to the walked folder.
using tVisit = void (*)(void* context, std::string_view relative);

// Calls `visit` for every plain file of `folder` (ending in "/"), and with
// `recursive` of its sub-folders; names beginning with "." are skipped,
// folders included. Links are followed only when their target lies inside
// `boundaryCanonical`; a folder already being walked (a link cycle) is not
// entered again. A folder that cannot be opened gives nothing.
void walkFiles(const std::string& folder, const std::string& boundaryCanonical, bool recursive, tVisit visit,
               void* context);

// The entry of `parent` (ending in "/") whose name equals `name` without
// regard to ASCII case; `name` itself when it exists as written or nothing
// matches.
std::string findNameIgnoringCase(const std::string& parent, const std::string& name);

} // namespace Engine::disk
