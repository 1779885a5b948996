// What the button tests share: the engine stack (tests/support/engineStack.h)
// with the sound manager over a recording device, and frames of up to
// 0.2 s taken as they come. The mouse is the stack's scripted one; each
// step of it is followed by one core tick.
//
// Callbacks of every widget write "<name>.<event>" into the fixture's
// journal; the click and hover sounds are told apart by their sample ids. A
// button's sound is played to its end and leaves nothing behind, so the
// sound journal also shows a sound that was stopped on its way ("hover cut
// off") and a channel that still holds its sample after the step ("hover
// channel left behind").
#pragma once

#include "engine/core/core.h"
#include "engine/core/resourceManager.h"
#include "engine/core/timer.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundResource.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/viewManager.h"
#include "tests/media/test_soundFixtures.h"
#include "tests/support/engineStack.h"
#include "tests/support/testFiles.h"
#include "tests/ui/viewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rwtest {

using tLines = std::vector<std::string>;

// Names given to widgets and the lines their callbacks write.
struct WidgetJournal {
    std::map<const void*, std::string> names;
    tLines lines;
};

// The journal of the running button test. The widgets' callbacks are plain
// functions of the widget alone, so they find it here; the fixture sets it
// for its own life only.
inline WidgetJournal*& currentWidgetJournal()
{
    static WidgetJournal* current = nullptr;
    return current;
}

inline WidgetJournal& widgetJournalOfTest()
{
    WidgetJournal* journal = currentWidgetJournal();
    if (!journal)
        throw std::logic_error("a widget callback ran outside a button test");
    return *journal;
}

inline std::map<const void*, std::string>& widgetNames() { return widgetJournalOfTest().names; }
inline tLines& widgetJournal() { return widgetJournalOfTest().lines; }

inline void noteWidget(const void* widget, const char* event)
{
    const auto found = widgetNames().find(widget);
    widgetJournal().push_back((found == widgetNames().end() ? std::string("?") : found->second) + "." + event);
}

inline void noteClick(Engine::cButtonPrototype* b) { noteWidget(b, "click"); }
inline void notePress(Engine::cButtonPrototype* b) { noteWidget(b, "press"); }
inline void noteEnter(Engine::cButtonPrototype* b) { noteWidget(b, "enter"); }
inline void noteLeave(Engine::cButtonPrototype* b) { noteWidget(b, "leave"); }

// Names the button and sets all four callbacks to write the journal.
inline void watch(Engine::cButtonPrototype& button, const std::string& name)
{
    widgetNames()[&button] = name;
    button.setOnClick(noteClick);
    button.setOnPress(notePress);
    button.setOnEnter(noteEnter);
    button.setOnLeave(noteLeave);
}

class ButtonTest : public EngineStack {
protected:
    // Sample ids of the two sounds, loaded first.
    static constexpr int32_t kClickSample = 1;
    static constexpr int32_t kHoverSample = 2;

