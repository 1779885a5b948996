// The program's own cursors: a picture of the data set read and checked as
// a cursor must be, and the colour cursor made of it; what is refused, and
// why.
#include "engine/media/cursor.h"

#include "tests/core/test_fileSystemFixture.h"
#include "tests/media/test_imageFixtures.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace rwtest::images;

class CursorPicture : public rwtest::FileSystemFixture {};

struct PictureCase {
    const char* path;
    std::string bytes;  // written to the data set; none when empty
    int hotX, hotY;
    std::string reason;  // empty: read
};

TEST_F(CursorPicture, ThePictureIsReadWhenItCanBeACursorElseTheReasonIsGiven)
{
    tArgb hand;
    for (uint32_t i = 0; i < 32 * 32; ++i)
        hand.push_back((i % 3 == 0 ? 0x80000000u : 0xFF000000u) | i);
    const PictureCase cases[] = {
        {"UI/hand.png", pngOf(32, 32, hand), 16, 14, ""},
        {"UI/corner.png", pngOf(32, 32, hand), 31, 31, ""},
        {"UI/none.png", "", 16, 14, ""},
        {"UI/broken.png", "no picture here", 0, 0,
         "the data is not an image of a known format (PNG, JPEG, BMP, TGA or JNG)"},
        {"UI/wide.png", pngOf(300, 2, tArgb(600, 0xFF336699)), 0, 0,
         "it is 300 x 2 pixels, larger than a cursor may be (256 a side)"},
        {"UI/small.png", pngOf(8, 8, tArgb(64, 0xFF336699)), 16, 14,
         "its hot spot 16,14 lies outside its 8 x 8 pixels"},
        {"UI/left.png", pngOf(8, 8, tArgb(64, 0xFF336699)), -1, 0,
         "its hot spot -1,0 lies outside its 8 x 8 pixels"},
    };
    for (const PictureCase& c : cases)
        if (!c.bytes.empty())
            writeData(c.path, c.bytes);
    start();
    for (const PictureCase& c : cases) {
        SCOPED_TRACE(c.path);
        Engine::platform::sImage picture{1, 1, {1, 2, 3, 4}};
        std::string reason = "stale";
        const bool read = Engine::readCursorPicture(c.path, c.hotX, c.hotY, picture, reason);
        EXPECT_EQ(read, !c.bytes.empty() && c.reason.empty());
        EXPECT_EQ(reason, c.reason);
        if (read) {
            EXPECT_EQ(picture.width, 32u);
            EXPECT_EQ(picture.height, 32u);
            EXPECT_EQ(picture.pixels, bgraOf(hand)) << "the colours and the alpha as the file holds them";
        } else {
            EXPECT_TRUE(picture.pixels.empty());
        }
    }
}

// The video offscreen makes no cursors of pictures: the system's hand and
// then its arrow are asked for, and without them there is none.
TEST_F(CursorPicture, WithoutCursorsInTheVideoThereIsNoneAndNothingIsLeftOpen)
{
    writeData("UI/broken.png", "no picture here");
    start();
    for (const char* path : {"UI/broken.png", "UI/none.png"}) {
        const Engine::sCursor cursor = Engine::loadCursor(path, 0, 0, Engine::platform::eSystemCursor::Hand);
        EXPECT_NE(cursor.source, Engine::eCursorSource::Picture) << path;
        EXPECT_EQ(cursor.handle == nullptr, cursor.source == Engine::eCursorSource::None) << path;
        Engine::platform::freeCursor(cursor.handle);
    }
}

} // namespace
