// Resources: named, reference-counted objects that are loaded once and
// shared through the resource manager (textures, XML documents, fonts,
// sounds, meshes, animations, vertex shaders).
//
// The count is a plain number, not an owner: a resource whose count falls
// to 0 stays cached until someone deletes it (its holder when release()
// says so, or the manager's bulk deletions). Preloading relies on that: it
// loads a resource and releases it at once, leaving it cached without a
// holder. Deleting a resource always unregisters it from the manager.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace Engine {

enum class eResourceType : int32_t {
    Texture = 0,
    Xml = 1,
    BitmapFont = 2,
    VertexShader = 3,
    Sound = 4,
    Mesh = 5,
    Animation = 6,
    TrueTypeFont = 7,
    // What an extension without a kind gives.
    Unknown = 8,
};

// The most bytes one whole-file read of that kind of resource may bring,
// and the kind's name for messages ("texture", "sound", ...). A pack
// member's size is what the archive claims, and the packs of the common
// folder are the user's to change, so a read is refused by its size before
// anything is inflated. Each cap stands well above the largest file of its
// kind that the engine accepts afterwards.
uint32_t maxFileBytes(eResourceType type);
const char* resourceKindName(eResourceType type);

class iResource {
public:
    virtual ~iResource() = default;
    virtual eResourceType getType() const = 0;
    // Frees the loaded data but keeps the object.
    virtual void unload() = 0;
    // Loads the data again.
    virtual void load() = 0;
    virtual iResource* addRef() = 0;
    // True when no holder is left (the count fell below 1).
    virtual bool release() = 0;
    virtual bool isReferenced() const = 0;
    virtual const std::string& getName() const = 0;
};

class cResource : public iResource {
public:
    // The count starts at 1: the one who created it holds it.
    explicit cResource(std::string name = {});
    // Unregisters from the resource manager when one exists.
    ~cResource() override;

    cResource(const cResource&) = delete;
    cResource& operator=(const cResource&) = delete;

    void unload() override {}
    void load() override {}
    cResource* addRef() override;
    bool release() override;
    bool isReferenced() const override;
    const std::string& getName() const override;

    int32_t getRefCount() const { return m_refCount; }

protected:
    int32_t m_refCount = 1;

private:
    std::string m_name;
};

// Gives back the one reference a tHeldResource holds.
struct sGiveBack {
    template <class T>
    void operator()(T* resource) const
    {
        resource->release();
    }
};

// One reference to a resource, given back once when its holder lets it go:
// at the end of the scope that holds it, on any way out of it (a return, a
// throw), or when it is reset; moving it hands the reference on. It holds
// the reference that a get of the resource manager hands its caller. What
// becomes of a resource no one holds stays the manager's affair (see
// above): giving back never deletes.
template <class T>
using tHeldResource = std::unique_ptr<T, sGiveBack>;

// Replaces the reference a holder keeps in `field`: the new one is taken
// before the old one goes, so that handing a holder its own resource keeps
// it referenced. Null holds nothing.
template <class T>
void holdResource(T*& field, std::type_identity_t<T>* resource)
{
    if (resource)
        resource->addRef();
    if (field)
        field->release();
    field = resource;
}

} // namespace Engine
