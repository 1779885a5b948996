/*
 * Runs the awards screen: builds one button per award, fills them from the layout and marks them
 * won from the award manager's records. For a new award, showPanel opens the congratulation panel
 * and remembers the pop-up; onPanelOk then sends the pop-up flying and disables the screen.
 * onReturn closes the screen and hands control back. The click handlers are static, so they find
 * the screen through getAwards.
 */
#include "game/shell/awards.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/screen/tacticMap.h"
#include "game/shell/award.h"
#include "game/shell/awardButton.h"
#include "game/shell/awardManager.h"
#include "game/shell/awardPanel.h"

namespace {

// getDescription returns a reference, so the text for an unknown id has to outlive the call.
const std::wstring kNoDescription;

} // namespace

cAwards::cAwards(Engine::cView* parent)
    : Engine::cBack(parent), m_return(new Engine::cTextAnimButton(this)), m_caption(new Engine::cTextLine(this))
{
    // The buttons must exist before load, which dereferences them; button i stands for award i.
    for (int32_t i = 0; i < kAwardCount; ++i)
        m_buttons[static_cast<size_t>(i)] = new cAwardButton(this, i);
    m_return->setOnClick(onReturn);
    const auto root = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*root);
    refresh();
}

void cAwards::load(const Engine::iXmlNode& root)
{
    Engine::cBack::load(root);
    Engine::loadChild(root, "ReturnButton", *m_return);
    Engine::loadChild(root, "CaptionText", *m_caption);
    for (int32_t i = 0; i < kAwardCount; ++i) {
        // An award without an entry keeps its button as constructed and an empty description.
        const Engine::iXmlNode* entry = findAwardEntry(root, i);
        if (!entry)
            continue;
        const auto at = static_cast<size_t>(i);
        // Before the button loads: its load gives the text to its tip.
        m_descriptions[at].clear();
        entry->getChildText("DescText", m_descriptions[at]);
        Engine::loadChild(*entry, "Button", *m_buttons[at]);
    }
}

void cAwards::onShow()
{
    // onReturn brings the control panel back.
    if (cTacticMap* screen = getTacticMap())
        screen->hideControlPanel();
    Engine::cBack::onShow();
    refresh();
}

void cAwards::refresh()
{
    const cAwardManager* manager = getAwardManager();
    for (int32_t i = 0; i < kAwardCount; ++i) {
        // Goes by isShown, not isGiven: an award whose presentation has not finished stays greyed.
        // Without a manager all are greyed.
        const sAward* award = manager ? manager->findAward(i) : nullptr;
        m_buttons[static_cast<size_t>(i)]->setWon(award && award->isShown());
    }
}

cAwardButton* cAwards::getButton(int32_t id) const
{
    return isAwardId(id) ? m_buttons[static_cast<size_t>(id)] : nullptr;
}

void cAwards::setAwardWon(int32_t id)
{
    if (cAwardButton* button = getButton(id))
        button->setWon(true);
}

Vector2 cAwards::getButtonPosition(int32_t id) const
{
    const cAwardButton* button = getButton(id);
    return button ? button->getPosition() : Vector2{0.0f, 0.0f};
}

const std::wstring& cAwards::getDescription(int32_t id) const
{
    return isAwardId(id) ? m_descriptions[static_cast<size_t>(id)] : kNoDescription;
}

void cAwards::showPanel(cAward* popup)
{
    m_panel = new cAwardPanel(popup, onPanelOk);
    m_panel->hide();
    m_panel->fadeIn();
    m_waiting = popup;
}

void cAwards::onPanelOk(Engine::cButtonPrototype* button)
{
    // The button's parent is the panel; it goes even when the screen is already closed.
    if (button && button->getParent())
        Engine::cViewManager::queueDestroy(button->getParent());
    cAwards* screen = getAwards();
    if (!screen)
        return;
    screen->m_panel = nullptr;
    // The pop-up may have been destroyed while the panel was open, so it is checked before use.
    if (screen->m_waiting && Engine::cView::isAlive(screen->m_waiting))
        screen->m_waiting->setState(eAwardState::Flying);
    screen->m_waiting = nullptr;
    // Until the picture has landed (the award manager enables it again).
    screen->disable();
}

void cAwards::onReturn(Engine::cButtonPrototype*)
{
    cAwards* awards = getAwards();
    if (!awards)
        return;
    awards->fadeOutAndClose();
    if (awards->m_returnCallback)
        awards->m_returnCallback();
    // Looked up after the callback, which may have changed what is on screen.
    if (cTacticMap* screen = getTacticMap(); screen && !screen->isOutOfPlay())
        screen->showControlPanel();
}
