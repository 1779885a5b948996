// The yes/no dialog and the two user screens on small layouts of their
// own, the test font and a profiles folder in the test's common folder.
#include "engine/core/paths.h"
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/ui/editBox.h"
#include "engine/ui/listBox.h"
#include "engine/ui/multiText.h"
#include "engine/ui/newUserDialog.h"
#include "engine/ui/selectUserDialog.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/yesNoDialog.h"
#include "tests/ui/textTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Engine::cEditBox;
using Engine::cSelectUserDialog;

// Each test gets its own copy of the three layouts on disk and a configured profiles folder, then
// builds the real dialogs over them and drives them by calling their listeners and methods
// directly. Closing is deferred: a dialog that was answered or queued for destruction stays alive
// until a later tick or until TearDown destroys the pending views. That is why tests check
// `isAlive` on an old pointer and do not dereference it after the dialog has gone.
class UserScreens : public rwtest::TextTest {
protected:
    void SetUp() override
    {
        TextTest::SetUp();
        const std::string font = fontKeys();
        // These fragments end inside an open `Text` tag, so each layout below can add attributes
        // such as `String="OK"` before it closes the label and the button.
        const std::string button = R"(Visible="1" Enable="1" size="40,20"><Text Visible="1" Enable="1" )" + font;
        // Without `Enable`, the button starts disabled, which lets the new-user test see typing a
        // name enable it.
        const std::string disabledButton = R"(Visible="1" size="40,20"><Text Visible="1" Enable="1" )" + font;
        // Shown by its layout, as the test shows it: the pause counts all the same.
        m_yesNoLayout = R"(<YesNo PauseYes="1.5"><Background Visible="1" Enable="1"/>)"
                        R"(<YesButton position="10,10" )" + button + R"(/></YesButton>)"
                        R"(<NoButton position="60,10" )" + button + R"(/></NoButton>)"
                        R"(<Text Visible="1" Enable="1" )" + font + "/></YesNo>";
        m_newUserLayout = R"(<N Visible="1" Enable="1"><NameEdit Visible="1" Enable="1" MaxLength="500" )" + font
                          + R"(/><OkButton position="10,10" )" + disabledButton + R"( String="OK"/></OkButton>)"
                          + R"(<Texts><T1 Visible="1" String="Name" )" + font + "/></Texts></N>";
        m_selectUserLayout = R"(<S Visible="1" Enable="1" StringOK="Play" StringNew="New" StringConfirm="Sure?">)"
                             R"(<NameEdit Visible="1" Enable="1" MaxLength="500" )" + font + R"(/>)"
                             R"(<OkButton position="10,10" )" + button + R"(/></OkButton>)"
                             R"(<ExitButton position="60,10" )" + button + R"(/></ExitButton>)"
                             R"(<DeleteButton position="110,10" )" + button + R"(/></DeleteButton>)"
                             R"(<UserList Visible="1" Enable="1" position="100,100" size="100,100")"
                             R"( BottomRight="0,100">)"
                             R"(<Button )" + button + R"(/></Button></UserList></S>)";
        writeFile(dataDir() / "UI/YesNo.xml", m_yesNoLayout);
        writeFile(dataDir() / "UI/NewUser.xml", m_newUserLayout);
        writeFile(dataDir() / "UI/SelectUser.xml", m_selectUserLayout);
        // A picture that does not decode, under a name in mixed case.
        writeFile(dataDir() / "UI/Back/menuBack.png", "not an image");
        startText(R"(profiles="profiles")");
    }
    void TearDown() override
    {
        // Several tests end with `queueDestroy` and no further tick, so their screens are still
        // alive here and are destroyed before the player is closed and the base fixture is torn
        // down.
        manager().destroyPendingViews();
        Engine::closePlayer();
        TextTest::TearDown();
    }

    // The players, each made once, then the given one playing.
    static void players(const std::vector<std::wstring>& names, const std::wstring& current)
    {
        // Switching to a name that has no profile yet creates it, so the order of `names` is the
        // order of creation. The last call then returns to a player that already exists.
        for (const std::wstring& name : names)
            Engine::switchPlayer(name);
        Engine::switchPlayer(current);
    }

