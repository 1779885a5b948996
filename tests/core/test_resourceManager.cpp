/*
 * Checks the resource cache: one path maps to one object, reference counts decide what may be
 * deleted, and files changed through the file system push out their cached copies. The fixture
 * ships small data files, starts the file system and then the resource manager, and installs
 * loaders that build TestResource objects. Each such object reads its file into content and
 * appends unload, load and delete events to the global g_events, so a test can compare what the
 * manager did and in which order. That list outlives a test and has to be cleared before the next
 * one.
 */
#include "engine/core/resourceManager.h"

#include "engine/core/fileStrings.h"
#include "engine/core/xmlNode.h"
#include "tests/core/test_fileSystemFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace rwtest;
using Engine::cResource;
using Engine::cResourceManager;
using Engine::eResourceType;

// What the test resources did, in order.
std::vector<std::string> g_events;

// A kind that loads its file through the file system, as the real kinds do,
// and records what the manager asks of it.
class TestResource final : public cResource {
public:
    // Construction reads the file but records no event. A "load" entry therefore means that the
    // manager called load() on an object that already existed, and a first get leaves g_events
    // empty.
    TestResource(const std::string& name, eResourceType type) : cResource(name), m_type(type)
    {
        std::vector<uint8_t> bytes;
        Engine::getFileSystem()->readFile(name, bytes);
        content.assign(bytes.begin(), bytes.end());
    }
    // Records the real end of the object, whoever deletes it. The name is kept by the base class,
    // which is still intact while this body runs.
    ~TestResource() override { g_events.push_back("delete " + getName()); }

    eResourceType getType() const override { return m_type; }
    // Only the call is recorded; content stays as it was, so tests may still read it after an
    // unload.
    void unload() override { g_events.push_back("unload " + getName()); }
    void load() override { g_events.push_back("load " + getName()); }

    std::string content;

private:
    eResourceType m_type;
};

// The manager takes a plain function for each kind, so the kind is fixed inside the loader and is
// not passed in.
std::unique_ptr<cResource> loadTexture(const std::string& name)
{
    return std::make_unique<TestResource>(name, eResourceType::Texture);
}

std::unique_ptr<cResource> loadSound(const std::string& name)
{
    return std::make_unique<TestResource>(name, eResourceType::Sound);
}

class ResourceManager : public FileSystemFixture {
protected:
    void SetUp() override
    {
        FileSystemFixture::SetUp();
        // The manager of the previous test deletes its remaining resources when it goes, and those
        // destructors append to the global list, so it is emptied here.
        g_events.clear();
        // Each file contains its own path, so content shows which file was really read.
        for (const char* name : {"ui/a.png", "ui/b.png", "ui/z.png", "ui/c.png", "sfx/s.wav"})
            writeData(name, name);
        writeData("ui/doc.xml", "<Doc Version=\"1\"/>");
        start();
        startResources().setLoader(eResourceType::Texture, &loadTexture);
        m_resources->setLoader(eResourceType::Sound, &loadSound);
    }

    std::set<std::string> names()
    {
        // The set starts with a name that no test loads. If getLoadedNames added to the set and
        // did not replace it, every comparison would fail on this entry.
        std::set<std::string> out{"left over"};
        m_resources->getLoadedNames(out);
        return out;
    }

    // Each call takes one reference, so the tests count these calls. The cast holds because the
    // loader installed for Texture builds a TestResource.
    TestResource* texture(const std::string& path)
    {
        return static_cast<TestResource*>(m_resources->get(path, eResourceType::Texture));
    }

    static std::wstring attribute(const Engine::iXmlNode* node, const wchar_t* name)
    {
        std::wstring value;
        return node->getAttribute(value, name);
    }
};

