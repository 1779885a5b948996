// Buttons driven by the mouse through SDL and the input manager, frame by
// frame through the core: the states and their transitions, the callbacks
// and sounds of each, the captured press, locking, the hit mask, the hover
// arbitration between overlapping buttons, and the animated button's frames.
#include "engine/ui/animButton.h"
#include "tests/ui/buttonTestSupport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cAnimButton;
using Engine::cButtonPrototype;
using Engine::eButtonState;
using rwtest::parseXml;
using rwtest::tLines;
using rwtest::widgetNames;

constexpr eButtonState kDisabled = eButtonState::Disabled;
constexpr eButtonState kNormal = eButtonState::Normal;
constexpr eButtonState kHover = eButtonState::Hover;
constexpr eButtonState kPressed = eButtonState::Pressed;

// A shown, enabled button with both sounds and the attributes given; unless
// they say otherwise it covers x 150 to 250 and y 125 to 175.
std::string buttonXml(const std::string& extra)
{
    std::string attributes = extra;
    for (const char* key : {"Visible=\"1\"", "Enable=\"1\"", "position=\"200,150\"", "size=\"100,50\""}) {
        const std::string name = std::string(key).substr(0, std::string(key).find('=') + 1);
        if (extra.find(name) == std::string::npos)
            attributes += std::string(" ") + key;
    }
    return "<b " + attributes + R"(><Sounds Click="sounds/click.wav" Hover="sounds/hover.wav"/></b>)";
}

class ButtonPrototype : public rwtest::ButtonTest {
protected:
    enum class eStep { moveIn, moveInAgain, moveOut, press, release, hide, show, disable, enable, lock, unlock };

    struct Row {
        eStep step;
        eButtonState state;
        tLines calls;
        tLines sounds;
    };

    template <class tButton = cButtonPrototype>
    tButton& make(const std::string& name, const std::string& extra = "")
    {
        auto* button = new tButton(nullptr);
        m_buttons.emplace_back(button);
        rwtest::watch(*button, name);
        button->load(*parseXml(buttonXml(extra)));
        return *button;
    }

    void perform(eStep step, cButtonPrototype& button)
    {
        switch (step) {
        case eStep::moveIn: return moveTo(200, 150);
        case eStep::moveInAgain: return moveTo(230, 160);
        case eStep::moveOut: return moveTo(500, 400);
        case eStep::press: return press();
        case eStep::release: return release();
        case eStep::hide: button.hide(); break;
        case eStep::show: button.show(); break;
        case eStep::disable: button.disable(); break;
        case eStep::enable: button.enable(); break;
        case eStep::lock: button.lock(); break;
        case eStep::unlock: button.unlock(); break;
        }
        tick();
    }

    void run(cButtonPrototype& button, const std::vector<Row>& rows, const std::string& what)
    {
        takeCalls();
        takeSounds();
        for (size_t i = 0; i < rows.size(); ++i) {
            perform(rows[i].step, button);
            EXPECT_EQ(button.getButtonState(), rows[i].state) << what << ", row " << i;
            EXPECT_EQ(takeCalls(), rows[i].calls) << what << ", row " << i;
            EXPECT_EQ(takeSounds(), rows[i].sounds) << what << ", row " << i;
        }
    }

    std::vector<std::unique_ptr<cButtonPrototype>> m_buttons;

    void TearDown() override
    {
        m_buttons.clear();
        ButtonTest::TearDown();
    }
};

TEST_F(ButtonPrototype, TheCursorIsWhereTheMouseWasPut)
{
    moveTo(123, 45);
    EXPECT_FLOAT_EQ(cursor().x, 123.0f);
    EXPECT_FLOAT_EQ(cursor().y, 45.0f);
}

