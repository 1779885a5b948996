/*
 * Checks cFileSystem from start to shutdown: how it finds its folders, which source serves a path,
 * and how writes, deletions and moves change that. A test lays out data, archives and common files
 * on disk first and then calls start(), because the index is built at that moment. After that it
 * asks through served, sourceOf and findEntry and compares with the files on disk. Only one
 * instance may exist, so a test that starts repeatedly resets m_files in between. Errors are
 * compared as text through errorOf, which puts a mark before C strings and wide strings.
 */
#include "engine/core/fileSystem.h"

#include "engine/core/paths.h"
#include "tests/core/test_fileSystemFixture.h"
#include "tests/support/zip64Pack.h"
#include "engine/core/engineString.h"
#include "engine/core/errors.h"
#include "engine/core/resource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace {

using namespace rwtest;
using Engine::cFileSystem;

using FileSystem = FileSystemFixture;

// ---- start-up -------------------------------------------------------------

TEST_F(FileSystem, FoldersAndSingleInstance)
{
    cFileSystem& files = start();
    EXPECT_EQ(Engine::getFileSystem(), &files);
    // Both folder paths end in a slash, so a relative name can be appended directly.
    EXPECT_EQ(Engine::utf8FromWide(files.getRootPath()), dataDir().string() + "/");
    EXPECT_EQ(Engine::utf8FromWide(files.getCommonPath()), commonFolder().string() + "/");
    EXPECT_TRUE(fs::is_directory(commonFolder()));
    // The second instance must fail while the first lives; the mark in front shows that a plain C
    // string was thrown.
    EXPECT_EQ(errorOf([&] { cFileSystem second(m_desc, L"/", "pack", nullptr); }), "cstr: Object already exist.");
    m_files.reset();
    EXPECT_EQ(Engine::getFileSystem(), nullptr);
}

TEST_F(FileSystem, CommonFolderIsNamedByTheConstants)
{
    // One content of constants.xml and what must come of it. The folder field holds the expected
    // error text instead when the start has to fail.
    struct Case {
        const char* constants;
        const char* folder; // under XDG_DATA_HOME, or the error
    };
    // A filled app_directory wins, an absent or empty one gives way to window_title, and a
    // backslash becomes a folder separator. Attributes count only on the game element. A name that
    // is absolute or holds two dots is refused, since the folder has to lie under the data home.
    const Case cases[] = {
        {"<main><game app_directory=\"Game\" window_title=\"Title\"/></main>", "Game"},
        {"<main><game app_directory=\"\" window_title=\"Title\"/></main>", "Title"},
        {"<main><game window_title=\"Only Title\"/></main>", "Only Title"},
        {"<main><game app_directory=\"Studio\\Game\"/></main>", "Studio/Game"},
        {"<main><game app_directory=\"\" window_title=\"\"/></main>", "app_directory not defined."},
        {"<main><graphics app_directory=\"Elsewhere\"/></main>", "app_directory not defined."},
        {"<main><game app_directory=\"../Escape\"/></main>",
         "The common folder name \"../Escape\" (app_directory in sys/constants.xml) is refused: it holds \"..\"."},
        {"<main><game app_directory=\"/tmp/x\"/></main>",
         "The common folder name \"/tmp/x\" (app_directory in sys/constants.xml) is refused: it is absolute."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.constants);
        writeData("sys/constants.xml", c.constants);
        // errorOf gives a fixed text when nothing was thrown, and that decides which of the two
        // meanings the folder field has.
        const std::string error = errorOf([&] { start(); });
        if (error == "<nothing thrown>")
            EXPECT_EQ(Engine::utf8FromWide(m_files->getCommonPath()), (commonDir() / c.folder).string() + "/");
        else
            EXPECT_EQ(error, c.folder);
        // The instance must go before the next round, or its start would fail because the object
        // already exists.
        m_files.reset();
    }
}

TEST_F(FileSystem, ConstantsThatDoNotLoadEndTheStart)
{
    fs::remove(dataDir() / "sys/constants.xml");
    EXPECT_EQ(errorOf([&] { start(); }), "File \"sys/constants.xml\" not found.");
    // A start that throws must not leave the global pointer set, or the next start in this test
    // would be refused.
    EXPECT_EQ(Engine::getFileSystem(), nullptr);
    // The game element is never closed here, so the closing main tag does not match; the error has
    // to name the file as well as the place.
    writeData("sys/constants.xml", "<main><game app_directory=\"x\"></main>");
    EXPECT_EQ(errorOf([&] { start(); }), "mismatched tag line 1 char 32 filename: sys/constants.xml");
}

TEST_F(FileSystem, FoldersMadeInTheCommonFolderAreNotWritableByOthers)
{
    // With a mask of 0 the system takes no permission bits away, so the modes seen below are those
    // the engine asked for. The mask belongs to the whole process and is put back before the
    // checks.
    const mode_t old = ::umask(0);
    start();
    writeThrough("Profiles/Deep/p.xml", "x");
    ::umask(old);
    for (const fs::path& folder : {commonFolder(), commonFolder() / "profiles", commonFolder() / "profiles/deep"}) {
        SCOPED_TRACE(folder);
        const fs::perms perms = fs::status(folder).permissions();
        // Neither the group nor others may write; the owner still must, or the engine could not
        // use its own folder.
        EXPECT_EQ(perms & (fs::perms::others_write | fs::perms::group_write), fs::perms::none);
        EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none);
    }
    EXPECT_EQ(fs::status(commonFolder() / "profiles/deep/p.xml").permissions() & fs::perms::others_write,
              fs::perms::none);
}

