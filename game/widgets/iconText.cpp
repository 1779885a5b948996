/*
 * Pairs a text with an icon button that is made and pulsed through two replaceable functions. Each
 * text takes both from one shared maker when it is constructed, so a later change of maker affects
 * only texts made afterwards. Loading, activation and affordability then act on the text and pass
 * the matching state to the icon.
 */
#include "game/widgets/iconText.h"

#include "engine/core/converters.h"
#include "engine/core/errors.h"
#include "engine/core/xml.h"
#include "game/common/vector2.h"
#include "game/level/scaleOscillator.h"

namespace {

using tPlainIcon = cScaleOscillator<cBuyButton>;

cBuyButton* makePlainIcon(Engine::cView* parent) { return new tPlainIcon(parent); }
// The cast holds only for icons from makePlainIcon, which is why the two functions are replaced
// together and never singly.
void pulsePlainIcon(cBuyButton* icon) { static_cast<tPlainIcon*>(icon)->startOscillation(); }

cIconText::sIconMaker& iconMaker()
{
    static cIconText::sIconMaker maker{makePlainIcon, pulsePlainIcon};
    return maker;
}

} // namespace

void cIconText::setIconMaker(const sIconMaker& maker)
{
    if (maker.make && maker.pulse)
        iconMaker() = maker;
    else
        iconMaker() = sIconMaker{makePlainIcon, pulsePlainIcon};
}

cIconText::cIconText(Engine::cView* parent) : Engine::cPriceText(parent)
{
    const sIconMaker& maker = iconMaker();
    m_icon = maker.make(this);
    m_pulse = maker.pulse;
}

// The icon is a child view: the view tree deletes it.
cIconText::~cIconText() = default;

void cIconText::load(const Engine::iXmlNode& node)
{
    Engine::cPriceText::load(node);
    Engine::iXmlNode* iconNode = nullptr;
    if (!node.getChild("Icon", iconNode) || !iconNode)
        Engine::throwError("Can't find Icon");
    std::wstring text;
    node.getAttribute(text, L"HasDisableView");
    // An empty value leaves the flag as it was.
    if (!text.empty())
        Engine::parseBool(m_hasDisableView, text);
    m_icon->load(*iconNode);
    // Both positions must be loaded by now: the icon's own is an offset, and the text's is added
    // once per load.
    m_icon->setPosition(m_icon->getPosition() + getPosition());
}

void cIconText::registerUpdate()
{
    Engine::cPriceText::registerUpdate();
    if (m_hasDisableView)
        m_icon->setFrame(0u);
}

void cIconText::unregisterUpdate()
{
    Engine::cPriceText::unregisterUpdate();
    if (m_hasDisableView)
        m_icon->setFrame(1u);
}

void cIconText::setAffordable(bool affordable, const DXColor& textColor)
{
    m_icon->setAffordable(affordable);
    if (m_hasDisableView) {
        m_icon->setFrame(affordable ? 0u : 1u);
        m_icon->invalidate(false);
    }
    m_icon->refreshState();
    setColor(textColor);
}

void cIconText::pulseIcon()
{
    m_pulse(m_icon);
}
