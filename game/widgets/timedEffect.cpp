/*
 * Runs a picture through fade-in, hold and fade-out and then queues it for destruction. load turns
 * the two fade times into alpha rates; update spends the times as countdowns, one phase per frame,
 * and calls finish when none is left. m_scrolled records whether the effect was added to the level
 * screen, so that finish and the destructor between them take it off once.
 */
#include "game/widgets/timedEffect.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/level/levelScreen.h"
#include "game/widgets/effectKeys.h"

namespace {

using effectKeys::frameTime;
using effectKeys::readFloat;

} // namespace

cTimedEffect::cTimedEffect(Engine::cView* parent, const std::string& path) : cSimpleEffect(parent, path)
{
    // The file was applied once as a plain picture; now with its timing.
    load(*Engine::getResourceManager()->getXml(path));
    if (iLevelScreen* screen = getLevelScreen()) {
        screen->addScrolledView(this);
        m_scrolled = true;
    }
}

cTimedEffect::~cTimedEffect()
{
    if (m_scrolled)
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(this);
}

void cTimedEffect::load(const Engine::iXmlNode& node)
{
    cSimpleEffect::load(node);
    readFloat(node, L"time", m_time);
    readFloat(node, L"show_alpha_time", m_showAlphaTime);
    readFloat(node, L"hide_alpha_time", m_hideAlphaTime);
    // The rate is fixed here because update counts m_showAlphaTime down: 0.5 s gives 2 per second.
    if (m_showAlphaTime > 0.0f) {
        m_showRate = 1.0f / m_showAlphaTime;
        setAlpha(0.0f);
    }
    if (m_hideAlphaTime > 0.0f)
        m_hideRate = 1.0f / m_hideAlphaTime;
}

void cTimedEffect::update()
{
    Engine::cPicture::update();
    const float dt = frameTime();
    if (m_showAlphaTime > 0.0f) {
        setAlpha(getAlpha() + m_showRate * dt);
        m_showAlphaTime -= dt;
    } else if (m_time > 0.0f) {
        // Takes back the fade-in's overshoot: 0.1 s in frames of 0.04 s ends at alpha 1.2 after
        // three frames.
        setAlpha(1.0f);
        m_time -= dt;
    } else if (m_hideAlphaTime > 0.0f) {
        setAlpha(getAlpha() - m_hideRate * dt);
        m_hideAlphaTime -= dt;
    } else {
        finish();
    }
}

void cTimedEffect::finish()
{
    if (m_scrolled) {
        if (iLevelScreen* screen = getLevelScreen())
            screen->removeScrolledView(this);
        m_scrolled = false;
    }
    disable();
    hide();
    Engine::cViewManager::queueDestroy(this);
}
