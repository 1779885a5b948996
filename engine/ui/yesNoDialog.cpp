/*
 * Puts a yes/no question over another view and hands the answer to a replaceable callback. The
 * constructor makes the buttons and the text as children, and load then fills them from the
 * layout. registerUpdate and unregisterUpdate mirror each other in the blocked view and the key
 * listeners, and m_registered tells which ran last. Clicks enter at yesListener and noListener;
 * keys pass through yesKey and noKey first, which drop them while m_registered is false.
 */
#include "engine/ui/yesNoDialog.h"

#include "engine/core/converters.h"
#include "engine/core/timer.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/multiText.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"

namespace Engine {

namespace {

constexpr const char* kDefaultLayout = "UI/YesNo.xml";

} // namespace

cYesNoDialog::cYesNoDialog(cView* blocked, const char* layout) : cPicture(nullptr), m_blocked(blocked)
{
    // The children must exist before load runs, because it dereferences all three.
    const iXmlNode& node = readScreenLayout(layout ? layout : kDefaultLayout, {"YesButton", "NoButton", "Text"});
    m_yes = new cTextAnimButton(this);
    m_no = new cTextAnimButton(this);
    m_text = new cMultiText(this);
    m_yes->setOnClick(yesListener);
    m_no->setOnClick(noListener);
    load(node);
}

cYesNoDialog::~cYesNoDialog()
{
    if (m_registered)
        cYesNoDialog::unregisterUpdate();
}

cView* cYesNoDialog::blocked() const
{
    // The blocked view is not owned and may be deleted while the dialog is up, so the pointer is
    // checked at each use.
    return m_blocked && cView::isAlive(m_blocked) ? m_blocked : nullptr;
}

void cYesNoDialog::load(const iXmlNode& node)
{
    // The pause first: a layout that shows the dialog at once starts the
    // pause as it shows it.
    std::wstring text;
    parseFloat(m_pause, node.getAttribute(text, L"PauseYes"));
    iXmlNode* background = nullptr;
    if (node.getChild("Background", background))
        cPicture::load(*background);
    loadChild(node, "YesButton", *m_yes);
    loadChild(node, "NoButton", *m_no);
    loadChild(node, "Text", *m_text);
}

void cYesNoDialog::onShow()
{
    cPicture::onShow();
    m_pauseTimer = m_pause;
}

void cYesNoDialog::registerUpdate()
{
    cPicture::registerUpdate();
    m_registered = true;
    if (cView* view = blocked())
        view->disable();
    if (cInputManager* input = getInputManager()) {
        input->addEventListener(kEnterReleased, yesKey, m_yes);
        input->addEventListener(kSpaceReleased, yesKey, m_yes);
        input->addEventListener(kEscapeReleased, noKey, m_no);
    }
}

void cYesNoDialog::unregisterUpdate()
{
    cPicture::unregisterUpdate();
    m_registered = false;
    if (cView* view = blocked())
        view->enable();
    if (cInputManager* input = getInputManager()) {
        input->removeEventListener(kEnterReleased, yesKey, m_yes);
        input->removeEventListener(kSpaceReleased, yesKey, m_yes);
        input->removeEventListener(kEscapeReleased, noKey, m_no);
    }
}

void cYesNoDialog::update()
{
    cPicture::update();
    // Repeated each update, since other code may have enabled the view again in the meantime.
    if (cView* view = blocked(); view && view->isEnabled())
        view->disable();
    if (m_pause == 0.0f)
        return;
    m_pauseTimer -= scaledFrameTime();
    // With a pause of 0.5 and steps of 0.2 the timer goes 0.3, 0.1, -0.1, so the third update
    // enables Yes; exactly 0 still waits.
    if (m_pauseTimer >= 0.0f) {
        m_yes->disable();
        return;
    }
    // Held just below zero so that it does not keep falling; later updates end up here again until
    // onShow resets the timer.
    m_pauseTimer = -0.1f;
    m_yes->enable();
}

void cYesNoDialog::yesListener(cButtonPrototype* yes)
{
    // The cast holds because the constructor makes the dialog the parent of both buttons.
    auto* dialog = static_cast<cYesNoDialog*>(yes->getParent());
    if (dialog->m_onYes)
        dialog->m_onYes(dialog);
}

void cYesNoDialog::noListener(cButtonPrototype* no)
{
    auto* dialog = static_cast<cYesNoDialog*>(no->getParent());
    if (dialog->m_onNo)
        dialog->m_onNo(dialog);
}

// The input manager calls the listeners of one poll from a copy: a key
// that comes after the dialog stopped listening in that poll is not an
// answer to it.
void cYesNoDialog::yesKey(void* yes)
{
    auto* button = static_cast<cButtonPrototype*>(yes);
    if (static_cast<cYesNoDialog*>(button->getParent())->m_registered)
        yesListener(button);
}

void cYesNoDialog::noKey(void* no)
{
    auto* button = static_cast<cButtonPrototype*>(no);
    if (static_cast<cYesNoDialog*>(button->getParent())->m_registered)
        noListener(button);
}

void cYesNoDialog::close(cYesNoDialog* dialog)
{
    // Deletion is deferred, so the button whose click led here outlives its own callback.
    cViewManager::queueDestroy(dialog);
}

} // namespace Engine
