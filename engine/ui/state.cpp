/*
 * Loads, copies, compares and releases the shared resources and the frame settings that make up a
 * control's look. The texture, mesh and animation pointers each own one counted reference, so they
 * change either through holdResource or by a drop followed by a new lookup. Loading makes two
 * passes over the same node: resource names go into a temporary and are turned into references,
 * then the frame settings go straight into the object and are forced into a range that can be
 * divided by.
 */
#include "engine/ui/state.h"

#include "engine/core/converters.h"
#include "engine/core/errors.h"
#include "engine/core/resourceManager.h"
#include "engine/ui/layoutKeys.h"

#include <algorithm>

namespace Engine {

namespace {

// The field is nulled after the release, so dropping it again, for example in the destructor after
// a load that threw, does nothing.
template <class T>
void drop(T*& field)
{
    if (field)
        field->release();
    field = nullptr;
}

cResourceManager& resourcesFor(const std::string& name)
{
    // The pointer is dereferenced below without another check, so throwError has to leave this
    // function by an exception.
    cResourceManager* manager = getResourceManager();
    if (!manager)
        throwError("The resource \"" + name + "\" cannot be loaded: there is no resource manager.");
    return *manager;
}

// The named resource with a reference for the caller; none for no name.
cTexture* getNamedTexture(const std::string& name)
{
    return name.empty() ? nullptr : Engine::getTexture(resourcesFor(name), name);
}

cResource* getNamed(const std::string& name, eResourceType type)
{
    // An empty name returns before the manager is looked up, so a layout without the key loads
    // even when there is no manager.
    return name.empty() ? nullptr : resourcesFor(name).get(name, type);
}

} // namespace

cState::cState(const cState& source)
    : m_framesCount(source.m_framesCount), m_animLength(source.m_animLength), m_animLoop(source.m_animLoop),
      m_columns(source.m_columns), m_rows(source.m_rows), m_playAnimation(source.m_playAnimation)
{
    // The three pointers are null here through their member initialisers, so there is no old
    // reference to give back.
    holdResource(m_texture, source.m_texture);
    holdResource(m_animation, source.m_animation);
    holdResource(m_mesh, source.m_mesh);
}

cState& cState::operator=(const cState& source)
{
    if (this == &source)
        return *this;
    if (m_texture != source.m_texture)
        holdResource(m_texture, source.m_texture);
    // The mesh goes through its virtual setter even when it is unchanged, the animation only when
    // it differs. A derived class's setMesh therefore runs on each assignment from another state.
    setMesh(source.m_mesh);
    if (m_animation != source.m_animation)
        setAnimation(source.m_animation);
    m_columns = source.m_columns;
    m_rows = source.m_rows;
    m_framesCount = source.m_framesCount;
    m_animLength = source.m_animLength;
    m_animLoop = source.m_animLoop;
    m_playAnimation = source.m_playAnimation;
    return *this;
}

cState::~cState()
{
    drop(m_texture);
    drop(m_animation);
    drop(m_mesh);
}

void cState::setMesh(cResource* mesh)
{
    holdResource(m_mesh, mesh);
}

void cState::setAnimation(cResource* animation)
{
    holdResource(m_animation, animation);
}

void cState::setTexture(cTexture* texture)
{
    holdResource(m_texture, texture);
}

void cState::setPictureName(const std::string& name)
{
    // The old texture goes first: if the lookup throws, the state is left without a texture, not
    // with the previous one.
    drop(m_texture);
    m_texture = getNamedTexture(name);
}

std::string cState::getPictureName() const
{
    if (!m_texture)
        return {};
    return getResourceManager()->getResourceName(m_texture);
}

bool cState::operator!=(const cState& other) const
{
    // Resources are compared by pointer, so two states are equal only when they share the same
    // resource objects.
    return m_texture != other.m_texture || m_animation != other.m_animation || m_mesh != other.m_mesh ||
           m_columns != other.m_columns || m_rows != other.m_rows || m_framesCount != other.m_framesCount ||
           m_animLength != other.m_animLength || m_animLoop != other.m_animLoop ||
           m_playAnimation != other.m_playAnimation;
}

// Holds the names just long enough to look the resources up; the state itself keeps pointers and
// asks the manager when a name is wanted.
struct cState::sResourceNames {
    std::string picture;
    std::string mesh;
    std::string animation;
};

void cState::load(const iXmlNode& node)
{
    static constexpr std::array kResourceKeys{
        bindKey<&sResourceNames::picture, parseString>(L"Picture"),
        bindKey<&sResourceNames::mesh, parseString>(L"Mesh"),
        bindKey<&sResourceNames::animation, parseString>(L"Animation"),
    };
    sResourceNames names;
    readLayoutKeys(node, names, kResourceKeys);

    // Each field is cleared before the next resource is asked for, so a
    // load that fails half-way leaves no reference behind twice.
    drop(m_texture);
    m_texture = getNamedTexture(names.picture);
    drop(m_mesh);
    // Assigned directly and not through setMesh or setAnimation, so the rules a derived class adds
    // to those setters do not run during this load.
    m_mesh = getNamed(names.mesh, eResourceType::Mesh);
    drop(m_animation);
    m_animation = getNamed(names.animation, eResourceType::Animation);

    static constexpr std::array kFrameKeys{
        bindKey<&cState::m_animLength, parseFloat>(L"anim_length"),
        bindKey<&cState::m_playAnimation, parseBool>(L"PlayAnimation"),
        bindKey<&cState::m_framesCount, parseUInt>(L"frames_count"),
        bindKey<&cState::m_animLoop, parseBool>(L"anim_loop"),
        bindKey<&cState::m_columns, parseUInt>(L"anim_columns"),
        bindKey<&cState::m_rows, parseUInt>(L"anim_rows"),
    };
    readLayoutKeys(node, *this, kFrameKeys);

    // A sheet without columns, rows or frames would divide by zero in the
    // frame arithmetic: it is one frame in one cell.
    m_columns = std::max(m_columns, 1u);
    m_rows = std::max(m_rows, 1u);
    // Widened before multiplying: 65536 columns by 65536 rows would wrap to 0 in 32 bits, and
    // clamp needs an upper bound that is not below the lower one.
    const uint64_t cells = uint64_t{m_columns} * m_rows;
    // With 4 columns and 2 rows, a count of 12 becomes 8 and a count of 0 becomes 1. The result
    // never exceeds the larger of the old count and 1, so the cast back loses nothing.
    m_framesCount = static_cast<uint32_t>(std::clamp<uint64_t>(m_framesCount, 1, cells));
}

} // namespace Engine
