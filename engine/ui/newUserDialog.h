// The new-user screen ("UI/NewUser.xml"): the first screen of a player who
// has no profile yet. It asks for a name; OK or Enter makes the profile
// manager for that name (the player's profile), fades the screen out and
// closes it, and tells the owner. A single instance.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"

#include <cstdint>
#include <string>

namespace Engine {

class cButtonPrototype;
class cEditBox;
class cPicture;
class cTextAnimButton;

class cNewUserDialog : public cSingleton<cNewUserDialog>, public cBack {
public:
    using tOnDone = void (*)();

    // A root view loaded from its layout; "Object already exist." while
    // another one lives. A layout that does not read or lacks "NameEdit" or
    // "OkButton" throws an error naming the file and the element.
    cNewUserDialog();
    // Stops listening to Enter.
    ~cNewUserDialog() override;

    // The screen's keys and decoration, "NameEdit", "OkButton", and a text
    // line for every element in "Texts".
    void load(const iXmlNode& node) override;
    // Listens to Enter while registered.
    void registerUpdate() override;
    void unregisterUpdate() override;

    void setOnDone(tOnDone onDone) { m_onDone = onDone; }
    // Nothing for an empty name; otherwise the player is made, the screen
    // closes and the owner is told.
    void confirm();

    bool isNameEmpty() const;
    const std::wstring& getName() const;
    void callOnDone();

    cTextAnimButton* getOkButton() const { return m_ok; }
    cEditBox* getNameEdit() const { return m_nameEdit; }

private:
    static void onOk(cButtonPrototype* button);
    static void onEnter(void* context);
    static bool nameFilter(uint16_t* character);
    static void onNameChange(cEditBox* box);

    cTextAnimButton* m_ok = nullptr;
    cEditBox* m_nameEdit = nullptr;
    // The layout may name an underlay ("PodlogkaPodImia"); this screen
    // makes none, so it stays null: a backdrop belongs in "Background".
    cPicture* m_underlay = nullptr;
    tOnDone m_onDone = nullptr;
    bool m_registered = false;
};

} // namespace Engine
