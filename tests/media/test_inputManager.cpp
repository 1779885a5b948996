// The input manager's logic over a scripted input system: event codes,
// listener sets and their order, the queues, the poll order, key names,
// acquiring and the cursor.
#include "engine/media/inputManager.h"

#include "engine/platform/inputKeys.h"
#include "tests/support/scriptedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace rwtest;
using Engine::cInputManager;
using Engine::platform::inputDown;

// A key's event code is one of these bases plus the platform's key code, so pressing and releasing
// the same key are two separate events.
constexpr uint32_t keyPressed = Engine::inputKeyPressed;
constexpr uint32_t keyReleased = Engine::inputKeyReleased;

// The journal is global because listeners are plain functions and know nothing but their context
// pointer.
std::vector<std::string> g_calls;

// A listener's context: the name it writes into the journal.
struct Probe {
    std::string name;
};

void hit(void* context)
{
    g_calls.push_back(static_cast<Probe*>(context)->name);
}

// A second function for the same context, told apart by the apostrophe. It lets a test check that
// a listener is the pair of function and context.
void hitAgain(void* context)
{
    g_calls.push_back(static_cast<Probe*>(context)->name + "'");
}

// Writes name, code and value, so an X movement of 3 heard by a reads "a 528 3".
void value(uint32_t code, int32_t v, void* context)
{
    g_calls.push_back(static_cast<Probe*>(context)->name + " " + std::to_string(code) + " " + std::to_string(v));
}

// Serves character and key-down listeners alike, since both are called with one number and the
// context.
void character(uint32_t c, void* context)
{
    g_calls.push_back(static_cast<Probe*>(context)->name + " " + std::to_string(c));
}

class InputManagerTest : public ::testing::Test {
protected:
    // The journal outlives each test, so what the one before left in it has to go.
    void SetUp() override { g_calls.clear(); }

    // Not part of SetUp(), so that a test can first change the script, for example to add a
    // joystick. Call it once for each manager: the new one is constructed before the old one is
    // released, and two at a time are refused.
    cInputManager& make()
    {
        m_input = std::make_unique<cInputManager>(nullptr, std::make_unique<ScriptedInputSystem>(m_script));
        return *m_input;
    }

    // Returns the calls of this one tick only; anything written to the journal earlier is dropped.
    std::vector<std::string> pollCalls()
    {
        g_calls.clear();
        m_input->poll();
        return g_calls;
    }

    // Declared before the manager so that it is destroyed after it: the manager's end still sets
    // the cursor in the script.
    InputScript m_script;
    std::unique_ptr<cInputManager> m_input;
    Probe m_a{"a"};
    Probe m_b{"b"};
    Probe m_any{"any"};
};

using Calls = std::vector<std::string>;

TEST_F(InputManagerTest, KeysReachTheirListenersInBufferOrderEachFollowedByTheAnyButtonListeners)
{
    cInputManager& input = make();
    Probe down{"A down"}, up{"A up"}, space{"Space up"};
    input.addEventListener(keyPressed + Engine::platform::keyA, hit, &down);
    input.addEventListener(keyReleased + Engine::platform::keyA, hit, &up);
    input.addEventListener(keyReleased + Engine::platform::keySpace, hit, &space);
    input.addEventListener(Engine::inputAnyButton, hit, &m_any);
    // The S key has no listener of its own, yet its record still reaches the any-button listener.
    // Four records therefore give seven calls, and releases count as buttons too.
    m_script.keyboard.records = {{Engine::platform::keyA, inputDown},
                                 {Engine::platform::keyA, 0},
                                 {Engine::platform::keyS, inputDown},
                                 {Engine::platform::keySpace, 0}};

    EXPECT_EQ(pollCalls(), (Calls{"A down", "any", "A up", "any", "any", "Space up", "any"}));
    EXPECT_EQ(pollCalls(), Calls{}) << "records are delivered once";
}

