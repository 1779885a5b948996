// The comics player: the one screen that tells the game's story in comics
// ("Comics/Comics.xml"). The intro plays at a profile's first start, one
// comics before the first entry into level 4, one before the first entry
// into level 8, and the closing comics after the last level.
//
// A comics is pages, played one after another; a page is blocks, played
// one after another; a block is a timed set of actions. An action is a
// group of pictures, texts and growing panels (cComicsTip) that appears at
// its "ShowTime" within its block, goes again after its "ViewTime" (-1: it
// stays until its block ends, and beyond), and with "MustAwait" holds the
// comics' time until the player clicks. When an action appears, the views
// of every earlier action of its block go at once; when a block's
// "PlayTime" is up, every action that does not stay goes.
//
// When a page has played, the continue button shows (its pulse stays off:
// each comics switches it off as it starts, and nothing switches it on);
// continuing (the button, or a left click anywhere) turns to the next page,
// and after the last page closes the comics. A new comics leaves the button
// as the last one left it, shown after an ended comics. Escape closes a comics at any time.
// Closing hides every view of the comics at once, fades the player out and
// calls the caller's completion callback, exactly once however many ways of
// closing arrive. The player hears no input before its fade-in has ended.
//
// Each showing reads its comics afresh from the script, replacing the views
// an earlier reading made. The player lives for the whole run, with no
// parent; it is hidden while no comics plays, and its background pictures
// (the screen-sized paper) are held only while it shows.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/alphaBack.h"
#include "game/level/shellSeam.h"
#include "game/shell/scaleEffect.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class cButtonPrototype;
class cControl;
class cTextAnimButton;
} // namespace Engine

class cComicsManager final : public Engine::cAlphaBack,
                             public Engine::cSingleton<cComicsManager>,
                             public iComicsManager {
public:
    static constexpr const char* kScriptFile = "Comics/Comics.xml";

    enum eComicsId : int32_t {
        comicsIntro = 0,
        comicsBeforeLevel4 = 1,
        comicsBeforeLevel8 = 2,
        comicsClosing = 3,
    };

    using tContinueButton = cScaleEffect<Engine::cTextAnimButton>;

    struct sAction {
        // Pictures, then texts, then tips; children of the player.
        std::vector<Engine::cControl*> views;
        float showTime = 0.0f;
        // -1: stays.
        float viewTime = -1.0f;
        bool mustAwait = false;
        bool shown = false;

        // At e seconds into its block.
        void update(float e, cComicsManager& player);
        // Hiding an action that stays does nothing; showing one that must be
        // awaited holds the player.
        void setShown(bool shown, cComicsManager& player);
        void setViewsVisible(bool visible);
        void reset();
    };

    struct sBlock {
        std::vector<sAction> actions;
        float playTime = 0.0f;
        // 0 playing or ready, -1 ended or empty.
        int32_t state = 0;
        float elapsed = 0.0f;

        // True in the frame the block ends.
        bool update(float dt, cComicsManager& player);
        void reset();
    };

    struct sPage {
        std::vector<sBlock> blocks;
        // -1: ended or empty.
        int32_t currentBlock = 0;
        float elapsed = 0.0f;

        // True once every block has played.
        bool update(float dt, cComicsManager& player);
        void reset();
        void hideViews();
    };

    struct sComics {
        std::vector<sPage> pages;
        // -1: the comics has ended or has no page.
        int32_t currentPage = 0;
        float elapsed = 0.0f;
        // The current page has played and the player has not continued.
        bool pageEnded = false;

        // True in the frame a page ends, and every frame once the last has.
        bool update(float dt, cComicsManager& player);
        void reset();
        // Every view of every page, to be destroyed.
        void collectViews(std::vector<Engine::cControl*>& views) const;
    };

    // Reads the script; a missing one throws as the XML load does. A second
    // player throws "Object already exist.".
    cComicsManager();
    ~cComicsManager() override;

    // The fading screen's keys, the continue button ("ContinueButton") and
    // the number of comics ("ComicsList"); no comics is read yet.
    void load(const Engine::iXmlNode& node) override;
    // The fade, then one step of the playing comics.
    void update() override;
    void onAppeared() override;
    void onDisappeared() override;

    // Plays the comics (0 to 3, eComicsId) and calls `done` once when it is
    // closed. A number the script does not have calls `done` at once.
    void showComics(int32_t comicsId, tDone done) override;
    bool isShowing() const override { return m_current != -1; }
    void setAwaiting(bool awaiting) { m_awaiting = awaiting; }
    bool isAwaiting() const { return m_awaiting; }

    // One step of dt seconds of the playing comics (what update does after
    // the fade, with the scaled frame time).
    void step(float dt);
    // The next page after a played one, or the end when none is left.
    void continueComics();
    // Closes the comics now; nothing when none is open.
    void close();
    // Every view of every comics hidden, every clock back to the start.
    void resetAll();

    int32_t getCurrentComics() const { return m_current; }
    // Open from showComics until closed (also after its last page has played).
    bool isOpen() const { return m_open != -1; }
    size_t getComicsCount() const { return m_comics.size(); }
    const sComics& getComics(size_t index) const { return m_comics.at(index); }
    tContinueButton* getContinueButton() const { return m_continue; }

    // Input: Escape closes, a left press continues a played page and lets
    // an awaited action's comics run on.
    static void onEscape(void* player);
    static void onClick(void* player);
    static void onContinueButton(Engine::cButtonPrototype* button);

private:
    void loadComics(int32_t comicsId);
    void listen(bool on);
    void showContinueButton();
    void hideContinueButton();
    // Takes the background pictures back, or lets them go so that the
    // resource manager frees those nobody else holds.
    void holdBackground(bool hold);

    // The background views with a picture, and its name.
    std::vector<std::pair<Engine::cControl*, std::string>> m_background;
    bool m_backgroundHeld = true;
    std::vector<sComics> m_comics;
    bool m_awaiting = false;
    int32_t m_current = -1;
    // The comics whose views were shown last: the one paged and closed.
    int32_t m_open = -1;
    tDone m_done = nullptr;
    bool m_listening = false;
    tContinueButton* m_continue = nullptr;
};

// Null before the entry makes the player and after it is gone.
inline cComicsManager* getComicsManager()
{
    return cComicsManager::getInstance();
}
