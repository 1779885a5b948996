#include "game/shell/awardButton.h"

#include "engine/core/engineString.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/textureResource.h"
#include "game/shell/award.h"
#include "game/shell/awardTip.h"
#include "game/shell/awards.h"

cAwardButton::cAwardButton(Engine::cView* parent, int32_t id)
    : Engine::cButtonPrototype(parent), m_id(id), m_tip(new cAwardTip(this)), m_picture(new cAward(this, id))
{
    m_picture->hide();
    m_picture->setState(eAwardState::Rest);
}

cAwardButton::~cAwardButton() = default;

void cAwardButton::load(const Engine::iXmlNode& node)
{
    Engine::cButtonPrototype::load(node);
    // Each picture is held by a reference of its own, whichever the button
    // shows: a load takes the new ones before the old ones go.
    Engine::cTexture* normal = getTexture();
    if (normal)
        normal->addRef();
    m_normal.reset(normal);
    std::wstring greyed;
    node.getAttribute(greyed, L"texture_disabled");
    if (!greyed.empty()) {
        m_disabled.reset(Engine::getTexture(*Engine::getResourceManager(), Engine::cStringW(greyed).toNarrow()));
    } else {
        if (normal)
            normal->addRef();
        m_disabled.reset(normal);
    }
    const auto tipLayout = Engine::getResourceManager()->holdXml(cAwardTip::kLayoutFile);
    m_tip->load(*tipLayout);
    m_tip->hide();
    if (cAwards* screen = getAwards())
        m_tip->setText(screen->getDescription(m_id));
    m_tip->placeTip(getPosition());
    m_tip->enable();
    showLook();
}

void cAwardButton::setShownTexture(Engine::cTexture* texture)
{
    // The state takes its own reference and lets go of the old one; before
    // the button has loaded there is nothing to show yet.
    if (!texture)
        return;
    setTexture(texture);
    invalidate(false);
}

bool cAwardButton::showsNormalPicture() const
{
    return getTexture() == m_normal.get() && (getRenderType() & cAward::kLinearFilter) != 0;
}

void cAwardButton::applyButtonState(Engine::eButtonState state)
{
    if (state == Engine::eButtonState::Normal) {
        setRenderType(getRenderType() | cAward::kLinearFilter);
        setShownTexture(m_normal.get());
    } else {
        setRenderType(getRenderType() & ~cAward::kLinearFilter);
        setShownTexture(m_disabled.get());
    }
}

void cAwardButton::showLook()
{
    applyButtonState(m_won ? Engine::eButtonState::Normal : Engine::eButtonState::Disabled);
}

void cAwardButton::setWon(bool won)
{
    m_won = won;
    showLook();
}

void cAwardButton::registerUpdate()
{
    Engine::cButtonPrototype::registerUpdate();
    showLook();
}

void cAwardButton::unregisterUpdate()
{
    Engine::cButtonPrototype::unregisterUpdate();
    m_tip->hideTip();
    showLook();
}

void cAwardButton::onMouseEnter()
{
    Engine::cButtonPrototype::onMouseEnter();
    applyButtonState(Engine::eButtonState::Disabled);
    if (!isEnabled())
        return;
    m_tip->showTip();
    if (m_won) {
        m_picture->show();
        m_picture->setState(eAwardState::HoverGrowing);
        m_picture->setPosition(getPosition());
    }
}

void cAwardButton::onMouseLeave()
{
    Engine::cButtonPrototype::onMouseLeave();
    // The picture's own switch: a leave that comes while the screen is
    // hidden still lets a grown picture go.
    if (!m_won || m_picture->getOwnVisible())
        applyButtonState(Engine::eButtonState::Disabled);
    m_tip->hideTip();
    if (m_won && m_picture->getOwnVisible())
        m_picture->setState(eAwardState::HoverShrinking);
}

void cAwardButton::update()
{
    if (m_picture->getOwnVisible() && getButtonState() != Engine::eButtonState::Hover
        && m_picture->getState() == eAwardState::Rest) {
        m_picture->hide();
        showLook();
    }
    Engine::cButtonPrototype::update();
}
