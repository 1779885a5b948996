// A level for the start point's tests: three points in a line at y 50, the
// first two joined by a player road, and a start point of the real class on
// point 0 with its bridge leaving west; the test gives the start point's
// own attributes and children. Way points record the road plans asked of
// them.
#pragma once

#include "game/buildings/buildingMakers.h"
#include "game/buildings/startPoint.h"
#include "game/level/levelObjectFactory.h"
#include "tests/buildings/buildingFixture.h"

#include <string>

namespace rwtest {

// On either stand: the level alone (StartPointModelTest), or the real
// level screen (StartPointTest).
template <class Stand>
class tStartPointLevel : public Stand {
protected:
    using Stand::buildLevel;
    using Stand::clearLevel;
    using Stand::dataDir;
    using Stand::installLevelMakers;
    using Stand::level;
    using Stand::levelFile;
    using Stand::writeFile;

    void TearDown() override
    {
        if (m_start)
            clearLevel();
        m_start = nullptr;
        Stand::TearDown();
    }

    // `attributes` and `children` go into the start point's element.
    cStartPoint& buildStartPoint(const std::string& attributes, const std::string& children = {})
    {
        writeFile(dataDir() / "Effects/NewProductEffect.xml", "<NewProductEffect/>");
        writeFile(dataDir() / "GameLogic/StartPoint.xml",
                  R"(<StartPoint speed="50" screen_margin="40"><Caravan size="64,40"/><BridgeTile size="40,22"/>)"
                  R"(<BridgeRight size="40,22"/><BridgeBase size="40,22"/></StartPoint>)");
        installLevelMakers();
        registerBuildingMakers();
        setLevelObjectMaker(eLevelObjectType::WayPoint, [](Engine::cView* parent) -> cLevelObject* {
            return new RecordingWayPoint(parent);
        });
        std::string text = "<Points>";
        for (int i = 0; i < 3; ++i)
            text += R"(<Point Pos=")" + std::to_string(100 * (i + 1)) + R"(,50" Opt="0"/>)";
        text += R"(</Points><Arcs><Arc p1="0" p2="1" Type="1"/></Arcs><Buildings>)"
                R"(<Building Type="8" Position="100,50" Angle="180" )"
              + attributes + R"(><Points><Point index="0"/></Points>)" + children + "</Building></Buildings>";
        buildLevel(levelFile(text));
        m_start = dynamic_cast<cStartPoint*>(level().getStartPoint());
        return *m_start;
    }

    cStartPoint* m_start = nullptr;
};

class StartPointTest : public tStartPointLevel<TacticMapTest> {};
class StartPointModelTest : public tStartPointLevel<LevelModelTest> {};

} // namespace rwtest
