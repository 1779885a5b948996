/*
 * Caches resources by lower-cased path and tracks each one until it is deleted. get() finds or
 * loads an object and hands the caller one reference; add() files a new one in the name map, the
 * record map and, for kinds other than XML, the serial-ordered set that the bulk operations walk.
 * The record tells where its object is filed: removeResource moves it from the name map to the
 * forgotten map, and unregisterResource reads the record to clear the right maps. Each deletion
 * here unregisters first and deletes after. A kind's loader must be installed before its first
 * load.
 */
#include "engine/core/resourceManager.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/fileSystem.h"
#include "engine/core/paths.h"
#include "engine/core/textUtils.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"
#include "engine/platform/system.h"

#include <cassert>
#include <vector>

namespace Engine {

namespace {

struct sKind {
    const char* name;
    // Whether the bulk operations (unloadAll, loadAll, deleteSounds) see it.
    bool inLoadedSet;
};

// Indexed by eResourceType.
constexpr sKind kKinds[] = {
    {"texture", true},       {"XML document", false}, {"bitmap font", true}, {"vertex shader", true},
    {"sound sample", true},  {"mesh", true},          {"animation", true},   {"TrueType font", true},
};
// Kinds 0 to 7 need one row each, in enum order, because the enum value is the index. A new kind
// also needs a slot in m_loaders, whose size is written out separately.
static_assert(std::size(kKinds) == static_cast<std::size_t>(eResourceType::Unknown));

struct sExtension {
    const char* extension;
    eResourceType type;
};

// No extension leads to TrueTypeFont, so getResource never yields that kind; it takes a get() that
// names the type.
constexpr sExtension kExtensions[] = {
    {"dds", eResourceType::Texture},      {"jng", eResourceType::Texture},  {"png", eResourceType::Texture},
    {"jpg", eResourceType::Texture},      {"tga", eResourceType::Texture},  {"bmp", eResourceType::Texture},
    {"xml", eResourceType::Xml},          {"fnt", eResourceType::BitmapFont}, {"vsh", eResourceType::VertexShader},
    {"ogg", eResourceType::Sound},        {"wav", eResourceType::Sound},    {"mesh", eResourceType::Mesh},
    {"anim", eResourceType::Animation},
};

std::size_t kindIndex(eResourceType type)
{
    return static_cast<std::size_t>(type);
}

std::unique_ptr<cResource> loadXml(const std::string& name)
{
    return std::make_unique<cXmlNode>(name);
}

} // namespace

cResourceManager::cResourceManager()
{
    m_loaders[kindIndex(eResourceType::Xml)] = &loadXml;
}

cResourceManager::~cResourceManager()
{
    // One at a time from the front: a resource's destructor may release
    // others, which then leave the containers on their own.
    while (!m_byName.empty()) {
        cResource* resource = m_byName.begin()->second;
        // Taken out before the delete, so that the loop moves on by itself; the destructor's own
        // unregister call then finds no record and does nothing.
        unregisterResource(resource);
        delete resource;
    }
    while (!m_forgotten.empty()) {
        cResource* resource = m_forgotten.begin()->second;
        unregisterResource(resource);
        delete resource;
    }
}

void cResourceManager::setLoader(eResourceType type, tResourceLoader loader)
{
    // Unknown has index 8, one past the last of the 8 loader slots.
    assert(type != eResourceType::Unknown);
    m_loaders[kindIndex(type)] = loader;
}

eResourceType cResourceManager::typeFromExtension(const std::string& extension)
{
    for (const sExtension& entry : kExtensions)
        if (extension == entry.extension)
            return entry.type;
    return eResourceType::Unknown;
}

cResource* cResourceManager::get(const std::string& path, eResourceType type)
{
    assert(type != eResourceType::Unknown);
    const std::string name = lowerAscii(path);
    const auto found = m_byName.find(name);
    if (found != m_byName.end()) {
        // Checked before the reference is taken, so a refused get leaves the count as it was. The
        // typed gets rely on this check for their static_cast.
        if (found->second->getType() != type)
            throw std::string("Wrong resource type.");
        found->second->addRef();
        return found->second;
    }
    const tResourceLoader loader = m_loaders[kindIndex(type)];
    if (!loader)
        throwError("No loader is installed for resources of kind " + std::to_string(kindIndex(type)) + " (" +
                   kKinds[kindIndex(type)].name + "), so \"" + name +
                   "\" cannot be loaded; the service of that kind installs it with cResourceManager::setLoader.");
    // Cached under the key, loaded under the name the file has on disk, so
    // that the loader's messages name the file the player can find.
    const cFileSystem* fileSystem = getFileSystem();
    // A loader that throws leaves nothing registered, so the next get tries again. Whatever a
    // loader itself gets from this manager is added first and so has a lower serial than the
    // resource being built.
    std::unique_ptr<cResource> resource = loader(fileSystem ? fileSystem->diskName(path) : path);
    assert(resource && resource->getType() == type);
    // No addRef here: the count of 1 from the constructor is the caller's reference. A second get
    // makes it 2, and two releases bring it to 0 with the object still cached.
    cResource* result = resource.get();
    add(name, std::move(resource));
    return result;
}

void cResourceManager::add(const std::string& name, std::unique_ptr<cResource> resource)
{
    cResource* r = resource.release();
    const uint64_t serial = m_nextSerial++;
    m_byName[name] = r;
    m_records[r] = {name, serial, false};
    if (kKinds[kindIndex(r->getType())].inLoadedSet)
        m_loaded[serial] = r;
}

cXmlNode* cResourceManager::getXml(const std::string& path)
{
    return static_cast<cXmlNode*>(get(path, eResourceType::Xml));
}

tHeldResource<cXmlNode> cResourceManager::holdXml(const std::string& path)
{
    // Takes over the reference that getXml handed out, without adding another, so the holder's
    // single release balances it.
    return tHeldResource<cXmlNode>(getXml(path));
}

cResource* cResourceManager::getResource(const std::string& path)
{
    const eResourceType type = typeFromExtension(getFileExtension(path));
    // An extension without a kind gives null before the cache is searched, even if something is
    // registered under that name.
    return type == eResourceType::Unknown ? nullptr : get(path, type);
}

void cResourceManager::removeResource(const std::string& name)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end())
        return;
    cResource* resource = found->second;
    m_byName.erase(found);
    // The record stays, marked as forgotten, so that the object can still be found by pointer when
    // it is deleted. For an XML document the erase from the loaded set simply finds nothing.
    sRecord& record = m_records[resource];
    m_loaded.erase(record.serial);
    record.forgotten = true;
    m_forgotten[record.serial] = resource;
}

