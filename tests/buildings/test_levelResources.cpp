// What a level keeps loaded once it is left: the sample data's levels
// played one after another on the same level screen, as the map opens
// them. The pictures and sounds that only a level left behind must not
// stay for the rest of the run, or every level visited adds its own.
#include "engine/core/profileManager.h"
#include "engine/core/resourceManager.h"
#include "engine/core/paths.h"
#include "engine/core/xmlNode.h"
#include "game/common/profileVariables.h"
#include "tests/buildings/sampleDataLevel.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace rwtest;

class LevelResourcesTest : public SampleDataLevelTest {
protected:
    // Opened from the level file as the map opens it, through its entering
    // transition into play, and a few frames of play. What was loaded once
    // the level was opened.
    std::set<std::string> play(int32_t level)
    {
        Engine::cProfileManager::setInt(profileKey::currentLevel, level);
        screen().initialize(true);
        std::set<std::string> opened = loaded();
        m_unheld.clear();
        for (const std::string& name : opened) {
            Engine::cResource* resource = Engine::getResourceManager()->getResource(name);
            if (resource && resource->release())
                m_unheld.insert(name);
        }
        for (int frames = 0; screen().isShowEffectRunning() && frames < 100000; ++frames)
            screen().stepTransition(0.02f);
        EXPECT_FALSE(screen().isOutOfPlay()) << "level " << level << " is played";
        for (int frame = 0; frame < 5; ++frame)
            tick();
        return opened;
    }

    // Left as the exit leaves it: the level's views are gone at the end of
    // the frame.
    void leave()
    {
        screen().clearLevel();
        endTick();
    }

    // The resources loaded, documents aside: the manager keeps every XML
    // document it has read for the whole run.
    static std::set<std::string> loaded()
    {
        std::set<std::string> names;
        Engine::getResourceManager()->getLoadedNames(names);
        std::set<std::string> kept;
        for (const std::string& name : names) {
            const Engine::eResourceType type =
                Engine::cResourceManager::typeFromExtension(Engine::getFileExtension(name));
            if (type != Engine::eResourceType::Xml && type != Engine::eResourceType::Unknown)
                kept.insert(name);
        }
        return kept;
    }

    // Of those loaded once the level was opened, the ones nothing held.
    std::set<std::string> m_unheld;
};

TEST_F(LevelResourcesTest, ALevelEnteredAgainAfterOthersHoldsWhatItHeldTheFirstTime)
{
    const Engine::iXmlNode* file = Engine::getResourceManager()->getXml("LevelMap.lvl");
    ASSERT_NE(file, nullptr);
    ASSERT_GE(file->getChildCount(), 3u) << "the sample data has levels of their own to visit";

    const std::set<std::string> first = play(0);
    EXPECT_FALSE(first.empty());
    leave();
    for (const int32_t other : {1, 2}) {
        play(other);
        leave();
    }
    const std::set<std::string> again = play(0);
    // What the levels between held alone is gone; a part of the screen that
    // one of them made may still be going with its last frame.
    for (const std::string& name : again)
        if (!first.contains(name)) {
            EXPECT_FALSE(m_unheld.contains(name)) << name << " stayed from the levels played between, held by nothing";
        }
    for (const std::string& name : first)
        EXPECT_TRUE(again.contains(name)) << name << " is shown by the level again";
}

} // namespace