    static void type(cEditBox& box, const std::wstring& text)
    {
        // Characters go straight to the box's listener one at a time, so no keyboard event is
        // needed. `\b` acts as backspace: "Abc\bd" leaves "Abd".
        for (wchar_t c : text)
            cEditBox::charListener(uint32_t(c), &box);
    }

    // Kept after SetUp so that the broken-layout test can derive its variants from them and write
    // an intact one back.
    std::string m_yesNoLayout, m_newUserLayout, m_selectUserLayout;
};

TEST_F(UserScreens, NameEntriesTakeOnlyNameCharactersThatTheirFontCanDraw)
{
    auto* newUser = new Engine::cNewUserDialog();
    auto* select = new cSelectUserDialog(false, true);
    // One instance of each screen may exist at a time. A second construction throws a `const
    // char*`, unlike the `std::string` thrown for a bad layout.
    EXPECT_THROW(Engine::cNewUserDialog(), const char*);
    EXPECT_THROW(cSelectUserDialog(false, false), const char*);
    struct Case {
        const wchar_t* typed;
        const wchar_t* kept;
    };
    // The test font has the digits, the Latin letters, '_' and Hebrew, but
    // no '-'.
    const Case cases[] = {
        {L"Ann4", L"Ann4"},   {L"An n", L"Ann"},    {L"A_b", L"Ab"},       {L"A-b", L"Ab"},
        {L"A\u00A0b", L"Ab"}, {L"A\u00E9b", L"Ab"}, {L"A\u05D0b", L"Ab"}, {L"Abc\bd", L"Abd"},
    };
    // The font can draw '_' and the Hebrew letter, yet both are dropped, so having a glyph is not
    // enough: the character must also be allowed in a name.
    for (const Case& c : cases) {
        for (cEditBox* box : {newUser->getNameEdit(), select->getNameEdit()}) {
            SCOPED_TRACE(Engine::utf8FromWide(c.kept));
            // Typing appends to what the box holds, so without this reset each case would start
            // from the text the previous one kept.
            box->setString(L"");
            type(*box, c.typed);
            EXPECT_EQ(box->getString(), c.kept);
        }
    }
    // Escape with no one in the list does nothing.
    ASSERT_EQ(select->getUserList()->getRowCount(), 0u);
    select->exit();
    EXPECT_TRUE(select->isEnabled());
    Engine::cViewManager::queueDestroy(newUser);
    Engine::cViewManager::queueDestroy(select);
}

