/*
 * Plays comics from a script as pages of blocks of timed actions, whose views are pictures, texts
 * and tips. showComics reads the chosen comics and fades the player in; update then passes the
 * frame time down from comics to page to block to action, and a true result travels back up when a
 * page has ended. The player then waits for a click or the continue button to turn the page or
 * close. m_current is the comics being played and m_open the one on screen, which outlasts it from
 * the end of the last page until close.
 */
#include "game/shell/comicsManager.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/savedDocument.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "game/shell/comicsTip.h"

#include <string>
#include <utility>

namespace {

// Every child of the named list, in child order (the script names them so
// that they sort in playing order).
template <class tRead>
void forEachListed(const Engine::iXmlNode& node, const char* list, tRead read)
{
    // A missing list counts as an empty one.
    Engine::iXmlNode* listNode = nullptr;
    if (!node.getChild(list, listNode))
        return;
    const uint32_t count = listNode->getChildCount();
    for (uint32_t i = 0; i < count; ++i) {
        Engine::iXmlNode* child = nullptr;
        if (listNode->getChildAt(i, child))
            read(*child);
    }
}

void readFloat(const Engine::iXmlNode& node, const wchar_t* name, float& out)
{
    std::wstring text;
    // An absent attribute leaves the default of the record untouched.
    if (!node.getAttribute(text, name).empty())
        Engine::parseFloat(out, text);
}

// A view of an action: made, loaded and hidden until its action shows it.
template <class tView>
void addView(cComicsManager& player, const Engine::iXmlNode& node, std::vector<Engine::cControl*>& views)
{
    // The view is a child of the player; the action's list only points to it, and loadComics
    // queues it for destruction at the next reading.
    auto* view = new tView(&player);
    view->load(node);
    view->hide();
    views.push_back(view);
}

cComicsManager::sAction readAction(cComicsManager& player, const Engine::iXmlNode& node)
{
    cComicsManager::sAction action;
    readFloat(node, L"ShowTime", action.showTime);
    readFloat(node, L"ViewTime", action.viewTime);
    std::wstring text;
    if (!node.getAttribute(text, L"MustAwait").empty())
        Engine::parseBool(action.mustAwait, text);
    forEachListed(node, "Pics",
                  [&](const Engine::iXmlNode& view) { addView<Engine::cPicture>(player, view, action.views); });
    forEachListed(node, "Texts",
                  [&](const Engine::iXmlNode& view) { addView<Engine::cMultiText>(player, view, action.views); });
    forEachListed(node, "Tips",
                  [&](const Engine::iXmlNode& view) { addView<cComicsTip>(player, view, action.views); });
    return action;
}

cComicsManager::sBlock readBlock(cComicsManager& player, const Engine::iXmlNode& node)
{
    cComicsManager::sBlock block;
    readFloat(node, L"PlayTime", block.playTime);
    forEachListed(node, "ActionList",
                  [&](const Engine::iXmlNode& action) { block.actions.push_back(readAction(player, action)); });
    // -1 marks a block that is not running: it has no actions, or it has ended.
    block.state = block.actions.empty() ? -1 : 0;
    return block;
}

cComicsManager::sPage readPage(cComicsManager& player, const Engine::iXmlNode& node)
{
    cComicsManager::sPage page;
    forEachListed(node, "BlockList",
                  [&](const Engine::iXmlNode& block) { page.blocks.push_back(readBlock(player, block)); });
    page.currentBlock = page.blocks.empty() ? -1 : 0;
    return page;
}

cComicsManager::sComics readComics(cComicsManager& player, const Engine::iXmlNode& node)
{
    cComicsManager::sComics comics;
    forEachListed(node, "PageList",
                  [&](const Engine::iXmlNode& page) { comics.pages.push_back(readPage(player, page)); });
    comics.currentPage = comics.pages.empty() ? -1 : 0;
    return comics;
}

} // namespace

// ---- The script's records ----

void cComicsManager::sAction::update(float e, cComicsManager& player)
{
    // shown is set once and not cleared when the views are hidden again, so an action appears a
    // single time per playing. With a show time of 2 and a view time of 3 it is visible from
    // second 2 and hidden from second 5.
    if (e >= showTime && !shown) {
        shown = true;
        setShown(true, player);
    }
    if (viewTime != -1.0f && e >= showTime + viewTime)
        setShown(false, player);
}

void cComicsManager::sAction::setShown(bool show, cComicsManager& player)
{
    // A view time of -1 means the action has no end of its own. Its views stay through the end of
    // the block and go only by setViewsVisible.
    if (!show && viewTime == -1.0f)
        return;
    // Stops the player's clock until a click; step does not advance the comics while it is
    // awaiting.
    if (show && mustAwait)
        player.setAwaiting(true);
    setViewsVisible(show);
}

void cComicsManager::sAction::setViewsVisible(bool visible)
{
    for (Engine::cControl* view : views)
        view->setVisible(visible);
}

void cComicsManager::sAction::reset()
{
    // Goes past setShown, which would leave the views without an end visible.
    setViewsVisible(false);
    shown = false;
}