// Paths are lowered before the lookup, so every spelling ends at the key ui/a.png. The first get
// gives count 1, and the second get and getResource add one each, which makes 3.
TEST_F(ResourceManager, OnePathInAnyCaseIsOneResource)
{
    TestResource* a = texture("UI/A.png");
    EXPECT_EQ(a->content, "ui/a.png");
    EXPECT_EQ(a->getName(), "ui/a.png");
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_EQ(texture("ui/a.PNG"), a);
    EXPECT_EQ(m_resources->getResource("Ui/A.png"), a);
    EXPECT_EQ(a->getRefCount(), 3);
    EXPECT_EQ(m_resources->getResourceName(a), "ui/a.png");
    EXPECT_EQ(names(), (std::set<std::string>{"ui/a.png"}));
    EXPECT_EQ(Engine::getResourceManager(), m_resources.get());
}

TEST_F(ResourceManager, ErrorTexts)
{
    texture("ui/a.png");
    // The path is already cached as a texture; asking for it as a document is refused and does not
    // parse the file a second time.
    EXPECT_EQ(errorOf([&] { m_resources->getXml("UI/A.PNG"); }), "Wrong resource type.");
    // Built directly and not through the manager. Its name matches a shipped file, but
    // getResourceName knows only objects that the manager itself registered.
    TestResource stray("ui/b.png", eResourceType::Texture);
    EXPECT_EQ(errorOf([&] { m_resources->getResourceName(&stray); }), "Unknown resource.");
    EXPECT_EQ(errorOf([&] { m_resources->get("ui/missing.png", eResourceType::Texture); }),
              "File \"ui/missing.png\" not found.");
    // A null loader takes out the one set in SetUp. The kind comes from the extension in any case,
    // and the message shows the lowered path.
    m_resources->setLoader(eResourceType::Sound, nullptr);
    EXPECT_EQ(errorOf([&] { m_resources->getResource("Music.OGG"); }),
              "No loader is installed for resources of kind 4 (sound sample), so \"music.ogg\" cannot be loaded; the "
              "service of that kind installs it with cResourceManager::setLoader.");
    // Only one manager may exist. The constructor of the second throws, and the first keeps
    // working, as the names() call below shows.
    EXPECT_EQ(errorOf([] { cResourceManager second; }), "cstr: Object already exist.");
    // Nothing that failed was registered.
    EXPECT_EQ(names(), (std::set<std::string>{"ui/a.png"}));
}

