#include "game/shell/loadingScreen.h"

#include "engine/core/fileSystem.h"
#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xmlNode.h"
#include "engine/media/soundChannel.h"
#include "engine/media/soundManager.h"
#include "engine/media/soundResource.h"
#include "engine/platform/system.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The run's music, shared by every loading screen.
struct sMusic {
    std::string path;
    Engine::cSoundResource* sample = nullptr;
    std::unique_ptr<Engine::cSoundChannel> channel;
};
sMusic g_music;

// Read on the first frame of the run's first loading screen.
std::optional<float> g_barMaximum;

std::string musicPath(const Engine::iXmlNode& node, const char* element)
{
    Engine::iXmlNode* child = nullptr;
    if (!node.getChild(element, child))
        return {};
    std::wstring path;
    return Engine::utf8FromWide(child->getAttribute(path, L"Sound"));
}

} // namespace

const std::string& currentMusic()
{
    return g_music.path;
}

void stopMusic()
{
    g_music.channel.reset();
    if (g_music.sample)
        g_music.sample->release();
    g_music.sample = nullptr;
    g_music.path.clear();
}

void forgetLoadingBarMaximum()
{
    g_barMaximum.reset();
}

cLogLoad::cLogLoad(const std::string& listFile, tCallback done, uint32_t perFrame, eLoadingMusic music)
    : cBack(nullptr), m_listFile(listFile), m_done(done), m_perFrame(std::max(perFrame, 1u))
{
    m_progress = new Engine::cProgressFloat(this);
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
    switchMusic(music);
    if (!Engine::getFileSystem()->exists(m_listFile)) {
        // Nothing to load: the next screen comes at once, and this one goes
        // at the end of the tick rather than under its creator's feet.
        if (m_done)
            m_done();
        hide();
        Engine::cViewManager::queueDestroy(this);
        return;
    }
    m_list = Engine::getResourceManager()->holdXml(m_listFile);
    m_count = m_list->getChildCount();
}

cLogLoad::~cLogLoad() = default;

void cLogLoad::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    Engine::iXmlNode* progress = nullptr;
    if (m_progress && node.getChild("Progress", progress))
        m_progress->load(*progress);
    if (std::string path = musicPath(node, "MainMenuMusic"); !path.empty())
        m_mainMenuMusic = path;
    if (std::string path = musicPath(node, "GameMusic"); !path.empty())
        m_gameMusic = path;
}

void cLogLoad::switchMusic(eLoadingMusic music)
{
    if (music == eLoadingMusic::keep)
        return;
    stopMusic();
    const std::string& path = music == eLoadingMusic::mainMenu ? m_mainMenuMusic : m_gameMusic;
    if (path.empty())
        return;
    g_music.sample = Engine::getSound(*Engine::getResourceManager(), path);
    g_music.path = path;
    if (Engine::cSoundManager* sound = Engine::getSoundManager())
        g_music.channel = sound->playMusic(g_music.sample, true, true);
}

void cLogLoad::update()
{
    cBack::update();
    if (!m_list)
        return;
    if (m_firstFrame) {
        m_firstFrame = false;
        // What the screen before used goes before the new screen's load.
        Engine::getResourceManager()->deleteUnreferenced2();
        if (!g_barMaximum)
            g_barMaximum = m_progress->getMaxValue();
    }
    const uint32_t first = m_index;
    const uint32_t end = std::min(m_count, m_index + m_perFrame);
    Engine::getResourceManager()->loadResourceList(*m_list, first, end);
    // An empty list has nothing to show but a full bar; 0 / 0 would be NaN.
    m_progress->setValue(m_count ? float(first) * *g_barMaximum / float(m_count) : *g_barMaximum);
    m_index = end;
    if (m_index >= m_count) {
        if (m_done)
            m_done();
        // Reading the list leaves freed blocks behind (parsed files, decoded
        // pictures and sounds); the heap would keep them resident for as long
        // as the screen after it runs.
        Engine::platform::returnFreedHeap();
        hide();
        Engine::cViewManager::queueDestroy(this);
    }
}
