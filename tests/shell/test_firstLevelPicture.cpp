// The first level as the program draws it while the road to the mill is
// being built: the segment at the camp laid in road tiles, the one at the
// mill still a faint plan, and a worker carrying on the way. The pixels
// are compared with the picture of the same level before the road was
// dragged, not with a stored image.
#include "tests/shell/firstLevel.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rwtest::FirstLevelTest;
using rwtest::Picture;

// The dark edge of the player's road tile: a built road shows it in full,
// a planned one only faintly, a bare road bed not at all.
constexpr uint32_t kRoadEdge = 0x7A6440;

class FirstLevelPicture : public FirstLevelTest {
protected:
    // The pixels of the middle third of the arc's line, and those up to ten
    // pixels to each side of it (a road is 14 wide).
    template <typename F>
    static void alongArc(int32_t a, int32_t b, F&& each)
    {
        const Vector2 from = onScreen(a), to = onScreen(b);
        for (int i = 0; i <= 60; ++i) {
            const float f = 1.0f / 3.0f + static_cast<float>(i) / 180.0f;
            const float x = from.x + (to.x - from.x) * f;
            const float y = from.y + (to.y - from.y) * f;
            for (int dy = -10; dy <= 10; ++dy)
                each(static_cast<int>(x), static_cast<int>(y) + dy);
        }
    }

    // How many pixels along the arc show the road tile's edge.
    static int roadPixels(const Picture& shot, int32_t a, int32_t b)
    {
        int count = 0;
        alongArc(a, b, [&](int x, int y) {
            if (rwtest::near(shot.at(x, y), kRoadEdge, 12))
                ++count;
        });
        return count;
    }

    // How many pixels of the box around the point differ from the other
    // picture's.
    static int changed(const Picture& shot, const Picture& before, const Vector2& at, int half)
    {
        int count = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x)
                if (x >= 0 && y >= 0 && x < shot.width && y < shot.height &&
                    !rwtest::near(shot.at(x, y), before.at(x, y), 16))
                    ++count;
        return count;
    }
};

TEST_F(FirstLevelPicture, MidBuildTheCampsSegmentIsLaidTheMillsIsPlannedAndAWorkerCarries)
{
    start();
    ASSERT_TRUE(tickUntil([&] { return m_camp->areMenCreated() && freeMen() == 3; }, 3000));
    const Picture before = screenshot();
    keepShot(before, "firstLevelBefore");
    EXPECT_EQ(roadPixels(before, kCamp, kCrossing), 0) << "a bare road bed";
    EXPECT_EQ(roadPixels(before, kCrossing, kMill), 0) << "a bare road bed";

    drag(onScreen(kCamp), onScreen(kMill));
    iMan* carrier = nullptr;
    ASSERT_TRUE(tickUntil(
        [&] {
            const std::vector<iMan*> men = carriers();
            carrier = men.empty() ? nullptr : men.front();
            return arc(kCamp, kCrossing) == kind(eArcType::PlayerRoad) &&
                   arc(kCrossing, kMill) == kind(eArcType::RoadInConstruction) && carrier;
        },
        6000));
    const Picture shot = screenshot();
    keepShot(shot, "firstLevelMidBuild");

    const int laid = roadPixels(shot, kCamp, kCrossing);
    const int planned = roadPixels(shot, kCrossing, kMill);
    EXPECT_GT(laid, 60) << "the camp's segment is laid in road tiles";
    EXPECT_EQ(planned, 0) << "the mill's segment is only planned: faint";
    // The planned segment shows, faintly, over the bare bed.
    int faint = 0;
    alongArc(kCrossing, kMill, [&](int x, int y) {
        if (!rwtest::near(shot.at(x, y), before.at(x, y), 16))
            ++faint;
    });
    EXPECT_GT(faint, 50) << "the plan shows over the bed";
    // A man is drawn where the carrier walks.
    const Vector2 at = carrier->getPosition();
    EXPECT_GT(changed(shot, before, at, 8), 40) << "at " << at.x << "," << at.y;
}

} // namespace