bool cComicsManager::sBlock::update(float dt, cComicsManager& player)
{
    if (state == -1)
        return false;
    elapsed += dt;
    // The end is tested before the actions run, so an action whose show time is equal to or above
    // the play time never appears.
    if (elapsed >= playTime) {
        for (sAction& action : actions)
            action.setShown(false, player);
        state = -1;
        return true;
    }
    for (size_t i = 0; i < actions.size(); ++i) {
        // Actions due in the same frame run in list order, so a later one hides those before it.
        const bool wasShown = actions[i].shown;
        actions[i].update(elapsed, player);
        // A new picture of the block takes the place of the ones before it,
        // also of those that would stay.
        if (!wasShown && actions[i].shown)
            for (size_t earlier = 0; earlier < i; ++earlier)
                actions[earlier].setViewsVisible(false);
    }
    return false;
}

void cComicsManager::sBlock::reset()
{
    for (sAction& action : actions)
        action.reset();
    elapsed = 0.0f;
    state = 0;
}

bool cComicsManager::sPage::update(float dt, cComicsManager& player)
{
    if (currentBlock == -1)
        return true;
    elapsed += dt;
    // One block runs at a time. Time left over when it ends is not carried over; the next block
    // starts from 0 on the next call.
    if (!blocks[size_t(currentBlock)].update(dt, player))
        return false;
    // With two blocks, the end of block 0 moves to 1 and the page goes on; the end of block 1
    // gives 2, and the page is over.
    if (size_t(++currentBlock) >= blocks.size()) {
        currentBlock = -1;
        return true;
    }
    return false;
}

void cComicsManager::sPage::reset()
{
    for (sBlock& block : blocks)
        block.reset();
    elapsed = 0.0f;
    currentBlock = 0;
}

void cComicsManager::sPage::hideViews()
{
    for (sBlock& block : blocks)
        for (sAction& action : block.actions)
            action.setViewsVisible(false);
}

bool cComicsManager::sComics::update(float dt, cComicsManager& player)
{
    if (currentPage == -1)
        return true;
    // Time stands still between pages until continueComics clears the flag.
    if (pageEnded)
        return false;
    elapsed += dt;
    if (!pages[size_t(currentPage)].update(dt, player))
        return false;
    // currentPage stays on the ended page if another follows, so that continueComics can hide its
    // views; after the last page it becomes -1.
    pageEnded = true;
    if (size_t(currentPage) + 1 >= pages.size())
        currentPage = -1;
    return true;
}

void cComicsManager::sComics::reset()
{
    for (sPage& page : pages)
        page.reset();
    currentPage = 0;
    elapsed = 0.0f;
    pageEnded = false;
}

void cComicsManager::sComics::collectViews(std::vector<Engine::cControl*>& views) const
{
    for (const sPage& page : pages)
        for (const sBlock& block : page.blocks)
            for (const sAction& action : block.actions)
                views.insert(views.end(), action.views.begin(), action.views.end());
}

// ---- The player ----

cComicsManager::cComicsManager() : cAlphaBack(nullptr), m_continue(new tContinueButton(this))
{
    const auto script = Engine::getResourceManager()->holdXml(kScriptFile);
    load(*script);
    m_continue->setOnClick(onContinueButton);
    // The names are noted before holdBackground(false) empties the controls, since
    // holdBackground(true) can restore the pictures only from this list.
    for (const auto& [serial, view] : getDecorations())
        if (auto* control = dynamic_cast<Engine::cControl*>(view); control && control->getTexture())
            m_background.emplace_back(control, control->getPictureName());
    holdBackground(false);
    hide();
}

cComicsManager::~cComicsManager()
{
    // The listeners carry this player as their context, so they must not outlast it.
    listen(false);
}

void cComicsManager::load(const Engine::iXmlNode& node)
{
    cAlphaBack::load(node);
    Engine::loadChild(node, "ContinueButton", *m_continue);
    // Only the number of comics is taken here, which sets the valid ids; pages and views are read
    // when a comics is shown.
    Engine::iXmlNode* list = nullptr;
    if (node.getChild("ComicsList", list))
        m_comics.resize(list->getChildCount());
}

void cComicsManager::loadComics(int32_t comicsId)
{
    // The id must be in range; showComics checks it.
    sComics& comics = m_comics[size_t(comicsId)];
    // The views of an earlier reading go; the new reading makes its own.
    std::vector<Engine::cControl*> old;
    comics.collectViews(old);
    for (Engine::cControl* view : old) {
        // Hidden at once, as the destruction is only queued.
        view->hide();
        Engine::cViewManager::queueDestroy(view);
    }
    comics = sComics{};
    // If the script has no such entry, this stays -1: the first step then ends the comics and
    // offers the continue button, which closes the player.
    comics.currentPage = -1;

    const auto script = Engine::getResourceManager()->holdXml(kScriptFile);
    Engine::iXmlNode* list = nullptr;
    Engine::iXmlNode* node = nullptr;
    if (script->getChild("ComicsList", list) && list->getChildAt(uint32_t(comicsId), node))
        comics = readComics(*this, *node);
}

