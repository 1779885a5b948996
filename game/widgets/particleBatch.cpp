/*
 * Keeps many particle records and turns them into the sprites of one control. Values common to a
 * pass are worked out first by preparePass, and writeSprite then reads them for each record, so
 * the order matters. The owner's link and the released flag decide who ends the batch: while it is
 * owned it stays even when empty, and after release it goes with its last record.
 */
#include "game/widgets/particleBatch.h"

#include "engine/ui/viewManager.h"

#include <cmath>
#include <numbers>

cParticleBatch::cParticleBatch(const Engine::cControl& look) : Engine::cControl(look)
{
    // Its sprites are the records', never a frame pair of its own.
    setDoubleAnimRender(false);
    setMultiSprites(true);
    show();
    enable();
}

cParticleBatch::~cParticleBatch()
{
    if (m_ownerLink)
        *m_ownerLink = nullptr;
}

void cParticleBatch::add(const sParticle& particle)
{
    m_records.push_back(particle);
    // The count marks the records at the array's end that the next step must write without moving.
    ++m_fresh;
    // Drawn at once, even when the batch's step of this frame is over.
    flagGeometry();
}

void cParticleBatch::release()
{
    // Cleared first, since the owner may be gone when the destructor runs and would write through
    // this link.
    m_ownerLink = nullptr;
    m_released = true;
    endWhenEmpty();
}

void cParticleBatch::endWhenEmpty()
{
    if (m_released && m_records.empty())
        Engine::cViewManager::queueDestroy(this);
}

void cParticleBatch::setPosition(const Vector2& position)
{
    // Taken before the base call below overwrites the old position.
    const Vector2 delta{position.x - getPosition().x, position.y - getPosition().y};
    for (sParticle& particle : m_records) {
        particle.position.x += delta.x;
        particle.position.y += delta.y;
    }
    Engine::cControl::setPosition(position);
}

void cParticleBatch::fillSprites(std::vector<Engine::sSprite>& sprites, uint32_t, float)
{
    preparePass();
    sprites.resize(m_records.size());
    for (size_t i = 0; i < m_records.size(); ++i)
        writeSprite(m_records[i], sprites[i]);
}

void cParticleBatch::preparePass()
{
    const float a = getAngle() * (std::numbers::pi_v<float> / 180.0f);
    m_cos = a == 0.0f ? 1.0f : std::cos(a);
    m_sin = a == 0.0f ? a : std::sin(a);
    m_rootAlpha = getRootAlpha();
    m_animLength = getAnimLength();
    // One cell of the sheet, not tiled: the same texture rectangle for all.
    const Vector2& tile = getTile();
    const bool fixedCell = getFramesCount() == 1 && !(tile.x > 0.0f && tile.y > 0.0f);
    // Must be false while the probe sprite is written, so that writeSprite computes the cell
    // rather than copying the previous pass's rectangle.
    m_fixedCell = false;
    if (fixedCell) {
        Engine::sSprite sprite;
        sParticle one;
        one.size = getSize();
        writeSprite(one, sprite);
        m_uStart = sprite.uStart;
        m_uEnd = sprite.uEnd;
        m_vStart = sprite.vStart;
        m_vEnd = sprite.vEnd;
        m_fixedCell = true;
    }
}

void cParticleBatch::wrapLongTime(float& time) const
{
    const float length = m_animLength;
    const bool loop = getAnimLoop();
    // wrapTime calls this only with a length above 0. Looping with length 2, a time of 5 gives 5 -
    // 2 * 2 = 1.
    if (time > length)
        time = loop ? time - std::trunc(time / length) * length : length;
    // Looping with length 2, -0.5 truncates to 0 lengths, so one length is added: 1.5.
    if (time < 0.0f)
        time = loop ? time - (std::trunc(time / length) - 1.0f) * length : 0.0f;
}

void cParticleBatch::writeCell(const sParticle& particle, Engine::sSprite& sprite) const
{
    fillCell(sprite, particle.size, frameForTime(getFramesCount(), getAnimLength(), particle.animTime));
}
