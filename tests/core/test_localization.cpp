// The localisation table: translations from "sys/strings.xml", dump mode and
// the exact "strdubp.xml", which reads back as a table.
#include "engine/core/localization.h"

#include "tests/core/test_settingsFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace rwtest;
using Engine::cLocalization;

// The tests share one order of steps: write the data files, call startServices(), then construct
// cLocalization. No call loads the table explicitly, so the files have to be in place before that.
class Localization : public StoreFixture {
protected:
    // Writes the constants whose DumpStrings attribute decides the mode a new table starts in. It
    // has to run before startServices().
    void useConstants(bool dump)
    {
        writeData("sys/constants.xml", std::string("<main><game app_directory=\"Roadwright\" DumpStrings=\"") +
                                           (dump ? "1" : "0") + "\"/></main>");
    }
};

TEST_F(Localization, TranslatesFromTheTable)
{
    useConstants(false);
    // Any element names; element texts are taken as they stand; a later
    // pair replaces an earlier one.
    writeData("sys/strings.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Strings>\n"
                                 "<s><text>Play</text><translation>Spielen</translation></s>\n"
                                 "<pair><text>Quit</text><translation>Aus</translation></pair>\n"
                                 "<s><text>Quit</text><translation>Beenden</translation></s>\n"
                                 "<s><text> Padded</text><translation>Mit Rand</translation></s>\n"
                                 "<s><text>Empty</text></s>\n"
                                 "</Strings>");
    startServices();
    cLocalization table;
    EXPECT_FALSE(table.isDumpMode());
    // The blank in L" Padded" is part of the key, so L"Padded" is a different text, finds nothing
    // and passes unchanged. L"Empty" has a pair without a translation and gives an empty text,
    // while L"Unknown" has no pair and gives itself.
    struct {
        std::wstring text, shown;
    } const cases[] = {
        {L"Play", L"Spielen"},
        {L"Quit", L"Beenden"},
        {L" Padded", L"Mit Rand"},
        {L"Padded", L"Padded"},
        {L"Empty", L""},
        {L"Unknown", L"Unknown"},
        {L"", L""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(table.translate(c.text), c.shown) << testing::PrintToString(c.text);
    // L"Unknown" was not found either, yet it is not recorded: outside dump mode missing texts are
    // not collected.
    EXPECT_TRUE(table.getMissingTexts().empty());
}

// No strings.xml is written here. Its absence has to leave a working table that translates
// nothing.
TEST_F(Localization, WithoutATableTextsPassUnchanged)
{
    useConstants(false);
    startServices();
    cLocalization table;
    EXPECT_EQ(table.translate(L"Play"), L"Play");
}

TEST_F(Localization, DumpModeMarksMissingTextsAndWritesThemOnce)
{
    useConstants(true);
    writeData("sys/strings.xml", "<Strings><s><text>Play</text><translation>Spielen</translation></s></Strings>");
    startServices();
    {
        // The inner scope matters: the dump is looked for only after the table has been destroyed.
        cLocalization table;
        EXPECT_TRUE(table.isDumpMode());
        // The second pass asks for the same texts again, which must neither change the answers nor
        // add a second entry to the dump.
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(table.translate(L"Quit"), L"!!!!!!!Quit");
            EXPECT_EQ(table.translate(L"Options"), L"!!!!!!!Options");
            EXPECT_EQ(table.translate(L"Play"), L"Spielen");
            EXPECT_EQ(table.translate(L""), L"");
        }
    }
    // L"Options" comes before L"Quit" although it was asked for second, because the missing texts
    // are kept in a std::set and so come out sorted. The exclamation marks belong to the shown
    // text and are not dumped, and neither the translated L"Play" nor the empty text appears.
    EXPECT_EQ(commonBytes("strdubp.xml"),
              utf16File(L"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<Strings>"
                        L"<s>\n<text>Options</text>\n<translation>Options</translation>\n</s>"
                        L"<s>\n<text>Quit</text>\n<translation>Quit</translation>\n</s></Strings>",
                        false));
}

TEST_F(Localization, WithoutDumpModeNothingIsWritten)
{
    useConstants(false);
    startServices();
    {
        cLocalization table;
        table.translate(L"Quit");
    }
    EXPECT_FALSE(commonHas("strdubp.xml"));
}

TEST_F(Localization, TheDumpReadsBackAsATableOfEveryTextToItself)
{
    useConstants(true);
    startServices();
    // Markup characters, both kinds of quotes and letters outside ASCII: the texts most likely to
    // be changed on the way through an XML file.
    const std::wstring texts[] = {L"Fish & Chips", L"<b>bold</b>", L"\"quoted\" 'single'", L"caf\u00e9 \u4e2d"};
    {
        cLocalization table;
        for (const std::wstring& text : texts)
            table.translate(text);
    }
    // Escaped in the dump, so that none of these breaks the file.
    EXPECT_NE(commonBytes("strdubp.xml").find(utf16File(L"<text>Fish &amp; Chips</text>", false)),
              std::string::npos);

    // Takes down the services of the first half, so that startServices() can build them anew over
    // the changed files.
    m_resources.reset();
    m_constants.reset();
    m_files.reset();
    useConstants(false);
    // The dump goes in byte for byte, which also shows that the table reads UTF-16 files; the
    // other tables here are narrow text.
    writeData("sys/strings.xml", commonBytes("strdubp.xml"));
    fs::remove(commonFolder() / "strdubp.xml");
    startServices();
    cLocalization table;
    for (const std::wstring& text : texts)
        EXPECT_EQ(table.translate(text), text);
}

TEST_F(Localization, SetDumpModeSwitchesMarking)
{
    useConstants(false);
    startServices();
    cLocalization table;
    // Overrides the mode that the constants gave this table, starting with the next translate().
    table.setDumpMode(true);
    EXPECT_EQ(table.translate(L"Late"), L"!!!!!!!Late");
    table.setDumpMode(false);
    EXPECT_EQ(table.translate(L"Later"), L"Later");
    // L"Late" stays recorded after the mode is switched off, and L"Later" is not added.
    EXPECT_EQ(table.getMissingTexts(), std::set<std::wstring>{L"Late"});
}

} // namespace
