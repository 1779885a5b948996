/*
 * Checks how an edit box takes characters, limits its width, places and blinks its caret, and
 * tells its listener of changes. The first fixture calls the character listener directly, so it
 * needs no window. The second pushes SDL events into the queue and delivers them through the
 * window procedure and the input manager, covering the whole path to the box. Both change the
 * process-wide keyboard layout and put it back on teardown. Many expected numbers rest on the test
 * font's advance of 10 and a caret 10 wide.
 */
#include "engine/core/windowProc.h"
#include "engine/media/inputManager.h"
#include "engine/platform/keyboardLayout.h"
#include "engine/platform/sdlWindow.h"
#include "engine/ui/colorPicture.h"
#include "engine/ui/editBox.h"
#include "tests/ui/textTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cEditBox;
using rwtest::parseXml;

// The change callback is a plain function without a context of its own, so the count is global;
// SetUp clears it for each test.
int g_changes = 0;

void countChange(cEditBox*)
{
    ++g_changes;
}

// Returning false drops the character; this filter reads it through the pointer and leaves it
// unaltered.
bool noDigits(uint16_t* character)
{
    return !(*character >= '0' && *character <= '9');
}

class EditBox : public rwtest::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        g_changes = 0;
    }
    void TearDown() override
    {
        // The layout outlives the fixture, so it is restored here or the next test would start
        // with this one's.
        Engine::platform::setKeyboardLayout(m_layout);
        TextTest::TearDown();
    }

    std::unique_ptr<cEditBox> box(const std::string& attributes, const std::string& font = fontKeys())
    {
        auto made = std::make_unique<cEditBox>(nullptr);
        made->load(*parseXml("<E Visible=\"1\" Enable=\"1\" position=\"100,50\" " + font + " " + attributes + "/>"));
        // Set after loading, so the counts in the tests cover typed characters and nothing the
        // load may do.
        made->setOnChange(countChange);
        return made;
    }

    // Each character goes straight to the listener, with the box as its context, as if the input
    // manager had reported it.
    static void type(cEditBox& box, const std::wstring& characters)
    {
        for (wchar_t c : characters)
            cEditBox::charListener(uint32_t(c), &box);
    }

    // Read while the fixture is constructed, before a test body can change the layout.
    const uint32_t m_layout = Engine::platform::getKeyboardLayout();
};

TEST_F(EditBox, CharactersAreTakenWhileTextCaretAndCharacterStayNarrowerThanTheMaximum)
{
    startText();
    auto edit = box(R"(MaxLength="100" Align="1")");
    EXPECT_FALSE(edit->getLocalized());
    EXPECT_EQ(edit->getCaretWidth(), 10.0f);
    type(*edit, L"AAAAAAAA");
    EXPECT_EQ(edit->getString(), L"AAAAAAAA");
    EXPECT_EQ(g_changes, 8);
    // 100 is not greater than caret 10 + text 80 + advance 10.
    type(*edit, L"B");
    EXPECT_EQ(edit->getString(), L"AAAAAAAA");
    EXPECT_EQ(g_changes, 9) << "told even when refused";

    // The same sum of 100 is now below the maximum, so the ninth character fits: the comparison is
    // strict.
    auto wider = box(R"(MaxLength="100.5" Align="1")");
    type(*wider, L"AAAAAAAAB");
    EXPECT_EQ(wider->getString(), L"AAAAAAAAB");

    // Spaces advance by SpaceWidth x Multiplier; newlines and characters
    // without a glyph are dropped; backspace takes the last character.
    auto spaced = box(R"(MaxLength="60" SpaceWidth="10" Multiplier="2" Align="1")");
    type(*spaced, L"A\r\n?");
    EXPECT_EQ(spaced->getString(), L"A");
    // The space fits, as caret 10 + scaled "A" 20 + space 20 = 50 is below 60. The "B" then meets
    // a text of 40.
    type(*spaced, L" B");
    // The space took 20; a glyph's advance is not scaled: 10 + 40 + 10 is
    // not below 60.
    EXPECT_EQ(spaced->getString(), L"A ");
    type(*spaced, L"\b\bB");
    EXPECT_EQ(spaced->getString(), L"B");
}

