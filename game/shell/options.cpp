/*
 * Shows the volumes and the full-screen setting and applies each change as it is made, so OK has
 * nothing to store and only closes the page. load() copies the current values into the widgets;
 * from then on the sliders write to the sound manager and their bars, and the checkbox writes to
 * the settings. The setting, not the checkbox, holds the truth about full screen: update() copies
 * it back into the box.
 */
#include "game/shell/options.h"

#include "engine/core/resourceManager.h"
#include "engine/core/settings.h"
#include "engine/core/xmlNode.h"
#include "engine/media/renderDevice.h"
#include "engine/media/soundManager.h"
#include "engine/ui/checkBox.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/progressFloat.h"
#include "engine/ui/slider.h"
#include "engine/ui/textAnimButton.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kMaxVolume = 100.0f;

// False when there are no settings.
bool fullScreenSetting()
{
    bool fullScreen = false;
    if (Engine::cSettings* settings = Engine::getSettings())
        settings->getBool("graphics", "fullscreen", fullScreen);
    return fullScreen;
}

} // namespace

cOptions::cOptions()
    : cBack(nullptr), m_soundSlider(new Engine::cSlider(this)), m_musicSlider(new Engine::cSlider(this)),
      m_soundBar(new Engine::cProgressFloat(this)), m_musicBar(new Engine::cProgressFloat(this)),
      m_ok(new Engine::cTextAnimButton(this)), m_fullScreen(new Engine::cCheckBox(this))
{
    m_ok->setOnClick(onOk);
    m_fullScreen->setOnToggle(onFullScreenToggle);
    m_soundSlider->setOnValueChange(onSoundVolume);
    m_musicSlider->setOnValueChange(onMusicVolume);
    const auto layout = Engine::getResourceManager()->holdXml(layoutPath);
    load(*layout);
}

void cOptions::load(const Engine::iXmlNode& node)
{
    cBack::load(node);
    Engine::loadChild(node, "OkButton", *m_ok);
    Engine::loadChild(node, "SoundVolume", *m_soundSlider);
    Engine::loadChild(node, "MusicVolume", *m_musicSlider);
    Engine::loadChild(node, "FullScreen", *m_fullScreen);
    Engine::loadChild(node, "SoundProgress", *m_soundBar);
    Engine::loadChild(node, "MusicProgress", *m_musicBar);

    // The current values go in after all the layouts, so they are the last ones written.
    m_fullScreen->setChecked(fullScreenSetting());
    const Engine::cSoundManager* sound = Engine::getSoundManager();
    // Without a sound manager the sliders and bars keep what their layouts gave them; the checkbox
    // is already set.
    if (!sound)
        return;
    // With sound disabled the sliders take no input but still show the volumes.
    if (sound->isDisabled()) {
        m_soundSlider->disable();
        m_musicSlider->disable();
    }
    const auto soundVolume = static_cast<float>(sound->getSoundVolume());
    const auto musicVolume = static_cast<float>(sound->getMusicVolume());
    m_soundSlider->setValue(soundVolume);
    m_soundBar->setValue(soundVolume);
    m_musicSlider->setValue(musicVolume);
    m_musicBar->setValue(musicVolume);
}

void cOptions::update()
{
    cBack::update();
    const bool fullScreen = fullScreenSetting();
    // Catches a setting changed by something other than this checkbox; the box is touched only
    // when the two differ.
    if (m_fullScreen->isChecked() != fullScreen)
        m_fullScreen->setChecked(fullScreen);
}

uint32_t cOptions::volumeFor(float value)
{
    // A slider laid out beyond the volume range, or a NaN, must not reach
    // the device as a huge unsigned volume.
    const float whole = std::trunc(value);
    // Written as a negated test because a NaN fails every comparison: it ends here as 0, where
    // "whole <= 0" would let it through to the cast. So -3 and 0.4 give 0, 57.9 gives 57 and 250
    // gives 100.
    if (!(whole > 0.0f))
        return 0;
    return static_cast<uint32_t>(std::min(whole, kMaxVolume));
}

void cOptions::onSoundVolume(Engine::cSlider*, float value)
{
    if (Engine::cSoundManager* sound = Engine::getSoundManager())
        sound->setSoundVolume(volumeFor(value));
    // The bar takes the slider's value unrounded: at 57.9 the device gets 57 and the bar 57.9.
    if (cOptions* options = getOptions())
        options->m_soundBar->setValue(value);
}

void cOptions::onMusicVolume(Engine::cSlider*, float value)
{
    if (Engine::cSoundManager* sound = Engine::getSoundManager())
        sound->setMusicVolume(volumeFor(value));
    if (cOptions* options = getOptions())
        options->m_musicBar->setValue(value);
}

void cOptions::onFullScreenToggle(Engine::cCheckBox*, bool checked)
{
    // Written before the request below, which is the same for checking and unchecking and does not
    // carry the new state.
    if (Engine::cSettings* settings = Engine::getSettings())
        settings->setBool("graphics", "fullscreen", checked);
    if (Engine::iRenderDevice* device = Engine::getRenderDevice())
        device->requestModeChange(true);
}

void cOptions::onOk(Engine::cButtonPrototype*)
{
    cOptions* options = getOptions();
    if (!options)
        return;
    // The view that opened the page comes back first; with none set, the page just closes.
    if (Engine::cView* back = options->getReturnView()) {
        back->fadeIn();
        back->enable();
    }
    options->fadeOutAndClose();
}
