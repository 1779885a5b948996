// The settings store: the getter contract, the texts of the setters, the
// saved file byte for byte, escaping, and what a damaged or unwritable file
// does.
#include "engine/core/settings.h"

#include "engine/core/localization.h"

#include "tests/core/test_settingsFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <functional>

namespace {

using namespace rwtest;
using Engine::cSettings;

// Each expected file starts with this text and goes on with the root element directly, without a
// line break.
constexpr const wchar_t* kSettingsDeclaration = L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>";

// Runs one settings store on top of the services of the base fixture. A test starts it with
// startWith and may end it early with saved; the store writes its file when it is destroyed.
class Settings : public StoreFixture {
protected:
    void TearDown() override
    {
        // The store saves in its destructor and needs the services for that, so it goes before the
        // base fixture takes them down.
        m_settings.reset();
        StoreFixture::TearDown();
    }

    // Ships the document as sys/settings.xml and starts everything up to
    // the settings store.
    cSettings& startWith(std::string_view shipped)
    {
        // The file is shipped before the services start, and the store comes last because its
        // constructor reads the document through them.
        writeData("sys/settings.xml", shipped);
        startServices();
        m_settings = std::make_unique<cSettings>("sys/settings.xml");
        return *m_settings;
    }

    // Deletes the store (which saves) and returns the written file.
    std::string saved()
    {
        // References returned by startWith dangle from here on, so a test calls saved only when it
        // is done with the store.
        m_settings.reset();
        return commonBytes("sys/settings.xml");
    }