// The extension is passed without its dot, and the list is exact: jpg is a texture, but jpeg is
// Unknown.
TEST_F(ResourceManager, KindFromExtension)
{
    const std::pair<const char*, eResourceType> cases[] = {
        {"dds", eResourceType::Texture}, {"jng", eResourceType::Texture},      {"png", eResourceType::Texture},
        {"jpg", eResourceType::Texture}, {"tga", eResourceType::Texture},      {"bmp", eResourceType::Texture},
        {"xml", eResourceType::Xml},     {"fnt", eResourceType::BitmapFont},   {"vsh", eResourceType::VertexShader},
        {"ogg", eResourceType::Sound},   {"wav", eResourceType::Sound},        {"mesh", eResourceType::Mesh},
        {"anim", eResourceType::Animation}, {"ttf", eResourceType::Unknown},   {"", eResourceType::Unknown},
        {"jpeg", eResourceType::Unknown},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ(cResourceManager::typeFromExtension(extension), type) << extension;
    // No such file is shipped, yet this is no error: an unknown kind gives null instead of the
    // "not found" text.
    EXPECT_EQ(m_resources->getResource("ui/readme.txt"), nullptr);
    EXPECT_EQ(m_resources->getResource("ui/doc.xml"), m_resources->getXml("ui/doc.xml"));
}

TEST_F(ResourceManager, ReferenceCountLifeCycle)
{
    // Released to 0, it stays cached until unreferenced resources go.
    TestResource* a = texture("ui/a.png");
    EXPECT_TRUE(a->isReferenced());
    // release returns true when the count reaches 0, which tells the holder that it was the last
    // one. It does not delete anything itself.
    EXPECT_TRUE(a->release());
    EXPECT_FALSE(a->isReferenced());
    EXPECT_EQ(texture("ui/a.png"), a);
    EXPECT_EQ(a->getRefCount(), 1);
    EXPECT_TRUE(a->release());
    m_resources->deleteUnreferenced();
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete ui/a.png"}));
    EXPECT_EQ(names(), std::set<std::string>{});

    // A holder that deletes on release takes the resource out of the cache.
    TestResource* b = texture("ui/b.png");
    // get gave count 1 and addRef makes it 2, so the first release returns false and the second
    // returns true. Deleting the object then also removes its cache entry, and the next get loads
    // a new one.
    EXPECT_EQ(static_cast<cResource*>(b->addRef()), b);
    EXPECT_FALSE(b->release());
    if (b->release())
        delete b;
    EXPECT_EQ(names(), std::set<std::string>{});
    // Only null is ruled out: the new object may lie at the freed address, so comparing it with b
    // would prove nothing.
    EXPECT_NE(texture("ui/b.png"), nullptr);

    // releaseIfUnused takes only an unreferenced resource of exactly that name.
    TestResource* c = texture("ui/c.png");
    // Nothing happens while c still has count 1. After the release the count is 0, but the name in
    // other case does not match, because this call does not lower it. Only the last call removes
    // the resource.
    m_resources->releaseIfUnused("ui/c.png");
    c->release();
    m_resources->releaseIfUnused("UI/C.png");
    EXPECT_EQ(names(), (std::set<std::string>{"ui/b.png", "ui/c.png"}));
    m_resources->releaseIfUnused("ui/c.png");
    EXPECT_EQ(names(), (std::set<std::string>{"ui/b.png"}));
}

TEST_F(ResourceManager, XmlDocumentsStayCachedForEveryHolder)
{
    Engine::cXmlNode* doc = m_resources->getXml("UI/Doc.xml");
    EXPECT_EQ(doc->getName(), "ui/doc.xml");
    EXPECT_EQ(doc->getType(), eResourceType::Xml);
    EXPECT_EQ(m_resources->getXml("ui/doc.xml"), doc);
    EXPECT_EQ(doc->getRefCount(), 2);
    // Another holder may still use it: release never says "delete".
    EXPECT_FALSE(doc->release());
    EXPECT_FALSE(doc->release());
    EXPECT_FALSE(doc->release());
    EXPECT_EQ(doc->getRefCount(), 2);
    m_resources->deleteUnreferenced();
    m_resources->deleteUnreferenced2();
    EXPECT_EQ(m_resources->getXml("ui/doc.xml"), doc);
    EXPECT_EQ(attribute(doc, L"Version"), L"1");
    // Documents are not in the set that the bulk operations walk.
    m_resources->unloadAll();
    EXPECT_TRUE(g_events.empty());
}

TEST_F(ResourceManager, AHeldResourceIsGivenBackToTheCacheNotDeleted)
{
    {
        // The holder takes over the reference that get made and adds none, so the count is 1. At
        // the end of the block it releases once, and the count of 0 leaves the texture cached.
        const Engine::tHeldResource<TestResource> held(texture("ui/a.png"));
        EXPECT_EQ(held->getRefCount(), 1);
    }
    TestResource* a = texture("ui/a.png");
    EXPECT_EQ(a->getRefCount(), 1) << "given back once, then got again";
    EXPECT_TRUE(g_events.empty());
    a->release();
    m_resources->deleteUnreferenced();
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete ui/a.png"}));

    // A held document is the cached one, and stays cached once let go.
    Engine::cXmlNode* document = nullptr;
    {
        const auto held = m_resources->holdXml("UI/Doc.xml");
        document = held.get();
        EXPECT_EQ(attribute(document, L"Version"), L"1");
    }
    EXPECT_EQ(m_resources->getXml("ui/doc.xml"), document);
}

TEST_F(ResourceManager, PreloadRunsInRanges)
{
    // The list has seven entries; the line breaks between them are not counted. The entries for
    // font.ttf, nothing.png and untyped.png name files that are not shipped, and they are passed
    // over without an error.
    writeData("reslog_test.xml", "<ResourceLog>\n"
                                 "<Tag Path=\"UI/A.png\" Type=\"0\" />\n"
                                 "<Tag Path=\"ui/doc.xml\" Type=\"1\" />\n"
                                 "<Tag Path=\"ui/b.png\" Type=\"0\" />\n"
                                 "<Tag Path=\"ui/font.ttf\" Type=\"7\" />\n"
                                 "<Tag Path=\"ui/nothing.png\" Type=\"99\" />\n"
                                 "<Tag Path=\"ui/untyped.png\" />\n"
                                 "<Tag Path=\"sfx/s.wav\" Type=\"4\" />\n"
                                 "</ResourceLog>");
    // The file system is restarted after the new data file was added. The manager from SetUp stays
    // and works with the new one.
    m_files.reset();
    start();
    const Engine::cXmlNode* list = m_resources->getXml("reslog_test.xml");
    // Takes entries 0 and 1. The next call starts at entry 2, and its 100 lies beyond the end of
    // the list, which is allowed.
    m_resources->loadResourceList(*list, 0, 2);
    EXPECT_EQ(names(), (std::set<std::string>{"reslog_test.xml", "ui/a.png", "ui/doc.xml"}));
    m_resources->loadResourceList(*list, 2, 100);
    EXPECT_EQ(names(),
              (std::set<std::string>{"reslog_test.xml", "sfx/s.wav", "ui/a.png", "ui/b.png", "ui/doc.xml"}));

    // Preloaded resources wait with count 0; one asked for again survives.
    TestResource* b = texture("ui/b.png");
    EXPECT_EQ(b->getRefCount(), 1);
    m_resources->deleteUnreferenced();
    EXPECT_EQ(names(), (std::set<std::string>{"reslog_test.xml", "ui/b.png", "ui/doc.xml"}));
    // Sorted in a copy, because this test does not fix the order in which unreferenced resources
    // are deleted.
    std::vector<std::string> deleted = g_events;
    std::sort(deleted.begin(), deleted.end());
    EXPECT_EQ(deleted, (std::vector<std::string>{"delete sfx/s.wav", "delete ui/a.png"}));
}

TEST_F(ResourceManager, RemovedResourcesLiveOnForTheirHolders)
{
    TestResource* a = texture("ui/a.png");
    // The name must match exactly, so the upper-case path removes nothing. An unknown name, as two
    // lines below, is ignored.
    m_resources->removeResource("UI/A.PNG");
    EXPECT_EQ(names(), (std::set<std::string>{"ui/a.png"}));
    m_resources->removeResource("ui/a.png");
    m_resources->removeResource("ui/never.png");
    EXPECT_EQ(names(), std::set<std::string>{});
    EXPECT_EQ(errorOf([&] { m_resources->getResourceName(a); }), "Unknown resource.");
    EXPECT_EQ(a->content, "ui/a.png");

    // The old object is still alive, so the two addresses must differ although both carry the same
    // name.
    TestResource* again = texture("ui/a.png");
    EXPECT_NE(again, a);
    // Still held: kept. Unheld: deleted with the unreferenced ones.
    m_resources->deleteUnreferenced();
    EXPECT_TRUE(g_events.empty());
    a->release();
    m_resources->deleteUnreferenced();
    // Both objects have the name ui/a.png, but only the removed one had count 0. The entry left in
    // names() is the new one.
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete ui/a.png"}));
    EXPECT_EQ(names(), (std::set<std::string>{"ui/a.png"}));
}

TEST_F(ResourceManager, BulkOperationsAndTheEnd)
{
    texture("ui/z.png");
    m_resources->getXml("ui/doc.xml");
    m_resources->getResource("sfx/s.wav");
    texture("ui/b.png");
    texture("ui/a.png");
    m_resources->removeResource("ui/a.png");

    // unloadAll and loadAll walk in the order of first loading: z, s.wav, b. The removed a.png and
    // the document take no part.
    m_resources->unloadAll();
    m_resources->loadAll();
    EXPECT_EQ(g_events, (std::vector<std::string>{"unload ui/z.png", "unload sfx/s.wav", "unload ui/b.png",
                                                   "load ui/z.png", "load sfx/s.wav", "load ui/b.png"}));
    g_events.clear();
    // Textures go in name order, and each is loaded again before the next is unloaded.
    m_resources->reloadTextures();
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"unload ui/b.png", "load ui/b.png", "unload ui/z.png", "load ui/z.png"}));
    g_events.clear();
    // The sound is deleted even though getResource left it with a reference, so a pointer kept
    // from before would dangle.
    m_resources->deleteSounds();
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete sfx/s.wav"}));
    g_events.clear();

    // The end: registered ones in name order, then the forgotten one.
    m_resources.reset();
    EXPECT_EQ(g_events, (std::vector<std::string>{"delete ui/b.png", "delete ui/z.png", "delete ui/a.png"}));
    EXPECT_EQ(Engine::getResourceManager(), nullptr);
}

