/*
 * Builds the help's pages from the layout and shows one at a time. The constructor makes the
 * buttons and calls load, which fills them and makes one view per page; after that turnTo alone
 * changes the page, keeping m_current, the visible page and the two paging buttons in step. The
 * button callbacks reach the screen through getHelp and do nothing once it is gone.
 */
#include "game/shell/help.h"

#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "game/shell/gameMenu.h"

namespace {

// Every child of the node's element of that name, in child order.
template <class tMake>
void forEachChildOf(const Engine::iXmlNode& node, const char* name, tMake make)
{
    Engine::iXmlNode* list = nullptr;
    // A missing element counts as an empty list: make is not called, and the help or page simply
    // has none of these.
    if (!node.getChild(name, list))
        return;
    Engine::iXmlNode* child = nullptr;
    for (uint32_t i = 0; list->getChildAt(i, child); ++i)
        make(*child);
}

} // namespace

cHelp::cHelp(Engine::cView* parent)
    : cBack(parent), m_ok(new Engine::cTextAnimButton(this)), m_next(new Engine::cTextAnimButton(this)),
      m_prev(new Engine::cTextAnimButton(this))
{
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    // The buttons must exist by now, as load writes into them. Called from a constructor, this
    // runs cHelp's own load, not an override in a derived class.
    load(*layout);
    m_ok->setOnClick(onOk);
    m_next->setOnClick(onNext);
    m_prev->setOnClick(onPrev);
    // Opening does not pass through turnTo, so the buttons' state for page 0 is set here.
    m_prev->hide();
    // Nothing to turn to from the only page, or without pages.
    if (m_pages.size() < 2)
        m_next->hide();
}

void cHelp::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok);
    Engine::loadChild(node, "NextButton", *m_next);
    Engine::loadChild(node, "PrevButton", *m_prev);
    forEachChildOf(node, "Pages", [this](const Engine::iXmlNode& element) {
        auto* page = new sPage(this);
        m_pages.push_back(page);
        loadPage(element, *page);
    });
    // Stays 0 even without pages, when it is no valid index; the checks here and in turnTo keep it
    // from being used then.
    m_current = 0;
    if (!m_pages.empty()) {
        m_pages[0]->show();
        m_pages[0]->enable();
    }
}

void cHelp::loadPage(const Engine::iXmlNode& node, sPage& page)
{
    forEachChildOf(node, "Pictures", [&page](const Engine::iXmlNode& element) {
        auto* picture = new Engine::cPicture(&page);
        picture->load(element);
        page.pictures.push_back(picture);
    });
    forEachChildOf(node, "Texts", [&page](const Engine::iXmlNode& element) {
        auto* text = new Engine::cMultiText(&page);
        text->load(element);
        page.texts.push_back(text);
    });
}

// Pages count from 0, and a number outside them changes nothing. With three pages, going from 1 to
// 2 hides page 1, shows page 2, hides Next because 2 is the last, and shows Previous; a further
// Next would ask for 3 and be refused.
void cHelp::turnTo(int32_t page)
{
    if (page < 0 || page >= static_cast<int32_t>(m_pages.size()))
        return;
    m_pages[m_current]->hide();
    m_current = page;
    m_pages[m_current]->show();
    // Pages start out disabled as well as hidden, so showing one is not enough.
    m_pages[m_current]->enable();
    const auto last = static_cast<int32_t>(m_pages.size()) - 1;
    if (m_current == last) {
        m_next->hide();
    } else {
        m_next->show();
        m_next->enable();
    }
    if (m_current == 0) {
        m_prev->hide();
    } else {
        m_prev->show();
        m_prev->enable();
    }
}

void cHelp::onNext(Engine::cButtonPrototype*)
{
    if (cHelp* help = getHelp())
        help->turnTo(help->m_current + 1);
}

void cHelp::onPrev(Engine::cButtonPrototype*)
{
    if (cHelp* help = getHelp())
        help->turnTo(help->m_current - 1);
}

void cHelp::onOk(Engine::cButtonPrototype*)
{
    if (cHelp* help = getHelp())
        help->fadeOutAndClose();
    // onHelpButton faded the menu out without disabling it, so only the fade is undone here.
    // Without a pause menu the help just closes.
    if (cGameMenu* menu = getGameMenu())
        menu->fadeIn();
}
