// How long a rising figure can be read, by the times of the shipped effect
// file: a figure fades from whole to nothing over its rise, so it reads
// while it is at least half there, which is the first half of its rise. A
// player who is looking elsewhere when goods are spent or made still has
// time to look up and read what changed.
#include "engine/core/converters.h"
#include "engine/core/xmlNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Half faded: fainter than this the figure no longer reads on the ground.
constexpr float kReadableAlpha = 0.5f;
constexpr float kReadableSeconds = 1.5f;

bool parseFile(const char* name, Engine::cXmlNode& document)
{
    std::ifstream in(fs::path(RW_GAME_DATA) / name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    const bool parsed = document.parseText(text.data(), text.size(), error);
    EXPECT_TRUE(parsed) << name << ": " << error;
    return parsed;
}

Vector2 vectorOf(const Engine::iXmlNode& node, const wchar_t* key, Vector2 fallback)
{
    std::wstring value;
    if (!node.getAttribute(value, key).empty())
        Engine::parseVector2(fallback, value);
    return fallback;
}

struct sBox {
    float left, top, right, bottom;
};

sBox boxAt(Vector2 middle, Vector2 size)
{
    return {middle.x - size.x / 2, middle.y - size.y / 2, middle.x + size.x / 2, middle.y + size.y / 2};
}

bool overlap(const sBox& a, const sBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

TEST(FigureTimes, ARisingFigureReadsForASecondAndAHalfAtLeast)
{
    std::ifstream in(fs::path(RW_GAME_DATA) / "Effects/FlyingNumber.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Engine::cXmlNode document;
    std::string error;
    ASSERT_TRUE(document.parseText(text.data(), text.size(), error)) << error;
    std::wstring value;
    float riseTime = 1.0f;
    Engine::parseFloat(riseTime, document.getAttribute(value, L"fly_up_time"));
    ASSERT_GT(riseTime, 0.0f) << "a figure that never fades stays for good";
    // The alpha falls by 1 / riseTime a second from 1.
    const float readable = (1.0f - kReadableAlpha) * riseTime;
    EXPECT_GE(readable, kReadableSeconds) << "a figure rising for " << riseTime << " s reads for " << readable << " s";

    // It rises no faster than a figure's own height a second, so that the
    // eye that finds it can stay on it.
    Vector2 rise{0.0f, 1.0f};
    Engine::parseVector2(rise, document.getAttribute(value, L"fly_up_dir"));
    EXPECT_LE(std::abs(rise.y) / riseTime, 26.0f) << "pixels a second";
}

// A figure starts above the piece it rises from, clear of the piece's
// picture and of its badges: its plate lies one depth above its owner
// only, so that whatever the owner draws above itself (the badge over a
// mill, the roof of the bridge's gate) would stand over a figure started
// on it and hide it, or leave its number on the picture without its plate.
// The places are those the pieces start figures at: the piece's own place,
// a price's further kinds 50 px to either side, a mill's unload badge.
TEST(FigureTimes, AFigureStartsClearOfThePieceItRisesFromAndOfItsBadges)
{
    Engine::cXmlNode figure;
    ASSERT_TRUE(parseFile("Effects/FlyingNumber.xml", figure));
    const Vector2 offset = vectorOf(figure, L"offset", Vector2{0.0f, 0.0f});
    const Vector2 plate = vectorOf(figure, L"size", Vector2{0.0f, 0.0f});
    for (const char* piece : {"GameLogic/FoodMill.xml", "GameLogic/WoodMill.xml", "GameLogic/StoneMill.xml",
                              "GameLogic/IronMill.xml", "GameLogic/Warehouse.xml", "GameLogic/Idol.xml",
                              "GameLogic/PlayerCatapult.xml", "GameLogic/Bridge.xml"}) {
        SCOPED_TRACE(piece);
        Engine::cXmlNode document;
        ASSERT_TRUE(parseFile(piece, document));
        // A piece raised off the ground draws its picture that much higher.
        std::wstring value;
        float raised = 0.0f;
        Engine::parseFloat(raised, document.getAttribute(value, L"HeightOffset"));
        std::vector<std::pair<std::string, sBox>> pictures = {
            {"the piece", boxAt(Vector2{0.0f, -raised}, vectorOf(document, L"size", Vector2{0.0f, 0.0f}))}};
        std::vector<Vector2> starts = {{1.0f, 0.0f}, {-49.0f, 0.0f}, {51.0f, 0.0f}};
        for (const char* badge : {"UpgradeButton", "UnloadButton"}) {
            Engine::iXmlNode* node = nullptr;
            if (!document.getChild(badge, node) || !node)
                continue;
            const Vector2 at = vectorOf(*node, L"position", Vector2{0.0f, 0.0f});
            pictures.emplace_back(badge, boxAt(at, vectorOf(*node, L"size", Vector2{0.0f, 0.0f})));
            if (std::string(badge) == "UnloadButton")
                starts.push_back(at);
        }
        for (const Vector2& start : starts) {
            const sBox first = boxAt(Vector2{start.x + offset.x, start.y + offset.y}, plate);
            for (const auto& [what, box] : pictures)
                EXPECT_FALSE(overlap(first, box))
                    << "a figure started at " << start.x << "," << start.y << " rises from over " << what;
        }
    }
}

} // namespace
