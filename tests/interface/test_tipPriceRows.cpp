// The price rows of the data set's hover panels, as the build ships them:
// every "Tip" under GameLogic and GameUI whose layout has a price row in a
// line, filled with one to six amounts (the five goods and the men), draws
// each icon and figure of the row inside its frame's line, and a row that
// no label stands beside has its middle on the frame's middle. A row
// whose entries are placed from the left of the row's place would put its
// first icon on the frame's left line.
#include "engine/core/xmlNode.h"
#include "engine/ui/control.h"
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

bool hasWord(const std::wstring& words, const std::wstring& word)
{
    std::size_t at = 0;
    while ((at = words.find(word, at)) != std::wstring::npos) {
        const std::size_t end = at + word.size();
        if ((at == 0 || words[at - 1] == L' ') && (end == words.size() || words[end] == L' '))
            return true;
        at = end;
    }
    return false;
}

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
            Engine::iXmlNode* texts = nullptr;
            if (tip->getChild("Texts", texts) && texts)
                for (uint32_t i = 0; i < texts->getChildCount(); ++i) {
                    Engine::iXmlNode* line = nullptr;
                    std::wstring shownWith;
                    if (texts->getChildAt(i, line) && line && hasWord(line->getAttribute(shownWith, L"ShownWith"), L"Price"))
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

TEST_F(TipPriceRowsTest, EveryPriceRowOfOneToSixEntriesLiesInsideItsFrameAndInItsMiddle)
{
    // Half a figure: rows of the same figures end as far from either line.
    constexpr float kCentred = 4.0f;
    const std::vector<PricedTip> tips = pricedTipsOfTheDataSet();
    ASSERT_GT(tips.size(), 10u) << "the data set's panels with a price row";
    for (const PricedTip& tip : tips) {
        // A list of the five goods alone (a plan's price) shows up to five.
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
            most = std::min(panel.getPriceList()->getCount(), 6);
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

} // namespace
