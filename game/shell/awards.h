// The awards screen ("Awards/Awards.xml"): the sixteen awards as buttons,
// won ones with their picture and the others greyed, each with its
// description in a tip ("DescText"), a caption ("CaptionText") and the way
// back ("ReturnButton"). The main menu and the pause menu open it, and so
// does the award manager for a newly won award: it is then the stage of the
// congratulation panel, and the award's picture lands on its button. While
// the panel is open, and until the picture has landed, the screen is
// disabled.
//
// A single instance, made anew at each opening from the award records of
// that moment; leaving it fades it out, closes it and runs its return
// callback.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"
#include "engine/ui/back.h"
#include "game/shell/saveFile.h"

#include <array>
#include <cstdint>
#include <string>

namespace Engine {
class cButtonPrototype;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cAward;
class cAwardButton;
class cAwardPanel;

class cAwards : public Engine::cSingleton<cAwards>, public Engine::cBack {
public:
    static constexpr const char* kLayoutFile = "Awards/Awards.xml";
    using tReturnCallback = void (*)();

    // A root view loaded from the awards file, its buttons showing the
    // records. A second one throws "Object already exist.".
    explicit cAwards(Engine::cView* parent);

    void load(const Engine::iXmlNode& root) override;
    // Refreshes the buttons; a level beneath, control panel and all, stays
    // as it is under the screen's veil.
    void onShow() override;

    // Every button won exactly when its award's presentation ran to its end.
    void refresh();
    void setReturnCallback(tReturnCallback callback) { m_returnCallback = callback; }
    // The congratulation panel for the pop-up, fading in; the pop-up waits.
    void showPanel(cAward* popup);
    void setAwardWon(int32_t id);
    Vector2 getButtonPosition(int32_t id) const;
    const std::wstring& getDescription(int32_t id) const;

    cAwardButton* getButton(int32_t id) const;
    Engine::cTextAnimButton* getReturnButton() const { return m_return; }
    Engine::cTextLine* getCaption() const { return m_caption; }
    cAwardPanel* getPanel() const { return m_panel; }

    static void onReturn(Engine::cButtonPrototype* button);
    static void onPanelOk(Engine::cButtonPrototype* button);

private:
    Engine::cTextAnimButton* m_return;
    Engine::cTextLine* m_caption;
    std::array<cAwardButton*, kAwardCount> m_buttons{};
    std::array<std::wstring, kAwardCount> m_descriptions{};
    cAward* m_waiting = nullptr;
    cAwardPanel* m_panel = nullptr;
    tReturnCallback m_returnCallback = nullptr;
};

// Null while the awards screen is not open.
inline cAwards* getAwards()
{
    return cAwards::getInstance();
}