// ---- where a path is served from -------------------------------------------

TEST_F(FileSystem, PrecedenceOfTheSources)
{
    // Every source offers some of the paths; each path names what must win.
    writeData("plain.xml", "data");
    writeData("archived.xml", "data");
    writeData("extra.xml", "data");
    writeData("common.xml", "data");
    writeData("commonpack.xml", "data");
    writeZip(dataDir() / "a.pack", {{"archived.xml", "a.pack"}, {"later.xml", "a.pack"}, {"extra.xml", "a.pack"},
                                    {"common.xml", "a.pack"}});
    writeZip(dataDir() / "b.pack", {{"later.xml", "b.pack"}});
    writeZip(dataDir() / "sub/c.pack", {{"nested.xml", "sub/c.pack"}});
    writeFile(appDir() / "fsdata/extra.xml", "fsdata");
    writeFile(appDir() / "fsdata/extras.xml", "fsdata");
    writeFile(appDir() / "more/extras.xml", "more");
    writeCommon("common.xml", "common");
    writeZip(commonFolder() / "c.pack", {{"commonpack.xml", "common c.pack"}, {"onlycommonpack.xml", "common c.pack"},
                                         {"common.xml", "common c.pack"}});
    start({"fsdata", "more"});

    // The source and kind expected for a path show which copy won even if two copies had the same
    // content.
    struct Case {
        const char* path;
        const char* content;
        const char* source;
        int32_t kind;
    };
    // From strongest to weakest the rows give: a file in the common folder, the later extra
    // folder, the earlier one, the later pack, the earlier pack, a plain data file, a member of a
    // pack in the common folder. So extra.xml, present in data, a.pack and fsdata, comes from
    // fsdata, while commonpack.xml stays with the data file.
    const Case cases[] = {
        {"plain.xml", "data", "", 1},
        {"archived.xml", "a.pack", "a.pack", 1},
        {"later.xml", "b.pack", "b.pack", 1},
        {"nested.xml", "sub/c.pack", "sub/c.pack", 1},
        {"extra.xml", "fsdata", "a", 2},
        {"extras.xml", "more", "b", 3},
        {"common.xml", "common", "#common#", 0},
        {"commonpack.xml", "data", "", 1},
        {"onlycommonpack.xml", "common c.pack", "c.pack", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(served(c.path), c.content);
        const auto entry = m_files->findEntry(c.path);
        ASSERT_TRUE(entry);
        // Plain data files have an empty source, archive members the path of their pack, extra
        // folders a letter in the order given to start, and common files a fixed mark.
        EXPECT_EQ(entry->source, c.source);
        EXPECT_EQ(entry->kind, c.kind);
    }
    // The packs themselves are not files of the index; only their members are.
    EXPECT_FALSE(m_files->exists("a.pack"));
    EXPECT_FALSE(m_files->exists("sub/c.pack"));
}

TEST_F(FileSystem, ArchiveFilterChoosesTheArchives)
{
    writeZip(dataDir() / "keep.pack", {{"k.xml", "k"}});
    writeZip(dataDir() / "skip.pack", {{"s.xml", "s"}});
    // The filter is given the archive's file name, and false leaves out the whole archive with its
    // members.
    start({}, [](const char* name) { return std::string(name) != "skip.pack"; });
    EXPECT_TRUE(m_files->exists("k.xml"));
    EXPECT_FALSE(m_files->exists("s.xml"));
}

// A pack written with zip64 records (Info-ZIP's zip -fz) serves its
// members; they were refused as holding 4,294,967,295 bytes.
TEST_F(FileSystem, AZip64PackServesItsMembers)
{
    writeFile(dataDir() / "big.pack",
              rwtest::zip64Pack({{"sys/names.xml", "<names/>", true}, {"art/dot.tga", "not really a picture"}}));
    start();
    EXPECT_EQ(served("sys/names.xml"), "<names/>");
    EXPECT_EQ(served("art/dot.tga"), "not really a picture");
}

TEST_F(FileSystem, AnyLetterCaseFindsTheRealName)
{
    writeData("UI/MainMenu.xml", "menu");
    // The pack is found although its extension is in capitals. Its second member is a folder
    // entry, which must not become a file.
    writeZip(dataDir() / "Art.PACK", {{"Art/Pic.PNG", "picture"}, {"Art/", ""}});
    start();
    for (const char* path : {"UI/MainMenu.xml", "ui/mainmenu.xml", "UI/MAINMENU.XML"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(served(path), "menu");
    }
    EXPECT_EQ(served("art/pic.png"), "picture");
    EXPECT_FALSE(m_files->exists("art/"));
    // openFile folds case but does not turn backslashes into slashes, so this name is not found.
    // The message repeats the path as it was asked for.
    EXPECT_EQ(errorOf([&] { m_files->openFile("UI\\MainMenu.xml"); }), "File \"UI\\MainMenu.xml\" not found.");
    EXPECT_EQ(errorOf([&] { m_files->openFile("ui/missing.xml"); }), "File \"ui/missing.xml\" not found.");
}

// The index keeps a real name as its key's capitals: names whose capitals
// lie on either side of every eighth byte, in every kind of source, come
// back as the disk or the archive holds them.
TEST_F(FileSystem, TheRealNameComesBackWhereverItsCapitalsLie)
{
    // The folders put in front below are 5, 6 or 7 bytes long, so each capital is tested at
    // several distances from the start of the path. The list also has a long run of capitals, a
    // letter outside ASCII and a name with no capitals at all.
    const char* const names[] = {
        "A.xml", "abcdefG.xml", "abcdefgH.xml", "abcdefghI.xml", "sub/Folder/abcdefghijklmnO.xml",
        "sub/abcdefghijklmnoP.xml", "sub/abcdefghijklmnopQ.XML", "ALLCAPSLONGERTHANEIGHT.XML",
        "\xc3\x84pfel/Birne.xml", "plain/lower.xml"};
    for (const char* name : names) {
        writeData(std::string("data/") + name, std::string("data ") + name);
        writeFile(appDir() / "fsdata" / (std::string("extra/") + name), std::string("extra ") + name);
        writeCommon(std::string("common/") + name, std::string("common ") + name);
    }
    std::vector<rwtools::sZipMember> members;
    for (const char* name : names)
        members.emplace_back(std::string("Packed/") + name, std::string("packed ") + name);
    writeZip(dataDir() / "p.pack", members);
    start({"fsdata"});
    for (const char* name : names) {
        for (const char* folder : {"data/", "extra/", "common/", "Packed/"}) {
            const std::string real = std::string(folder) + name;
            SCOPED_TRACE(real);
            // The key alone, all in small letters, must be enough to get the real spelling back.
            EXPECT_EQ(m_files->diskName(Engine::lowerAscii(real)), real);
            const auto entry = m_files->findEntry(real);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->real, real);
        }
        // The file is also asked for with its folder in another case, so the lookup has to fold
        // the whole path and not only the file name.
        EXPECT_EQ(served(std::string("DATA/") + name), std::string("data ") + name);
        EXPECT_EQ(served(std::string("extra/") + name), std::string("extra ") + name);
        EXPECT_EQ(served(std::string("Common/") + name), std::string("common ") + name);
        EXPECT_EQ(served(Engine::lowerAscii(std::string("packed/") + name)), std::string("packed ") + name);
    }
    // A rewrite keeps the long name's capitals past its eighth byte.
    writeThrough("common/sub/folder/abcdefghijklmno.xml", "new");
    // One name in the folder proves that the rewrite replaced the old file instead of putting a
    // lower-case one beside it.
    EXPECT_EQ(folderNames(commonFolder() / "common/sub/Folder"), (std::vector<std::string>{"abcdefghijklmnO.xml"}));
    EXPECT_EQ(served("COMMON/SUB/FOLDER/ABCDEFGHIJKLMNO.XML"), "new");
}

// Every capital from A to Z folds to its small letter, in a name's last
// bytes and in a whole word of eight, and comes back as the real name; the
// characters just outside the letters stay as they are: '@' and '`' differ
// only in the bit that tells 'A' from 'a', '[' and '{' in the one that
// tells 'Z' from 'z', so folded, one file would hide the other.
TEST_F(FileSystem, EveryLetterFoldsAndTheCharactersBesideTheLettersStay)
{
    std::vector<std::string> names;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        names.push_back(std::string("letters/") + letter + ".xml");
        names.push_back(std::string("letters/long/abcdefgh") + letter + "x.xml");
    }
    for (const char* beside : {"signs/x@.xml", "signs/x`.xml", "signs/x[.xml", "signs/x{.xml", "signs/@[`{.xml"})
        names.push_back(beside);
    // The same names go into a pack under another folder, so files on disk and archive members are
    // both covered.
    std::vector<rwtools::sZipMember> members;
    for (const std::string& name : names) {
        writeData("data/" + name, "data " + name);
        members.emplace_back("Packed/" + name, "packed " + name);
    }
    writeZip(dataDir() / "p.pack", members);
    start();
    // Raises only a to z, so the signs in the names stay as they are and no locale has a say.
    const auto upper = [](std::string text) {
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        return text;
    };
    for (const std::string& name : names) {
        for (const std::string folder : {"data/", "Packed/"}) {
            const std::string real = folder + name;
            SCOPED_TRACE(real);
            const auto entry = m_files->findEntry(real);
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->real, real);
            EXPECT_EQ(m_files->diskName(Engine::lowerAscii(real)), real);
        }
        // Small letters, capitals and the real spelling must all lead to the same file. The
        // content holds the real name, so a mix-up between two files shows.
        for (const std::string& spelling : {Engine::lowerAscii(name), upper(name), name}) {
            SCOPED_TRACE(spelling);
            EXPECT_EQ(served("data/" + spelling), "data " + name);
            EXPECT_EQ(served("packed/" + spelling), "packed " + name);
        }
    }
}