    std::unique_ptr<cSettings> m_settings;
};

// A getter returns true when the key has a text, whether or not that text converts, so the tests
// check the returned flag and the value separately.
TEST_F(Settings, GettersConvertTheStoredTextAndReportFoundEvenWhenItDoesNotConvert)
{
    cSettings& s = startWith("<main><v bool0=\"0\" bool1=\"1\" boolWord=\"true\" int=\"-42\" intBad=\"abc\" "
                             "uint=\"4000000000\" uintHex=\"0x10\" long=\"-7\" ulong=\"12\" float=\"0.25\" "
                             "color=\"ff0000\" color8=\"80ff0000\" vec=\"1,2 3\" text=\"caf&#233; au lait\"/></main>");
    // Each start value differs from the stored one, so a getter that wrote nothing would be
    // noticed.
    bool b = true;
    EXPECT_TRUE(s.getBool("v", "bool0", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(s.getBool("v", "bool1", b));
    EXPECT_TRUE(b);
    b = false;
    EXPECT_TRUE(s.getBool("v", "boolWord", b)) << "the words are found but not read";
    EXPECT_FALSE(b);

    int32_t i = 5;
    EXPECT_TRUE(s.getInt("v", "int", i));
    EXPECT_EQ(i, -42);
    // i still holds the -42 of the previous call, which is what must survive the unreadable text.
    EXPECT_TRUE(s.getInt("v", "intBad", i));
    EXPECT_EQ(i, -42) << "an unreadable text keeps the caller's value";
    EXPECT_TRUE(s.getLong("v", "long", i));
    EXPECT_EQ(i, -7);

    uint32_t u = 0;
    EXPECT_TRUE(s.getUInt("v", "uint", u));
    EXPECT_EQ(u, 4000000000u);
    EXPECT_TRUE(s.getULong("v", "ulong", u));
    EXPECT_EQ(u, 12u);
    // u was 12 before, so the 0 was really read from the text and not left over.
    EXPECT_TRUE(s.getULong("v", "uintHex", u));
    EXPECT_EQ(u, 0u) << "no 0x form: the 0 is read and the x ends the number";

    float f = 0;
    EXPECT_TRUE(s.getFloat("v", "float", f));
    EXPECT_EQ(f, 0.25f);

    // Alpha starts at 0.5, a value that neither text contains. ff0000 leaves it alone, while
    // 80ff0000 carries alpha in its first two digits: 0x80 is 128, so it becomes 128/255.
    DXColor c{0, 0, 0, 0.5f};
    EXPECT_TRUE(s.getColor("v", "color", c));
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 0.0f);
    EXPECT_EQ(c.a, 0.5f) << "six digits keep the alpha";
    EXPECT_TRUE(s.getColor("v", "color8", c));
    EXPECT_FLOAT_EQ(c.a, 128.0f / 255.0f);

    Vector3 v;
    // A comma and a space both separate numbers, even mixed in one text.
    EXPECT_TRUE(s.getVector3("v", "vec", v));
    EXPECT_EQ(v.x, 1.0f);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(v.z, 3.0f);

    std::string narrow;
    // The parser has already turned the character reference into one character; getString returns
    // it as the two UTF-8 bytes C3 A9.
    EXPECT_TRUE(s.getString("v", "text", narrow));
    EXPECT_EQ(narrow, "caf\xC3\xA9 au lait");
    std::wstring wide;
    EXPECT_TRUE(s.getWString("v", "text", wide));
    EXPECT_EQ(wide, L"caf\u00e9 au lait");
}

TEST_F(Settings, MissingKeysAreCreatedEmptyLeaveTheDefaultAndAreSaved)
{
    cSettings& s = startWith("<main/>");
    int32_t width = 800;
    EXPECT_FALSE(s.getInt("graphics", "width", width));
    EXPECT_EQ(width, 800);
    // Every getter keeps the caller's value and creates the missing
    // section and key.
    const std::function<bool()> asks[] = {
        [&] { bool b = true; return s.getBool("a", "bool", b) || !b; },
        [&] { int32_t v = 7; return s.getInt("a", "int", v) || v != 7; },
        [&] { int32_t v = 7; return s.getLong("a", "long", v) || v != 7; },
        [&] { uint32_t v = 7; return s.getUInt("a", "uint", v) || v != 7; },
        [&] { uint32_t v = 7; return s.getULong("a", "ulong", v) || v != 7; },
        [&] { float v = 7; return s.getFloat("a", "float", v) || v != 7; },
        [&] { DXColor v{1, 1, 1, 1}; return s.getColor("a", "color", v) || v.g != 1; },
        [&] { Vector3 v{1, 2, 3}; return s.getVector3("a", "vec", v) || v.z != 3; },
        [&] { std::string v = "d"; return s.getString("a", "string", v) || v != "d"; },
        [&] { std::wstring v = L"d"; return s.getWString("a", "wstring", v) || v != L"d"; },
    };
    for (const auto& ask : asks)
        EXPECT_FALSE(ask());
    // The created keys are empty, and an empty key is still missing.
    int32_t again = 800;
    // The first call created the key with an empty text. Asking again must still report it
    // missing, or the default would be lost from the second call on.
    EXPECT_FALSE(s.getInt("graphics", "width", again));
    EXPECT_EQ(again, 800);
    std::wstring text = L"default";
    EXPECT_FALSE(s.getWString("a", "wstring", text));
    EXPECT_EQ(text, L"default");

    // The file holds ten empty keys in section a and one in graphics, in byte order and not in the
    // order of asking.
    EXPECT_EQ(saved(), utf16File(std::wstring(kSettingsDeclaration) +
                                 L"<main><a bool=\"\" color=\"\" float=\"\" int=\"\" long=\"\" string=\"\" uint=\"\" "
                                 L"ulong=\"\" vec=\"\" wstring=\"\" /><graphics width=\"\" /></main>"));
}

// Capitals come before small letters in byte order, so Sound precedes graphics although graphics
// was set first. Within a section, fullscreen, height and width are sorted the same way.
TEST_F(Settings, SavedTextIsOneLineInByteOrderOfSectionsAndKeys)
{
    cSettings& s = startWith("<main/>");
    s.setInt("graphics", "width", 800);
    s.setInt("graphics", "height", 600);
    s.setBool("graphics", "fullscreen", false);
    s.setUInt("Sound", "Sound", 70);
    s.setULong("Sound", "Music", 50);
    EXPECT_EQ(saved(), utf16File(std::wstring(kSettingsDeclaration) +
                                 L"<main><Sound Music=\"50\" Sound=\"70\" /><graphics fullscreen=\"0\" height=\"600\" "
                                 L"width=\"800\" /></main>"));
}

TEST_F(Settings, SettersStoreTheirTexts)
{
    cSettings& s = startWith("<main/>");
    s.setBool("s", "boolTrue", true);
    s.setBool("s", "boolFalse", false);
    s.setInt("s", "int", -5);
    s.setLong("s", "long", INT32_MIN);
    s.setUInt("s", "uint", 4000000000u);
    s.setULong("s", "ulong", 0);
    // Floats are stored with six significant digits: 1e6 becomes 1e+06 and a third becomes
    // 0.333333, so a stored float may come back slightly changed.
    s.setFloat("s", "float", 0.1f);
    s.setFloat("s", "floatBig", 1e6f);
    s.setFloat("s", "floatThird", 1.0f / 3.0f);
    s.setColor("s", "color", DXColor{1, 0, 0, 1});
    s.setColor("s", "colorBlack", DXColor{0, 0, 0, 0});
    // Channels are limited to 0 to 1 before packing: 2 becomes ff, -1 becomes 00, and NaN counts
    // as 0. Alpha 0.5 gives 127.5, which rounds to 128, or 80 in hex.
    s.setColor("s", "colorClamped", DXColor{2, -1, NAN, 0.5f});
    s.setVector3("s", "vec", Vector3{1.5f, 2, -3});
    s.setString("s", "string", "caf\xC3\xA9");
    s.setWString("s", "wstring", L"\u4e2d\u6587");
    // The comparator is part of the map type, so it has to be the one the store uses for the
    // comparison with getSections to compile.
    const std::map<std::string, std::wstring, std::less<>> expected = {
        {"boolTrue", L"1"},
        {"boolFalse", L"0"},
        {"int", L"-5"},
        {"long", L"-2147483648"},
        {"uint", L"4000000000"},
        {"ulong", L"0"},
        {"float", L"0.1"},
        {"floatBig", L"1e+06"},
        {"floatThird", L"0.333333"},
        {"color", L"0xffff0000"},
        {"colorBlack", L"0x0"},
        {"colorClamped", L"0x80ff0000"},
        {"vec", L"1.5 2 -3"},
        {"string", L"caf\u00e9"},
        {"wstring", L"\u4e2d\u6587"},
    };
    EXPECT_EQ(s.getSections().at("s"), expected);

    std::string narrow;
    s.getString("s", "string", narrow);
    EXPECT_EQ(narrow, "caf\xC3\xA9") << "a UTF-8 text comes back as it went in";
}

TEST_F(Settings, SettersAndGettersRoundTrip)
{
    cSettings& s = startWith("<main/>");
    bool b = false;
    s.setBool("r", "b", true);
    s.getBool("r", "b", b);
    EXPECT_TRUE(b);

    // The text has no leading zeros. Alpha 16/255 packs to 0x100000ff, the lowest alpha that still
    // gives eight digits. Packed values are compared because only eight bits of each channel are
    // stored.
    const DXColor colors[] = {{1, 0.5f, 0, 1}, {0.2f, 0.4f, 0.6f, 0.8f}, {0, 0, 1, 16.0f / 255.0f}};
    for (const DXColor& color : colors) {
        s.setColor("r", "c", color);
        DXColor back{};
        s.getColor("r", "c", back);
        EXPECT_EQ(Engine::packColor(back), Engine::packColor(color));
    }
}

TEST_F(Settings, ValuesAreEscapedWhenWrittenAndReadBackAsTheyWere)
{
    const std::wstring tricky = L"Tom & \"Jerry\" <'cat'>";
    cSettings& s = startWith("<main/>");
    s.setWString("game", "player", tricky);
    EXPECT_EQ(saved(), utf16File(std::wstring(kSettingsDeclaration) +
                                 L"<main><game player=\"Tom &amp; &quot;Jerry&quot; &lt;&apos;cat&apos;&gt;\" "
                                 L"/></main>"));

    // The next start reads the value back rather than losing the file.
    m_resources.reset();
    m_constants.reset();
    m_files.reset();
    startServices();
    cSettings again("sys/settings.xml");
    std::wstring value;
    EXPECT_TRUE(again.getWString("game", "player", value));
    EXPECT_EQ(value, tricky);
    // An empty log shows that the escaped file was parsed and not set aside as damaged.
    EXPECT_EQ(errorLog(), "");
}

// The second g adds to the first and does not replace it: w becomes 3, and h stays 2. Attributes
// of the root, nested elements and text inside a section do not reach the store.
TEST_F(Settings, SectionsOfOneNameMergeAndTheLaterAttributeWins)
{
    cSettings& s = startWith("<main a=\"root attributes are ignored\"><g w=\"1\" h=\"2\"><inner x=\"9\"/>text</g>"
                             "<g w=\"3\"/></main>");
    const Engine::cKeyValueStore::tSections expected = {{"g", {{"h", L"2"}, {"w", L"3"}}}};
    EXPECT_EQ(s.getSections(), expected);
}

TEST_F(Settings, TheCommonCopyWinsOverTheShippedOne)
{
    // The common copy is in place before the store starts, because both places are looked at only
    // in its constructor.
    writeCommon("sys/settings.xml", "<main><graphics width=\"1024\"/></main>");
    cSettings& s = startWith("<main><graphics width=\"800\"/></main>");
    int32_t width = 0;
    s.getInt("graphics", "width", width);
    EXPECT_EQ(width, 1024);
}

TEST_F(Settings, ADamagedCommonCopyIsSetAsideLoggedAndTheShippedOneServes)
{
    // The text ends inside a tag, so it cannot be parsed. Its width differs from the shipped one,
    // which shows which file served.
    const std::string damaged = "<main><graphics width=\"1024\"";
    writeCommon("sys/settings.xml", damaged);
    cSettings& s = startWith("<main><graphics width=\"800\"/></main>");
    int32_t width = 0;
    EXPECT_TRUE(s.getInt("graphics", "width", width));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(commonBytes("sys/settings.xml.damaged"), damaged);
    const std::string log = errorLog();
    EXPECT_NE(log.find("sys/settings.xml"), std::string::npos) << log;
    EXPECT_NE(log.find("sys/settings.xml.damaged"), std::string::npos) << log;

    // The store saves afresh; the damaged copy stays set aside.
    EXPECT_EQ(saved(), utf16File(std::wstring(kSettingsDeclaration) + L"<main><graphics width=\"800\" /></main>"));
    EXPECT_EQ(commonBytes("sys/settings.xml.damaged"), damaged);
}

TEST_F(Settings, AnEarlierSetAsideCopyIsNotOverwritten)
{
    // The name .damaged is taken, so the next copy goes to .damaged2, and what was set aside first
    // is kept.
    writeCommon("sys/settings.xml.damaged", "first");
    writeCommon("sys/settings.xml", "second");
    startWith("<main/>");
    EXPECT_EQ(commonBytes("sys/settings.xml.damaged"), "first");
    EXPECT_EQ(commonBytes("sys/settings.xml.damaged2"), "second");
}

TEST_F(Settings, AnEmptyCommonCopyIsDamaged)
{
    // A file of zero length is no document, so it is set aside and not read as a store without
    // sections.
    writeCommon("sys/settings.xml", "");
    cSettings& s = startWith("<main><graphics width=\"800\"/></main>");
    int32_t width = 0;
    s.getInt("graphics", "width", width);
    EXPECT_EQ(width, 800);
    EXPECT_TRUE(commonHas("sys/settings.xml.damaged"));
}

TEST_F(Settings, WithoutAnyFileTheStartEnds)
{
    // The services start without a settings file in either place. The constructor of the store
    // throws, and m_settings stays null, which TearDown accepts.
    startServices();
    EXPECT_EQ(errorOf([] { cSettings s("sys/settings.xml"); }), "File \"sys/settings.xml\" not found.");
}

TEST_F(Settings, AFailedSaveIsLoggedAndKeepsThePreviousFile)
{
    const std::string previous = "<main><graphics width=\"640\"/></main>";
    writeCommon("sys/settings.xml", previous);
    cSettings& s = startWith("<main/>");
    s.setInt("graphics", "width", 1280);
    // The real write and fsync are kept, and the last call, which takes two paths, fails with
    // EACCES. The save thus breaks only at its final step, after the new content was written.
    Engine::setAtomicFileCalls({&::write, &::fsync, [](const char*, const char*) {
                                    errno = EACCES;
                                    return -1;
                                }});
    // The save runs inside a destructor, where an exception that escapes would normally end the
    // program. The failure must therefore go to the log.
    EXPECT_NO_THROW(m_settings.reset());
    EXPECT_EQ(commonBytes("sys/settings.xml"), previous);
    EXPECT_NE(errorLog().find("The settings were not saved"), std::string::npos) << errorLog();
}

TEST_F(Settings, OneStoreAtATime)
{
    startWith("<main/>");
    EXPECT_EQ(errorOf([] { cSettings second("sys/settings.xml"); }), "cstr: Object already exist.");
    // The failed second constructor must not disturb the global pointer, which still names the
    // first store.
    EXPECT_EQ(Engine::getSettings(), m_settings.get());
}

TEST_F(Settings, TheShippedSettingsAndStringsLoad)
{
    const fs::path source = fs::path(ROADWRIGHT_SOURCE_DIR) / "data" / "sys";
    // The strings are shipped first, because startWith also starts the services and cLocalization
    // needs them further down.
    writeData("sys/strings.xml", readFile(source / "strings.xml"));
    cSettings& s = startWith(readFile(source / "settings.xml"));
    // Start values are ones the shipped file should not contain, such as 1000 for a volume, so a
    // key that was not read fails the checks below.
    int32_t width = 0, height = 0, sprites = 0;
    bool fullscreen = true;
    uint32_t music = 1000, sound = 1000;
    EXPECT_TRUE(s.getInt("graphics", "width", width));
    EXPECT_TRUE(s.getInt("graphics", "height", height));
    EXPECT_TRUE(s.getBool("graphics", "fullscreen", fullscreen));
    EXPECT_TRUE(s.getInt("graphics", "reserve_sprite_count", sprites));
    EXPECT_TRUE(s.getUInt("Sound", "Music", music));
    EXPECT_TRUE(s.getUInt("Sound", "Sound", sound));
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(sprites, 1024);
    // The volumes are only held to the limit of 100, so the shipped defaults may change without
    // breaking this test.
    EXPECT_LE(music, 100u);
    EXPECT_LE(sound, 100u);

    Engine::cLocalization strings;
    EXPECT_EQ(strings.translate(L"Play"), L"Play");
}

} // namespace
