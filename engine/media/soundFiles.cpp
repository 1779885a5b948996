// Sample files: read through the engine's file system by handle, decoded,
// and handed to the sound device.
#include "engine/media/soundManager.h"

#include "engine/core/fileSystem.h"
#include "engine/core/resource.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

namespace {

// Process-wide and increased before each use: the first handle is 2.
int32_t g_lastHandle = 1;

[[noreturn]] void invalidHandle()
{
    // Throws a const wchar_t*, which a handler for std::exception does not catch.
    throw L"Invalid handle.";
}

[[noreturn]] void loadFailed(const std::string& path)
{
    throw std::string("Error loading sound file \"" + path + "\"");
}

} // namespace

int32_t cSoundManager::onFileOpen(const char* path)
{
    cSoundManager* manager = getSoundManager();
    cFileSystem* fileSystem = getFileSystem();
    if (!manager || !fileSystem)
        return -1;
    std::unique_ptr<iFile> file = fileSystem->openFile(path);
    if (!file)
        return -1;
    // Numbers are not reused after a close, so a stale handle is reported as invalid instead of
    // reaching another file.
    const int32_t handle = ++g_lastHandle;
    manager->m_openFiles[handle] = std::move(file);
    return handle;
}

// The map keeps ownership: the reference ends when onFileClose erases the entry.
iFile& cSoundManager::openFile(int32_t handle)
{
    const auto found = m_openFiles.find(handle);
    if (found == m_openFiles.end())
        invalidHandle();
    return *found->second;
}

int32_t cSoundManager::onFileSeek(int32_t handle, int32_t offset, int32_t origin)
{
    cSoundManager* manager = getSoundManager();
    if (!manager)
        invalidHandle();
    iFile& file = manager->openFile(handle);
    // Answers the size without moving the stream, so loadSample can read from the start straight
    // afterwards.
    if (origin == iFile::SeekEnd && offset == 0)
        return static_cast<int32_t>(file.getSize());
    return 0;
}

int32_t cSoundManager::onFileRead(int32_t handle, void* buffer, int32_t size)
{
    cSoundManager* manager = getSoundManager();
    if (!manager)
        invalidHandle();
    iFile& file = manager->openFile(handle);
    // A negative size would become a huge unsigned one in the cast below.
    if (size <= 0)
        return 0;
    return static_cast<int32_t>(file.read(buffer, static_cast<uint32_t>(size)));
}

void cSoundManager::onFileClose(int32_t handle)
{
    cSoundManager* manager = getSoundManager();
    if (!manager)
        invalidHandle();
    // The lookup throws for an unknown handle, so closing the same handle twice throws too.
    manager->openFile(handle).close();
    manager->m_openFiles.erase(handle);
}

int32_t cSoundManager::loadSample(const std::string& path)
{
    if (m_disabled)
        return 0;
    const int32_t handle = onFileOpen(path.c_str());
    if (handle < 0)
        loadFailed(path);
    // A negative size counts as 0, so the unsigned comparison below cannot take it for a huge one.
    const int32_t size = std::max(onFileSeek(handle, 0, iFile::SeekEnd), 0);
    // Refused by its size before a buffer of that size is made: a pack
    // member may claim far more than any sound needs.
    if (static_cast<uint32_t>(size) > maxFileBytes(eResourceType::Sound)) {
        // Closed before the throw, because the stream belongs to m_openFiles and would stay there
        // until the manager ends.
        onFileClose(handle);
        throw std::string("The file \"" + path + "\" holds " + std::to_string(size) + " bytes, more than the " +
                          std::to_string(maxFileBytes(eResourceType::Sound)) + " that a " +
                          resourceKindName(eResourceType::Sound) + " file may hold.");
    }
    std::vector<unsigned char> bytes(static_cast<std::size_t>(size));
    const int32_t read = bytes.empty() ? 0 : onFileRead(handle, bytes.data(), static_cast<int32_t>(bytes.size()));
    onFileClose(handle);
    // Keeps just the bytes that arrived: with a size of 1000 and a read of 600, the device gets
    // 600; a negative read gives an empty buffer.
    bytes.resize(static_cast<std::size_t>(std::clamp(read, 0, size)));
    std::string reason;
    // Shared ownership lets the device keep the bytes after this call returns.
    const int32_t sample =
        m_device->loadFile(std::make_shared<const std::vector<unsigned char>>(std::move(bytes)), reason);
    if (sample < 0)
        loadFailed(path);
    return sample;
}

void cSoundManager::unloadSample(int32_t sample)
{
    // m_device is null while disabled.
    if (!m_disabled)
        m_device->unloadSample(sample);
}

} // namespace Engine