TEST_F(FileSystem, DataAndExtraFoldersAreFoundWhateverTheirCase)
{
    // The usual data folder is removed, so the one written next, with its name in small letters,
    // is the only one that can be found.
    fs::remove_all(dataDir());
    writeFile(appDir() / "data/sys/constants.xml", kConstants);
    writeFile(appDir() / "data/x.xml", "lower-case data folder");
    writeFile(appDir() / "FSData/y.xml", "extra");
    start({"fsdata"});
    EXPECT_EQ(served("x.xml"), "lower-case data folder");
    EXPECT_EQ(served("y.xml"), "extra");
    // The root path carries the folder's name as it is on disk, because it is used to open files.
    EXPECT_EQ(Engine::utf8FromWide(m_files->getRootPath()), (appDir() / "data").string() + "/");
}

TEST_F(FileSystem, NamesThatDifferInCaseOnlyPickTheSameOneEveryTime)
{
    // Both names fold to the key ui/b.xml, so only one can be served. The choice must not depend
    // on the order in which the folder happens to be read.
    writeData("ui/B.xml", "upper");
    writeData("ui/b.xml", "lower");
    start();
    EXPECT_EQ(served("ui/b.xml"), "upper");
}

TEST_F(FileSystem, HiddenNamesAndFolderMembersAreNotIndexed)
{
    // Names that begin with a dot are left out at the top, below another folder, and for
    // everything inside a folder so named.
    writeData(".hidden.xml", "x");
    writeData(".git/config.xml", "x");
    writeData("ui/.swap", "x");
    writeData("ui/seen.xml", "x");
    start();
    std::vector<std::string> keys;
    // An empty path lists the whole index; the keys come back in small letters and in order.
    m_files->listFiles("", keys, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"sys/constants.xml", "ui/seen.xml"}));
}

