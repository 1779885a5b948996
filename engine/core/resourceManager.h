// The resource manager: hands out resources by path, loading each on its
// first request and returning the cached object, with one more reference,
// afterwards; preloads lists of resources while a loading screen runs.
//
// Names are the requested paths lower-cased (ASCII) and compare byte for
// byte. Every successful get hands the caller one reference. A resource
// stays cached while its count is 0 until deleteUnreferenced() (or
// releaseIfUnused, or the manager's end) deletes it.
//
// A resource that is forgotten (removeResource, or the file system's
// eviction when the program rewrites its file) is no longer found by name,
// so the next get loads the file afresh; the forgotten object lives on for
// its holders, and the manager still deletes it at its end, or in
// deleteUnreferenced once nobody holds it, so that nothing leaks.
//
// Each kind is built by a loader: a function from the resource name to a
// new, loaded resource of that kind. The manager knows the XML document
// loader; the other kinds come with their own services, which install
// their loaders with setLoader().
//
// The typed gets of the kinds that live above the core are members here,
// over types this layer only declares; each is defined with its type in the
// media layer, beside the free form that takes the manager (getTexture in
// textureResource.h, getFont in bitmapFont.h, getSound in soundResource.h,
// getMesh in mesh.h, getAnimation in animation.h, getVertexShader in
// vertexShaderResource.h), so that only a program linking that layer calls
// them.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/singleton.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class cAnimation;
class cBitmapFont;
class cMesh;
class cSoundResource;
class cTexture;
class cVertexShaderResource;
class cXmlNode;
class iXmlNode;

// Builds the resource of that name, loaded, or throws the kind's error.
using tResourceLoader = std::unique_ptr<cResource> (*)(const std::string& name);

class cResourceManager : public cSingleton<cResourceManager> {
public:
    cResourceManager();
    // Deletes every resource it knows, registered ones first in name order.
    virtual ~cResourceManager();

    // Typed get of kind 1. Documents are not put into the loaded set.
    virtual cXmlNode* getXml(const std::string& path);
    // Typed gets of kinds 0, 2, 3, 4, 5 and 6 (defined in the media layer).
    cTexture* getTexture(const std::string& path);
    cBitmapFont* getFont(const std::string& path);
    cVertexShaderResource* getVertexShader(const std::string& path);
    cSoundResource* getSound(const std::string& path);
    cMesh* getMesh(const std::string& path);
    cAnimation* getAnimation(const std::string& path);
    // getXml's reference, given back when the holder goes: a layout or
    // a table is read while it is held, and nothing keeps it afterwards.
    tHeldResource<cXmlNode> holdXml(const std::string& path);
    // Forgets the resource registered under exactly that name; the object
    // is not deleted. Unknown names do nothing.
    virtual void removeResource(const std::string& name);
    // Forgets the resource entirely; every resource's destructor calls it.
    virtual void unregisterResource(cResource* resource);
    // Deletes every sound of the loaded set.
    virtual void deleteSounds();
    virtual void unloadAll();
    virtual void loadAll();
    // Unload, then load, every registered texture in name order.
    virtual void reloadTextures();
    // Throws "Unknown resource." (a plain std::string) for a resource that
    // is not registered.
    virtual std::string getResourceName(const cResource* resource) const;
    // Writes the resource log through the file system (so into the common
    // folder): UTF-16LE without a byte-order mark, one
    // <Tag Path="name" Type="kind" /> line per registered resource.
    virtual void writeResourceLog(const std::string& path);
    // Preloads the children [first, end) of a list's root, each naming a
    // resource by the attributes "Path" and "Type"; see the source.
    virtual void loadResourceList(const iXmlNode& list, uint32_t first, uint32_t end);
    // Delete every known resource whose count is below 1.
    virtual void deleteUnreferenced();
    virtual void deleteUnreferenced2();
    // Clears the set, then inserts every registered name.
    virtual void getLoadedNames(std::set<std::string>& names) const;
    // The typed get of the kind that the path's extension names; null for
    // an extension without a kind.
    virtual cResource* getResource(const std::string& path);
    // Deletes the resource registered under exactly that name when its
    // count is 0 or less, and gives the heap it held back to the system.
    virtual void releaseIfUnused(const std::string& name);

    // The typed get shared by all kinds: "Wrong resource type." (a plain
    // std::string) when the name is registered under another kind; a kind
    // without a loader raises an engine error naming it.
    cResource* get(const std::string& path, eResourceType type);
    // The kind of an extension (lower-case, without the "."): "dds", "jng",
    // "png", "jpg", "tga", "bmp" 0; "xml" 1; "fnt" 2; "vsh" 3; "ogg", "wav"
    // 4; "mesh" 5; "anim" 6; anything else Unknown.
    static eResourceType typeFromExtension(const std::string& extension);
    // Installs the loader of a kind (null removes it).
    void setLoader(eResourceType type, tResourceLoader loader);

private:
    struct sRecord {
        std::string name;
        uint64_t serial = 0;
        bool forgotten = false;
    };

    void add(const std::string& name, std::unique_ptr<cResource> resource);
    // Unregisters and deletes those of `resources` that still exist.
    void deleteAll(const std::vector<cResource*>& resources);

    std::map<std::string, cResource*> m_byName;
    std::unordered_map<const cResource*, sRecord> m_records;
    // By creation serial, so that bulk operations run in a fixed order.
    std::map<uint64_t, cResource*> m_loaded;
    std::map<uint64_t, cResource*> m_forgotten;
    uint64_t m_nextSerial = 1;
    std::array<tResourceLoader, 8> m_loaders{};
};

// Null outside the manager's lifetime.
inline cResourceManager* getResourceManager() { return cResourceManager::getInstance(); }

} // namespace Engine
