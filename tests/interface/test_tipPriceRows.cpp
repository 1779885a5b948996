// The data set's hover panels, as the build ships them. Every "Tip" under
// GameLogic and GameUI whose layout has a price row in a line, filled with
// one to six amounts (the five goods and the men), draws each icon and
// figure of the row inside its frame's line, and a row that no label
// stands beside has its middle on the frame's middle. A row whose entries
// are placed from the left of the row's place would put its first icon on
// the frame's left line. And every panel, its widgets at their loaded
// places, keeps its words and each row as long as its owner fills it clear
// of one another inside its frame.
#include "engine/core/converters.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/control.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "game/tips/tipIcons.h"
#include "game/tips/tipPanel.h"
#include "game/widgets/extendedInfoTip.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"
#include "tests/support/engineStack.h"
#include "tests/support/frameBounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using rwtest::sBox;

// The price the panel is asked to show: the first goods, then, on a list
// with an entry for them after the five goods, the men.
class PriceRecord final : public iExtendedInfoTip {
public:
    void ask(int32_t entries, bool menEntry)
    {
        m_price = sTipInfo{};
        // Two figures each, as wide as the data set's prices get.
        for (int32_t kind = 0; kind < std::min(entries, 5); ++kind)
            m_price.m_amounts.amounts[static_cast<std::size_t>(kind)] = 20;
        m_price.m_extraAmount = !menEntry ? -1 : entries > 5 ? 20 : 0;
    }
    void getCargoInfo(sTipInfo&) override {}
    void getPriceInfo(sTipInfo& info) override { info = m_price; }
    bool isAvailable() override { return true; }

private:
    sTipInfo m_price;
};

// A layout element whose "Tip" has a price row in a line.
struct PricedTip {
    std::string where;
    std::shared_ptr<Engine::cXmlNode> document;
    Engine::iXmlNode* owner = nullptr;
    // A "Texts" line of the tip goes with the price row: the row stands
    // beside its words, not in the middle.
    bool labelled = false;
};

void collectPricedTips(const std::shared_ptr<Engine::cXmlNode>& document, Engine::iXmlNode& element,
                       const std::string& where, std::vector<PricedTip>& found)
{
    Engine::iXmlNode* tip = nullptr;
    Engine::iXmlNode* price = nullptr;
    if (element.getChild("Tip", tip) && tip && tip->getChild("Price", price) && price) {
        std::wstring compact;
        price->getAttribute(compact, L"Compact");
        if (compact != L"1") {
            PricedTip priced{where, document, &element, false};
            // A "Texts" line loaded at the row's height stands beside it.
            std::wstring rowAt;
            price->getAttribute(rowAt, L"position");
            Vector2 row{0.0f, 0.0f};
            Engine::parseVector2(row, rowAt);
            // So does the price's own text loaded on the row's line.
            Engine::iXmlNode* words = nullptr;
            std::wstring wordsAt;
            Vector2 wordsPlace{0.0f, 0.0f};
            if (tip->getChild("PriceText", words) && words
                && Engine::parseVector2(wordsPlace, words->getAttribute(wordsAt, L"position")).y == row.y)
                priced.labelled = true;
            Engine::iXmlNode* texts = nullptr;
            if (tip->getChild("Texts", texts) && texts)
                for (uint32_t i = 0; i < texts->getChildCount(); ++i) {
                    Engine::iXmlNode* line = nullptr;
                    std::wstring lineAt;
                    Vector2 at{0.0f, 0.0f};
                    if (texts->getChildAt(i, line) && line
                        && Engine::parseVector2(at, line->getAttribute(lineAt, L"position")).y == row.y)
                        priced.labelled = true;
                }
            found.push_back(priced);
        }
    }
    for (uint32_t i = 0; i < element.getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        std::string name;
        if (element.getChildAt(i, child, &name) && child && name != "Tip")
            collectPricedTips(document, *child, where + "/" + name, found);
    }
}

std::vector<PricedTip> pricedTipsOfTheDataSet()
{
    std::vector<PricedTip> found;
    for (const char* folder : {"GameLogic", "GameUI"}) {
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RW_GAME_DATA) / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            std::ifstream in(file, std::ios::binary);
            const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            auto document = std::make_shared<Engine::cXmlNode>();
            std::string error;
            if (!document->parseText(text.data(), text.size(), error)) {
                ADD_FAILURE() << file << ": " << error;
                continue;
            }
            collectPricedTips(document, *document, std::string(folder) + "/" + file.filename().string(), found);
        }
    }
    return found;
}