// Sets are kept for each event code, so the same function and context in two sets is called twice
// for one press. Removing duplicates works only within a set.
TEST_F(InputManagerTest, OneListenerOnTwoCodesIsCalledForEach)
{
    cInputManager& input = make();
    input.addEventListener(Engine::inputMousePressed, hit, &m_a);
    input.addEventListener(Engine::inputAnyButton, hit, &m_a);
    m_script.mouse.records = {{Engine::platform::mouseOffsetButton0, inputDown}};

    EXPECT_EQ(pollCalls(), (Calls{"a", "a"}));
}

TEST_F(InputManagerTest, SwappedButtonsTradeTheFirstTwoAndTheSwapIsAskedOnlyWhenRecordsCame)
{
    // A release is 512 plus the button and a press 520 plus the button, after the swap. With
    // swapped buttons, pressing button 1 counts as button 0 and gives 520, while buttons from 2
    // upward keep their numbers.
    struct Case {
        bool swapped;
        uint32_t button;
        uint32_t data;
        uint32_t expected;
    };
    const Case cases[] = {
        {false, 0, inputDown, 520}, {false, 1, inputDown, 521}, {false, 0, 0, 512}, {false, 2, inputDown, 522},
        {true, 0, inputDown, 521},  {true, 1, inputDown, 520},  {true, 0, 0, 513},  {true, 1, 0, 512},
        {true, 2, inputDown, 522},  {true, 7, 0, 519},
    };
    cInputManager& input = make();
    std::vector<Probe> probes;
    // The manager is given pointers to the elements. Room for all 16 codes, 512 to 527, keeps
    // push_back from moving them and leaving those pointers dangling.
    probes.reserve(16);
    for (uint32_t code = Engine::inputMouseReleased; code < Engine::inputMouseX; ++code) {
        probes.push_back({std::to_string(code)});
        input.addEventListener(code, hit, &probes.back());
    }
    for (const Case& c : cases) {
        m_script.swapped = c.swapped;
        // The axis record behind the button must produce no call: buffered records report buttons,
        // and movement comes from the device state.
        m_script.mouse.records = {{Engine::platform::mouseOffsetButton0 + c.button, c.data},
                                  {Engine::platform::mouseOffsetX, 5}};
        EXPECT_EQ(pollCalls(), Calls{std::to_string(c.expected)})
            << "button " << c.button << (c.swapped ? " swapped" : "");
    }

    // The last pollCalls() used up the records, so this poll finds none and must leave the query
    // count as it was.
    const int queries = m_script.swapQueries;
    input.poll();
    EXPECT_EQ(m_script.swapQueries, queries);
}

// One listener hears all its axes before the next listener hears any. The codes are 528 for X, 529
// for Y and 530 for the wheel, and an axis that stands at 0 is left out.
TEST_F(InputManagerTest, MouseMovesGoListenerByListenerAndOnlyForAxesThatMoved)
{
    struct Case {
        int32_t x, y, z;
        Calls expected;
    };
    const Case cases[] = {
        {3, -4, 0, {"a 528 3", "a 529 -4", "b 528 3", "b 529 -4"}},
        {0, 0, 240, {"a 530 240", "b 530 240"}},
        {-1, 0, -120, {"a 528 -1", "a 530 -120", "b 528 -1", "b 530 -120"}},
        {0, 0, 0, {}},
    };
    cInputManager& input = make();
    input.addMouseMoveListener(value, &m_a);
    input.addMouseMoveListener(value, &m_b);
    for (const Case& c : cases) {
        m_script.mouseState.x = c.x;
        m_script.mouseState.y = c.y;
        m_script.mouseState.z = c.z;
        EXPECT_EQ(pollCalls(), c.expected) << c.x << " " << c.y << " " << c.z;
    }
}

