// The control: a view with a place on the screen and a look (its cState
// base). It is a rectangle centred on its position, turned by its angle
// (degrees), tinted by its colour, showing its picture or one frame of a
// picture sheet, or a mesh; the scale, yaw and pitch apply to the mesh only.
//
// A control does not draw itself. It keeps its draw geometry up to date
// lazily (every change that affects it sets the geometry-changed flag) and
// the view manager hands every visible control to the draw function, lowest
// depth first. A control draws with its colour's alpha times the view alpha
// of its root ancestor: a child's own view alpha is never used, so fading a
// screen fades everything on it.
//
// While visible, a control is in the view manager's draw-order set under the
// depth it had when it entered; setDeep moves it, and its descendants by the
// same difference.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/media/mask.h"
#include "engine/media/meshRecord.h"
#include "engine/media/spriteBatch.h"
#include "engine/ui/rect.h"
#include "engine/ui/state.h"
#include "engine/ui/view.h"

#include <array>
#include <cstdint>
#include <list>
#include <vector>

namespace Engine {

class cControl : public cView, public cState {
public:
    // A per-frame task; one that returns true is done and leaves the list.
    using tTask = bool (*)(cControl* control);
    using tTaskList = std::list<tTask>;

    // Opaque (view alpha 1), size 1 x 1, white.
    explicit cControl(cView* parent);
    // The view part, the look (with new references) and the settings; the
    // geometry and the task list start afresh.
    cControl(const cControl& source);
    cControl& operator=(const cControl&) = delete;
    ~cControl() override;

    eViewType getViewType() const override { return eViewType::Control; }
    cControl* asControl() final { return this; }
    // Counts the animation cross-fade down, then the view's update.
    void update() override;
    // The view keys, "deep", the control keys, then the look's keys.
    void load(const iXmlNode& node) override;
    // Enter and leave the draw-order set.
    void onShow() override;
    void onHide() override;
    void onAlphaChanged() override;
    // A new mesh ends the cross-fade of the mesh animation.
    void setMesh(cResource* mesh) override;
    // With IsAniblend on, while visible with a mesh whose bones the old
    // animation poses, the old animation's pose (0.01 s on) fades into the
    // new one over AnimBlendTime (controlMesh.cpp).
    void setAnimation(cResource* animation) override;