class TipPriceRowsTest : public rwtest::EngineStack {
protected:
    void SetUp() override
    {
        rwtest::EngineStack::SetUp();
        rwtest::StackOptions options;
        options.dataFrom = RW_GAME_DATA;
        startEngine(options);
        // The icons as the program makes them.
        useTipIcons();
    }
    void TearDown() override
    {
        cIconText::setIconMaker({});
        rwtest::EngineStack::TearDown();
    }
};

// A record that fills every list of a panel: `entries` amounts on the one
// list asked for, nothing on the others.
class FillingRecord final : public iExtendedInfoTip {
public:
    enum class eList { None, Cargo, Price, Ext };
    void ask(eList list, int32_t entries, bool menEntry)
    {
        m_cargo = sTipInfo{};
        m_price = sTipInfo{};
        sTipInfo& record = list == eList::Cargo ? m_cargo : m_price;
        if (list == eList::Ext) {
            m_price.m_extAmounts.assign(static_cast<std::size_t>(entries), 1);
            m_price.m_hasExtAmounts = true;
            return;
        }
        if (list == eList::None)
            return;
        for (int32_t kind = 0; kind < std::min(entries, 5); ++kind)
            record.m_amounts.amounts[static_cast<std::size_t>(kind)] = 20;
        record.m_extraAmount = !menEntry ? -1 : entries > 5 ? 20 : 0;
    }
    void getCargoInfo(sTipInfo& info) override { info = m_cargo; }
    void getPriceInfo(sTipInfo& info) override { info = m_price; }
    bool isAvailable() override { return true; }

private:
    sTipInfo m_cargo;
    sTipInfo m_price;
};

// Every element of the data set that carries a "Tip" with a frame.
void collectTips(const std::shared_ptr<Engine::cXmlNode>& document, Engine::iXmlNode& element,
                 const std::string& where, std::vector<PricedTip>& found)
{
    Engine::iXmlNode* tip = nullptr;
    Engine::iXmlNode* image = nullptr;
    if (element.getChild("Tip", tip) && tip && tip->getChild("Image", image) && image)
        found.push_back({where, document, &element, false});
    for (uint32_t i = 0; i < element.getChildCount(); ++i) {
        Engine::iXmlNode* child = nullptr;
        std::string name;
        if (element.getChildAt(i, child, &name) && child && name != "Tip")
            collectTips(document, *child, where + "/" + name, found);
    }
}

std::vector<PricedTip> everyTipOfTheDataSet()
{
    std::vector<PricedTip> found;
    std::vector<fs::path> files;
    for (const char* folder : {"GameLogic", "GameUI"})
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(fs::path(RW_GAME_DATA) / folder))
            if (entry.is_regular_file() && entry.path().extension() == ".xml")
                files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        auto document = std::make_shared<Engine::cXmlNode>();
        std::string error;
        if (!document->parseText(text.data(), text.size(), error)) {
            ADD_FAILURE() << file << ": " << error;
            continue;
        }
        collectTips(document, *document, fs::relative(file, RW_GAME_DATA).string(), found);
    }
    return found;
}

