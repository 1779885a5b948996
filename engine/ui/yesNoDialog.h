// The yes/no dialog: a modal question with a picture, a text and a Yes and
// a No button, from "UI/YesNo.xml" or another layout. Enter and Space
// answer Yes, Escape answers No. While the dialog takes part in updates
// (shown and enabled) the view it blocks, when there is one, stays
// disabled, and for "PauseYes" seconds after it shows its Yes button stays
// disabled (the keys answer at once all the same). Unless the owner sets
// its own answers, both close the dialog at the end of the tick.
#pragma once

#include "engine/ui/picture.h"

namespace Engine {

class cButtonPrototype;
class cMultiText;
class cTextAnimButton;

class cYesNoDialog : public cPicture {
public:
    using tAnswer = void (*)(cYesNoDialog* dialog);

    // A root view; null path: "UI/YesNo.xml". The layout is read through
    // the resource manager; one that does not read or lacks "YesButton",
    // "NoButton" or "Text" throws an error naming the file and the element.
    cYesNoDialog(cView* blocked, const char* layout);
    cYesNoDialog(const cYesNoDialog&) = delete;
    cYesNoDialog& operator=(const cYesNoDialog&) = delete;
    // Releases the blocked view and the keys when it still holds them.
    ~cYesNoDialog() override;

    // The picture's update; the blocked view stays disabled; the Yes
    // button waits out the pause.
    void update() override;
    // "PauseYes", the child "Background" for the dialog's own picture, then
    // "YesButton", "NoButton" and "Text".
    void load(const iXmlNode& node) override;
    // The pause starts again at every show.
    void onShow() override;
    // Blocks the view and listens to Enter, Space and Escape.
    void registerUpdate() override;
    void unregisterUpdate() override;

    void setOnYes(tAnswer answer) { m_onYes = answer; }
    void setOnNo(tAnswer answer) { m_onNo = answer; }

    // The Yes and No answers of a dialog button (its parent is the dialog),
    // as the buttons' clicks and as the keys' listeners.
    static void yesListener(cButtonPrototype* yes);
    static void noListener(cButtonPrototype* no);
    // Queues the dialog for destruction.
    static void close(cYesNoDialog* dialog);

    cTextAnimButton* getYesButton() const { return m_yes; }
    cTextAnimButton* getNoButton() const { return m_no; }
    cMultiText* getText() const { return m_text; }
    float getPause() const { return m_pause; }

private:
    static void yesKey(void* yes);
    static void noKey(void* no);
    // The blocked view, when it still lives.
    cView* blocked() const;

    cTextAnimButton* m_yes = nullptr;
    cTextAnimButton* m_no = nullptr;
    cMultiText* m_text = nullptr;
    tAnswer m_onYes = close;
    tAnswer m_onNo = close;
    cView* m_blocked = nullptr;
    float m_pause = 0.0f;
    float m_pauseTimer = 0.0f;
    // Between registerUpdate and unregisterUpdate.
    bool m_registered = false;
};

} // namespace Engine