// Notifications are reported by the poll: a left button notification as a press and a release, a
// move notification as a wheel movement of 0.
TEST_F(InputManagerTest, NotificationsComeAfterTheDevicesButtonsAndBeforeTheMovement)
{
    cInputManager& input = make();
    Probe press{"520"}, release{"512"}, key{"key"};
    input.addEventListener(Engine::inputMousePressed, hit, &press);
    input.addEventListener(Engine::inputMouseReleased, hit, &release);
    input.addEventListener(keyPressed + Engine::platform::keyEscape, hit, &key);
    input.addMouseMoveListener(value, &m_a);
    m_script.keyboard.records = {{Engine::platform::keyEscape, inputDown}};
    m_script.mouseState.x = 7;
    input.notifyLeftButtonDown();
    input.notifyMouseMove();

    // The key comes from the buffered records, 520 and 512 from the button notification, 530 with
    // 0 from the move notification, and last the 7 from the mouse state.
    EXPECT_EQ(pollCalls(), (Calls{"key", "520", "512", "a 530 0", "a 528 7"}));
    // The movement of 7 is gone as well, since the first poll has taken it.
    EXPECT_EQ(pollCalls(), Calls{}) << "each notification counts once";
}

TEST_F(InputManagerTest, ListenerSetsHoldEachPairOnceInAnOrderThatRegistrationDoesNotDecide)
{
    cInputManager& input = make();
    const uint32_t first = keyPressed + Engine::platform::key1;
    const uint32_t second = keyPressed + Engine::platform::key2;
    // Both contexts enter the sets first here, so their serials are fixed.
    input.addEventListener(Engine::inputAnyButton, hit, &m_a);
    input.addEventListener(Engine::inputAnyButton, hit, &m_b);
    // Both keys end up with the same three pairs, a with each function and b with one, but
    // registered in a different order and, for the second key, with one pair given twice.
    input.addEventListener(first, hitAgain, &m_a);
    input.addEventListener(first, hit, &m_b);
    input.addEventListener(first, hit, &m_a);
    input.addEventListener(second, hit, &m_a);
    input.addEventListener(second, hit, &m_b);
    input.addEventListener(second, hitAgain, &m_a);
    input.addEventListener(second, hit, &m_a);
    // This and the next two calls must change nothing: a null function, the first code past the
    // end, and the largest possible code.
    input.addEventListener(first, nullptr, &m_a);
    input.addEventListener(Engine::inputEventCount, hit, &m_a);
    input.addEventListener(0xFFFFFFFF, hit, &m_a);

    m_script.keyboard.records = {{Engine::platform::key1, inputDown}};
    const Calls firstCalls = pollCalls();
    m_script.keyboard.records = {{Engine::platform::key2, inputDown}};
    const Calls secondCalls = pollCalls();
    // Three pairs on the key and two on the any button make five.
    EXPECT_EQ(firstCalls.size(), 5u) << "two contexts of one function are two listeners; a pair counts once";
    // Equal lists show that the order comes from the pairs themselves and not from the order in
    // which they were added.
    EXPECT_EQ(firstCalls, secondCalls);

    input.removeEventListener(first, hit, &m_a);
    // Removing a pair that is already gone, a null function or a code out of range has no effect.
    // Only the first removal counts, which leaves two listeners on the key and two on the any
    // button.
    input.removeEventListener(first, hit, &m_a);
    input.removeEventListener(first, nullptr, &m_a);
    input.removeEventListener(0xFFFFFFFF, hit, &m_a);
    m_script.keyboard.records = {{Engine::platform::key1, inputDown}};
    EXPECT_EQ(pollCalls().size(), 4u);
    // Leaving a set and coming back keeps a context's place while it stays
    // in another set.
    input.addEventListener(first, hit, &m_a);
    m_script.keyboard.records = {{Engine::platform::key1, inputDown}};
    // The full order is back as it was, although a's pair was added last this time. Its context
    // stayed in other sets, so it kept its place.
    EXPECT_EQ(pollCalls(), firstCalls);

    input.clearEventListeners(first);
    m_script.keyboard.records = {{Engine::platform::key1, inputDown}};
    // Clearing one code leaves the other sets alone, so the any-button listeners still hear the
    // press.
    EXPECT_EQ(pollCalls(), (Calls{"a", "b"}));
    input.clearAllEventListeners();
    m_script.keyboard.records = {{Engine::platform::key1, inputDown}};
    EXPECT_EQ(pollCalls(), Calls{});
}