// How many entries an owner's record shows at most on a list, where it is
// fewer than the list holds: a mill counts the one kind it makes, on its
// own panel and on its badge, the raiders' pieces show no goods, and the
// control panel's buttons ask the prices of the game's data.
int32_t longestRow(const std::string& where, FillingRecord::eList list, int32_t entries)
{
    using eList = FillingRecord::eList;
    struct sShorter {
        const char* where;
        eList list;
        int32_t most;
    };
    static const sShorter shorter[] = {
        {"GameLogic/FoodMill.xml", eList::Cargo, 1},          {"GameLogic/IronMill.xml", eList::Cargo, 1},
        {"GameLogic/StoneMill.xml", eList::Cargo, 1},         {"GameLogic/WoodMill.xml", eList::Cargo, 1},
        {"GameLogic/FoodMill.xml/UnloadButton", eList::Cargo, 1},
        {"GameLogic/IronMill.xml/UnloadButton", eList::Cargo, 1},
        {"GameLogic/StoneMill.xml/UnloadButton", eList::Cargo, 1},
        {"GameLogic/WoodMill.xml/UnloadButton", eList::Cargo, 1},
        {"GameLogic/Bunker.xml", eList::Cargo, 0},            {"GameLogic/EnemyCatapult.xml", eList::Cargo, 0},
        {"GameLogic/EnemyFence.xml", eList::Cargo, 0},        {"GameLogic/EnemyBridgeRoad.xml", eList::Cargo, 0},
        // A man costs money; an idol and a catapult two goods and men.
        // The roads to a piece cost wood and stone, which the mills, the
        // warehouse, the shop and a road bed ask beside their words; a
        // site's price is its men, a lack one or two of these.
        {"GameLogic/FoodMill.xml", eList::Price, 2},          {"GameLogic/IronMill.xml", eList::Price, 2},
        {"GameLogic/StoneMill.xml", eList::Price, 2},         {"GameLogic/WoodMill.xml", eList::Price, 2},
        {"GameLogic/Warehouse.xml", eList::Price, 2},         {"GameLogic/DamagedRoad.xml", eList::Price, 2},
        {"GameLogic/Shop.xml", eList::Price, 2},
        // The camp shows the five goods it holds and asks no price; the
        // shop has no goods of its own to show.
        {"GameLogic/StartPoint.xml", eList::Cargo, 5},        {"GameLogic/StartPoint.xml", eList::Price, 0},
        // A fence or a bridge road costs two goods at most, and the roads
        // to it wood and stone; it gives one of the two at a time.
        {"GameLogic/PlayerFence.xml", eList::Cargo, 2},       {"GameLogic/PlayerFence.xml", eList::Price, 2},
        {"GameLogic/PlayerBridgeRoad.xml", eList::Cargo, 2},  {"GameLogic/PlayerBridgeRoad.xml", eList::Price, 2},
        // A raise of a mill or the warehouse asks two goods and men.
        {"GameLogic/FoodMill.xml/UpgradeButton", eList::Price, 3},
        {"GameLogic/WoodMill.xml/UpgradeButton", eList::Price, 3},
        {"GameLogic/StoneMill.xml/UpgradeButton", eList::Price, 3},
        {"GameLogic/IronMill.xml/UpgradeButton", eList::Price, 3},
        {"GameLogic/Warehouse.xml/UpgradeButton", eList::Price, 3},
        // A warehouse holds the five goods, never men.
        {"GameLogic/Warehouse.xml", eList::Cargo, 5},
        {"GameLogic/Shop.xml", eList::Cargo, 0},
        // A load of the caravan is two goods at most, and the men it may
        // ask; the roads to the exit bridge wood and stone, and the shop's
        // plans stand in a row of their own.
        {"GameLogic/Bridge.xml", eList::Cargo, 3},            {"GameLogic/Bridge.xml", eList::Price, 3},
        {"GameUI/ControlPanel.xml/BuyManButton", eList::Price, 1},
        {"GameUI/ControlPanel.xml/IdolButton", eList::Price, 3},
        {"GameUI/ControlPanel.xml/CatapultButton", eList::Price, 3},
    };
    for (const sShorter& row : shorter)
        if (where == row.where && list == row.list)
            return std::min(entries, row.most);
    return std::min(entries, 6);
}