TEST_F(UserScreens, TheNewUserScreenMakesThePlayerOnlyForANameAndTellsTheOwner)
{
    // The callback is a lambda without captures, so its counter needs static storage. It is reset
    // on the next line because a static outlives one run of the test.
    static int done = 0;
    done = 0;
    auto* screen = new Engine::cNewUserDialog();
    screen->setOnDone([] { ++done; });
    EXPECT_EQ(screen->getDecorations().size(), 1u) << "the text of \"Texts\"";
    EXPECT_FALSE(screen->getOkButton()->isEnabled());
    // Confirming with an empty name must neither create a player nor call the owner back, as the
    // two checks below show.
    screen->confirm();
    EXPECT_EQ(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(done, 0);
    type(*screen->getNameEdit(), L"Zoe");
    EXPECT_TRUE(screen->getOkButton()->isEnabled());
    type(*screen->getNameEdit(), L"\b\b\b");
    EXPECT_FALSE(screen->getOkButton()->isEnabled()) << "an emptied name disables OK again";
    type(*screen->getNameEdit(), L"Zoe");
    // Fetches the button's click handler and passes it the button itself, so the path from OK to
    // `confirm` is tested as well as the method.
    screen->getOkButton()->getOnClick()(screen->getOkButton());
    ASSERT_NE(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Zoe");
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(screen->isEnabled()) << "closing";
    // The screen is disabled at once but takes some frames to go. The loop stops as soon as it is
    // dead, and 30 ticks is the upper limit.
    for (int i = 0; i < 30 && Engine::cView::isAlive(screen); ++i)
        tick();
    EXPECT_FALSE(Engine::cView::isAlive(screen));
    // The instance pointer must be cleared with the screen, or the next construction would throw.
    EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr);
}

TEST_F(UserScreens, TypingAStoredNameOffersPlayAndDeleteAndAnyOtherNameANewPlayer)
{
    players({L"Ada", L"Bob"}, L"Bob");
    auto* screen = new cSelectUserDialog(false, true);
    ASSERT_EQ(screen->getUserList()->getRowCount(), 2u);
    EXPECT_FALSE(screen->getDeleteButton()->isVisible());
    struct Step {
        const wchar_t* typed;
        bool ok;
        const wchar_t* okLabel;
        bool remove;
    };
    // The steps build on one another: the box holds "Ad", "Ada", "Adam", "Ada" again, then
    // nothing. Only "Ada" matches a stored player, so only there does the label read "Play" and
    // Delete appear.
    const Step steps[] = {
        {L"Ad", true, L"New", false},  {L"a", true, L"Play", true},  {L"m", true, L"New", false},
        {L"\b", true, L"Play", true},  {L"\b\b\b", false, L"New", false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(Engine::utf8FromWide(s.typed));
        type(*screen->getNameEdit(), s.typed);
        EXPECT_EQ(screen->getOkButton()->isVisible(), s.ok);
        EXPECT_EQ(screen->getOkButton()->getLabel()->getString(), s.okLabel);
        EXPECT_EQ(screen->getDeleteButton()->isVisible(), s.remove);
    }
    // Enter with an empty name does nothing.
    screen->confirm();
    EXPECT_TRUE(screen->isEnabled());
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Bob");
    Engine::cViewManager::queueDestroy(screen);
}

TEST_F(UserScreens, DeletingThePlayingPlayerLeavesTheFirstRemainingOneAndNoWayOutButChoosing)
{
    // The players are created out of name order on purpose. The list sorts them as Ada, Bob, Cy,
    // which makes row 1 Bob, the one playing.
    players({L"Cy", L"Ada", L"Bob"}, L"Bob");
    auto* screen = new cSelectUserDialog(false, true);
    screen->selectRow(1);
    EXPECT_EQ(screen->getNameEdit()->getString(), L"Bob");
    EXPECT_EQ(screen->getSelectedRow(), 1);
    EXPECT_TRUE(screen->getDeleteButton()->isVisible());
    // Asking hides the screen and hands back the dialog, whose question comes from the layout's
    // `StringConfirm`. The screen returns once the dialog has been answered and a tick has passed.
    Engine::cYesNoDialog* dialog = screen->askDelete();
    EXPECT_FALSE(screen->isVisible());
    EXPECT_EQ(dialog->getText()->getString(), L"Sure?");
    Engine::cYesNoDialog::noListener(dialog->getNoButton());
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(dialog));
    EXPECT_TRUE(screen->isVisible() && screen->isEnabled());
    EXPECT_EQ(screen->getUserList()->getRowCount(), 3u) << "No keeps the player";

    // Bob is still the selected row after the No answer, so the second question concerns him
    // without selecting again.
    dialog = screen->askDelete();
    // Calling the listener directly answers at once, without waiting out the 1.5 s pause during
    // which the button is disabled.
    Engine::cYesNoDialog::yesListener(dialog->getYesButton());
    tick();
    EXPECT_FALSE(Engine::cView::isAlive(dialog));
    EXPECT_TRUE(screen->isVisible() && screen->isEnabled());
    ASSERT_EQ(screen->getUserList()->getRowCount(), 2u);
    EXPECT_EQ(screen->getUserList()->getRow(0)->getLabel()->getString(), L"Ada");
    EXPECT_EQ(screen->getUserList()->getRow(1)->getLabel()->getString(), L"Cy");
    ASSERT_NE(Engine::getProfileManager(), nullptr);
    EXPECT_EQ(Engine::getProfileManager()->getCurrentUser(), L"Ada") << "first in name order";
    // The deletion also clears the entry and the selection's buttons. Exit is hidden too, and
    // `exit` has no effect, although Ada has already become the current player.
    EXPECT_EQ(screen->getNameEdit()->getString(), L"");
    EXPECT_FALSE(screen->getDeleteButton()->isVisible());
    EXPECT_FALSE(screen->getExitButton()->isVisible());
    screen->exit();
    EXPECT_TRUE(screen->isEnabled()) << "no leaving without choosing";

    // With no profile manager a confirmed deletion has nothing to delete
    // from, and the screen simply comes back.
    screen->selectRow(0);
    dialog = screen->askDelete();
    // The player is closed while the question is still open, so the Yes answer finds no profile
    // manager. The row count stays at 2.
    Engine::closePlayer();
    Engine::cYesNoDialog::yesListener(dialog->getYesButton());
    tick();
    EXPECT_TRUE(screen->isVisible() && screen->isEnabled());
    EXPECT_EQ(screen->getUserList()->getRowCount(), 2u);
    Engine::cViewManager::queueDestroy(screen);
}

TEST_F(UserScreens, TheYesNoDialogBlocksItsViewWaitsOutItsPauseAndClosesOnEitherAnswer)
{
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // Declared before the dialog and destroyed at the end of the iteration, by which time the
        // dialog has gone, so the dialog does not outlive the view it blocks.
        Engine::cView blocked(nullptr);
        blocked.show();
        blocked.enable();
        auto* dialog = new Engine::cYesNoDialog(&blocked, nullptr);
        EXPECT_EQ(dialog->getPause(), 1.5f);
        EXPECT_FALSE(blocked.isEnabled()) << "shown and enabled by its layout";
        tick();
        // Something else enabling the blocked view does not last: the dialog disables it again on
        // the next tick.
        blocked.enable();
        tick();
        EXPECT_FALSE(blocked.isEnabled()) << "kept disabled";
        // With the two ticks above, the button is still disabled after 72 ticks and must be
        // enabled after 82. The 1.5 s pause falls between them only if a tick lasts about a
        // fiftieth of a second, so a different step needs new counts.
        for (int i = 0; i < 70; ++i) {
            tick();
            EXPECT_FALSE(dialog->getYesButton()->isEnabled()) << "frame " << i;
        }
        for (int i = 0; i < 10; ++i)
            tick();
        EXPECT_TRUE(dialog->getYesButton()->isEnabled()) << "after 1.5 s";
        if (yes)
            Engine::cYesNoDialog::yesListener(dialog->getYesButton());
        else
            Engine::cYesNoDialog::noListener(dialog->getNoButton());
        // The answer only schedules the end, so the dialog and its button are still valid when the
        // listener returns.
        EXPECT_TRUE(Engine::cView::isAlive(dialog));
        tick();
        EXPECT_FALSE(Engine::cView::isAlive(dialog));
        EXPECT_TRUE(blocked.isEnabled()) << "given back when the dialog goes";
    }
}

} // namespace