// A listener that, when it has a victim, takes the victim's listener of the
// same kind out of its set. One function serves both, so that the order of
// the calls is the contexts' order alone.
struct Actor {
    std::string name;
    cInputManager* input = nullptr;
    // Null makes the actor passive: it only writes its name.
    Actor* victim = nullptr;
};

// The name is written before the removal, so the journal shows the remover's call even if the
// removal ends the victim's. The victim is found by the pair of this same function and its own
// context.
void actOnEvent(void* context)
{
    auto* actor = static_cast<Actor*>(context);
    g_calls.push_back(actor->name);
    if (actor->victim)
        actor->input->removeEventListener(Engine::inputAnyButton, actOnEvent, actor->victim);
}

// The same behaviour for the character set, which has its own add and remove methods and is walked
// differently during a poll.
void actOnChar(uint32_t c, void* context)
{
    auto* actor = static_cast<Actor*>(context);
    g_calls.push_back(actor->name + " " + std::to_string(c));
    if (actor->victim)
        actor->input->removeCharListener(actOnChar, actor->victim);
}

TEST_F(InputManagerTest, AListenerMayRemoveOthersDuringTheCalls)
{
    cInputManager& input = make();
    // The victim has no victim of its own, so only one of the two changes the sets.
    Actor victim{"victim", &input};
    Actor remover{"remover", &input, &victim};
    // The remover enters the sets before the victim, so it is called first.
    input.addEventListener(Engine::inputAnyButton, actOnEvent, &remover);
    input.addEventListener(Engine::inputAnyButton, actOnEvent, &victim);
    input.addCharListener(actOnChar, &remover);
    input.addCharListener(actOnChar, &victim);
    input.queueChar(L'x');
    m_script.keyboard.records = {{Engine::platform::keyA, inputDown}};

    // Characters are called while their set is walked: the removed one is
    // not called any more. Events are called from the list made before the
    // calls: the removed one still hears this tick.
    EXPECT_EQ(pollCalls(), (Calls{"remover 120", "remover", "victim"}));
    m_script.keyboard.records = {{Engine::platform::keyA, inputDown}};
    // In this tick the victim is in neither set, and the remover tries to remove it again, which
    // must do nothing.
    input.queueChar(L'y');
    EXPECT_EQ(pollCalls(), (Calls{"remover 121", "remover"}));
}

TEST_F(InputManagerTest, QueuesHoldUpTo1024UnitsAndAreEmptyAfterEveryPoll)
{
    cInputManager& input = make();
    // Queued while no one listens. The listener added after the poll must not be handed this old
    // character.
    input.queueChar(L'q');
    input.poll();
    input.addCharListener(character, &m_a);
    EXPECT_EQ(pollCalls(), Calls{}) << "the queue is emptied without listeners too";

    // 1023 letters and the z fill the queue to exactly 1024, so the exclamation mark finds no
    // room.
    for (int i = 0; i < 1023; ++i)
        input.queueChar(L'a');
    input.queueChar(L'z');
    input.queueChar(L'!');
    const Calls calls = pollCalls();
    ASSERT_EQ(calls.size(), 1024u);
    // With z at the end it is the newest unit that is dropped when the queue is full, not the
    // oldest.
    EXPECT_EQ(calls.back(), "a " + std::to_string(L'z'));

    // Beyond the basic plane a character is a surrogate pair.
    input.queueChar(static_cast<wchar_t>(0x1F600));
    input.queueChar(L'\b');
    // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, give 0xD83D = 55357, and its lower
    // ten, 0x200, give 0xDE00 = 56832. Backspace passes through as a plain 8.
    EXPECT_EQ(pollCalls(), (Calls{"a 55357", "a 56832", "a 8"}));

    input.addKeyDownListener(character, &m_b);
    // The key-down queue has the same limit: the codes 0 to 1023 fit, and 1024 is the one lost.
    for (int i = 0; i < 1025; ++i)
        input.queueKeyDown(static_cast<uint32_t>(i));
    const Calls keys = pollCalls();
    ASSERT_EQ(keys.size(), 1024u);
    EXPECT_EQ(keys.front(), "b 0");
    EXPECT_EQ(keys.back(), "b 1023");
    EXPECT_EQ(pollCalls(), Calls{});
}

