// The options page ("UI/Options.xml"), opened from the main menu and from
// the pause menu: the sound and music volumes on two sliders, each with a
// bar that shows its value, full-screen display on a check box, and OK,
// which closes the page and brings back the view that opened it.
//
// Volumes take effect at once through the sound manager, which keeps them
// and writes them to the settings when the program ends; a value off the
// sound manager's range (0 to 100) is brought back onto it. The full-screen
// choice goes to the settings ("graphics"/"fullscreen") at once and the
// display follows at the next frame; the box follows a switch made
// elsewhere (Alt+Enter) within a frame. Without a sound device the sliders
// are disabled, show the stored volumes in their disabled pictures, and a
// note says why they do not move.
//
// A single instance: a second one throws "Object already exist."; openers
// check getOptions first.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"
#include "game/shell/screenRef.h"

namespace Engine {
class cButtonPrototype;
class cCheckBox;
class cProgressFloat;
class cSlider;
class cTextAnimButton;
} // namespace Engine

class cOptions : public Engine::cSingleton<cOptions>, public Engine::cBack {
public:
    static constexpr const char* layoutPath = "UI/Options.xml";

    // A root view loaded from its layout. The opener hides it, fades it in
    // and sets the return view before the player can press OK.
    cOptions();

    // The screen's keys, "OkButton", "SoundVolume", "MusicVolume",
    // "FullScreen", "SoundProgress" and "MusicProgress" (each when the
    // layout has it), then the controls show the current values; without a
    // sound device the sliders are disabled.
    void load(const Engine::iXmlNode& node) override;
    // The check box follows the setting.
    void update() override;

    // Null once that view is gone.
    virtual Engine::cView* getReturnView() const { return m_returnView.get(); }
    virtual void setReturnView(Engine::cView* view) { m_returnView.set(view); }

    Engine::cSlider* getSoundSlider() const { return m_soundSlider; }
    Engine::cSlider* getMusicSlider() const { return m_musicSlider; }
    Engine::cProgressFloat* getSoundBar() const { return m_soundBar; }
    Engine::cProgressFloat* getMusicBar() const { return m_musicBar; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok; }
    Engine::cCheckBox* getFullScreenBox() const { return m_fullScreen; }

    static void onSoundVolume(Engine::cSlider* slider, float value);
    static void onMusicVolume(Engine::cSlider* slider, float value);
    static void onFullScreenToggle(Engine::cCheckBox* box, bool checked);
    static void onOk(Engine::cButtonPrototype* button);

    // The whole-number volume for a slider value: the fraction dropped,
    // then held to 0 to 100.
    static uint32_t volumeFor(float value);

private:
    Engine::cSlider* m_soundSlider;
    Engine::cSlider* m_musicSlider;
    Engine::cProgressFloat* m_soundBar;
    Engine::cProgressFloat* m_musicBar;
    Engine::cTextAnimButton* m_ok;
    Engine::cCheckBox* m_fullScreen;
    // Not owned.
    cScreenRef<Engine::cView> m_returnView;
};

// Null when no options page is open.
inline cOptions* getOptions()
{
    return cOptions::getInstance();
}
