// The frame animation and the draw geometry of cControl.
#include "engine/ui/control.h"

#include "engine/core/core.h"
#include "engine/core/keyValueStore.h"
#include "engine/media/renderDevice.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Engine {

void cCore::drawControl(cControl* control)
{
    if (iRenderDevice* device = getRenderDevice())
        submitControl(*control, *device);
}

uint32_t cControl::getFrame() const
{
    return frameForTime(getFramesCount(), getAnimLength(), m_animTime);
}

uint32_t cControl::frameForTime(uint32_t frames, float length, float time)
{
    // A single frame is the only one whatever the time; an animation
    // without a length (0, below, or no number) has nothing to play
    // through, so it stays on its first frame as its wrap keeps its time
    // at 0.
    if (frames == 1 || !(length > 0.0f))
        return 0;
    if (time >= length)
        return frames - 1;
    // A time before the start shows the first frame; rounding never
    // reaches past the last one.
    const float frame = std::trunc(static_cast<float>(frames) * time / length);
    if (!(frame > 0.0f))
        return 0;
    return frame < static_cast<float>(frames) ? static_cast<uint32_t>(frame) : frames - 1;
}

void cControl::setFrame(const uint32_t& frame)
{
    if (getFrame() == frame)
        return;
    const float length = getAnimLength();
    m_animTime = std::clamp(static_cast<float>(frame) * length / static_cast<float>(getFramesCount()), 0.0f,
                            std::max(length, 0.0f));
    flagGeometry();
}

void cControl::updateGeometry()
{
    if (!m_geometryChanged)
        return;
    const float length = getAnimLength();
    const bool loop = getAnimLoop();
    const uint32_t frames = getFramesCount();
    if (m_animTime > length && !loop)
        onAnimationEnd();

    wrapAnimTime();

    // A mesh is drawn from its mesh record, not from sprites.
    if (getMesh()) {
        fillMesh(m_meshRecord);
    } else {
        const uint32_t frame = getFrame();
        if (!m_doubleAnimRender) {
            if (m_multiSprites)
                fillSprites(m_sprites, frame, 1.0f);
            else
                fillSprite(m_sprite, frame, 1.0f);
        } else {
            // The current frame fades out over the second half of its time
            // while the next one fades in over the first half.
            const float duration = length / static_cast<float>(frames);
            const float into = duration > 0.0f ? (m_animTime - static_cast<float>(frame) * duration) / duration : 0.0f;
            fillSprite(m_sprite, frame, std::min(1.0f, 2.0f * (1.0f - into)));
            uint32_t next = frame + 1;
            if (next >= frames)
                next = loop ? next % frames : frames - 1;
            fillSprite(m_secondSprite, next, std::min(1.0f, 2.0f * into));
        }
    }
    m_geometryChanged = false;
}

void cControl::wrapAnimTime()
{
    const float length = getAnimLength();
    if (length <= 0.0f) {
        // No length to wrap by: the animation is over as soon as it starts.
        m_animTime = 0.0f;
        return;
    }
    const bool loop = getAnimLoop();
    if (m_animTime > length)
        m_animTime = loop ? m_animTime - std::trunc(m_animTime / length) * length : length;
    if (m_animTime < 0.0f)
        m_animTime = loop ? m_animTime - (std::trunc(m_animTime / length) - 1.0f) * length : 0.0f;
}

void cControl::placeCorners(sSprite& sprite, const std::array<Vector2, 4>& corners) const
{
    const float a = m_angle * (std::numbers::pi_v<float> / 180.0f);
    // Unturned, as most sprites are: the cosine and sine of (+ or -) 0
    // without the library's call.
    const float c = a == 0.0f ? 1.0f : std::cos(a);
    const float s = a == 0.0f ? a : std::sin(a);
    auto place = [&](const Vector2& local, float& outX, float& outY) {
        outX = local.x * c + local.y * s + m_position.x;
        outY = -local.x * s + local.y * c + m_position.y;
    };
    place(corners[0], sprite.x0, sprite.y0);
    place(corners[1], sprite.x1, sprite.y1);
    place(corners[2], sprite.x2, sprite.y2);
    place(corners[3], sprite.x3, sprite.y3);
}

uint32_t cControl::cornerColor(float weight) const
{
    return packColor({m_color.r, m_color.g, m_color.b, m_color.a * getRootAlpha() * weight});
}

// Run for every sprite that moved, each frame: its helpers are built into it
// rather than called.
#if defined(__GNUC__)
[[gnu::flatten]]
#endif
void cControl::fillCell(sSprite& sprite, const Vector2& size, uint32_t frame) const
{
    // One repetition of the picture per tile, one cell of the sheet per frame.
    float su = 1.0f;
    float sv = 1.0f;
    if (m_tile.x > 0.0f && m_tile.y > 0.0f) {
        su = size.x / m_tile.x;
        sv = size.y / m_tile.y;
    }
    const uint32_t columns = getColumns();
    const uint32_t rows = getRows();
    // A sheet of one column (and one row) is the common picture: no
    // division to find the cell.
    if (columns != 1)
        su /= static_cast<float>(columns);
    if (rows != 1)
        sv /= static_cast<float>(rows);
    const float column = columns == 1 ? 0.0f : static_cast<float>(frame % columns);
    const float row = static_cast<float>(columns == 1 ? frame : frame / columns);
    sprite.uStart = column * su + (m_inverceX ? su : 0.0f);
    sprite.uEnd = column * su + (m_inverceX ? 0.0f : su);
    sprite.vStart = row * sv + (m_inverceY ? sv : 0.0f);
    sprite.vEnd = row * sv + (m_inverceY ? 0.0f : sv);
}

void cControl::fillSprite(sSprite& sprite, uint32_t frame, float weight)
{
    fillCell(sprite, m_size, frame);
    placeCorners(sprite, localCorners());
    const uint32_t color = cornerColor(weight);
    sprite.color0 = sprite.color1 = sprite.color2 = sprite.color3 = color;
}

void cControl::fillSprites(std::vector<sSprite>& sprites, uint32_t frame, float weight)
{
    sprites.resize(1);
    fillSprite(sprites.front(), frame, weight);
}

const sSprite& cControl::getSprite()
{
    updateGeometry();
    if (m_multiSprites && !m_sprites.empty())
        return m_sprites.front();
    return m_sprite;
}

const std::vector<sSprite>& cControl::getSprites()
{
    updateGeometry();
    return m_sprites;
}

const sSprite& cControl::getSecondSprite()
{
    updateGeometry();
    return m_secondSprite;
}

} // namespace Engine