TEST_F(ResourceManager, ResourceLogIsAPreloadList)
{
    writeData("ui/a&b.png", "odd name");
    m_files.reset();
    start();
    texture("ui/b.png");
    m_resources->getXml("ui/doc.xml");
    texture("UI/A&B.png");
    // The file name is lowered like any path. Entries are written in name order, and the ampersand
    // is escaped so that the list can be parsed again.
    m_resources->writeResourceLog("Reslog_Test.xml");
    const std::u16string expected = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"
                                    u"<ResourceLog>\n"
                                    u"<Tag Path=\"ui/a&amp;b.png\" Type=\"0\" />\n"
                                    u"<Tag Path=\"ui/b.png\" Type=\"0\" />\n"
                                    u"<Tag Path=\"ui/doc.xml\" Type=\"1\" />\n"
                                    u"</ResourceLog>";
    EXPECT_EQ(readFile(commonFolder() / "reslog_test.xml"), utf16le(expected, false));

    const std::set<std::string> before = names();
    // The old manager must go before a new one is built. The log holds no sounds, so only the
    // texture loader is installed again.
    m_resources.reset();
    startResources().setLoader(eResourceType::Texture, &loadTexture);
    const Engine::cXmlNode* list = m_resources->getXml("reslog_test.xml");
    m_resources->loadResourceList(*list, 0, list->getChildCount());
    std::set<std::string> after = names();
    // The list is itself a cached document and was not yet loaded when before was taken.
    after.erase("reslog_test.xml");
    EXPECT_EQ(after, before);
}