TEST_F(EditBox, BackspaceOnNothingAndFilteredCharacters)
{
    startText();
    auto edit = box(R"(MaxLength="500")");
    type(*edit, L"\b");
    EXPECT_EQ(edit->getString(), L"");
    // The listener is told of a backspace even when there was nothing to remove.
    EXPECT_EQ(g_changes, 1);

    // Unlike a character refused for its width, one stopped by the filter does not reach the
    // change callback: "A" and "B" raise the count from 1 to 3.
    edit->setCharFilter(noDigits);
    type(*edit, L"A1B2");
    EXPECT_EQ(edit->getString(), L"AB");
    EXPECT_EQ(g_changes, 3) << "a refused character is not a change";
}

TEST_F(EditBox, TheCaretStandsAfterTheTextOrBeforeItForRightToLeft)
{
    startText(R"(RightToLeftEnable="1")");
    Engine::platform::setKeyboardLayout(Engine::platform::keyboardLayoutHebrew);
    struct Case {
        const char* align;
        float after;
        float before;
    };
    // "AB" is 20 wide, the caret 10, the position 100: the text covers
    // 90..110 centred, 100..120 from the position, 80..100 up to it.
    const Case cases[] = {{"0", 115, 85}, {"1", 125, 95}, {"2", 105, 75}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        auto edit = box(std::string(R"(MaxLength="500" Align=")") + c.align + "\"");
        type(*edit, L"AB");
        EXPECT_FALSE(edit->isCaretRightToLeft());
        EXPECT_EQ(edit->getCaret()->getPosition().x, c.after);
        EXPECT_EQ(edit->getCaret()->getPosition().y, 50.0f);
        // The Hebrew letter moves the caret to the other side and the backspace removes it again,
        // so the text is the same "AB" while the side still follows the last letter typed.
        type(*edit, L"\u05D0\b");
        EXPECT_TRUE(edit->isCaretRightToLeft()) << "backspace keeps the side";
        EXPECT_EQ(edit->getString(), L"AB");
        EXPECT_EQ(edit->getCaret()->getPosition().x, c.before);
        type(*edit, L"A\b");
        EXPECT_FALSE(edit->isCaretRightToLeft());
    }

    // The caret is the underscore glyph, above the text.
    auto edit = box(R"(MaxLength="500" deep="2" Multiplier="2")");
    // The caret's depth is the box's 2 plus 20. Multiplier 2 doubles the glyph's width of 10 to 20
    // and scales the height too, while the texture rectangle stays that of the unscaled glyph.
    const Engine::cColorPicture* caret = edit->getCaret();
    EXPECT_EQ(caret->getParent(), edit.get());
    EXPECT_TRUE(caret->isVisible());
    EXPECT_EQ(caret->getDeep(), 22.0f);
    EXPECT_EQ(caret->getSize().x, 20.0f);
    EXPECT_EQ(caret->getSize().y, 40.0f);
    EXPECT_FLOAT_EQ(caret->getTextureRect().u0, 36 * 10 / 256.0f);
    EXPECT_EQ(caret->getTexture(), edit->getGlyphTexture());
}

TEST_F(EditBox, TheHebrewCaretNeedsBothTheLayoutAndRightToLeftText)
{
    struct Case {
        const char* constants;
        uint32_t layout;
        bool rightToLeft;
    };
    const Case cases[] = {
        {R"(RightToLeftEnable="1")", Engine::platform::keyboardLayoutHebrew, true},
        {R"(RightToLeftEnable="1")", Engine::platform::keyboardLayoutEnglish, false},
        {"", Engine::platform::keyboardLayoutHebrew, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constants);
        // Each case needs services started with other constants, but the framework sets the
        // fixture up once per test. The pair is therefore called by hand, and the framework's own
        // final TearDown ends the last case.
        TearDown();
        SetUp();
        startText(c.constants);
        // The upper half of the value is filled as well, so the Hebrew layout must be recognised
        // by its low word.
        Engine::platform::setKeyboardLayout(c.layout | 0x04090000);
        auto edit = box(R"(MaxLength="500")");
        type(*edit, L"\u05D0");
        EXPECT_EQ(edit->isCaretRightToLeft(), c.rightToLeft);
    }
}