// ---- writing, deleting and the shadow index --------------------------------

TEST_F(FileSystem, WritesLandInTheCommonFolderWhenClosed)
{
    writeData("ui/a.xml", "shipped");
    start();
    // createFile, unlike openFile, accepts backslashes. The file goes to the common folder even
    // though the path is so far served from the data folder.
    std::unique_ptr<Engine::iFile> file = m_files->createFile("UI\\A.xml", true);
    file->write("written", 7);
    // Not yet: the old file is whole until the new one is.
    EXPECT_EQ(served("ui/a.xml"), "shipped");
    EXPECT_FALSE(m_files->isInCommonFolder("ui/a.xml"));
    // Closing is what puts the new file in place and into the index; until then readers get the
    // old one.
    file->close();
    EXPECT_TRUE(m_files->isInCommonFolder("UI/A.XML"));
    EXPECT_EQ(served("ui/a.xml"), "written");
    EXPECT_EQ(readFile(commonFolder() / "ui/a.xml"), "written");
    // The shipped file is only hidden by the common one, never written to.
    EXPECT_EQ(readFile(dataDir() / "ui/a.xml"), "shipped");
    // Nothing else may be left beside the result, such as a temporary file used for the writing.
    EXPECT_EQ(folderNames(commonFolder() / "ui"), (std::vector<std::string>{"a.xml"}));
}

TEST_F(FileSystem, CreateWithoutCreateNeedsTheCommonFile)
{
    writeData("ui/a.xml", "shipped");
    writeCommon("ui/b.xml", "0123456789");
    start();
    // The error names the place in the common folder: the shipped file of that name is no
    // substitute when the caller did not ask to create.
    const std::string missing = (commonFolder() / "ui/a.xml").string();
    EXPECT_EQ(errorOf([&] { m_files->createFile("ui/a.xml", false); }), "Can't open file \"" + missing + "\".");
    // An empty source means the path is still served by the plain data file, so the failed call
    // did not touch the index.
    EXPECT_EQ(sourceOf("ui/a.xml"), "");

    // The stream starts as the file; what is not overwritten stays.
    std::unique_ptr<Engine::iFile> file = m_files->createFile("ui/b.xml", false);
    // The size is 10 at once, before any write. Two bytes go in at position 4 and the rest stays,
    // which gives 0123ab6789.
    EXPECT_EQ(file->getSize(), 10u);
    file->seek(4, Engine::iFile::SeekSet);
    file->write("ab", 2);
    file->close();
    EXPECT_EQ(served("ui/b.xml"), "0123ab6789");
}

TEST_F(FileSystem, RewritingAMixedCaseCommonFileKeepsItsName)
{
    writeCommon("Profiles/Index.xml", "old");
    start();
    writeThrough("profiles/index.xml", "new");
    // The path was asked for in small letters, yet the file keeps its old name and no second one
    // appears beside it.
    EXPECT_EQ(folderNames(commonFolder() / "Profiles"), (std::vector<std::string>{"Index.xml"}));
    EXPECT_EQ(served("PROFILES/INDEX.XML"), "new");
    // Deleting finds the real name in the same way; a delete by the lower-case path would miss the
    // file on Linux.
    EXPECT_TRUE(m_files->deleteFile("profiles/index.xml"));
    EXPECT_FALSE(fs::exists(commonFolder() / "Profiles/Index.xml"));
}

// Deleting must bring back the copy that would have served the path without the common file,
// whether that file was there at the start or was written later.
TEST_F(FileSystem, DeletingACommonFileBringsBackWhatItHid)
{
    writeData("archived.xml", "plain");
    writeZip(dataDir() / "a.pack", {{"archived.xml", "archive"}});
    writeData("hidden.xml", "shipped");
    writeCommon("hidden.xml", "common at start");
    writeZip(commonFolder() / "c.pack", {{"hidden.xml", "common archive"}, {"own.xml", "common archive"}});
    start();

    // Written while running, over an archive member.
    writeThrough("archived.xml", "written");
    EXPECT_EQ(served("archived.xml"), "written");
    EXPECT_TRUE(m_files->deleteFile("archived.xml"));
    EXPECT_EQ(served("archived.xml"), "archive");

    // Found at start: the shipped file comes back, not the common archive's
    // member, which serves only what nothing else provides.
    EXPECT_EQ(served("hidden.xml"), "common at start");
    EXPECT_TRUE(m_files->deleteFile("hidden.xml"));
    EXPECT_EQ(served("hidden.xml"), "shipped");

    // Over a common archive's member: the member comes back.
    writeThrough("own.xml", "written");
    EXPECT_TRUE(m_files->deleteFile("own.xml"));
    // Here no shipped file exists, so the member of the pack in the common folder is the next in
    // line.
    EXPECT_EQ(served("own.xml"), "common archive");

    // Nothing hidden: the path is gone.
    writeThrough("new.xml", "new");
    EXPECT_TRUE(m_files->deleteFile("NEW.xml"));
    EXPECT_FALSE(m_files->exists("new.xml"));

    // A failed deletion changes nothing.
    EXPECT_FALSE(m_files->deleteFile("archived.xml"));
    // The common copy was deleted above, so there was nothing left to delete; the archive's member
    // must still be served.
    EXPECT_EQ(sourceOf("archived.xml"), "a.pack");
}