TEST_F(ButtonPrototype, EveryStateAndTransitionWithItsCallbacksAndSounds)
{
    moveTo(500, 400);
    cButtonPrototype& a = make("a");
    EXPECT_EQ(a.getButtonState(), kNormal) << "registered with the cursor outside";
    using S = eStep;
    run(a,
        {
            {S::moveIn, kHover, {"a.enter"}, {"hover"}},
            {S::moveInAgain, kHover, {}, {}},
            {S::moveOut, kNormal, {"a.leave"}, {}},
            {S::moveIn, kHover, {"a.enter"}, {"hover"}},
            {S::press, kPressed, {"a.leave", "a.press"}, {"click"}},
            {S::release, kHover, {"a.enter", "a.click"}, {}},
            // The press captures the button: it stays pressed off it and
            // hears the release anywhere, without a click.
            {S::press, kPressed, {"a.leave", "a.press"}, {"click"}},
            {S::moveOut, kPressed, {}, {}},
            {S::moveIn, kPressed, {}, {}},
            {S::moveOut, kPressed, {}, {}},
            {S::release, kNormal, {"a.leave"}, {}},
            {S::release, kNormal, {}, {}},
            {S::press, kNormal, {}, {}},
            // Hiding a pressed button ends its state; the release is not heard.
            {S::moveIn, kHover, {"a.enter"}, {"hover"}},
            {S::press, kPressed, {"a.leave", "a.press"}, {"click"}},
            {S::hide, kDisabled, {}, {}},
            {S::release, kDisabled, {}, {}},
            {S::press, kDisabled, {}, {}},
            // Shown again with the cursor on it: hover at once.
            {S::show, kHover, {"a.enter"}, {"hover"}},
            {S::disable, kDisabled, {}, {}},
            {S::press, kDisabled, {}, {}},
            {S::moveOut, kDisabled, {}, {}},
            {S::enable, kNormal, {}, {}},
            // Locked: presses, releases and moves change nothing.
            {S::moveIn, kHover, {"a.enter"}, {"hover"}},
            {S::lock, kHover, {}, {}},
            {S::press, kHover, {}, {}},
            {S::moveOut, kHover, {}, {}},
            {S::release, kHover, {}, {}},
            {S::unlock, kHover, {}, {}},
            {S::moveInAgain, kHover, {}, {}},
            {S::moveOut, kNormal, {"a.leave"}, {}},
        },
        "plain button");
}

TEST_F(ButtonPrototype, TheClickSoundFollowsSoundOnUnclickAndTheSoundSwitch)
{
    moveTo(500, 400);
    using S = eStep;
    cButtonPrototype& late = make("u", R"(SoundOnUnclick="1")");
    run(late,
        {
            {S::moveIn, kHover, {"u.enter"}, {"hover"}},
            {S::press, kPressed, {"u.leave", "u.press"}, {}},
            {S::release, kHover, {"u.enter", "u.click"}, {"click"}},
            {S::press, kPressed, {"u.leave", "u.press"}, {}},
            {S::moveOut, kPressed, {}, {}},
            {S::release, kNormal, {"u.leave"}, {"click"}},
        },
        "SoundOnUnclick");

    cButtonPrototype& quiet = make("q");
    quiet.setSoundsEnabled(false);
    late.hide();
    run(quiet,
        {
            {S::moveIn, kHover, {"q.enter"}, {}},
            {S::press, kPressed, {"q.leave", "q.press"}, {}},
            {S::release, kHover, {"q.enter", "q.click"}, {}},
        },
        "sounds off");
}

// A hover sound is short and nobody stops it: each hover plays it to its
// end, and no channel is kept for it, however often the cursor comes back.
TEST_F(ButtonPrototype, EveryHoverSoundPlaysToItsEndAndLeavesNoChannelBehind)
{
    moveTo(500, 400);
    cButtonPrototype& a = make("a");
    takeSounds();
    tLines heard;
    for (int i = 0; i < 20; ++i) {
        moveTo(200, 150);
        moveTo(500, 400);
        for (const std::string& sound : takeSounds())
            heard.push_back(sound);
    }
    EXPECT_EQ(heard, tLines(20, "hover"));
    EXPECT_EQ(a.getButtonState(), kNormal);
}

// A press reaches a disabled button only when it stays registered, which a
// disabled view never does; the operation is called here directly.
TEST_F(ButtonPrototype, APressOnADisabledButtonSetsStateZeroAndStillClicks)
{
    moveTo(200, 150);
    cButtonPrototype& a = make("a", R"(Enable="0")");
    takeCalls();
    takeSounds();
    a.onMouseDown();
    EXPECT_EQ(a.getButtonState(), kDisabled);
    EXPECT_EQ(takeCalls(), tLines{});
    EXPECT_EQ(takeSounds(), tLines{"click"});
}