void cResourceManager::unregisterResource(cResource* resource)
{
    const auto found = m_records.find(resource);
    if (found == m_records.end())
        return;
    const sRecord& record = found->second;
    // A forgotten object must not touch the name map: a later get may have registered a fresh
    // object under the same name, and erasing by name would drop that one.
    if (record.forgotten) {
        m_forgotten.erase(record.serial);
    } else {
        m_byName.erase(record.name);
        m_loaded.erase(record.serial);
    }
    // Last, because record refers into this entry.
    m_records.erase(found);
}

void cResourceManager::deleteAll(const std::vector<cResource*>& resources)
{
    for (cResource* resource : resources) {
        // An earlier deletion may have taken this one with it.
        if (!m_records.contains(resource))
            continue;
        unregisterResource(resource);
        delete resource;
    }
}

void cResourceManager::deleteSounds()
{
    // Collected first, since deleting changes the set being walked. Reference counts are not
    // looked at, so holders must have dropped their sounds before this call; forgotten sounds are
    // not in the set and stay.
    std::vector<cResource*> sounds;
    for (const auto& [serial, resource] : m_loaded)
        if (resource->getType() == eResourceType::Sound)
            sounds.push_back(resource);
    deleteAll(sounds);
}

void cResourceManager::unloadAll()
{
    // Runs in serial order and passes over XML documents and forgotten resources. An unload() must
    // not delete the resource being visited, as the walk stands on its entry.
    for (const auto& [serial, resource] : m_loaded)
        resource->unload();
}

void cResourceManager::loadAll()
{
    for (const auto& [serial, resource] : m_loaded)
        resource->load();
}

