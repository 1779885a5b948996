// The look of a control: its picture, its mesh and mesh animation, and the
// frame animation over a picture sheet. A sheet is a grid of columns x rows
// equal frames, numbered row by row from the top left; the animation runs
// through frames count of them in its length of seconds.
//
// The state holds one counted reference to each resource it points at
// (taken when it gets one, released when it lets go); the resource manager
// keeps a released resource cached. Game code also keeps states on their own
// as values that describe a look, and assigns them to controls.
#pragma once

#include "engine/media/textureResource.h"

#include <cstdint>
#include <string>

namespace Engine {

class cResource;
class iXmlNode;

class cState {
public:
    cState() = default;
    // Takes one more reference to each resource of the source.
    cState(const cState& source);
    // Takes over the source's resources (a control applies its own mesh and
    // animation rules through the virtual setters) and frame settings.
    cState& operator=(const cState& source);
    // Releases the texture, the animation and the mesh.
    virtual ~cState();

    // "Picture", "Mesh", "Animation" (resource names; a missing one leaves
    // the state without it), "anim_length", "PlayAnimation", "frames_count",
    // "anim_loop", "anim_columns", "anim_rows". A resource that cannot be
    // loaded raises the resource manager's error.
    virtual void load(const iXmlNode& node);
    virtual cTexture* getTexture() const { return m_texture; }
    // Release the old reference, take one to the new resource (null: none).
    virtual void setMesh(cResource* mesh);
    virtual void setAnimation(cResource* animation);

    void setTexture(cTexture* texture);
    // The texture of that name from the resource manager; empty: none.
    void setPictureName(const std::string& name);
    // The texture's resource name, or empty without a texture.
    std::string getPictureName() const;

    // Any resource or frame setting differs.
    bool operator!=(const cState& other) const;

    // Meshes and mesh animations are resources of kinds Mesh and Animation.
    cResource* getMesh() const { return m_mesh; }
    cResource* getAnimation() const { return m_animation; }
    uint32_t getFramesCount() const { return m_framesCount; }
    float getAnimLength() const { return m_animLength; }
    bool getAnimLoop() const { return m_animLoop; }
    uint32_t getColumns() const { return m_columns; }
    uint32_t getRows() const { return m_rows; }
    bool getPlayAnimation() const { return m_playAnimation; }
    // Buttons that show one frame per state stop the frame animation.
    void setPlayAnimation(bool on) { m_playAnimation = on; }

private:
    struct sResourceNames;

    cTexture* m_texture = nullptr;
    // A sheet has at least one column, one row and one frame: the frame
    // arithmetic divides by them.
    uint32_t m_framesCount = 1;
    float m_animLength = 1.0f;
    bool m_animLoop = true;
    uint32_t m_columns = 1;
    uint32_t m_rows = 1;
    bool m_playAnimation = false;
    cResource* m_animation = nullptr;
    cResource* m_mesh = nullptr;
};

} // namespace Engine
