// The button prototype: a picture that the player can click. It listens to
// the left mouse button and to mouse movement while it is on the update
// list, keeps a state, calls up to four plain functions (press, click,
// enter, leave), plays a click and a hover sound, and may limit its hit area
// to the opaque pixels of a mask picture. How a state looks is up to the
// derived classes through applyButtonState.
//
// A press captures the button: it stays pressed while the cursor wanders
// off and hears the release anywhere. A press that finds the button not yet
// entered (it came in the same poll as the movement onto it) enters it
// first, so that every press of the pointer on a button follows an entry.
// A button that is hidden or disabled leaves the update list, hence drops
// its listeners and falls to state 0.
// The input manager calls the listeners of one poll from a copy, so a
// button that a callback hides may still be called later in that poll: it
// ignores those calls, or it would take the hover while hidden (and, with
// the arbitration, keep it from every button beneath).
//
// Buttons with "IsDeepProcessing" on share the hover: of those under the
// cursor only the one with the greatest depth owns it (equal depths keep
// the current owner), and its enter and press wait for its next update, so
// that overlapping buttons of one tick react as one whatever order their
// listeners ran in.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/media/mask.h"
#include "engine/ui/picture.h"

#include <cstdint>
#include <string>

namespace Engine {

class cResourceManager;
class cSoundResource;

enum class eButtonState : int32_t {
    // Not yet set.
    None = -1,
    Disabled = 0,
    Normal = 1,
    Hover = 2,
    Pressed = 3,
};

class cButtonPrototype : public cPicture {
public:
    using tCallback = void (*)(cButtonPrototype* button);

    explicit cButtonPrototype(cView* parent);
    // The state, the five functions, the mask and the switches; the sounds
    // are held once more, and are enabled in the copy. A copy that is shown
    // and enabled listens at once, as a registered button does.
    cButtonPrototype(const cButtonPrototype& source);
    // Drops its listeners and the hover, releases the sounds.
    ~cButtonPrototype() override;

    // The picture's update, then the enter or press that the hover
    // arbitration left for this button.
    void update() override;
    // The picture keys, "IsDeepProcessing", "SoundOnUnclick",
    // "texture_mask", then the child "Sounds" with "Click" and "Hover".
    void load(const iXmlNode& node) override;
    // Joins the input: the three listeners, then hover is evaluated at once.
    void registerUpdate() override;
    // Leaves the input and falls to state 0.
    void unregisterUpdate() override;

    // Stores the state after applyButtonState, when it differs.
    virtual void setButtonState(eButtonState state);
    // The look of a state; nothing here.
    virtual void applyButtonState(eButtonState) {}
    virtual tCallback getOnClick() const { return m_onClick; }
    virtual void setOnClick(tCallback callback) { m_onClick = callback; }
    virtual tCallback getOnPress() const { return m_onPress; }
    virtual void setOnPress(tCallback callback) { m_onPress = callback; }
    // Stored and copied, never called.
    virtual tCallback getSpareCallback() const { return m_spare; }
    virtual void setSpareCallback(tCallback callback) { m_spare = callback; }
    virtual tCallback getOnEnter() const { return m_onEnter; }
    virtual void setOnEnter(tCallback callback) { m_onEnter = callback; }
    virtual tCallback getOnLeave() const { return m_onLeave; }
    virtual void setOnLeave(tCallback callback) { m_onLeave = callback; }
    virtual bool getSoundOnUnclick() const { return m_soundOnUnclick; }
    virtual void setSoundOnUnclick(bool on) { m_soundOnUnclick = on; }
    virtual bool getSoundsEnabled() const { return m_soundsEnabled; }
    virtual void setSoundsEnabled(bool on) { m_soundsEnabled = on; }
    // The "IsDeepProcessing" switch.
    virtual bool getTopmostHover() const { return m_deepProcessing; }
    virtual void setTopmostHover(bool on) { m_deepProcessing = on; }
    // Inside the turned rectangle and, with a mask, on one of its set bits.
    virtual bool hitTest(const Vector2& point) const;
    // The four mouse operations do nothing while the button is locked.
    virtual void onMouseDown();
    virtual void onMouseUp();
    virtual void onMouseEnter();
    virtual void onMouseLeave();

    eButtonState getButtonState() const { return m_state; }
    cSoundResource* getClickSound() const { return m_clickSound; }
    cSoundResource* getHoverSound() const { return m_hoverSound; }
    bool hasMask() const { return m_hasMask; }
    const tHitMask& getMask() const { return m_mask; }

    // The button that owns the shared hover, or null.
    static cButtonPrototype* getHoverOwner();

    // The cursor in design coordinates, from the core; the origin when
    // there is no core.
    static Vector2 cursorPosition();
    // The resource manager, or the error that a resource of that path
    // cannot be had without one.
    static cResourceManager& resourcesFor(const std::string& path);

protected:
    // The press and release listeners, for classes that put a gate of
    // their own in front of them.
    static void onPressEvent(void* context);
    static void onReleaseEvent(void* context);

private:
    static void mouseMoveListener(uint32_t code, int32_t value, void* context);
    void joinInput();
    void leaveInput();
    void dropHover();
    // Gives this deep-processing button the hover unless an owner at least
    // as deep still lies under the cursor.
    void takeHover(const Vector2& cursor);
    // onMouseDown, after the entry that a press coming with the movement
    // onto the button finds not made yet.
    void pressEntered();
    void playClick();

    eButtonState m_state = eButtonState::None;
    tCallback m_onClick = nullptr;
    tCallback m_onEnter = nullptr;
    tCallback m_onLeave = nullptr;
    tCallback m_onPress = nullptr;
    tCallback m_spare = nullptr;
    cSoundResource* m_clickSound = nullptr;
    cSoundResource* m_hoverSound = nullptr;
    tHitMask m_mask;
    bool m_hasMask = false;
    bool m_soundsEnabled = true;
    bool m_deepProcessing = false;
    bool m_soundOnUnclick = false;
    // Between registerUpdate and unregisterUpdate.
    bool m_listening = false;
};

} // namespace Engine