TEST_F(EditBox, AFontWithoutAnUnderscoreGivesNoCaretButStillTakesCharacters)
{
    writeTestFont("Fonts/Plain", false);
    startText();
    // With a caret width of 0 the maximum of 25 admits two letters: 10 + 10 is below it, 20 + 10
    // is not.
    auto edit = box(R"(MaxLength="25" BlinkingPeriod="0.1")", R"(Font="Fonts/Plain.fnt" Texture="Fonts/Plain.png")");
    EXPECT_EQ(edit->getCaretWidth(), 0.0f);
    // The caret object exists even without a glyph, so code that reaches for it need not expect
    // null; it is just kept hidden.
    ASSERT_NE(edit->getCaret(), nullptr);
    EXPECT_FALSE(edit->getCaret()->isVisible());
    type(*edit, L"ABC");
    EXPECT_EQ(edit->getString(), L"AB");
    // Blinking never shows a caret that has nothing to show.
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_FALSE(edit->getCaret()->isVisible());
}

TEST_F(EditBox, TheCaretBlinksWithThePeriod)
{
    startText();
    Engine::cView screen(nullptr);
    screen.show();
    screen.enable();
    auto* edit = new cEditBox(&screen);
    edit->load(*parseXml("<E Visible=\"1\" Enable=\"1\" " + fontKeys() + R"( BlinkingPeriod="0.5"/>)"));
    EXPECT_EQ(edit->getBlinkingPeriod(), 0.5f);
    // Ticks add up over the calls, so the four checks below depend on their order.
    const auto visibleAfter = [&](int ticks) {
        for (int i = 0; i < ticks; ++i)
            tick(20);
        return edit->getCaret()->isVisible();
    };
    // Frames of 20 ms: the caret turns after 0.5 s, and 0.5 s after that.
    EXPECT_TRUE(visibleAfter(20));  // 0.4 s
    EXPECT_FALSE(visibleAfter(10)); // 0.6 s
    EXPECT_FALSE(visibleAfter(15)); // 0.9 s
    EXPECT_TRUE(visibleAfter(15));  // 1.2 s
}

// Runs typing from SDL events to the box. Events are only queued by the push helpers; nothing
// reaches a box until deliver is called.
class EditBoxTyping : public rwtest::TextTest {
protected:
    void TearDown() override
    {
        Engine::platform::setKeyboardLayout(m_layout);
        // The input manager was built on the window's handle, so it goes first. The event queue
        // belongs to the process and is emptied so that leftovers do not reach the next test.
        m_input.reset();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        m_window.reset();
        TextTest::TearDown();
    }

    // The window and the input manager that turn SDL events into typed
    // characters; the focus is on the window.
    void openWindow()
    {
        std::string error;
        m_window = Engine::platform::cWindow::create("Roadwright", error);
        ASSERT_TRUE(m_window) << error;
        m_input = std::make_unique<Engine::cInputManager>(m_window->handle(), nullptr);
        // This event is queued, not handled yet. It stands before the typed text in the queue, so
        // the focus arrives first in the first deliver.
        SDL_Event focus{};
        focus.type = SDL_WINDOWEVENT;
        focus.window.windowID = windowId();
        focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
        push(focus);
    }
    Uint32 windowId() const { return SDL_GetWindowID(Engine::platform::sdlWindowFromHandle(m_window->handle())); }
    // SDL copies the event into its queue, so passing the address of the by-value parameter is
    // enough. It returns 1 when queued, 0 when filtered out and a negative value on error.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }
    void pushText(const char* utf8)
    {
        SDL_Event text{};
        text.type = SDL_TEXTINPUT;
        text.text.windowID = windowId();
        // The event holds a small fixed buffer; longer text would be cut to fit, so keep the test
        // strings short.
        std::snprintf(text.text.text, sizeof(text.text.text), "%s", utf8);
        push(text);
    }
    // SDL reports backspace as a key press and not as text input, so it needs an event of its own.
    void pushBackspace()
    {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = windowId();
        key.key.state = SDL_PRESSED;
        key.key.keysym.scancode = SDL_SCANCODE_BACKSPACE;
        key.key.keysym.sym = SDLK_BACKSPACE;
        push(key);
    }
    // What the loop does with the events of one tick.
    void deliver()
    {
        Engine::platform::sWindowMessage message;
        // The queue is drained completely before the input manager is polled once, so several
        // pushes can share one call.
        while (Engine::platform::takeWindowMessage(message))
            Engine::windowProc(message);
        m_input->poll();
    }

