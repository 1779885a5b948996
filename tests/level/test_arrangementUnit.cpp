// Men arranged round the object they wait at: the first stays, each next
// one walks one angle step further along the curve, a man already there
// does his work where he stands, and men face the centre.
#include "game/level/arrangementUnit.h"
#include "tests/support/recordingGoal.h"
#include "tests/support/recordingMan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using rwtest::RecordingGoal;
using rwtest::RecordingMan;
using rwtest::tJournal;

class Unit final : public cArrangementUnit {
public:
    ~Unit() = default;
    Vector2 getCenter() override { return centre; }
    Vector2 centre{100.0f, 100.0f};
};

std::string walkTo(const char* name, float angle)
{
    char text[64];
    std::snprintf(text, sizeof text, "%s.walkByEllipse %.4f", name, angle);
    return text;
}

TEST(ArrangementUnit, EachNewcomerWalksOneStepBeyondTheOneBefore)
{
    tJournal journal;
    Unit unit;
    RecordingMan first(journal, "m1", 1), second(journal, "m2", 2), third(journal, "m3", 3);
    // The first man stands straight right of the centre: angle 0.
    first.position = {150.0f, 100.0f};
    unit.addMan(&first);
    unit.addMan(&second);
    unit.addMan(&third);
    EXPECT_EQ(journal, (tJournal{"m1.wait quiet", walkTo("m2", 12.0f), walkTo("m3", 24.0f)}));

    // Removing one shortens the count for the next arrival.
    journal.clear();
    unit.removeMan(&second);
    unit.removeMan(&second);
    RecordingMan fourth(journal, "m4", 4);
    unit.addMan(&fourth);
    EXPECT_EQ(journal, (tJournal{walkTo("m4", 24.0f)}));
    EXPECT_EQ(unit.getMen().size(), 3u);
}

TEST(ArrangementUnit, AManAlreadyThereDoesHisWorkWithoutMoving)
{
    tJournal journal;
    Unit unit;
    RecordingMan man(journal, "m1", 1);
    RecordingGoal goal(journal, "g", -1);
    unit.addMan(&man);
    man.setGlobalGoal(&goal);
    journal.clear();
    unit.addMan(&man);
    EXPECT_EQ(journal, (tJournal{"g.finalWork"}));
    EXPECT_EQ(unit.getMen().size(), 1u);

    // A first man with a goal does its final work instead of waiting.
    Unit other;
    journal.clear();
    other.addMan(&man);
    EXPECT_EQ(journal, (tJournal{"g.finalWork"}));
}

TEST(ArrangementUnit, MenFaceTheCentre)
{
    tJournal journal;
    Unit unit;
    RecordingMan man(journal, "m1", 1);
    struct sCase {
        Vector2 position;
        float angle;
    };
    for (const sCase& c : {sCase{{100.0f, 100.0f}, 3.1415927f}, sCase{{150.0f, 100.0f}, 3.1415927f},
                           sCase{{100.0f, 150.0f}, 3.1415927f + 1.5707964f},
                           sCase{{50.0f, 100.0f}, 3.1415927f * 2.0f}}) {
        man.position = c.position;
        unit.turnManToCenter(&man);
        EXPECT_NEAR(man.angle, c.angle, 1e-5f) << c.position.x << "," << c.position.y;
    }
    EXPECT_FLOAT_EQ(unit.getDeltaAngle(), 12.0f);
    EXPECT_FLOAT_EQ(unit.getRadius(), 10.0f);
    EXPECT_TRUE(unit.isArrangementOn());
}

} // namespace