TEST_F(FileSystem, ReadFileOfAnEmptyFile)
{
    writeData("empty.xml", "");
    start();
    // The vector starts with content to show that an empty file clears it and does not leave old
    // bytes.
    std::vector<uint8_t> bytes{1, 2, 3};
    EXPECT_EQ(m_files->readFile("empty.xml", bytes), 0u);
    EXPECT_TRUE(bytes.empty());
}

// A directory may claim any size for a member; reading the member costs
// what it holds, never what it claims.
TEST_F(FileSystem, AMemberClaimingGigabytesIsRefusedWithoutAHugeBuffer)
{
    // The member stores four bytes, while the directory claims 0xC0000000, which is 3 GiB.
    writeZip(dataDir() / "claims.pack", {{"claims.xml", "<a/>", rwtools::zipStored, 0xC0000000u}});
    start();
    std::vector<uint8_t> bytes;
    EXPECT_THROW(m_files->readFile("claims.xml", bytes), Engine::cStringA) << "the member ends before its size";
    // The limit is 2 MiB. The capacity is checked, not the size, because a buffer that was made
    // and then shrunk would still show there.
    EXPECT_LT(bytes.capacity(), size_t(1) << 21) << "no buffer of the claimed size was made";
}

// What a read may bring is capped by the kind of file asked for, whatever
// the archive claims, and the file is refused by its size before anything
// is inflated.
TEST_F(FileSystem, ReadsBeyondTheCapOfTheirKindAreRefusedNamingTheFile)
{
    using Engine::eResourceType;
    // The caps are asked from the engine rather than written as numbers, so the sizes below follow
    // when a cap changes.
    const uint32_t shaderCap = Engine::maxFileBytes(eResourceType::VertexShader);
    const uint32_t textureCap = Engine::maxFileBytes(eResourceType::Texture);
    const uint32_t dataCap = Engine::maxFileBytes(eResourceType::Unknown);
    // Members that hold what they claim: zeros that deflate to almost nothing.
    writeZip(dataDir() / "zeros.pack", {{"at-cap.vsh", std::string(shaderCap, '\0')},
                                        {"over-cap.vsh", std::string(shaderCap + 1, '\0')}});
    // Members that claim more than they hold.
    writeZip(dataDir() / "claims.pack", {{"huge.png", "<a/>", rwtools::zipStored, 0xC0000000u},
                                         {"big.dat", "<a/>", rwtools::zipStored, dataCap + 1}});
    // A plain file holds what it is; a sparse one costs nothing to make.
    writeData("plain.png", "");
    // The empty file is stretched to one byte over the cap without writing data, so the size is
    // real but no content was produced.
    fs::resize_file(dataDir() / "plain.png", textureCap + 1);
    start();

    struct Case {
        const char* path;
        eResourceType kind;
        std::string error; // empty: the read succeeds
    };
    // Builds the expected message: the file's own name, its size, the cap and the name of the
    // kind.
    auto over = [](const char* path, uint64_t size, eResourceType kind) {
        return "The file \"" + std::string(path) + "\" holds " + std::to_string(size) + " bytes, more than the " +
               std::to_string(Engine::maxFileBytes(kind)) + " that a " + Engine::resourceKindName(kind) +
               " file may hold.";
    };
    // The first row sits exactly at the cap and must be read; the second is one byte larger and
    // must be refused.
    const Case cases[] = {
        {"at-cap.vsh", eResourceType::VertexShader, ""},
        // Asked in another case, named as the member is.
        {"Over-Cap.vsh", eResourceType::VertexShader, over("over-cap.vsh", shaderCap + 1, eResourceType::VertexShader)},
        {"huge.png", eResourceType::Texture, over("huge.png", 0xC0000000u, eResourceType::Texture)},
        {"big.dat", eResourceType::Unknown, over("big.dat", dataCap + 1, eResourceType::Unknown)},
        {"plain.png", eResourceType::Texture, over("plain.png", textureCap + 1, eResourceType::Texture)},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes;
        std::string error;
        try {
            // The kind is passed by the caller and picks the cap; it is not worked out from the
            // file's extension.
            m_files->readFile(c.path, bytes, c.kind);
        } catch (const Engine::cStringA& text) {
            error = text;
            EXPECT_EQ(Engine::getErrorText(), text) << c.path;
            // Less than 1 MiB of capacity shows that the refusal came before a buffer for the file
            // was made.
            EXPECT_LT(bytes.capacity(), size_t(1) << 20) << c.path << ": nothing was read";
        }
        EXPECT_EQ(error, c.error) << c.path;
        if (c.error.empty()) {
            // Only the row at the cap succeeds, so its size is the shader cap, and all of it must
            // have been inflated.
            EXPECT_EQ(bytes.size(), shaderCap) << c.path;
        }
    }
    // Without a kind the general cap applies.
    std::vector<uint8_t> bytes;
    EXPECT_EQ(errorOf([&] { m_files->readFile("big.dat", bytes); }), over("big.dat", dataCap + 1, eResourceType::Unknown));
}