TEST_F(TipPriceRowsTest, EveryPriceRowOfOneToSixEntriesLiesInsideItsFrameAndInItsMiddle)
{
    // Half a figure: rows of the same figures end as far from either line.
    constexpr float kCentred = 4.0f;
    const std::vector<PricedTip> tips = pricedTipsOfTheDataSet();
    ASSERT_GT(tips.size(), 10u) << "the data set's panels with a price row";
    for (const PricedTip& tip : tips) {
        // A list of the five goods alone (a plan's price) shows up to five;
        // an owner that shows fewer, only as many as it shows.
        int32_t most = 6;
        for (int32_t entries = 1; entries <= most; ++entries) {
            SCOPED_TRACE(tip.where + " with " + std::to_string(entries) + " entries");
            // Up and left of the screen's middle: the panel opens toward it.
            auto owner = std::make_unique<Engine::cControl>(nullptr);
            owner->setPosition(Vector2{240.0f, 200.0f});
            owner->setSize(Vector2{40.0f, 32.0f});
            owner->show();
            PriceRecord record;
            cTipPanel panel(*owner, &record);
            panel.loadTip(*tip.owner);
            most = longestRow(tip.where, FillingRecord::eList::Price, std::min(panel.getPriceList()->getCount(), 6));
            if (entries > most)
                break;
            record.ask(entries, most > 5);
            panel.updateTip();
            for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
                panel.getWidget(i)->setAlpha(1.0f);
                panel.getWidget(i)->show();
            }
            panel.placeTip();

            Engine::cPicture* frame = panel.getBackground();
            const rwtest::sFrameArt* art = frame ? rwtest::frameArt(*frame) : nullptr;
            ASSERT_NE(art, nullptr) << "a panel without a frame the tests know";
            const sBox inside = rwtest::insideOf(*frame, *art);

            cPriceList* list = panel.getPriceList();
            int32_t shown = 0;
            for (const auto& [serial, child] : list->getChildren())
                if (auto* entry = dynamic_cast<cIconText*>(child); entry && entry->isVisible())
                    ++shown;
            EXPECT_EQ(shown, entries);

            bool any = false;
            sBox row{};
            rwtest::eachDrawnControl(*list, [&](Engine::cControl& part) {
                sBox box{};
                if (&part == list || !rwtest::drawnBox(part, box))
                    return;
                EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top
                            && box.bottom <= inside.bottom)
                    << rwtest::describe(part) << " spans " << box.left << "," << box.top << " to " << box.right
                    << "," << box.bottom << ", the frame's line inside " << inside.left << "," << inside.top
                    << " to " << inside.right << "," << inside.bottom;
                row = any ? sBox{std::min(row.left, box.left), std::min(row.top, box.top),
                                 std::max(row.right, box.right), std::max(row.bottom, box.bottom)}
                          : box;
                any = true;
            });
            ASSERT_TRUE(any) << "the row draws nothing";
            // The words of a labelled row: inside the frame too, and clear
            // of the row however many entries it shows.
            for (int32_t i = 1; i < panel.getTipWidgetCount(); ++i) {
                auto* words = dynamic_cast<Engine::cTextLine*>(panel.getWidget(i));
                sBox box{};
                if (!words || !words->isVisible() || !rwtest::drawnBox(*words, box) || box.bottom <= row.top
                    || box.top >= row.bottom)
                    continue;
                EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right)
                    << rwtest::describe(*words) << " spans " << box.left << " to " << box.right
                    << ", the frame's line inside " << inside.left << " to " << inside.right;
                EXPECT_TRUE(rwtest::apart(box, row))
                    << rwtest::describe(*words) << " spans " << box.left << " to " << box.right << ", the row "
                    << row.left << " to " << row.right;
            }
            if (!tip.labelled) {
                const float middle = (inside.left + inside.right) / 2.0f;
                EXPECT_LE(std::abs((row.left + row.right) / 2.0f - middle), kCentred)
                    << "the row spans " << row.left << " to " << row.right << " in a frame from " << inside.left
                    << " to " << inside.right;
            }
        }
    }
}

bool within(const Engine::cView* view, const Engine::cView* ancestor)
{
    for (; view; view = view->getParent())
        if (view == ancestor)
            return true;
    return false;
}