// The left half of the mask picture is solid, the right half clear; turned
// by 180 degrees the halves change sides.
TEST_F(ButtonPrototype, TheMaskDecidesWhereTheButtonIsHit)
{
    struct Case {
        const char* angle;
        int x, y;
        bool hit;
    };
    const Case cases[] = {
        {"0", 160, 150, true},  {"0", 195, 170, true},  {"0", 240, 150, false},
        {"0", 249, 130, false}, {"0", 300, 150, false}, {"180", 160, 150, false},
        {"180", 240, 150, true}, {"180", 100, 150, false},
    };
    for (const Case& c : cases) {
        moveTo(500, 400);
        cButtonPrototype& b = make("m", std::string(R"(texture_mask="pics/halfMask.tga" angle=")") + c.angle + "\"");
        ASSERT_TRUE(b.hasMask());
        moveTo(c.x, c.y);
        const std::string what = std::string("angle ") + c.angle + " at " + std::to_string(c.x);
        EXPECT_EQ(b.getButtonState(), c.hit ? kHover : kNormal) << what;
        press();
        EXPECT_EQ(b.getButtonState(), c.hit ? kPressed : kNormal) << what;
        release();
        b.hide();
    }
}

// A quick click: the press and the release are read in one tick. A
// deep-processing button's press waits for the update walk; the release
// must still find the button pressed, or the click is silently lost.
TEST_F(ButtonPrototype, AClickReadWholeInOneTickStillClicks)
{
    for (const char* extra : {R"(IsDeepProcessing="1")", ""}) {
        moveTo(500, 400);
        cButtonPrototype& b = make("b", extra);
        moveTo(200, 150);
        takeCalls();
        leftButton(true);
        leftButton(false);
        tick();
        EXPECT_EQ(takeCalls(), (tLines{"b.leave", "b.press", "b.enter", "b.click"})) << extra;
        EXPECT_EQ(b.getButtonState(), kHover) << extra;
        // The press of a click it took is not done again by the update.
        tick();
        EXPECT_TRUE(takeCalls().empty()) << extra;
        moveTo(500, 400);
        b.hide();
    }
}

// Two deep-processing buttons over one another: of those under the cursor
// only the deepest takes the hover and the press, whichever listener runs
// first (the order follows which button listened first).
TEST_F(ButtonPrototype, OverlappingButtonsGiveTheHoverToTheDeepestOnly)
{
    for (bool shallowFirst : {true, false}) {
        const std::string what = shallowFirst ? "deep 5 made first" : "deep 7 made first";
        moveTo(500, 400);
        // "low" is wider: x 100 to 300; "high" covers x 150 to 250.
        const std::string lowXml = R"(IsDeepProcessing="1" deep="5" size="200,50")";
        const std::string highXml = R"(IsDeepProcessing="1" deep="7")";
        cButtonPrototype* low = nullptr;
        cButtonPrototype* high = nullptr;
        if (shallowFirst) {
            low = &make("low", lowXml);
            high = &make("high", highXml);
        } else {
            high = &make("high", highXml);
            low = &make("low", lowXml);
        }
        takeCalls();
        takeSounds();

        moveTo(200, 150);
        EXPECT_EQ(high->getButtonState(), kHover) << what;
        EXPECT_EQ(low->getButtonState(), kNormal) << what;
        EXPECT_EQ(cButtonPrototype::getHoverOwner(), high) << what;
        // An owner that loses the hover to a deeper button hears on-leave,
        // even when it had not entered yet.
        EXPECT_EQ(takeCalls(), shallowFirst ? (tLines{"low.leave", "high.enter"}) : tLines{"high.enter"}) << what;
        EXPECT_EQ(takeSounds(), tLines{"hover"}) << what;

        press();
        EXPECT_EQ(high->getButtonState(), kPressed) << what;
        EXPECT_EQ(low->getButtonState(), kNormal) << what;
        release();
        EXPECT_EQ(takeCalls(), (tLines{"high.leave", "high.press", "high.enter", "high.click"})) << what;

        // Off the deeper one: the other takes the hover once the owner has
        // let it go, at the latest on the next movement.
        moveTo(120, 150);
        moveTo(110, 150);
        EXPECT_EQ(high->getButtonState(), kNormal) << what;
        EXPECT_EQ(low->getButtonState(), kHover) << what;
        EXPECT_EQ(cButtonPrototype::getHoverOwner(), low) << what;
        // Back over both: the deeper one takes the hover from the owner.
        moveTo(200, 150);
        EXPECT_EQ(high->getButtonState(), kHover) << what;
        EXPECT_EQ(low->getButtonState(), kNormal) << what;
        EXPECT_EQ(takeCalls(), (tLines{"high.leave", "low.enter", "low.leave", "high.enter"})) << what;

        moveTo(500, 400);
        EXPECT_EQ(cButtonPrototype::getHoverOwner(), nullptr) << what;
        high->hide();
        low->hide();
    }
}