TEST_F(FileSystem, Listings)
{
    writeData("ui/a.xml", "x");
    writeData("ui/sub/b.xml", "x");
    // This name begins with the same letters as the folder but is not in it; a plain comparison of
    // the beginning without the slash would list it.
    writeData("uix.xml", "x");
    writeCommon("profiles/00000001.xml", "x");
    writeCommon("profiles/00000001.save", "x");
    writeZip(commonFolder() / "profiles/old.pack", {{"x.xml", "x"}});
    // The name of a leftover temporary file: it begins with a dot, so the listing below must not
    // show it.
    writeCommon("profiles/.profiles.xml.1.1.tmp", "x");
    writeCommon("profiles/deeper/x.xml", "x");
    start();

    std::vector<std::string> keys;
    m_files->listFiles("UI/", keys, true);
    EXPECT_EQ(keys, (std::vector<std::string>{"ui/a.xml", "ui/sub/b.xml"}));
    keys.clear();
    // A path that names a file lists that file alone.
    m_files->listFiles("ui/a.xml", keys, false);
    EXPECT_EQ(keys, (std::vector<std::string>{"ui/a.xml"}));

    std::vector<std::string> names;
    // Gives bare file names straight from the folder: the pack, the hidden file and the subfolder
    // with its content stay out. The names are sorted here so the comparison does not depend on
    // their order.
    m_files->listCommonFiles("profiles", names);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"00000001.save", "00000001.xml"}));

    std::vector<std::wstring> paths;
    // Works on any disk folder and gives full wide paths. With true it goes into subfolders; with
    // false, further down, b.xml is missing.
    m_files->listDiskFiles(Engine::wideFromUtf8((dataDir() / "ui").string()), paths, true);
    std::sort(paths.begin(), paths.end());
    const std::string ui = (dataDir() / "ui").string();
    EXPECT_EQ(paths, (std::vector<std::wstring>{Engine::wideFromUtf8(ui + "/a.xml"),
                                                 Engine::wideFromUtf8(ui + "/sub/b.xml")}));
    paths.clear();
    // The folder may end in a slash; the results must not get a doubled one.
    m_files->listDiskFiles(Engine::wideFromUtf8(ui + "/"), paths, false);
    EXPECT_EQ(paths, (std::vector<std::wstring>{Engine::wideFromUtf8(ui + "/a.xml")}));
}

TEST_F(FileSystem, DiskFilesOutsideTheIndex)
{
    start();
    const std::string path = (workDir() / "Out/Side/f.bin").string();
    EXPECT_FALSE(m_files->diskFileExistsA(path));
    {
        // The folders Out and Side do not exist yet and are made along with the file. The stream
        // is destroyed at the end of the block, which finishes the file before it is read.
        std::unique_ptr<Engine::iFile> file = m_files->openDiskFileA(path, true);
        file->write("abc", 3);
    }
    EXPECT_TRUE(m_files->diskFileExists(Engine::wideFromUtf8(path)));
    EXPECT_EQ(readFile(path), "abc");
    // An existing folder does not count as a file.
    EXPECT_FALSE(m_files->diskFileExistsA(workDir().string()));
    // The wide call throws wide text, as the mark in front shows.
    EXPECT_EQ(errorOf([&] { m_files->openDiskFile(Engine::wideFromUtf8(path + ".missing"), false); }),
              "wide: Can't open file \"" + path + ".missing\".");
}

TEST_F(FileSystem, MoveIntoTheCommonFolder)
{
    writeData("moved.xml", "shipped");
    start();
    const fs::path source = workDir() / "download.xml";
    writeFile(source, "moved in");
    // The target name is folded: Moved.XML ends up as moved.xml in the common folder and hides the
    // shipped file from then on.
    m_files->moveFileA(source.string(), "Moved.XML");
    EXPECT_FALSE(fs::exists(source));
    EXPECT_EQ(served("moved.xml"), "moved in");
    EXPECT_EQ(readFile(commonFolder() / "moved.xml"), "moved in");

    // A common file moved to another name no longer serves the old one.
    m_files->moveFile(Engine::wideFromUtf8((commonFolder() / "moved.xml").string()), L"renamed.xml");
    EXPECT_EQ(served("renamed.xml"), "moved in");
    // The move took the common file away from this path, so the shipped one serves it again, just
    // as after a deletion.
    EXPECT_EQ(served("moved.xml"), "shipped");
}

