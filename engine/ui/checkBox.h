// The check box: an animated button with a tick picture that flips its
// checked flag at every release that follows a press on it (a press
// captures the button, so a release off the box toggles it too). The tick
// follows the flag at the next update.
#pragma once

#include "engine/ui/animButton.h"

namespace Engine {

class cCheckBox : public cAnimButton {
public:
    using tOnToggle = void (*)(cCheckBox* box, bool checked);

    explicit cCheckBox(cView* parent);
    // The animated button and the flag; the tick is a copy of the source's
    // and there is no toggle function.
    cCheckBox(const cCheckBox& source);

    // The animated button's update, then the tick shows the flag.
    void update() override;
    // The animated button's keys, the child "Tick" and "Checked".
    void load(const iXmlNode& node) override;
    void onMouseUp() override;

    virtual tOnToggle getOnToggle() const { return m_onToggle; }
    virtual void setOnToggle(tOnToggle callback) { m_onToggle = callback; }
    virtual bool isChecked() const { return m_checked; }
    // Stores the flag only: no toggle function.
    virtual void setChecked(bool checked) { m_checked = checked; }

    cPicture* getTick() const { return m_tick; }

private:
    void showTick();

    tOnToggle m_onToggle = nullptr;
    cPicture* m_tick;
    bool m_checked = false;
};

} // namespace Engine