    // The properties. Each setter stores the value and flags the geometry
    // only when it differs (floats exactly, vectors and colours component by
    // component), except where noted.
    virtual const float& getAngle() const { return m_angle; }
    virtual void setAngle(const float& degrees);
    // The colour's alpha.
    virtual const float& getAlpha() const { return m_color.a; }
    virtual void setAlpha(const float& alpha)
    {
        if (m_color.a != alpha) {
            m_color.a = alpha;
            flagGeometry();
        }
    }
    virtual const Vector2& getSize() const { return m_size; }
    virtual void setSize(const Vector2& size)
    {
        if (m_size.x != size.x || m_size.y != size.y) {
            m_size = size;
            flagGeometry();
        }
    }
    virtual const float& getAnimTime() const { return m_animTime; }
    virtual void setAnimTime(const float& time);
    virtual const Vector2& getTile() const { return m_tile; }
    virtual void setTile(const Vector2& tile);
    virtual const bool& getInverceX() const { return m_inverceX; }
    virtual void setInverceX(const bool& mirrored);
    virtual const bool& getInverceY() const { return m_inverceY; }
    virtual void setInverceY(const bool& mirrored);
    virtual const bool& getDoubleAnimRender() const { return m_doubleAnimRender; }
    virtual void setDoubleAnimRender(const bool& on);
    virtual const bool& getMultiSprites() const { return m_multiSprites; }
    virtual void setMultiSprites(const bool& on);
    virtual const DXColor& getColor() const { return m_color; }
    virtual void setColor(const DXColor& color);
    virtual const Vector3& getScale() const { return m_scale; }
    virtual void setScale(const Vector3& scale);
    // Radians.
    virtual const float& getYaw() const { return m_yaw; }
    virtual void setYaw(const float& yaw);
    virtual const float& getPitch() const { return m_pitch; }
    virtual void setPitch(const float& pitch);
    virtual const bool& getLightingEnable() const { return m_lightingEnable; }
    virtual void setLightingEnable(const bool& on);
    virtual const int32_t& getLightTable() const { return m_lightTable; }
    virtual void setLightTable(const int32_t& table);
    virtual const DXColor& getAmbientColor() const { return m_ambientColor; }
    virtual void setAmbientColor(const DXColor& color);
    virtual const DXColor& getSpecularColor() const { return m_specularColor; }
    virtual void setSpecularColor(const DXColor& color);
    virtual const DXColor& getEmissiveColor() const { return m_emissiveColor; }
    virtual void setEmissiveColor(const DXColor& color);
    virtual const float& getPower() const { return m_power; }
    virtual void setPower(const float& power);
    // These four store unconditionally and leave the geometry alone.
    virtual const bool& getIsAniblend() const { return m_isAniblend; }
    virtual void setIsAniblend(const bool& on);
    virtual const float& getAnimBlendLeft() const { return m_animBlendLeft; }
    virtual void setAnimBlendLeft(const float& seconds);
    virtual const float& getAnimBlendTime() const { return m_animBlendTime; }
    virtual void setAnimBlendTime(const float& seconds);
    // Moves every descendant control by the same difference.
    virtual void setPosition(const Vector2& position)
    {
        if (!getChildren().empty())
            moveChildControls(Vector2{position.x - m_position.x, position.y - m_position.y});
        m_position = position;
        flagGeometry();
    }
    virtual const uint32_t& getRenderType() const { return m_renderType; }
    virtual void setRenderType(const uint32_t& flags);
    // The frame the animation time shows: the last one from the length on.
    virtual uint32_t getFrame() const;
    // The frame that `time` shows of an animation of `frames` frames over
    // `length` seconds: the first before the start, the last from the
    // length on. Shared by whatever animates with a control's look.
    static uint32_t frameForTime(uint32_t frames, float length, float time);
    // The animation time at which the frame starts, within [0, length].
    virtual void setFrame(const uint32_t& frame);
    // Moves every descendant's depth by the same difference and, while the
    // control is visible, its place in the draw order.
    virtual void setDeep(const float& deep);
    // In the turned rectangle, borders included.
    virtual bool isPointInside(const Vector2& point) const;
    // Whether two controls' hit masks (buttonPrototype.h; null for none)
    // meet: always when neither has a mask; otherwise when, at some whole
    // unit of the overlap of their unturned rectangles, both masks have a
    // set bit at that place of their own control. A control without a mask
    // has no bit set, so beside one with a mask it meets nothing.
    static bool masksOverlap(const cControl& first, const tHitMask* firstMask, const cControl& second,
                             const tHitMask* secondMask);
    // A non-looping animation ran past its end (at each geometry update).
    virtual void onAnimationEnd() {}
    // The mesh record: the mesh, its animation at the control's time, the
    // texture, the placement flip(y, z) x scale x turn(yaw) x turn(pitch) x
    // move(position, deep), the lights and the material, whose alphas are
    // scaled by the root alpha.
    virtual void fillMesh(sMeshRecord& record);
    // When the geometry is flagged: the animation end hook, the time brought
    // back into the animation, then the sprites of the frame it shows.
    virtual void updateGeometry();
    // The sheet cell of the frame in the sprite's texture coordinates, for
    // a quad of the size given: the tiling, the sheet and the mirroring of
    // this control's look.
    void fillCell(sSprite& sprite, const Vector2& size, uint32_t frame) const;
    // One sprite showing a frame of the sheet, its alpha scaled by weight.
    virtual void fillSprite(sSprite& sprite, uint32_t frame, float weight);
    // The sprite vector: here one sprite as fillSprite makes it.
    virtual void fillSprites(std::vector<sSprite>& sprites, uint32_t frame, float weight);

