/*
 * Fills a picture from an effect file during construction; inside the constructor, the load call
 * reaches this class's own version.
 */
#include "game/widgets/simpleEffect.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"

cSimpleEffect::cSimpleEffect(Engine::cView* parent, const std::string& path) : Engine::cPicture(parent)
{
    load(*Engine::getResourceManager()->getXml(path));
}

cSimpleEffect::~cSimpleEffect() = default;

void cSimpleEffect::load(const Engine::iXmlNode& node)
{
    Engine::cPicture::load(node);
}
