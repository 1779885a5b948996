/*
 * Builds the credits page from its layout and, when its return button is clicked, fades the page
 * out and brings the main menu back.
 */
#include "game/shell/credits.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/textAnimButton.h"
#include "game/shell/mainMenu.h"

cCredits::cCredits() : cBack(nullptr), m_return(new Engine::cTextAnimButton(this))
{
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    m_return->setOnClick(onReturn);
}

void cCredits::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    Engine::loadChild(node, "ReturnButton", *m_return);
}

void cCredits::onReturn(Engine::cButtonPrototype*)
{
    // The handler is static, so it finds the page through the single instance.
    if (cCredits* credits = getCredits())
        credits->fadeOutAndClose();
    if (cMainMenu* menu = getMainMenu()) {
        menu->fadeIn();
        menu->enable();
    }
}
