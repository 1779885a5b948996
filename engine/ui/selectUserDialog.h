// The select-user screen ("UI/SelectUser.xml"): the stored players in a
// list, a name entry, and three buttons. A click on a player makes that
// player the playing one and offers Delete; typing a name offers OK as
// "StringOK" for a stored player or "StringNew" for a new one; OK (or
// Enter) plays the typed or chosen player, creating its profile when it
// has none; Exit (or Escape) leaves without changing the player; Delete
// asks "StringConfirm" in a yes/no dialog and removes the player. After a
// deletion the screen can only be left by choosing or creating a player.
// A single instance.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"
#include "engine/ui/userScreen.h"

#include <cstdint>
#include <string>

namespace Engine {

class cButtonPrototype;
class cEditBox;
class cListBox;
class cPicture;
class cTextAnimButton;
class cTextLine;
class cYesNoDialog;

class cSelectUserDialog : public cSingleton<cSelectUserDialog>, public cBack, public iUserScreen {
public:
    using tCallback = void (*)();

    // A root view; "Object already exist." while another one lives. With
    // hideExit the Exit button stays hidden; with loadNow the layout is
    // read at once.
    cSelectUserDialog(bool hideExit, bool loadNow);
    ~cSelectUserDialog() override;

    // "UI/SelectUser.xml", through the resource manager. A layout that
    // does not read or lacks "NameEdit", "OkButton", "DeleteButton", the
    // "UserList" with its row "Button", or (unless hidden) "ExitButton"
    // throws an error naming the file and the element.
    void loadLayout() override;
    // The list shows the profile manager's players, in name order.
    void refresh() override;

    // The screen's keys and decoration, "StringOK", "StringNew",
    // "StringConfirm", then "Background", "BigLogo", "PodlogkaPodImia",
    // "EnterNameText", "NameEdit", "OkButton", "ExitButton", "DeleteButton"
    // (hidden), "UserList" (then refresh).
    void load(const iXmlNode& node) override;
    // OK is enabled exactly while a name is typed.
    void update() override;
    // Listens to Enter and Escape while registered.
    void registerUpdate() override;
    void unregisterUpdate() override;

    void setOnOk(tCallback onOk) { m_onOk = onOk; }
    void setOnExit(tCallback onExit) { m_onExit = onExit; }

    // The steps of the buttons and keys.
    void confirm();
    void exit();
    // Returns the question, shown and enabled.
    cYesNoDialog* askDelete();
    void selectRow(uint32_t row);

    // Whether a player of the list has the typed name.
    bool isKnownName() const;
    const std::wstring& getName() const;
    int32_t getSelectedRow() const { return m_selectedRow; }
    cListBox* getUserList() const { return m_userList; }
    cEditBox* getNameEdit() const { return m_nameEdit; }
    cTextAnimButton* getOkButton() const { return m_ok; }
    cTextAnimButton* getExitButton() const { return m_exit; }
    cTextAnimButton* getDeleteButton() const { return m_delete; }

private:
    static void onOk(cButtonPrototype* button);
    static void onExitButton(cButtonPrototype* button);
    static void onDeleteButton(cButtonPrototype* button);
    static void onEnter(void* context);
    static void onEscape(void* context);
    static void onRow(uint32_t row, cListBox* list);
    static bool nameFilter(uint16_t* character);
    static void onNameChange(cEditBox* box);
    static void onDeleteConfirmed(cYesNoDialog* dialog);
    static void onDeleteCancelled(cYesNoDialog* dialog);
    void nameChanged();
    void deleteConfirmed();
    // Sets the OK label unless it has that text already.
    void setOkLabel(const std::wstring& text);
    // Closes the screen with a fade; the owner hears it through `then`.
    void leave(tCallback then);

    cListBox* m_userList = nullptr;
    cEditBox* m_nameEdit = nullptr;
    cTextAnimButton* m_ok = nullptr;
    cTextAnimButton* m_exit = nullptr;
    cTextAnimButton* m_delete = nullptr;
    cPicture* m_background = nullptr;
    cPicture* m_bigLogo = nullptr;
    cPicture* m_underlay = nullptr;
    cTextLine* m_enterNameText = nullptr;
    bool m_hideExit = false;
    int32_t m_selectedRow = -1;
    tCallback m_onOk = nullptr;
    tCallback m_onExit = nullptr;
    std::wstring m_okText;
    std::wstring m_newUserText;
    std::wstring m_confirmText;
    bool m_registered = false;
};

} // namespace Engine
