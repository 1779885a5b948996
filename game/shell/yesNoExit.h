// The main menu's exit confirmation ("UI/YesNoExit.xml"): a full page with
// the question, Yes and No, and three bee pictures of which one is shown:
// bee 0 while neither button is pointed at, bee 1 over No, bee 2 over Yes.
// A press keeps its button's bee (the leave that a press runs changes
// nothing while the button is pressed).
//
// The Yes button shies away from the pointer: within 80 pixels it wants to
// stand up to 30 pixels from its rest position, straight away from the
// pointer, and it moves there at no more than 120 pixels a second of the
// timer's scaled time; with the pointer far away it drifts back to rest,
// and while the pointer is on it, it stands still, so it can always be
// reached. The page answers no keys. Unless the asker sets its own answers
// both hide the page.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/back.h"

#include <array>
#include <cstddef>

namespace Engine {
class cButtonPrototype;
class cMultiText;
class cPicture;
class cTextAnimButton;
} // namespace Engine

class cYesNoExit : public Engine::cBack {
public:
    using tCallback = void (*)(cYesNoExit* page);

    static constexpr const char* layoutPath = "UI/YesNoExit.xml";
    // Within this many pixels of the Yes button the pointer drives it off.
    static constexpr float fleeRadius = 80.0f;
    // How far from its rest position it goes at most.
    static constexpr float fleeReach = 30.0f;
    // Pixels a second.
    static constexpr float fleeSpeed = 120.0f;

    explicit cYesNoExit(Engine::cView* parent);

    // The Yes button's dodge.
    void update() override;
    // The page's keys, then "YesButton", "NoButton", "Text", "Bee0" to
    // "Bee2"; a missing element leaves its control as it was made.
    void load(const Engine::iXmlNode& node) override;

    void setYesCallback(tCallback callback) { m_yes = callback ? callback : hidePage; }
    void setNoCallback(tCallback callback) { m_no = callback ? callback : hidePage; }

    Engine::cTextAnimButton* getYesButton() const { return m_yesButton; }
    Engine::cTextAnimButton* getNoButton() const { return m_noButton; }
    Engine::cMultiText* getText() const { return m_text; }
    Engine::cPicture* getBee(size_t index) const { return m_bees[index]; }
    const Vector2& getRestPosition() const { return m_rest; }

    static void onYesButton(Engine::cButtonPrototype* button);
    static void onNoButton(Engine::cButtonPrototype* button);
    static void onYesEnter(Engine::cButtonPrototype* button);
    static void onNoEnter(Engine::cButtonPrototype* button);
    static void onButtonLeave(Engine::cButtonPrototype* button);

private:
    static void hidePage(cYesNoExit* page);
    void showBee(size_t index);

    std::array<Engine::cPicture*, 3> m_bees{};
    Engine::cTextAnimButton* m_yesButton = nullptr;
    Engine::cTextAnimButton* m_noButton = nullptr;
    Engine::cMultiText* m_text = nullptr;
    tCallback m_yes = hidePage;
    tCallback m_no = hidePage;
    Vector2 m_rest;
};

// Where a Yes button at `position`, resting at `rest`, goes in one frame of
// `frameTime` seconds with the pointer at `pointer` (not on the button).
Vector2 dodgeStep(const Vector2& position, const Vector2& rest, const Vector2& pointer, float frameTime);
