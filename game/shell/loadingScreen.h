// The loading screen: the bridge between two screens. It frees what the
// screen before it no longer uses, loads the resources named in a list file
// a few a frame behind a progress bar, switches the music, and calls its
// completion callback when the list is through; then it hides and goes.
// One at a time (a second one throws "Object already exist.").
//
// The bar shows what was loaded before each frame's step: a list of 10 at
// 3 a frame loads in four frames, the bar at 0, 30, 60 and 90 % of its
// maximum, and the callback runs in the fourth. The bar's maximum is read
// once in a run, on the first frame of the first loading screen.
//
// The music is the run's, not the screen's: the sample and the channel it
// starts outlive it, and a loading screen of kind keep leaves whatever
// plays. "Ui/Load.xml" names the two pieces of music.
#pragma once

#include "engine/core/resource.h"
#include "engine/core/singleton.h"
#include "engine/ui/back.h"

#include <cstdint>
#include <string>

namespace Engine {
class cProgressFloat;
class cXmlNode;
} // namespace Engine

enum class eLoadingMusic : int32_t {
    keep = 0,
    mainMenu = 1,
    game = 2,
};

class cLogLoad : public Engine::cBack, public Engine::cSingleton<cLogLoad> {
public:
    using tCallback = void (*)();

    static constexpr const char* layoutPath = "Ui/Load.xml";

    // Loads the layout and starts the music of its kind. A list file that
    // the data set does not have loads nothing: the callback runs at once
    // and the screen, hidden, goes at the end of the tick, so the pointer
    // the creator holds stays good until then.
    cLogLoad(const std::string& listFile, tCallback done, uint32_t perFrame, eLoadingMusic music);
    ~cLogLoad() override;

    // One step of the list.
    void update() override;
    // The screen's keys, "Progress" for the bar, "MainMenuMusic" and
    // "GameMusic" with the music's path in "Sound".
    void load(const Engine::iXmlNode& node) override;

    Engine::cProgressFloat* getProgress() const { return m_progress; }
    uint32_t getNextIndex() const { return m_index; }
    uint32_t getCount() const { return m_count; }

private:
    void switchMusic(eLoadingMusic music);

    std::string m_listFile;
    Engine::tHeldResource<Engine::cXmlNode> m_list;
    tCallback m_done = nullptr;
    uint32_t m_index = 0;
    uint32_t m_count = 0;
    uint32_t m_perFrame = 1;
    std::string m_mainMenuMusic;
    std::string m_gameMusic;
    Engine::cProgressFloat* m_progress = nullptr;
    bool m_firstFrame = true;
};

inline cLogLoad* getLogLoad()
{
    return cLogLoad::getInstance();
}

// The path of the music that plays, empty when none does.
const std::string& currentMusic();
// Stops the music and lets its sample go; before the sound manager ends.
void stopMusic();
// The bar's maximum is read again by the next loading screen (a new run).
void forgetLoadingBarMaximum();