TEST_F(ResourceManager, WritingAFileEvictsItsCachedCopy)
{
    writeData("profiles/profiles.xml", "<Profiles NextID=\"2\"/>");
    m_files.reset();
    start();
    Engine::cXmlNode* first = m_resources->getXml("profiles/profiles.xml");
    EXPECT_EQ(attribute(first, L"NextID"), L"2");

    // The next read sees what was written; the old copy lives on for
    // whoever still holds it.
    Engine::writeTextFile("profiles/profiles.xml", L"<Profiles NextID=\"3\"/>");
    // Writing drops the cache entry but does not delete the document, so first may still be read
    // and compared below.
    Engine::cXmlNode* second = m_resources->getXml("profiles/profiles.xml");
    EXPECT_NE(second, first);
    EXPECT_EQ(attribute(second, L"NextID"), L"3");
    EXPECT_EQ(attribute(first, L"NextID"), L"2");

    // Deleting the written copy brings back the shipped one, also in the cache.
    EXPECT_TRUE(m_files->deleteFile("profiles/profiles.xml"));
    EXPECT_EQ(attribute(m_resources->getXml("profiles/profiles.xml"), L"NextID"), L"2");

    // Any kind: a texture written by the program is loaded afresh.
    TestResource* old = texture("ui/a.png");
    // The old texture still has a reference, so it stays alive and its address cannot be reused
    // for the fresh one.
    writeThrough("ui/a.png", "new pixels");
    TestResource* fresh = texture("ui/a.png");
    EXPECT_NE(fresh, old);
    EXPECT_EQ(fresh->content, "new pixels");

    // Moving a file in evicts too.
    const fs::path download = workDir() / "doc.xml";
    writeFile(download, "<Doc Version=\"2\"/>");
    // Loads version 1 first, so that there is a cached copy for the move to evict.
    EXPECT_EQ(attribute(m_resources->getXml("ui/doc.xml"), L"Version"), L"1");
    m_files->moveFileA(download.string(), "ui/doc.xml");
    EXPECT_EQ(attribute(m_resources->getXml("ui/doc.xml"), L"Version"), L"2");
}

} // namespace