void cResourceManager::reloadTextures()
{
    for (const auto& [name, resource] : m_byName) {
        if (resource->getType() == eResourceType::Texture) {
            resource->unload();
            resource->load();
        }
    }
}

std::string cResourceManager::getResourceName(const cResource* resource) const
{
    const auto found = m_records.find(resource);
    if (found == m_records.end() || found->second.forgotten)
        throw std::string("Unknown resource.");
    return found->second.name;
}

void cResourceManager::writeResourceLog(const std::string& path)
{
    // The whole text is built in memory before the file is created. Path and Type are the
    // attributes that loadResourceList reads, with Type as the number of the kind, such as 0 for a
    // texture.
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<ResourceLog>\n";
    for (const auto& [name, resource] : m_byName) {
        // Escaped, so that a name holding a quote or an ampersand still
        // gives a list that loads.
        text += L"<Tag Path=\"" + escapeXml(wideFromUtf8(name)) + L"\" Type=\"" +
                std::to_wstring(static_cast<int32_t>(resource->getType())) + L"\"" + L" />\n";
    }
    text += L"</ResourceLog>";
    std::string bytes;
    appendUtf16Le(text, bytes);
    cFileSystem* fileSystem = getFileSystem();
    if (!fileSystem)
        throwError("The resource log \"" + path + "\" cannot be written before the file system exists.");
    std::unique_ptr<iFile> file = fileSystem->createFile(path, true);
    // A short write makes close() throw and keep the old log.
    file->write(bytes.data(), static_cast<uint32_t>(bytes.size()));
    file->close();
}

void cResourceManager::loadResourceList(const iXmlNode& list, uint32_t first, uint32_t end)
{
    // A get that throws ends the walk; the entries before it stay cached.
    for (uint32_t i = first; i < end; ++i) {
        iXmlNode* entry = nullptr;
        if (!list.getChildAt(i, entry))
            continue;
        std::wstring text;
        const std::string path = cStringW(entry->getAttribute(text, L"Path")).toNarrow();
        // Set anew for each entry, so a Type that leaves it untouched falls to the default case
        // and loads nothing.
        int32_t kind = static_cast<int32_t>(eResourceType::Unknown);
        parseInt(kind, entry->getAttribute(text, L"Type"));
        switch (static_cast<eResourceType>(kind)) {
        case eResourceType::Texture:
        case eResourceType::BitmapFont:
        case eResourceType::VertexShader:
        case eResourceType::Sound:
        case eResourceType::Mesh:
        case eResourceType::Animation:
            // Kept cached without a holder.
            get(path, static_cast<eResourceType>(kind))->release();
            break;
        case eResourceType::Xml:
            get(path, eResourceType::Xml);
            // The reference is not given back here, so the document's count stays above 0 and
            // deleteUnreferenced passes over it.
            break;
        default:
            break;
        }
    }
}

void cResourceManager::deleteUnreferenced()
{
    // Gathered before anything is deleted, because deletion changes both maps. A resource is in
    // only one of them, so none is listed twice. One whose count falls to 0 through these
    // deletions was not gathered and waits for the next call.
    std::vector<cResource*> unused;
    for (const auto& [name, resource] : m_byName)
        if (!resource->isReferenced())
            unused.push_back(resource);
    for (const auto& [serial, resource] : m_forgotten)
        if (!resource->isReferenced())
            unused.push_back(resource);
    if (unused.empty())
        return;
    deleteAll(unused);
    platform::returnFreedHeap();
}

void cResourceManager::deleteUnreferenced2()
{
    deleteUnreferenced();
}

void cResourceManager::getLoadedNames(std::set<std::string>& names) const
{
    names.clear();
    for (const auto& [name, resource] : m_byName)
        names.insert(name);
}

void cResourceManager::releaseIfUnused(const std::string& name)
{
    const auto found = m_byName.find(name);
    if (found == m_byName.end() || found->second->isReferenced())
        return;
    // Copied out first, because unregisterResource erases the entry that found points to.
    cResource* resource = found->second;
    unregisterResource(resource);
    delete resource;
    platform::returnFreedHeap();
}

} // namespace Engine
