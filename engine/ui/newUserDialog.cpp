/*
 * Joins the name box, the OK button and the Enter key to one path: a click and the key event both
 * end in confirm(), which hands the name to switchPlayer, starts the fade and then calls the
 * owner's function. The static callbacks find their dialog through the parent of the button or
 * box, the listener's context, or the single instance. m_registered records whether the screen is
 * listening, and both the key handler and the destructor depend on it.
 */
#include "engine/ui/newUserDialog.h"

#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/editBox.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/userScreen.h"

namespace Engine {

namespace {

constexpr const char* kLayout = "UI/NewUser.xml";

} // namespace

cNewUserDialog::cNewUserDialog() : cBack(nullptr)
{
    const iXmlNode& layout = readScreenLayout(kLayout, {"NameEdit", "OkButton"});
    // Both children must exist before load(), which dereferences them to read their elements.
    m_ok = new cTextAnimButton(this);
    m_nameEdit = new cEditBox(this);
    m_ok->setOnClick(onOk);
    load(layout);
    // Set after load(), so neither callback runs while the layout is being read.
    m_nameEdit->setCharFilter(nameFilter);
    m_nameEdit->setOnChange(onNameChange);
}

cNewUserDialog::~cNewUserDialog()
{
    // Destroyed while still registered, the dialog would leave the input manager a listener whose
    // context points at a dead object.
    if (m_registered)
        cNewUserDialog::unregisterUpdate();
}

void cNewUserDialog::load(const iXmlNode& node)
{
    cBack::load(node);
    if (m_underlay)
        loadChild(node, "PodlogkaPodImia", *m_underlay);
    loadChild(node, "NameEdit", *m_nameEdit);
    loadChild(node, "OkButton", *m_ok);
    iXmlNode* texts = nullptr;
    if (!node.getChild("Texts", texts))
        return;
    iXmlNode* element = nullptr;
    for (uint32_t i = 0; texts->getChildAt(i, element); ++i) {
        auto* line = new cTextLine(this);
        addDecoration(line);
        line->load(*element);
    }
}

void cNewUserDialog::registerUpdate()
{
    cBack::registerUpdate();
    // Set even when there is no input manager: the flag says that the screen is registered, not
    // that a listener was added.
    m_registered = true;
    if (cInputManager* input = getInputManager())
        input->addEventListener(kEnterReleased, onEnter, this);
}

void cNewUserDialog::unregisterUpdate()
{
    cBack::unregisterUpdate();
    m_registered = false;
    if (cInputManager* input = getInputManager())
        input->removeEventListener(kEnterReleased, onEnter, this);
}

void cNewUserDialog::confirm()
{
    // Enter does not pass through the button, so a disabled OK alone would not stop an empty name.
    if (isNameEmpty())
        return;
    switchPlayer(getName());
    fadeOutAndClose();
    callOnDone();
}

bool cNewUserDialog::isNameEmpty() const
{
    return getName().empty();
}

const std::wstring& cNewUserDialog::getName() const
{
    return m_nameEdit->getString();
}

void cNewUserDialog::callOnDone()
{
    if (m_onDone)
        m_onDone();
}

void cNewUserDialog::onOk(cButtonPrototype* button)
{
    static_cast<cNewUserDialog*>(button->getParent())->confirm();
}

// Enter reaches the screen from a copy of the poll's listeners: once the
// screen has stopped listening (it is closing), it is not for this screen.
void cNewUserDialog::onEnter(void* context)
{
    auto* dialog = static_cast<cNewUserDialog*>(context);
    if (dialog->m_registered)
        dialog->confirm();
}

bool cNewUserDialog::nameFilter(uint16_t* character)
{
    // The filter gets no box or context, hence the lookup of the instance; without one every
    // character is refused.
    const cNewUserDialog* dialog = getInstance();
    return dialog && acceptsNameCharacter(*dialog->m_nameEdit, *character);
}

void cNewUserDialog::onNameChange(cEditBox* box)
{
    auto* dialog = static_cast<cNewUserDialog*>(box->getParent());
    // The button changes only when needed: the first letter typed into an empty box enables it,
    // the second leaves it alone.
    if (dialog->isNameEmpty())
        dialog->m_ok->disable();
    else if (!dialog->m_ok->isEnabled())
        dialog->m_ok->enable();
}

} // namespace Engine