void cComicsManager::showComics(int32_t comicsId, tDone done)
{
    // An unknown id still runs the callback, so the caller goes on as if the comics had been
    // played.
    if (comicsId < 0 || size_t(comicsId) >= m_comics.size()) {
        Engine::logError("The comics script has no comics " + std::to_string(comicsId) + ".");
        if (done)
            done();
        return;
    }
    m_awaiting = false;
    m_current = comicsId;
    m_open = comicsId;
    m_done = done;
    holdBackground(true);
    // Needed on each showing: resetAll sets currentPage to 0 even in comics whose pages were never
    // read.
    loadComics(comicsId);
    enable();
    appear();
    // The button keeps the visibility an earlier comics left it.
    m_continue->setActive(false);
}

void cComicsManager::update()
{
    cAlphaBack::update();
    step(Engine::scaledFrameTime());
}

void cComicsManager::step(float dt)
{
    if (m_current == -1)
        return;
    sComics& comics = m_comics[size_t(m_current)];
    // While awaiting, the update is skipped altogether, so no time passes for the comics.
    if (m_awaiting || !comics.update(dt, *this))
        return;
    // The last page has ended. m_open stays set, so the next continue closes the player.
    if (comics.currentPage == -1) {
        m_current = -1;
        showContinueButton();
    } else if (comics.pageEnded) {
        showContinueButton();
    }
}

void cComicsManager::continueComics()
{
    if (m_open == -1)
        return;
    sComics& comics = m_comics[size_t(m_open)];
    // Turns the page only when one has ended and another follows; in any other case, also in the
    // middle of a page, the comics is closed.
    if (m_current != -1 && comics.pageEnded && comics.currentPage != -1) {
        comics.pages[size_t(comics.currentPage)].hideViews();
        ++comics.currentPage;
        comics.pageEnded = false;
        m_continue->setActive(false);
        hideContinueButton();
        return;
    }
    close();
}

void cComicsManager::close()
{
    if (m_open == -1)
        return;
    // The state is cleared before the callback runs, so the callback may open another comics at
    // once.
    m_current = -1;
    m_open = -1;
    m_awaiting = false;
    resetAll();
    disappear();
    listen(false);
    // m_done is emptied before the call; emptied afterwards, it would wipe the callback of a
    // comics opened from within done.
    if (tDone done = std::exchange(m_done, nullptr))
        done();
}

void cComicsManager::resetAll()
{
    for (sComics& comics : m_comics)
        comics.reset();
}

void cComicsManager::onAppeared()
{
    // Escape and clicks count only once the fade-in is over, and not if the comics was closed in
    // the meantime.
    if (m_open != -1)
        listen(true);
}

void cComicsManager::onDisappeared()
{
    // Faded out with nothing to play: out of the way of the screens below.
    if (m_open == -1) {
        hide();
        holdBackground(false);
    }
}

void cComicsManager::holdBackground(bool hold)
{
    // Repeated calls with the same value do nothing, so the pictures are not set or released
    // twice.
    if (hold == m_backgroundHeld)
        return;
    m_backgroundHeld = hold;
    Engine::cResourceManager* resources = Engine::getResourceManager();
    for (const auto& [control, name] : m_background) {
        if (hold) {
            control->setPictureName(name);
        } else {
            // The control lets go of the picture first; while it still held it, the picture would
            // count as used and not be released.
            control->setPictureName({});
            if (resources)
                resources->releaseIfUnused(name);
        }
    }
}

void cComicsManager::listen(bool on)
{
    Engine::cInputManager* input = Engine::getInputManager();
    if (!input) {
        m_listening = false;
        return;
    }
    // Turning off may come without a turning on before it, as when the comics is closed during its
    // fade-in.
    if (on) {
        input->addEventListener(Engine::kEscapeReleased, onEscape, this);
        input->addEventListener(Engine::inputMousePressed, onClick, this);
    } else {
        input->removeEventListener(Engine::kEscapeReleased, onEscape, this);
        input->removeEventListener(Engine::inputMousePressed, onClick, this);
    }
    m_listening = on;
}

void cComicsManager::showContinueButton()
{
    m_continue->show();
}

void cComicsManager::hideContinueButton()
{
    m_continue->hide();
}

void cComicsManager::onEscape(void* context)
{
    // A listener the player dropped in this poll is still called from the
    // poll's copy; the key is no longer the player's then.
    cComicsManager* player = getComicsManager();
    // The context is compared and not dereferenced, since the player it points to may be gone.
    if (player && player == context && player->m_listening)
        player->close();
}

void cComicsManager::onClick(void* context)
{
    cComicsManager* player = getComicsManager();
    if (!player || player != context || !player->m_listening)
        return;
    // On an ended page a click does what the continue button does. In the middle of a page it only
    // ends an awaiting pause, and without one it changes nothing.
    if (player->m_current == -1 || player->m_comics[size_t(player->m_current)].pageEnded)
        player->continueComics();
    // Tested again because continueComics may have closed the comics.
    if (player->m_current != -1)
        player->m_awaiting = false;
}

void cComicsManager::onContinueButton(Engine::cButtonPrototype*)
{
    if (cComicsManager* player = getComicsManager())
        player->continueComics();
}