// Each panel at its loaded places: its words, and each of its rows as long
// as its owner makes it, every line and icon inside the frame's line and
// none on another. The record's own words are checked where a level shows
// them, since which stand together depends on the owner's state.
TEST_F(TipPriceRowsTest, EveryPanelKeepsEachRowItShowsClearOfItsWordsInsideItsFrame)
{
    using eList = FillingRecord::eList;
    const std::vector<PricedTip> tips = everyTipOfTheDataSet();
    ASSERT_GT(tips.size(), 40u) << "the data set's panels";
    for (const PricedTip& tip : tips) {
        for (eList list : {eList::None, eList::Cargo, eList::Price, eList::Ext}) {
            for (int32_t entries = list == eList::None ? 0 : 1;; ++entries) {
                auto owner = std::make_unique<Engine::cControl>(nullptr);
                owner->setPosition(Vector2{240.0f, 200.0f});
                owner->setSize(Vector2{40.0f, 32.0f});
                owner->show();
                FillingRecord record;
                cTipPanel panel(*owner, &record);
                panel.loadTip(*tip.owner);
                cPriceList* filled = list == eList::Cargo ? panel.getCargoList()
                                     : list == eList::Price ? panel.getPriceList()
                                     : list == eList::Ext   ? panel.getPriceListExt()
                                                            : nullptr;
                if (filled && entries > longestRow(tip.where, list, filled->getCount()))
                    break;
                SCOPED_TRACE(tip.where + " with " + std::to_string(entries) + " entries on list "
                             + std::to_string(static_cast<int>(list)));
                record.ask(list, entries, filled && filled->getCount() > 5);
                panel.updateTip();
                for (int32_t i = 0; i < panel.getTipWidgetCount(); ++i) {
                    panel.getWidget(i)->setAlpha(1.0f);
                    panel.getWidget(i)->show();
                    if (auto* multi = dynamic_cast<Engine::cMultiText*>(panel.getWidget(i)); multi && multi->isLayoutChanged())
                        multi->rebuild();
                }
                panel.placeTip();
                if (filled) {
                    EXPECT_EQ(filled->countVisible(), entries);
                }

                Engine::cPicture* frame = panel.getBackground();
                const rwtest::sFrameArt* art = rwtest::frameArt(*frame);
                ASSERT_NE(art, nullptr) << "a panel without a frame the tests know";
                const sBox inside = rwtest::insideOf(*frame, *art);
                std::vector<std::pair<Engine::cControl*, sBox>> parts;
                for (int32_t i = 1; i < panel.getTipWidgetCount(); ++i)
                    rwtest::eachDrawnControl(*panel.getWidget(i), [&](Engine::cControl& part) {
                        sBox box{};
                        if (rwtest::drawnBox(part, box))
                            parts.emplace_back(&part, box);
                    });
                for (std::size_t i = 0; i < parts.size(); ++i) {
                    const auto& [part, box] = parts[i];
                    EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top
                                && box.bottom <= inside.bottom)
                        << rwtest::describe(*part) << " spans " << box.left << "," << box.top << " to " << box.right
                        << "," << box.bottom << ", the frame's line inside " << inside.left << "," << inside.top
                        << " to " << inside.right << "," << inside.bottom;
                    for (std::size_t j = i + 1; j < parts.size(); ++j) {
                        const auto& [other, otherBox] = parts[j];
                        if (within(part, other) || within(other, part))
                            continue;
                        EXPECT_TRUE(rwtest::apart(box, otherBox))
                            << rwtest::describe(*part) << " (" << box.left << "," << box.top << " to " << box.right
                            << "," << box.bottom << ") lies on " << rwtest::describe(*other) << " ("
                            << otherBox.left << "," << otherBox.top << " to " << otherBox.right << ","
                            << otherBox.bottom << ")";
                    }
                }
                if (!filled)
                    break;
            }
        }
    }
}

} // namespace

// Where a level's pieces stand the window shows any part of the valley, so
// a piece may stand anywhere on it: the panel of every piece and of every
// badge it carries, placed toward the screen's middle from any point of
// the 800 x 600 window, stays whole on it and leaves its owner's middle in
// sight. And each node of the strategic map shows its panel whole, on no
// node's picture.
namespace {

Engine::cControl* tipFrameAt(const Vector2& at, Engine::cControl& owner, cTipPanel& panel)
{
    owner.setPosition(at);
    panel.placeTip();
    return panel.getBackground();
}

sBox tipFrameBox(const Engine::cControl& frame)
{
    const Vector2 size = frame.getSize();
    const Vector2 at = frame.getPosition();
    return {at.x - std::abs(size.x) / 2, at.y - std::abs(size.y) / 2, at.x + std::abs(size.x) / 2,
            at.y + std::abs(size.y) / 2};
}

bool wholeOnWindow(const sBox& box)
{
    return box.left >= 0.0f && box.top >= 0.0f && box.right <= 800.0f && box.bottom <= 600.0f;
}

bool boxCoversPoint(const sBox& box, const Vector2& point)
{
    return box.left < point.x && point.x < box.right && box.top < point.y && point.y < box.bottom;
}

} // namespace