    const Vector2& getPosition() const { return m_position; }
    void setPositionXY(float x, float y);
    void setScale(float x, float y, float z);
    float getDeep() const { return m_deep; }
    uintptr_t getUserData() const { return m_userData; }
    void setUserData(uintptr_t data) { m_userData = data; }
    // Flags the geometry; with now, rebuilds it at once.
    void invalidate(bool now);
    void addAnimationTime(float seconds)
    {
        m_animTime += seconds;
        flagGeometry();
    }
    // Position minus half the size to position plus half the size, unturned.
    sRect getBoundingRect() const;
    bool isGeometryChanged() const { return m_geometryChanged; }
    // Each brings the geometry up to date first. getSprite gives the first
    // sprite of the vector when "MultiSprites" is on.
    const sSprite& getSprite();
    const std::vector<sSprite>& getSprites();
    // The next frame's sprite when "DoubleAnimRender" is on.
    const sSprite& getSecondSprite();
    sMeshRecord& getMeshRecord();

protected:
    void flagGeometry() { m_geometryChanged = true; }
    // Moves the control alone, its children and its geometry untouched: for
    // classes that build their geometry at a place of their own.
    void setOwnPosition(const Vector2& position) { m_position = position; }
    // For classes that build their single sprite themselves.
    void clearGeometryFlag() { m_geometryChanged = false; }
    // setDeep(deep) and then child.setDeep(childDeep), for a child control
    // that keeps a depth of its own whatever its parent's (a man's shadow).
    // Both this control's and the child's setDeep must be cControl's own.
    // When the child already stands at that depth without children of its
    // own, the walk to the parent's depth and back would change nothing but
    // the child's geometry flag, so the walk leaves it out: the child is not
    // read beyond its first cache line, nor its place in the draw order
    // written twice.
    void setDeepKeepingChild(const float& deep, cControl& child, float childDeep);
    sSprite& spriteToFill() { return m_sprite; }
    // The sprite vector as last filled, for classes that move its quads
    // between fills (a fill overwrites what they did).
    std::vector<sSprite>& spritesToFill() { return m_sprites; }
    // The animation time brought back into [0, length]: around for a
    // looping animation, to the nearer end otherwise.
    void wrapAnimTime();
    // The unturned corners around the centre: top left, top right, bottom
    // left, bottom right.
    std::array<Vector2, 4> localCorners() const
    {
        const float w = m_size.x / 2.0f;
        const float h = m_size.y / 2.0f;
        return {Vector2{-w, -h}, Vector2{w, -h}, Vector2{-w, h}, Vector2{w, h}};
    }
    // Corners around the centre, turned by the angle and moved to the
    // position, into the sprite.
    void placeCorners(sSprite& sprite, const std::array<Vector2, 4>& corners) const;
    // The colour with its alpha times the root's view alpha and the weight.
    uint32_t cornerColor(float weight) const;
    tTaskList& getTasks() { return m_tasks; }
    // The view alpha this control draws with: its root ancestor's.
    float getRootAlpha() const
    {
        const cView* root = this;
        while (root->getParent())
            root = root->getParent();
        return root->getViewAlpha();
    }

private:
    friend class cViewManager;

    // setPosition's move of the child controls, each by the delta.
    void moveChildControls(const Vector2& delta);
    // setDeep without the walk over the children.
    void setOwnDeep(float deep);

    // What every frame of a drawn sprite control reads or writes comes
    // first, close to the view and the look: a scene holds thousands of
    // controls, and each line of one that a frame touches is a cache miss.
    // The position, the depth, the geometry flag and the draw-order key
    // are in the view part (view.h), where a move of a child reads them
    // together. What a frame of an animated control's update reads (the
    // task list, the turn, the animation time) comes next, right after the
    // look, then what a draw reads. The mesh record, the sprite vector, the
    // second sprite and the lighting come after.
    tTaskList m_tasks;
    float m_yaw = 0.0f;
    float m_animTime = 0.0f;
    bool m_isAniblend = false;
    bool m_inverceX = false;
    bool m_inverceY = false;
    bool m_doubleAnimRender = false;
    bool m_multiSprites = false;
    float m_angle = 0.0f;
    Vector2 m_size{1.0f, 1.0f};
    Vector2 m_tile{0.0f, 0.0f};
    uint32_t m_renderType = 0;
    DXColor m_color{1.0f, 1.0f, 1.0f, 1.0f};
    sSprite m_sprite;
    float m_animBlendLeft = 0.0f;
    float m_animBlendTime = 0.15f;

    uintptr_t m_userData = 0;
    std::vector<sSprite> m_sprites;
    sSprite m_secondSprite;
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    float m_pitch = 0.0f;
    bool m_lightingEnable = false;
    int32_t m_lightTable = 0;
    DXColor m_ambientColor{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_specularColor{1.0f, 1.0f, 1.0f, 1.0f};
    DXColor m_emissiveColor{1.0f, 1.0f, 1.0f, 1.0f};
    float m_power = 0.0f;
    sMeshRecord m_meshRecord;
};

// Hands one control's sprites, with its picture and render type, to a sink
// that has drawSprite: the render device, or a sprite batch.
template <class tSink>
void submitControl(cControl& control, tSink& sink)
{
    const uint32_t renderType = control.getRenderType();
    // A control with a mesh is drawn as its mesh record, never as sprites.
    if (control.getMesh()) {
        sink.drawMesh(&control.getMeshRecord(), renderType);
        return;
    }
    const sSpriteTexture* texture = control.getTexture();
    if (control.getMultiSprites()) {
        for (const sSprite& sprite : control.getSprites())
            sink.drawSprite(sprite, texture, renderType);
        return;
    }
    sink.drawSprite(control.getSprite(), texture, renderType);
    if (control.getDoubleAnimRender())
        sink.drawSprite(control.getSecondSprite(), texture, renderType);
}

} // namespace Engine
