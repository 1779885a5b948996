#include "engine/ui/picture.h"

#include "engine/core/timer.h"

namespace Engine {

cPicture::cPicture(cView* parent) : cControl(parent) {}

cPicture::cPicture(const cPicture& source)
    : cControl(source), m_hideFunction(source.m_hideFunction), m_showTask(source.m_showTask),
      m_frameFunction(source.m_frameFunction)
{
}

cPicture::~cPicture() = default;

void cPicture::update()
{
    if (m_frameFunction)
        m_frameFunction(this);
    if (getPlayAnimation()) {
        addAnimationTime(scaledFrameTime());
        flagGeometry();
    }
    // A task may show the picture again, which appends to the list: list
    // iterators stay valid across that, and the new task runs in this walk.
    tTaskList& tasks = getTasks();
    for (auto it = tasks.begin(); it != tasks.end();) {
        if ((*it)(this))
            it = tasks.erase(it);
        else
            ++it;
    }
    cControl::update();
}

void cPicture::onShow()
{
    cControl::onShow();
    if (m_showTask)
        getTasks().push_back(m_showTask);
}

void cPicture::onHide()
{
    cControl::onHide();
    if (m_hideFunction)
        m_hideFunction(this);
}

} // namespace Engine