namespace {

// The layout with every occurrence of `from` turned into `to`.
std::string renamed(std::string layout, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, since that matches at every position.
    for (std::size_t at = layout.find(from); at != std::string::npos; at = layout.find(from, at + to.size()))
        layout.replace(at, from.size(), to);
    return layout;
}

TEST_F(UserScreens, ALayoutThatLacksWhatItsScreenNeedsIsAnErrorNamingTheFileAndTheElement)
{
    // The lambdas capture nothing, so they convert to the plain function pointer in `sCase`. The
    // result of `new` is dropped because the constructor is expected to throw, and the language
    // then frees the memory.
    const auto newUser = [] { new Engine::cNewUserDialog(); };
    const auto selectUser = [] { new cSelectUserDialog(false, true); };
    const auto yesNo = [] { new Engine::cYesNoDialog(nullptr, nullptr); };
    struct sCase {
        const char* what;
        const char* file;
        std::string bytes;
        // Named in the error: the element missing, or the first one the
        // screen needs when the file does not read.
        const char* element;
        void (*open)();
    };
    // `renamed` changes opening and closing tags alike, so the XML stays well formed and only the
    // element is missing. The row is matched as "<Button " and "</Button>" because a bare "Button"
    // would also hit "OkButton" and the others. Truncated files name the first element needed even
    // if it lies before the cut: the select-user text loses only its last 20 characters, yet
    // "NameEdit" is reported.
    const sCase cases[] = {
        {"an empty new-user layout", "UI/NewUser.xml", "", "NameEdit", newUser},
        {"a truncated new-user layout", "UI/NewUser.xml", m_newUserLayout.substr(0, m_newUserLayout.size() / 2),
         "NameEdit", newUser},
        {"a new-user root without its OK button", "UI/NewUser.xml", renamed(m_newUserLayout, "OkButton", "Ok"),
         "OkButton", newUser},
        {"a new-user root without its name entry", "UI/NewUser.xml", renamed(m_newUserLayout, "NameEdit", "Name"),
         "NameEdit", newUser},
        {"an empty select-user layout", "UI/SelectUser.xml", "", "NameEdit", selectUser},
        {"a truncated select-user layout", "UI/SelectUser.xml",
         m_selectUserLayout.substr(0, m_selectUserLayout.size() - 20), "NameEdit", selectUser},
        {"a select-user root without its list", "UI/SelectUser.xml",
         renamed(m_selectUserLayout, "UserList", "Users"), "UserList", selectUser},
        {"a select-user list without its row", "UI/SelectUser.xml",
         renamed(renamed(m_selectUserLayout, "<Button ", "<Row "), "</Button>", "</Row>"), "UserList/Button",
         selectUser},
        {"a select-user root without its Exit button", "UI/SelectUser.xml",
         renamed(m_selectUserLayout, "ExitButton", "Exit"), "ExitButton", selectUser},
        {"an empty yes/no layout", "UI/YesNo.xml", "", "YesButton", yesNo},
        {"a truncated yes/no layout", "UI/YesNo.xml", m_yesNoLayout.substr(0, 60), "YesButton", yesNo},
        {"a yes/no root without its text", "UI/YesNo.xml",
         renamed(m_yesNoLayout, "<Text Visible=\"1\" Enable=\"1\" Font", "<Question Font"), "Text", yesNo},
    };
    for (const sCase& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(dataDir() / c.file, c.bytes);
        // Drops the copy loaded earlier, under its lower-case key, so that the next construction
        // reads the bytes just written.
        Engine::getResourceManager()->removeResource(Engine::lowerAscii(c.file));
        // If nothing is thrown, this text stays, fails both searches below and shows up in their
        // messages.
        std::string error = "<nothing thrown>";
        try {
            c.open();
        } catch (const std::string& text) {
            error = text;
        }
        EXPECT_NE(error.find("\"" + std::string(c.file) + "\""), std::string::npos) << error;
        // The quotes are part of the search, so "UserList/Button" has to be named in full and
        // "UserList" alone would not pass.
        EXPECT_NE(error.find("\"" + std::string(c.element) + "\""), std::string::npos) << error;
        // A constructor that throws must leave no instance registered, or the next case would fail
        // on the single-instance check instead of on its layout.
        EXPECT_EQ(Engine::cNewUserDialog::getInstance(), nullptr);
        EXPECT_EQ(cSelectUserDialog::getInstance(), nullptr);
        manager().destroyPendingViews();
    }
    // The layouts as they were serve again.
    writeFile(dataDir() / "UI/YesNo.xml", m_yesNoLayout);
    Engine::getResourceManager()->removeResource("ui/yesno.xml");
    // Deleting the dialog directly is enough here, as it was given no view to block and no tick
    // has run.
    EXPECT_NO_THROW(delete new Engine::cYesNoDialog(nullptr, nullptr));
}

// The picture is found whatever the case of its name, and bytes that are no
// image fail as the decoding call does.
TEST_F(UserScreens, AnImageThatDoesNotDecodeFailsAsTheDecodingCall)
{
    std::string error = "<nothing thrown>";
    try {
        // The file was written as "UI/Back/menuBack.png" and is asked for in lower case. A failed
        // lookup would give a different error from the decoding one expected below.
        Engine::getTexture(*Engine::getResourceManager(), "ui/back/menuback.png");
    } catch (const std::string& text) {
        error = text;
    }
    EXPECT_EQ(error, "Direct3D function call failed\nD3DXCreateTextureFromFileInMemoryEx(...)\nD3DXERR_INVALIDDATA");
}

} // namespace