// The pointer jumps in one movement from a deeper button onto another one
// and clicks at once, as a scripted pointer or a quick hand does: the click
// reaches the button under the pointer, whichever of the two listens first.
TEST_F(ButtonPrototype, AButtonEnteredInOneJumpFromADeeperOneTakesTheClick)
{
    for (bool shallowFirst : {true, false}) {
        const std::string what = shallowFirst ? "deep 5 made first" : "deep 7 made first";
        moveTo(500, 400);
        // "high" covers x 150 to 250, "low" x 350 to 450.
        const std::string lowXml = R"(IsDeepProcessing="1" deep="5" position="400,150")";
        const std::string highXml = R"(IsDeepProcessing="1" deep="7")";
        cButtonPrototype* low = nullptr;
        cButtonPrototype* high = nullptr;
        if (shallowFirst) {
            low = &make("low", lowXml);
            high = &make("high", highXml);
        } else {
            high = &make("high", highXml);
            low = &make("low", lowXml);
        }
        moveTo(200, 150);
        ASSERT_EQ(cButtonPrototype::getHoverOwner(), high) << what;
        takeCalls();

        moveTo(400, 150);
        EXPECT_EQ(cButtonPrototype::getHoverOwner(), low) << what;
        press();
        release();
        EXPECT_EQ(takeCalls(), (tLines{"high.leave", "low.enter", "low.leave", "low.press", "low.enter", "low.click"}))
            << what;
        EXPECT_EQ(high->getButtonState(), kNormal) << what;

        moveTo(500, 400);
        high->hide();
        low->hide();
    }
}

// The pointer moves onto a button and presses in the same tick, as a quick
// hand or a scripted pointer does. The buttons of a tick are read before
// its movements, so the press comes before the button has the hover: the
// click must still reach it, from open ground or from another button, and
// after the entry that the movement would have made, as in a slower click
// (what the entry starts must not wait for the pointer to leave and come
// back).
TEST_F(ButtonPrototype, APressThatComesWithTheMovementOntoAButtonTakesTheClick)
{
    struct Case {
        const char* what;
        const char* extra;
        bool fromAnother;
        tLines calls;
    };
    const Case cases[] = {
        {"a plain button", "", false, {"b.enter", "b.leave", "b.press", "b.enter", "b.click"}},
        {"a deep-processing button from open ground", R"(IsDeepProcessing="1" deep="5")", false,
         {"b.enter", "b.leave", "b.press", "b.enter", "b.click"}},
        {"a deep-processing button from a deeper one", R"(IsDeepProcessing="1" deep="5")", true,
         {"other.leave", "b.enter", "b.leave", "b.press", "b.enter", "b.click"}},
    };
    for (const Case& c : cases) {
        moveTo(500, 400);
        cButtonPrototype& b = make("b", c.extra);
        cButtonPrototype& other = make("other", R"(IsDeepProcessing="1" deep="7" position="400,300")");
        if (c.fromAnother)
            moveTo(400, 300);
        takeCalls();
        takeSounds();
        moveTo(200, 150, false);
        press();
        release();
        EXPECT_EQ(takeCalls(), c.calls) << c.what;
        EXPECT_EQ(takeSounds(), (tLines{"hover", "click"})) << c.what;
        EXPECT_EQ(b.getButtonState(), kHover) << c.what;
        EXPECT_EQ(other.getButtonState(), kNormal) << c.what;
        moveTo(500, 400);
        b.hide();
        other.hide();
    }
}

// At equal depth the button that took the hover first keeps it.
TEST_F(ButtonPrototype, AtEqualDepthTheFirstOwnerKeepsTheHover)
{
    struct Case {
        int enterX;
        const char* owner;
    };
    for (const Case& c : {Case{130, "left"}, Case{270, "right"}}) {
        moveTo(500, 400);
        // "left" covers x 100 to 200, "right" x 180 to 280.
        cButtonPrototype& left = make("left", R"(IsDeepProcessing="1" deep="5" position="150,150")");
        cButtonPrototype& right = make("right", R"(IsDeepProcessing="1" deep="5" position="230,150")");
        moveTo(c.enterX, 150);
        moveTo(c.enterX, 155);
        moveTo(190, 150);
        moveTo(191, 150);
        EXPECT_EQ(widgetNames()[cButtonPrototype::getHoverOwner()], c.owner) << c.enterX;
        EXPECT_EQ(left.getButtonState(), std::string(c.owner) == "left" ? kHover : kNormal) << c.enterX;
        EXPECT_EQ(right.getButtonState(), std::string(c.owner) == "right" ? kHover : kNormal) << c.enterX;
        left.hide();
        right.hide();
    }
}