    void SetUp() override
    {
        EngineStack::SetUp();
        currentWidgetJournal() = &m_widgets;
        writeFile(dataDir() / "sys/constants.xml",
                  "<main><game app_directory=\"Roadwright\" window_title=\"Roadwright\"/><graphics/>"
                  "<Time MinFps=\"5\"/></main>");
        writeFile(dataDir() / "sounds/click.wav", wavBytes(22050, 1, toneSamples(100, 22050, 1000, 0.5)));
        writeFile(dataDir() / "sounds/hover.wav", wavBytes(22050, 1, toneSamples(100, 22050, 500, 0.5)));
        writeFile(dataDir() / "pics/normal.tga", solidTga(0xFF808080));
        writeFile(dataDir() / "pics/hover.tga", solidTga(0xFF00FF00));
        writeFile(dataDir() / "pics/pressed.tga", solidTga(0xFFFF0000));
        writeFile(dataDir() / "pics/disabled.tga", solidTga(0xFF000000));
        // Solid on the left half, clear on the right.
        writeFile(dataDir() / "pics/halfMask.tga", tgaOf(4, 2, {0xFF000000, 0xFF000000, 0, 0, 0xFF000000, 0xFF000000, 0, 0}));
        writeFile(dataDir() / "pics/greyHalf.tga", tgaOf(4, 2, {0xFF808080, 0xFF808080, 0, 0, 0xFF808080, 0xFF808080, 0, 0}));
        StackOptions options;
        options.soundDevice = rwtest::recordSoundsInto(m_soundJournal);
        startEngine(options);
        m_timer = Engine::getTimer();
        m_resources = Engine::getResourceManager();
        m_device = renderDevice();
        // Cached without a holder: what holds them later is a button or a
        // channel.
        for (const char* path : {"sounds/click.wav", "sounds/hover.wav"}) {
            Engine::cSoundResource* sound = Engine::getSound(*m_resources, path);
            sound->release();
            m_samples.push_back(sound);
        }
        m_soundJournal.clear();
    }

    void TearDown() override
    {
        stopEngine();
        currentWidgetJournal() = nullptr;
        EngineStack::TearDown();
    }

    // The cursor to a point of the 800 x 600 window, then a frame.
    void moveTo(int x, int y, bool frame = true)
    {
        moveMouse(x, y);
        if (frame)
            tick();
    }

    void leftButton(bool down) { down ? mouseDown(0) : mouseUp(0); }
    void press()
    {
        leftButton(true);
        tick();
    }
    void release()
    {
        leftButton(false);
        tick();
    }

    // What the callbacks wrote since the last call.
    static tLines takeCalls()
    {
        tLines calls;
        calls.swap(widgetJournal());
        return calls;
    }

    // "click" and "hover" for the sounds played since the last call, "click
    // cut off" and "hover cut off" for channels of theirs stopped meanwhile,
    // then one "click channel left behind" or "hover channel left behind"
    // for each reference that the sample gained since the last call.
    tLines takeSounds()
    {
        tLines sounds;
        for (const std::string& line : m_soundJournal) {
            if (line.rfind("play ", 0) == 0) {
                // The recording device numbers its channels from 1 in the
                // order of the plays.
                const std::string name = sampleName(std::stoi(line.substr(5)));
                m_channelNames[++m_channelsPlayed] = name;
                sounds.push_back(name);
            } else if (line.rfind("stop ", 0) == 0) {
                const auto found = m_channelNames.find(std::stoi(line.substr(5)));
                sounds.push_back((found == m_channelNames.end() ? line : found->second) + " cut off");
            }
        }
        m_soundJournal.clear();
        for (size_t i = 0; i < m_samples.size(); ++i) {
            const int32_t count = m_samples[i]->getRefCount();
            for (int32_t extra = m_sampleHolders[i]; extra < count; ++extra)
                sounds.push_back(sampleName(int32_t(i) + 1) + " channel left behind");
            m_sampleHolders[i] = count;
        }
        return sounds;
    }

    static std::string sampleName(int32_t sample)
    {
        return sample == kClickSample ? "click" : sample == kHoverSample ? "hover" : "sample " + std::to_string(sample);
    }

    const Vector2& cursor() const { return *Engine::getCore()->getCursorPosition(); }

    WidgetJournal m_widgets;
    tLines m_soundJournal;
    // The click and the hover sample, the references each had at the last
    // takeSounds, and the sample each channel played.
    std::vector<Engine::cSoundResource*> m_samples;
    int32_t m_sampleHolders[2] = {0, 0};
    std::map<int32_t, std::string> m_channelNames;
    int32_t m_channelsPlayed = 0;
    // The application's, while it runs.
    Engine::cTimer* m_timer = nullptr;
    Engine::cResourceManager* m_resources = nullptr;
    Engine::cRenderDevice* m_device = nullptr;
};

} // namespace rwtest