TEST_F(InputManagerTest, KeyStateIsReadOnceATickAtTheFirstQuestion)
{
    cInputManager& input = make();
    // The high bit of a key's byte, 0x80, means that the key is down.
    m_script.keys[Engine::platform::keyLeftShift] = 0x80;
    EXPECT_EQ(m_script.keyboard.stateReads, 0);
    EXPECT_TRUE(input.isKeyDown(Engine::platform::keyLeftShift));
    m_script.keys[Engine::platform::keyLeftShift] = 0;
    // The script says the key is up by now, but the answer still comes from the state read at the
    // first question. All questions within a tick thus agree.
    EXPECT_TRUE(input.isKeyDown(Engine::platform::keyLeftShift));
    EXPECT_FALSE(input.isKeyDown(Engine::platform::keyRightShift));
    // One past the 256 keys of the state: the answer is that it is up, with no access beyond the
    // table.
    EXPECT_FALSE(input.isKeyDown(256));
    EXPECT_EQ(m_script.keyboard.stateReads, 1);

    input.poll();
    // The poll ends the tick, so this question reads the state anew and sees the release.
    EXPECT_FALSE(input.isKeyDown(Engine::platform::keyLeftShift));
    EXPECT_EQ(m_script.keyboard.stateReads, 2);

    // A failed read answers that every key is up.
    m_script.keys[Engine::platform::keyLeftShift] = 0x80;
    m_script.keyboard.result = eInputRead::notAcquired;
    // Without this poll the state of the earlier tick would answer, and the failing read would not
    // happen.
    input.poll();
    EXPECT_FALSE(input.isKeyDown(Engine::platform::keyLeftShift));
}

TEST_F(InputManagerTest, KeyNamesFollowTheTableAndAnUnnamedCodeGetsAnEmptyName)
{
    cInputManager& input = make();
    // The names are compared exactly as the table spells them, short forms included. Different
    // codes may share a name, as 83 and 179 do. The last row holds codes without a name, among
    // them one far beyond any key code.
    const std::pair<uint32_t, const char*> cases[] = {
        {1, "Esc"},        {11, "0"},          {14, "Back"},     {28, "Enter"},       {29, "L Ctr"},
        {43, "\\"},        {56, "L Menu"},     {59, "F1"},       {68, "F10"},         {70, "Scrol"},
        {83, "NumPad ."},  {86, "OEM_102"},    {144, "Pre Vtrack"}, {156, "NumPad Enter"},
        {179, "NumPad ."}, {183, "SYSRQ"},     {184, "R Alt"},   {227, "Wake"},       {237, "MediaSelect"},
        {84, ""},          {0, ""},            {255, ""},        {100000, ""},
    };
    for (const auto& [code, name] : cases)
        EXPECT_EQ(input.getKeyName(code), name) << code;
    // Comparing addresses shows that the name is returned by reference to a lasting entry, so a
    // caller's reference stays good when the same code is asked again.
    EXPECT_EQ(&input.getKeyName(84), &input.getKeyName(84)) << "the entry made for an unnamed code stays";
}