    const uint32_t m_layout = Engine::platform::getKeyboardLayout();
    // Declared before the input manager, so that member destruction also removes the manager
    // first.
    std::unique_ptr<Engine::platform::cWindow> m_window;
    std::unique_ptr<Engine::cInputManager> m_input;
};

TEST_F(EditBoxTyping, ANameIsTypedThroughRealTextEvents)
{
    startText();
    openWindow();

    Engine::cView screen(nullptr);
    screen.show();
    screen.enable();
    auto* edit = new cEditBox(&screen);
    edit->load(*parseXml("<E Visible=\"1\" Enable=\"1\" MaxLength=\"300\" " + fontKeys() + "/>"));
    // Enabled but without Visible, so it shares the screen and the events yet must stay empty.
    auto* hidden = new cEditBox(&screen);
    hidden->load(*parseXml("<E Enable=\"1\" MaxLength=\"300\" " + fontKeys() + "/>"));

    // Text and key events are mixed in one delivery: the backspace must remove the "x" before "a7"
    // arrives, which gives "Anna7".
    pushText("Annx");
    pushBackspace();
    pushText("a7");
    deliver();
    EXPECT_EQ(edit->getString(), L"Anna7");
    EXPECT_EQ(hidden->getString(), L"") << "only a shown and enabled edit box hears characters";

    edit->disable();
    pushText("B");
    deliver();
    EXPECT_EQ(edit->getString(), L"Anna7");
}

// A Hebrew name typed on the Hebrew layout: the caret stands just before the
// first letter as the line shows it, for every alignment; a Latin letter
// takes it back after the end, and backspace keeps its side.
TEST_F(EditBoxTyping, AHebrewNameIsTypedWithTheCaretBeforeTheText)
{
    startText(R"(RightToLeftEnable="1")");
    Engine::platform::setKeyboardLayout(Engine::platform::keyboardLayoutHebrew);
    openWindow();

    // The caret's centre against the line's glyphs: half a caret (5) before
    // the leftmost, or after the rightmost.
    const auto caretX = [](cEditBox& edit) { return edit.getCaret()->getPosition().x; };
    // Takes the smallest left edge of the glyph sprites, so it does not depend on their order.
    // MultiSprites in the XML below is what gives one sprite per letter.
    const auto textStart = [](cEditBox& edit) {
        float left = 1e9f;
        for (const Engine::sSprite& sprite : edit.getSprites())
            left = std::min(left, sprite.x0);
        return left;
    };
    const auto textEnd = [](cEditBox& edit) {
        float right = -1e9f;
        for (const Engine::sSprite& sprite : edit.getSprites())
            right = std::max(right, sprite.x1);
        return right;
    };
    for (const char* align : {"0", "1", "2"}) {
        SCOPED_TRACE(std::string("Align ") + align);
        Engine::cView screen(nullptr);
        screen.show();
        screen.enable();
        auto* edit = new cEditBox(&screen);
        edit->load(*parseXml(std::string(R"(<E Visible="1" Enable="1" MultiSprites="1" MaxLength="300" )")
                             + R"(position="100,50" Align=")" + align + "\" " + fontKeys() + "/>"));

        // Shin, Lamed, Vav, final Mem: shown right to left.
        pushText("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D");
        deliver();
        ASSERT_EQ(edit->getString(), L"\u05E9\u05DC\u05D5\u05DD");
        // The stored string keeps the typing order while the shown line is reversed, so the last
        // letter typed is leftmost, next to the caret.
        EXPECT_EQ(shown(*edit), L"\u05DD\u05D5\u05DC\u05E9");
        ASSERT_EQ(edit->getSprites().size(), 4u);
        EXPECT_TRUE(edit->isCaretRightToLeft());
        EXPECT_EQ(caretX(*edit), textStart(*edit) - 5.0f);

        pushBackspace();
        deliver();
        EXPECT_EQ(edit->getString(), L"\u05E9\u05DC\u05D5");
        EXPECT_TRUE(edit->isCaretRightToLeft());
        EXPECT_EQ(caretX(*edit), textStart(*edit) - 5.0f);

        pushText("a");
        deliver();
        EXPECT_FALSE(edit->isCaretRightToLeft());
        // The side follows the newest letter: after a Latin one the caret stands half its width
        // beyond the right edge, although Hebrew letters remain in the text.
        EXPECT_EQ(caretX(*edit), textEnd(*edit) + 5.0f);
    }
}

} // namespace