TEST_F(FileSystem, MoveAcrossFileSystemsCopies)
{
    const fs::path shm = "/dev/shm";
    if (!fs::is_directory(shm) || fs::status(shm).type() != fs::file_type::directory)
        GTEST_SKIP() << "no second file system at /dev/shm";
    // The device numbers tell whether the two folders lie on different file systems. If they do
    // not, a rename would do and the copy would never be tested, so the test is skipped.
    struct stat a, b;
    if (::stat(shm.c_str(), &a) != 0 || ::stat(workDir().c_str(), &b) != 0 || a.st_dev == b.st_dev)
        GTEST_SKIP() << "/dev/shm is on the same file system";
    start();
    // The process number keeps runs at the same time from sharing one file, as this folder is
    // outside the work folder.
    const fs::path source = shm / ("roadwright-move-" + std::to_string(::getpid()));
    writeFile(source, std::string(300000, 'm'));
    m_files->moveFileA(source.string(), "big.bin");
    EXPECT_TRUE(fs::exists(source)); // a copy leaves the source
    EXPECT_EQ(served("big.bin"), std::string(300000, 'm'));

    // A copy that cannot write keeps the old destination whole.
    static int writes;
    // Counts the calls of the replaced write below; it is static because that lambda may not
    // capture.
    writes = 0;
    // The second write fails as if the disk were full, so the copy stops with part of the file
    // written. fsync and rename stay the real ones.
    Engine::setAtomicFileCalls({[](int fd, const void* data, std::size_t size) -> ssize_t {
                                    if (++writes == 2) {
                                        errno = ENOSPC;
                                        return -1;
                                    }
                                    return ::write(fd, data, size);
                                },
                                &::fsync, &::rename});
    // The new content has another letter, so the check below can tell an untouched destination
    // from a replaced one.
    writeFile(source, std::string(300000, 'n'));
    // The message names the source, the target as it is folded, and the system's own text for the
    // error.
    EXPECT_EQ(errorOf([&] { m_files->moveFileA(source.string(), "BIG.bin"); }),
              "File \"" + source.string() + "\" can't be moved into \"big.bin\".\nNo space left on device");
    // Counting starts again so that the wide call also fails at its second write.
    writes = 0;
    EXPECT_EQ(errorOf([&] { m_files->moveFile(Engine::wideFromUtf8(source.string()), L"big.bin"); }),
              "wide: File \"" + source.string() + "\" can't be moved into \"big.bin\".\nNo space left on device");
    EXPECT_EQ(served("big.bin"), std::string(300000, 'm'));
    // The half-written copy must be gone; only the finished file of the first move remains.
    EXPECT_EQ(folderNames(commonFolder()), (std::vector<std::string>{"big.bin"}));
    // The source lies outside the fixture's folders and has to be removed here.
    fs::remove(source);
}

// ---- paths that try to leave their folder ---------------------------------

TEST_F(FileSystem, EscapingPathsAreRefused)
{
    start();
    const fs::path outside = workDir() / "outside";
    fs::create_directories(outside);
    writeFile(outside / "victim.xml", "victim");
    // The links are made after the start, so the index knows nothing of them; the refusals have to
    // come from looking at the disk when the call is made.
    fs::create_directory_symlink(outside, commonFolder() / "link");
    fs::create_symlink(outside / "victim.xml", commonFolder() / "victim.xml");

    // A label, the call to make and the exact text it must throw.
    struct Case {
        const char* what;
        std::function<void()> call;
        std::string error;
    };
    const std::string refused = "The path \"";
    // The expected texts show paths with forward slashes even where the call used backslashes, so
    // the check works on the converted path. Two dots are refused anywhere in a path, not only at
    // its start.
    const Case cases[] = {
        {"create ..", [&] { m_files->createFile("../x.xml", true); }, refused + "../x.xml\" is refused: it holds \"..\"."},
        {"create a/../..", [&] { m_files->createFile("a/../../x.xml", true); },
         refused + "a/../../x.xml\" is refused: it holds \"..\"."},
        {"create \\..", [&] { m_files->createFile("a\\..\\..\\x.xml", true); },
         refused + "a/../../x.xml\" is refused: it holds \"..\"."},
        {"create absolute", [&] { m_files->createFile("/tmp/x.xml", true); },
         refused + "/tmp/x.xml\" is refused: it is absolute."},
        {"create through a link", [&] { m_files->createFile("link/sub/x.xml", true); },
         refused + "link/sub/x.xml\" is refused: it leads outside the common folder through a link."},
        {"create over a link", [&] { m_files->createFile("victim.xml", false); },
         refused + "victim.xml\" is refused: it leads outside the common folder through a link."},
        {"delete ..", [&] { m_files->deleteFile("../outside/victim.xml"); },
         refused + "../outside/victim.xml\" is refused: it holds \"..\"."},
        {"delete through a link", [&] { m_files->deleteFile("link/victim.xml"); },
         refused + "link/victim.xml\" is refused: it leads outside the common folder through a link."},
        // Reading goes through the index alone, which holds no such path.
        {"open ..", [&] { m_files->openFile("../Data/sys/constants.xml"); },
         "File \"../Data/sys/constants.xml\" not found."},
        {"list ..", [&] {
             std::vector<std::string> names;
             m_files->listCommonFiles("..", names);
         },
         refused + "..\" is refused: it holds \"..\"."},
        {"list through a link", [&] {
             std::vector<std::string> names;
             m_files->listCommonFiles("link", names);
         },
         refused + "link\" is refused: it leads outside the common folder through a link."},
        {"move ..", [&] { m_files->moveFileA((outside / "victim.xml").string(), "../x.xml"); },
         refused + "../x.xml\" is refused: it holds \"..\"."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorOf(c.call), c.error);
    }
    // None of the calls may have created, deleted or moved anything outside. That includes the
    // refused move, whose source is this very file.
    EXPECT_EQ(folderNames(outside), (std::vector<std::string>{"victim.xml"}));
    EXPECT_EQ(readFile(outside / "victim.xml"), "victim");
}

TEST_F(FileSystem, LinksLeavingTheDataFolderAreNotIndexed)
{
    const fs::path outside = workDir() / "outside";
    writeFile(outside / "secret.xml", "secret");
    writeData("inside/real.xml", "real");
    fs::create_symlink(outside / "secret.xml", dataDir() / "secret.xml");
    fs::create_directory_symlink(outside, dataDir() / "outlink");
    // A link whose target stays inside the data folder is served under the link's own name; so is
    // a folder link, as inlink/real.xml shows.
    fs::create_symlink(dataDir() / "inside/real.xml", dataDir() / "alias.xml");
    fs::create_directory_symlink(dataDir() / "inside", dataDir() / "inlink");
    // This link points back at the data folder above it. Following it would list the same files
    // again and again without end, so nothing below it may appear.
    fs::create_directory_symlink(dataDir(), dataDir() / "inside/loop");
    start();
    std::vector<std::string> keys;
    m_files->listFiles("", keys, true);
    // The two links to the outside and the loop have no entry, while the file reached through
    // inlink is listed beside the original.
    EXPECT_EQ(keys, (std::vector<std::string>{"alias.xml", "inlink/real.xml", "inside/real.xml", "sys/constants.xml"}));
    EXPECT_EQ(served("alias.xml"), "real");
}

