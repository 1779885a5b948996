/*
 * Builds the congratulation panel from its layout, fills in the texts of the award it was given,
 * and plays its sound on being shown. Loading happens in the constructor, so the texts are set
 * before the panel is first shown.
 */
#include "game/shell/awardPanel.h"

#include "engine/core/engineString.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "game/shell/award.h"

cAwardPanel::cAwardPanel(cAward* award, tCallback ok)
    : Engine::cPicture(nullptr), m_ok(new Engine::cTextAnimButton(this)), m_text(new Engine::cMultiText(this)),
      m_congratulation(new Engine::cMultiText(this)), m_award(award)
{
    // The callback is a plain function pointer and cannot carry this panel or its award with it.
    m_ok->setOnClick(ok);
    const auto root = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*root);
}

cAwardPanel::~cAwardPanel() = default;

void cAwardPanel::load(const Engine::iXmlNode& root)
{
    Engine::loadChild(root, "OkButton", *m_ok);
    Engine::loadChild(root, "Text", *m_text);
    Engine::loadChild(root, "CongratulationText", *m_congratulation);
    // Set after the children have loaded, so that the award's texts have the last word over their
    // layout. Without an award the children stay as loaded.
    if (m_award) {
        m_text->setString(m_award->getPanelText(), true);
        m_congratulation->setString(m_award->getCongratulation(), true);
    }
    std::wstring sound;
    root.getAttribute(sound, L"Sound");
    if (!sound.empty() && !m_sound)
        m_sound.reset(Engine::getSound(*Engine::getResourceManager(), Engine::cStringW(sound).toNarrow()));
    Engine::cPicture::load(root);
}

void cAwardPanel::onShow()
{
    Engine::cPicture::onShow();
    if (m_sound)
        if (Engine::cSoundManager* sounds = Engine::getSoundManager())
            sounds->playSoundOnce(m_sound.get());
}