void hideOnClick(cButtonPrototype* button)
{
    rwtest::noteClick(button);
    button->hide();
}

// A release and a press within one frame (a quick double click) whose
// click hides its button: the press was read with the release, and its
// listener is still called, but the hidden button must not be pressed.
TEST_F(ButtonPrototype, AButtonHiddenByItsClickHearsNothingMoreInThatFrame)
{
    moveTo(500, 400);
    cButtonPrototype& top = make("top");
    top.setOnClick(hideOnClick);
    moveTo(200, 150);
    press();
    ASSERT_EQ(top.getButtonState(), kPressed);
    takeCalls();
    takeSounds();

    leftButton(false);
    leftButton(true);
    tick();
    EXPECT_EQ(takeCalls(), (tLines{"top.enter", "top.click"}));
    EXPECT_EQ(takeSounds(), tLines{});
    EXPECT_EQ(top.getButtonState(), kDisabled);
    release();
    EXPECT_EQ(takeCalls(), tLines{});
}

// The copy listens as the source does; a hovered source gives a hovered copy.
TEST_F(ButtonPrototype, ACopyKeepsStateFunctionsSoundsAndMaskAndListens)
{
    moveTo(200, 150);
    cButtonPrototype& a = make("a", R"(texture_mask="pics/halfMask.tga" IsDeepProcessing="1" SoundOnUnclick="1")");
    a.setSoundsEnabled(false);
    moveTo(201, 150);
    ASSERT_EQ(a.getButtonState(), kHover);
    auto copy = std::make_unique<cButtonPrototype>(a);
    EXPECT_EQ(copy->getButtonState(), kHover);
    EXPECT_EQ(copy->getOnClick(), a.getOnClick());
    EXPECT_EQ(copy->getClickSound(), a.getClickSound());
    EXPECT_EQ(copy->getHoverSound(), a.getHoverSound());
    EXPECT_EQ(copy->getMask(), a.getMask());
    EXPECT_TRUE(copy->getTopmostHover());
    EXPECT_TRUE(copy->getSoundOnUnclick());
    EXPECT_TRUE(copy->getSoundsEnabled()) << "sounds are on in a copy";

    a.hide();
    copy->setTopmostHover(false);
    widgetNames()[copy.get()] = "copy";
    takeCalls();
    takeSounds();
    press();
    release();
    EXPECT_EQ(takeCalls(), (tLines{"copy.leave", "copy.press", "copy.enter", "copy.click"}));
    EXPECT_EQ(takeSounds(), tLines{"click"});
}

TEST_F(ButtonPrototype, AnimatedButtonsShowTheFrameOfTheirState)
{
    const std::string frames = R"(anim_columns="5" frames_count="5" PlayAnimation="1" frame_normal="1" )"
                               R"(frame_hover="2" frame_pressed="3" frame_disabled="4")";
    moveTo(500, 400);
    cAnimButton& disabled = make<cAnimButton>("d", frames + R"( Enable="0")");
    EXPECT_EQ(disabled.getFrame(), 4u);
    cAnimButton& a = make<cAnimButton>("a", frames);
    EXPECT_FALSE(a.getPlayAnimation());
    struct Row {
        std::function<void()> step;
        uint32_t frame;
    };
    const Row rows[] = {
        {[] {}, 1},
        {[&] { moveTo(200, 150); }, 2},
        {[&] { press(); }, 3},
        {[&] { release(); }, 2},
        {[&] { moveTo(500, 400); }, 1},
        {[&] { a.disable(); }, 4},
        {[&] { a.enable(); }, 1},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        rows[i].step();
        tick(500);
        EXPECT_EQ(a.getFrame(), rows[i].frame) << "row " << i << ": the sheet does not play";
    }
    a.applyButtonState(static_cast<eButtonState>(7));
    EXPECT_EQ(a.getFrame(), 1u) << "no frame for a state outside 0 to 3";
}

} // namespace