TEST_F(InputManagerTest, DevicesThatAreNotAcquiredOrLostAreAcquiredAgainAndGiveNothing)
{
    // Set before make(), so that the manager finds the joystick when it is constructed.
    m_script.joystick.exists = true;
    cInputManager& input = make();
    input.addEventListener(Engine::inputAnyButton, hit, &m_any);
    input.addMouseMoveListener(value, &m_a);
    input.addJoystickListener(value, &m_b);
    for (eInputRead result : {eInputRead::notAcquired, eInputRead::inputLost}) {
        for (DeviceScript* d : {&m_script.keyboard, &m_script.mouse, &m_script.joystick}) {
            d->result = result;
            // Counted from zero for each result, so the numbers below belong to one poll.
            d->acquires = 0;
        }
        // Data is waiting on purpose: after a failed read neither the key nor the movement may be
        // reported.
        m_script.keyboard.records = {{Engine::platform::keyA, inputDown}};
        m_script.mouseState.x = 4;
        EXPECT_EQ(pollCalls(), Calls{});
        // A poll reads only the keyboard's buffer, since its state is read when someone asks for a
        // key. The mouse and the joystick are read twice, and each failed read acquires once.
        EXPECT_EQ(m_script.keyboard.acquires, 1);
        EXPECT_EQ(m_script.mouse.acquires, 2) << "after the buffered read and after the state read";
        EXPECT_EQ(m_script.joystick.acquires, 2);
    }
    // An overflowing buffer still gives what it holds.
    m_script.keyboard.result = eInputRead::bufferOverflow;
    m_script.keyboard.records = {{Engine::platform::keyA, inputDown}};
    // The mouse and the joystick still fail with the result of the last round, so the one call can
    // only come from the keyboard.
    EXPECT_EQ(pollCalls(), Calls{"any"});
}

TEST_F(InputManagerTest, AcquireAsksEveryDeviceThatExistsAndMissingDevicesAreNeverUsed)
{
    m_script.keyboard.acquireSucceeds = false;
    cInputManager& input = make();
    EXPECT_EQ(m_script.keyboard.acquires, 0) << "the window's activation acquires, not the construction";
    // One failing device makes the whole answer false, but the mouse is still asked, as its count
    // below shows. The loop over the devices must not stop at the first failure.
    EXPECT_FALSE(input.acquire());
    EXPECT_EQ(m_script.keyboard.acquires, 1);
    EXPECT_EQ(m_script.mouse.acquires, 1);
    EXPECT_TRUE(input.unacquire());
    EXPECT_EQ(m_script.mouse.unacquires, 1);
    EXPECT_FALSE(input.hasJoystick());
    // The fixture's manager has to go first, because constructing another one while it lives
    // throws.
    m_input.reset();

    InputScript bare;
    bare.keyboard.exists = false;
    bare.mouse.exists = false;
    cInputManager without(nullptr, std::make_unique<ScriptedInputSystem>(bare));
    without.addEventListener(Engine::inputAnyButton, hit, &m_any);
    without.addMouseMoveListener(value, &m_a);
    without.notifyLeftButtonDown();
    // With no device to ask, none has failed, so the answer is true.
    EXPECT_TRUE(without.acquire());
    // Cleared by hand, because pollCalls() would poll the fixture's manager, which no longer
    // exists.
    g_calls.clear();
    without.poll();
    EXPECT_EQ(g_calls, Calls{});
    EXPECT_FALSE(without.isKeyDown(Engine::platform::keyA));
    without.setMouseExclusive(true);
    // The wish is remembered even without a mouse. The joystick differs: with none present its
    // flag stays false, as ExclusiveLevelsChangeOnlyWhenTheyDiffer checks.
    EXPECT_TRUE(without.isMouseExclusive());
}