// One refused member costs that member only, in a shipped pack and in one
// of the common folder alike; the log names the pack and the member.
TEST_F(FileSystem, ArchiveMembersThatLeaveTheFolderAreSkippedAndLogged)
{
    // One good member between the start of the pack and two bad ones, and in the next pack a bad
    // one before a good one, so skipping must work in either order.
    writeZip(dataDir() / "evil.pack", {{"ok.xml", "ok"}, {"../evil.xml", "x"}, {"/etc/evil.xml", "x"}});
    writeZip(commonFolder() / "mod.pack", {{"../../up.xml", "x"}, {"mod.xml", "mod"}});
    start();
    EXPECT_EQ(served("ok.xml"), "ok");
    EXPECT_EQ(served("mod.xml"), "mod");
    // Neither the name as stored nor the name with its leading part cut off may be served; the
    // source - stands for a path that is not in the index.
    for (const char* refused : {"../evil.xml", "/etc/evil.xml", "../../up.xml", "evil.xml", "etc/evil.xml", "up.xml"})
        EXPECT_EQ(sourceOf(refused), "-") << refused;

    // Read from the common folder, which is where the file system puts the logs.
    const std::string log = readFile(commonFolder() / "error.log");
    const std::string data = "The archive \"" + dataDir().string() + "/evil.pack\" holds the member ";
    // Each message must fill a line of its own, from the tab after the stamp to the line end, and
    // name the pack, the member and the reason.
    for (const std::string& expected :
         {data + "\"../evil.xml\", which is refused and skipped: it holds \"..\"; rebuild the archive without it.",
          data + "\"/etc/evil.xml\", which is refused and skipped: it is absolute; rebuild the archive without it.",
          "The archive \"" + commonFolder().string() + "/mod.pack\" holds the member \"../../up.xml\", which is "
                                                       "refused and skipped: it holds \"..\"; rebuild the archive "
                                                       "without it."})
        EXPECT_NE(log.find("]\t" + expected + "\n"), std::string::npos) << expected << "\n" << log;
    EXPECT_TRUE(fs::is_empty(workDir())) << "the log is not in the working folder";
}

TEST_F(FileSystem, TooManyOrEscapingExtraFolders)
{
    // One more than the 16 that are supported, so this is the smallest count that is refused.
    std::vector<const char*> seventeen(17, "fsdata");
    EXPECT_EQ(errorOf([&] { start(seventeen); }),
              "The start parameters name 17 extra data folders; at most 16 are supported.");
    EXPECT_EQ(errorOf([&] { start({"../up"}); }), "The path \"../up\" is refused: it holds \"..\".");
}

TEST_F(FileSystem, ArchiveThatDoesNotOpenEndsTheStart)
{
    // A file with the archives' extension but no archive content ends the whole start, unlike a
    // single refused member, which is only skipped.
    writeData("broken.pack", "not a zip");
    const std::string path = dataDir().string() + "/broken.pack";
    EXPECT_EQ(errorOf([&] { start(); }), "wide: " + path + " cannot be opened.");
    // Stops the test when no box was shown, since front() may not be called on an empty list.
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes().front().text, path + " cannot be opened.");
}

// ---- the path functions ---------------------------------------------------

TEST(Paths, ExtensionAndFileName)
{
    struct Case {
        std::string path, extension, name;
    };
    // The extension is what follows the last dot, in small letters, so x.tar.GZ gives gz. The name
    // is what follows the last slash with its case kept, and is empty for a path that ends in one.
    const Case cases[] = {
        {"UI/Menu.XML", "xml", "Menu.XML"}, {"noext", "", "noext"}, {"a.b/c", "b/c", "c"},
        {"dir/", "", ""},                   {"x.tar.GZ", "gz", "x.tar.GZ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Engine::getFileExtension(c.path), c.extension);
        EXPECT_EQ(Engine::getFileName(c.path), c.name);
        // The wide forms must give the same results as the narrow ones.
        EXPECT_EQ(Engine::getFileExtension(Engine::wideFromUtf8(c.path)), Engine::wideFromUtf8(c.extension));
        EXPECT_EQ(Engine::getFileName(Engine::wideFromUtf8(c.path)), Engine::wideFromUtf8(c.name));
    }
}

// ---- the shipped data ------------------------------------------------------

TEST_F(FileSystem, StartsOnTheShippedData)
{
    m_desc.m_dataFolder = "data";
    // Built directly rather than with start(), because the program folder here is the source tree
    // and not the one the fixture made.
    m_files = std::make_unique<cFileSystem>(m_desc, Engine::wideFromUtf8(std::string(ROADWRIGHT_SOURCE_DIR) + "/"),
                                            "pack", nullptr);
    // The common folder is named by the shipped constants.xml, so this holds only while that file
    // names the same folder as the fixture expects.
    EXPECT_EQ(Engine::utf8FromWide(m_files->getCommonPath()), commonFolder().string() + "/");
    EXPECT_TRUE(m_files->exists("sys/constants.xml"));
}

} // namespace