TEST_F(TipPriceRowsTest, APiecesPanelStandsWholeOnTheWindowWhereverThePieceStands)
{
    // Pieces are met 8 px or more inside the window's edges.
    constexpr float kEdge = 8.0f;
    constexpr float kStep = 16.0f;
    const std::vector<PricedTip> tips = everyTipOfTheDataSet();
    int32_t pieces = 0;
    for (const PricedTip& tip : tips) {
        // The menus stand at their own places in the middle of the screen.
        if (tip.where.rfind("GameLogic/", 0) != 0 || tip.where.find("Menu.xml") != std::string::npos)
            continue;
        ++pieces;
        SCOPED_TRACE(tip.where);
        auto owner = std::make_unique<Engine::cControl>(nullptr);
        owner->setSize(Vector2{40.0f, 32.0f});
        owner->show();
        FillingRecord record;
        cTipPanel panel(*owner, &record);
        panel.loadTip(*tip.owner);
        int32_t off = 0, hidden = 0;
        Vector2 firstOff{0.0f, 0.0f}, firstHidden{0.0f, 0.0f};
        for (float x = kEdge; x <= 800.0f - kEdge; x += kStep)
            for (float y = kEdge; y <= 600.0f - kEdge; y += kStep) {
                const sBox box = tipFrameBox(*tipFrameAt(Vector2{x, y}, *owner, panel));
                if (!wholeOnWindow(box) && off++ == 0)
                    firstOff = Vector2{x, y};
                if (boxCoversPoint(box, Vector2{x, y}) && hidden++ == 0)
                    firstHidden = Vector2{x, y};
            }
        EXPECT_EQ(off, 0) << "the panel runs past the window's edge for a piece at " << firstOff.x << ","
                          << firstOff.y << " (" << off << " places)";
        EXPECT_EQ(hidden, 0) << "the panel hides the middle of a piece at " << firstHidden.x << "," << firstHidden.y
                             << " (" << hidden << " places)";
    }
    EXPECT_GT(pieces, 20);
}

TEST_F(TipPriceRowsTest, ANodesPanelStandsWholeOnTheStrategicMapOnNoNodesPicture)
{
    std::ifstream in(fs::path(RW_GAME_DATA) / "GameUI/Strategic/StrategicMap.xml", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    auto document = std::make_shared<Engine::cXmlNode>();
    std::string error;
    ASSERT_TRUE(document->parseText(text.data(), text.size(), error)) << error;
    Engine::iXmlNode* button = nullptr;
    Engine::iXmlNode* nodes = nullptr;
    ASSERT_TRUE(document->getChild("NodeButton", button) && button);
    ASSERT_TRUE(document->getChild("LevelNodes", nodes) && nodes);
    std::wstring value;
    Vector2 nodeSize{0.0f, 0.0f};
    Engine::parseVector2(nodeSize, button->getAttribute(value, L"size"));
    std::vector<Vector2> places;
    for (uint32_t i = 0; i < nodes->getChildCount(); ++i) {
        Engine::iXmlNode* node = nullptr;
        Vector2 at{0.0f, 0.0f};
        if (nodes->getChildAt(i, node) && node)
            places.push_back(Engine::parseVector2(at, node->getAttribute(value, L"position")));
    }
    ASSERT_EQ(places.size(), 10u);
    const PricedTip tip{"GameUI/Strategic/StrategicMap.xml/NodeButton", document, button, false};
    for (std::size_t n = 0; n < places.size(); ++n) {
        SCOPED_TRACE("level " + std::to_string(n + 1));
        auto owner = std::make_unique<Engine::cControl>(nullptr);
        owner->setSize(nodeSize);
        owner->show();
        FillingRecord record;
        cTipPanel panel(*owner, &record);
        panel.loadTip(*tip.owner);
        const sBox box = tipFrameBox(*tipFrameAt(places[n], *owner, panel));
        EXPECT_TRUE(wholeOnWindow(box)) << "the panel spans " << box.left << "," << box.top << " to " << box.right << ","
                                   << box.bottom;
        for (std::size_t other = 0; other < places.size(); ++other) {
            const sBox node{places[other].x - nodeSize.x / 2, places[other].y - nodeSize.y / 2,
                            places[other].x + nodeSize.x / 2, places[other].y + nodeSize.y / 2};
            EXPECT_TRUE(rwtest::apart(box, node)) << "the panel " << box.left << "," << box.top << " to " << box.right
                                                  << "," << box.bottom << " lies on level " << other + 1 << "'s node";
        }
    }
}