TEST_F(InputManagerTest, JoystickButtonsAreEventsAndItsPositionsGoToItsListenersEveryTick)
{
    m_script.joystick.exists = true;
    cInputManager& input = make();
    ASSERT_TRUE(input.hasJoystick());
    Probe press{"press 3"}, release{"release 31"};
    input.addEventListener(Engine::inputJoystickPressed + 3, hit, &press);
    input.addEventListener(Engine::inputJoystickReleased + 31, hit, &release);
    input.addEventListener(Engine::inputAnyButton, hit, &m_any);
    input.addJoystickListener(value, &m_a);
    // The axis record in the buffer must give no call; only the two button records become events.
    // Button 31 checks the upper end of the button range.
    m_script.joystick.records = {{Engine::platform::joystickOffsetAxis0, 500},
                                 {Engine::platform::joystickOffsetButton0 + 3, inputDown},
                                 {Engine::platform::joystickOffsetButton0 + 31, 0}};
    // Axes are reported every tick even when they are 0, unlike those of the mouse. The eight axes
    // have the codes 1088 to 1095.
    m_script.joystickState.axes = {1, -2, 3, 0, 0, 0, 7, 8};
    // The hat codes follow the axes from 1096, so hat 1 is 1097. The hats that are not set here
    // give no call.
    m_script.joystickState.pov[1] = 9000;

    EXPECT_EQ(pollCalls(), (Calls{"press 3", "any", "release 31", "any", "a 1088 1", "a 1089 -2", "a 1090 3",
                                  "a 1091 0", "a 1092 0", "a 1093 0", "a 1094 7", "a 1095 8", "a 1097 9000"}));
    input.removeJoystickListener(value, &m_a);
    // Without a listener the positions go nowhere, and the button records were used up by the
    // first poll.
    EXPECT_EQ(pollCalls(), Calls{});
}

TEST_F(InputManagerTest, ExclusiveLevelsChangeOnlyWhenTheyDiffer)
{
    cInputManager& input = make();
    // Forgets the calls made while the manager was constructed, so that only those of the setters
    // are compared.
    m_script.mouse.calls.clear();
    input.setMouseExclusive(false);
    EXPECT_TRUE(m_script.mouse.calls.empty());
    input.setMouseExclusive(true);
    // The order matters: the device is released before its level changes and acquired again
    // afterwards.
    EXPECT_EQ(m_script.mouse.calls, (std::vector<std::string>{"unacquire", "exclusive", "acquire"}));
    EXPECT_TRUE(input.isMouseExclusive());

    input.setJoystickExclusive(true);
    EXPECT_FALSE(input.isJoystickExclusive()) << "there is no joystick";
}

TEST_F(InputManagerTest, CursorStartsUnsetAndTheDefaultIsTheOneOfConstruction)
{
    // Read before make(), since the manager takes the cursor current at its construction as the
    // default.
    const auto defaultCursor = m_script.cursor;
    // An arbitrary value that only has to differ from the default; it is compared and not followed
    // as a pointer.
    const auto hand = reinterpret_cast<Engine::platform::tCursorHandle>(0x2000);
    cInputManager& input = make();
    EXPECT_EQ(input.getCursor(), nullptr);
    input.setCursor(hand);
    input.setCursor(hand);
    // Setting the cursor that is already set is not passed on to the system, so two calls leave
    // one entry.
    EXPECT_EQ(m_script.cursorsSet, std::vector<Engine::platform::tCursorHandle>{hand});
    input.restoreCursor();
    EXPECT_EQ(input.getCursor(), defaultCursor);
    // Moves away from the default again, otherwise the check after the reset would hold even if
    // the destructor did nothing.
    input.setCursor(hand);
    m_input.reset();
    EXPECT_EQ(m_script.cursor, defaultCursor) << "the manager's end sets the default cursor again";
}

TEST_F(InputManagerTest, OneInstanceAtATimeAndItIsTheCoresInput)
{
    cInputManager& input = make();
    EXPECT_EQ(Engine::getInputManager(), &input);
    EXPECT_EQ(Engine::iCoreInput::get(), &input);
    InputScript other;
    try {
        cInputManager second(nullptr, std::make_unique<ScriptedInputSystem>(other));
        // Reached only if the constructor did not throw. The exception is a plain string, so the
        // handler has to catch const char*.
        ADD_FAILURE() << "a second manager was made";
    } catch (const char* text) {
        EXPECT_STREQ(text, "Object already exist.");
    }
    // The failed construction must not have replaced or cleared the registered instance.
    EXPECT_EQ(Engine::iCoreInput::get(), &input);
    // The manager's end clears both ways to reach it, and that is what lets the next test make its
    // own.
    m_input.reset();
    EXPECT_EQ(Engine::getInputManager(), nullptr);
    EXPECT_EQ(Engine::iCoreInput::get(), nullptr);
}

} // namespace
