// The picture: the ordinary textured control, and the base of buttons, text
// lines and bars. It plays its frame animation while "PlayAnimation" is on
// and runs the control's task list every frame. Three per-instance hooks let
// game code give one picture behaviour without a class of its own: a
// function called at the start of every update, a task appended to the task
// list each time the picture is shown, and a function called when it hides.
#pragma once

#include "engine/ui/control.h"

namespace Engine {

class cPicture : public cControl {
public:
    using tFrameFunction = void (*)(cPicture* picture);
    using tHideFunction = void (*)(cPicture* picture);
    // A task of the control's task list; it gets the picture (as its
    // control) and returns true once it is done.
    using tShowTask = cControl::tTask;

    explicit cPicture(cView* parent);
    // The control's copy, with the three hooks.
    cPicture(const cPicture& source);
    cPicture& operator=(const cPicture&) = delete;
    ~cPicture() override;

    // Pictures and every class derived from them.
    eViewType getViewType() const override { return eViewType::Picture; }
    // The per-frame function, the animation clock, the task list, then the
    // control's update.
    void update() override;
    // The control's onShow, then the on-show task joins the task list (again
    // on every show).
    void onShow() override;
    // The control's onHide, then the on-hide function.
    void onHide() override;

    tFrameFunction getFrameFunction() const { return m_frameFunction; }
    void setFrameFunction(tFrameFunction function) { m_frameFunction = function; }
    tShowTask getShowTask() const { return m_showTask; }
    void setShowTask(tShowTask task) { m_showTask = task; }
    tHideFunction getHideFunction() const { return m_hideFunction; }
    void setHideFunction(tHideFunction function) { m_hideFunction = function; }

private:
    tHideFunction m_hideFunction = nullptr;
    tShowTask m_showTask = nullptr;
    tFrameFunction m_frameFunction = nullptr;
};

} // namespace Engine
