#include "game/widgets/simpleEffect.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "game/level/upgradableUnit.h"

cSimpleEffect::cSimpleEffect(Engine::cView* parent, const std::string& path) : Engine::cPicture(parent)
{
    load(*Engine::getResourceManager()->getXml(path));
}

cSimpleEffect::~cSimpleEffect() = default;

void cSimpleEffect::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
}

// The upgrade part of the level layer cannot name an effect; it is made
// here, beside the effect it makes. The file's position is taken from the
// owner's place, as for the children an owner loads before it is placed.
void cUpgradableUnit::createUpgradeEffect(Engine::cView* parent)
{
    auto* effect = new cSimpleEffect(parent, kUpgradeEffectFile);
    effect->hide();
    if (const auto* owner = dynamic_cast<const Engine::cControl*>(parent)) {
        const Vector2& at = owner->getPosition();
        const Vector2& own = effect->getPosition();
        effect->setPosition(Vector2{at.x + own.x, at.y + own.y});
    }
    m_upgradeEffect = effect;
}
