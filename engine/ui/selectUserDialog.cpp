/*
 * Lets the user pick, create or delete a player by name. The name box holds the state that counts:
 * a click on a row copies the row's name into it, and confirm(), deleteConfirmed() and
 * nameChanged() read it back through getName(). The callbacks are static functions: widget
 * callbacks find the screen through the widget's parent, key handlers through their context
 * pointer, and the delete question's answers through the single instance. The list is a snapshot
 * that changes only when refresh() reads the profile manager again.
 */
#include "engine/ui/selectUserDialog.h"

#include "engine/core/profileManager.h"
#include "engine/core/xmlNode.h"
#include "engine/media/inputManager.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/editBox.h"
#include "engine/ui/listBox.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"
#include "engine/ui/yesNoDialog.h"

#include <vector>

namespace Engine {

namespace {

constexpr const char* kLayout = "UI/SelectUser.xml";

} // namespace

cSelectUserDialog::cSelectUserDialog(bool hideExit, bool loadNow) : cBack(nullptr), m_hideExit(hideExit)
{
    m_ok = new cTextAnimButton(this);
    m_exit = new cTextAnimButton(this);
    m_delete = new cTextAnimButton(this);
    m_nameEdit = new cEditBox(this);
    m_background = new cPicture(this);
    m_bigLogo = new cPicture(this);
    m_underlay = new cPicture(this);
    m_enterNameText = new cTextLine(this);
    m_userList = new cListBox(this);
    m_ok->setOnClick(onOk);
    m_exit->setOnClick(onExitButton);
    m_delete->setOnClick(onDeleteButton);
    m_nameEdit->setOnChange(onNameChange);
    m_nameEdit->setCharFilter(nameFilter);
    m_userList->setOnSelect(onRow);
    // The children must exist by now, because load() writes through their pointers.
    if (loadNow)
        loadLayout();
}

cSelectUserDialog::~cSelectUserDialog()
{
    // The input manager holds this object as the listeners' context, so a screen that dies while
    // registered has to take them back first.
    if (m_registered)
        cSelectUserDialog::unregisterUpdate();
}

void cSelectUserDialog::loadLayout()
{
    // Without the Exit button the screen is left by choosing a player.
    if (m_hideExit)
        load(readScreenLayout(kLayout, {"NameEdit", "OkButton", "DeleteButton", "UserList/Button"}));
    else
        load(readScreenLayout(kLayout, {"NameEdit", "OkButton", "ExitButton", "DeleteButton", "UserList/Button"}));
}

void cSelectUserDialog::load(const iXmlNode& node)
{
    cBack::load(node);
    node.getAttribute(m_okText, L"StringOK");
    node.getAttribute(m_newUserText, L"StringNew");
    node.getAttribute(m_confirmText, L"StringConfirm");
    loadChild(node, "Background", *m_background);
    loadChild(node, "BigLogo", *m_bigLogo);
    loadChild(node, "PodlogkaPodImia", *m_underlay);
    loadChild(node, "EnterNameText", *m_enterNameText);
    loadChild(node, "NameEdit", *m_nameEdit);
    loadChild(node, "OkButton", *m_ok);
    loadChild(node, "ExitButton", *m_exit);
    // The hide follows the button's own element, so it has the last word over what that element
    // sets.
    if (m_hideExit)
        m_exit->hide();
    loadChild(node, "DeleteButton", *m_delete);
    m_delete->hide();
    iXmlNode* list = nullptr;
    if (node.getChild("UserList", list)) {
        m_userList->load(*list);
        // The rows are added only after the list has read its own layout.
        refresh();
    }
}

void cSelectUserDialog::refresh()
{
    // Cleared before the manager is looked up, so without a manager the list ends up empty rather
    // than stale.
    m_userList->clear();
    const cProfileManager* profiles = getProfileManager();
    if (!profiles)
        return;
    std::vector<std::wstring> names;
    profiles->getUserNames(names);
    for (const std::wstring& name : names)
        m_userList->addRow(name);
}

void cSelectUserDialog::update()
{
    cBack::update();
    if (getName().empty())
        m_ok->disable();
    else
        m_ok->enable();
}

void cSelectUserDialog::registerUpdate()
{
    cBack::registerUpdate();
    m_registered = true;
    if (cInputManager* input = getInputManager()) {
        // The context must be passed as a cSelectUserDialog pointer: the class has several bases,
        // and the handlers cast the void pointer back to exactly this type.
        input->addEventListener(kEnterReleased, onEnter, this);
        input->addEventListener(kEscapeReleased, onEscape, this);
    }
}

void cSelectUserDialog::unregisterUpdate()
{
    cBack::unregisterUpdate();
    // The flag drops even without an input manager; onEnter and onEscape test it before they act.
    m_registered = false;
    if (cInputManager* input = getInputManager()) {
        input->removeEventListener(kEnterReleased, onEnter, this);
        input->removeEventListener(kEscapeReleased, onEscape, this);
    }
}

const std::wstring& cSelectUserDialog::getName() const
{
    return m_nameEdit->getString();
}

bool cSelectUserDialog::isKnownName() const
{
    // Compares against the rows, not the profile manager, and exactly: "ann" does not match a
    // stored "Ann". The answer is only as fresh as the last refresh().
    for (uint32_t i = 0; i < m_userList->getRowCount(); ++i)
        if (m_userList->getRow(i)->getLabel()->getString() == getName())
            return true;
    return false;
}

// The callback comes as a parameter by value, so calling it after the close has begun reads no
// member of the screen.
void cSelectUserDialog::leave(tCallback then)
{
    disable();
    fadeOutAndClose();
    if (then)
        then();
}

void cSelectUserDialog::confirm()
{
    // Enter gets here without going through the OK button, so the button's disabled state does not
    // cover an empty name.
    if (getName().empty())
        return;
    // The switch comes before leave(), so the OK callback runs after it.
    switchPlayer(getName());
    leave(m_onOk);
}

void cSelectUserDialog::exit()
{
    // Leaving without a choice needs a stored player to go back to. Testing the button as well
    // makes Escape obey the same rule as a click: a hidden or disabled Exit blocks both.
    if (m_userList->getRowCount() == 0 || !m_exit->isVisible() || !m_exit->isEnabled())
        return;
    leave(m_onExit);
}

void cSelectUserDialog::setOkLabel(const std::wstring& text)
{
    if (m_ok->getLabel()->getString() != text)
        m_ok->getLabel()->setString(text);
}

void cSelectUserDialog::selectRow(uint32_t index)
{
    const cListBox::tRow* row = m_userList->getRow(index);
    if (!row)
        return;
    // A copy, so the name does not depend on the row while the calls below run.
    const std::wstring name = row->getLabel()->getString();
    m_nameEdit->setString(name);
    m_selectedRow = static_cast<int32_t>(index);
    switchPlayer(name);
    // The buttons are set here directly, so the result does not depend on whether setString()
    // reports a change to nameChanged().
    m_delete->show();
    m_delete->enable();
    m_ok->show();
    setOkLabel(m_okText);
}

void cSelectUserDialog::nameChanged()
{
    if (getName().empty()) {
        m_ok->hide();
        m_delete->hide();
        return;
    }
    m_ok->show();
    // With "Ann" stored, typing "An" offers a new player and hides Delete; the second "n" turns
    // the label to the stored-player text and shows Delete. Typing alone does not switch the
    // player: that waits for confirm().
    if (isKnownName()) {
        setOkLabel(m_okText);
        m_delete->show();
    } else {
        setOkLabel(m_newUserText);
        m_delete->hide();
    }
}

cYesNoDialog* cSelectUserDialog::askDelete()
{
    // The screen stays disabled and hidden while the question is up. Both answers end in
    // onDeleteCancelled(), which brings it back.
    disable();
    hide();
    auto* dialog = new cYesNoDialog(nullptr, nullptr);
    dialog->getText()->setString(m_confirmText, true);
    dialog->setOnYes(onDeleteConfirmed);
    dialog->setOnNo(onDeleteCancelled);
    dialog->show();
    dialog->enable();
    return dialog;
}

void cSelectUserDialog::deleteConfirmed()
{
    cProfileManager* profiles = getProfileManager();
    // Without a manager there is no player list to delete from.
    if (getName().empty() || !profiles)
        return;
    // The order matters: the name is read from the box before the box is emptied, and the list is
    // rebuilt after the manager has dropped the player.
    profiles->deleteUser(getName());
    refresh();
    m_delete->hide();
    m_nameEdit->setString(L"");
    // With the button hidden, exit() refuses Escape too.
    m_exit->hide();
    // The first remaining player (in name order) plays now, if any is left.
    switchPlayer(std::wstring(profiles->getCurrentUser()));
}

void cSelectUserDialog::onDeleteConfirmed(cYesNoDialog* dialog)
{
    if (cSelectUserDialog* screen = getInstance())
        screen->deleteConfirmed();
    // Yes shares the closing steps of No: the dialog is queued for destruction and the screen
    // returns, even when nothing was deleted.
    onDeleteCancelled(dialog);
}

void cSelectUserDialog::onDeleteCancelled(cYesNoDialog* dialog)
{
    cViewManager::queueDestroy(dialog);
    if (cSelectUserDialog* screen = getInstance()) {
        screen->enable();
        screen->show();
    }
}

void cSelectUserDialog::onOk(cButtonPrototype* button)
{
    // The cast holds because the constructor makes the button a direct child of this screen; the
    // other widget callbacks rely on the same.
    static_cast<cSelectUserDialog*>(button->getParent())->confirm();
}

void cSelectUserDialog::onExitButton(cButtonPrototype* button)
{
    static_cast<cSelectUserDialog*>(button->getParent())->exit();
}

void cSelectUserDialog::onDeleteButton(cButtonPrototype* button)
{
    static_cast<cSelectUserDialog*>(button->getParent())->askDelete();
}

// Keys reach the screen from a copy of the poll's listeners: once the
// screen has stopped listening in that poll, they are not for it.
void cSelectUserDialog::onEnter(void* context)
{
    auto* screen = static_cast<cSelectUserDialog*>(context);
    if (screen->m_registered)
        screen->confirm();
}

void cSelectUserDialog::onEscape(void* context)
{
    auto* screen = static_cast<cSelectUserDialog*>(context);
    if (screen->m_registered)
        screen->exit();
}

void cSelectUserDialog::onRow(uint32_t row, cListBox* list)
{
    static_cast<cSelectUserDialog*>(list->getParent())->selectRow(row);
}

bool cSelectUserDialog::nameFilter(uint16_t* character)
{
    // The filter receives only the character, so the screen comes from the single instance; with
    // none alive the answer is false.
    const cSelectUserDialog* screen = getInstance();
    return screen && acceptsNameCharacter(*screen->m_nameEdit, *character);
}

void cSelectUserDialog::onNameChange(cEditBox* box)
{
    static_cast<cSelectUserDialog*>(box->getParent())->nameChanged();
}

} // namespace Engine
