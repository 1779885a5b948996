/*
 * Splits the shop's active tasks into two groups and lays them out differently. Tasks without a
 * valid product become rows going down from the first button position, while those with one are
 * collected as plans and then spread in a horizontal line around a centre read from the layout.
 * Both kinds end in addRow, so ordering and closing work the same for them.
 */
#include "game/interface/shopMenu.h"

#include "engine/core/converters.h"
#include "engine/core/resourceManager.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/state.h"
#include "engine/ui/viewManager.h"
#include "game/buildings/market.h"
#include "game/interface/tradeRowButtons.h"
#include "game/tips/tips.h"
#include "game/units/marketTask.h"
#include "game/widgets/priceList.h"

#include <string>
#include <vector>

namespace {

// A missing or empty attribute gives the fallback.
float readFloat(const Engine::iXmlNode& node, const wchar_t* key, float fallback)
{
    std::wstring text;
    node.getAttribute(text, key);
    float value = fallback;
    if (!text.empty())
        Engine::parseFloat(value, text);
    return value;
}

Vector2 readVector2(const Engine::iXmlNode& node, const wchar_t* key)
{
    std::wstring text;
    node.getAttribute(text, key);
    Vector2 value{};
    if (!text.empty())
        Engine::parseVector2(value, text);
    return value;
}

} // namespace

cShopMenu::cShopMenu(cMarket& shop) : cMarketMenu(&shop)
{
    makeCaptionAndContinue();
    const auto layout = Engine::getResourceManager()->holdXml(kLayoutFile);
    load(*layout);

    const Vector2 origin = getFirstButtonPosition();
    std::vector<cMarketTask*> plans;
    int32_t row = 0;
    for (cMarketTask* task : shop.getActiveTasks()) {
        if (task->hasValidProduct()) {
            plans.push_back(task);
            continue;
        }
        // `row` counts only the tasks that get here, so a plan in the middle of the list leaves no
        // gap in the column.
        auto* button = new cTips<cTutuorialShopButton>(this);
        Engine::loadChild(*layout, task->getRepeat() ? "MarketTaskButtonMany" : "MarketTaskButtonOne", *button);
        auto* price = new cPriceList(this);
        Engine::loadChild(*layout, "SrcPriceList", *price);
        auto* yield = new cPriceList(this);
        Engine::loadChild(*layout, "DstPriceList", *yield);
        const float y = origin.y + static_cast<float>(row) * getTaskDy();
        button->setPosition(Vector2{origin.x, y});
        price->setPosition(Vector2{origin.x + getLeftPriceX(), y + getPriceOffset().y});
        yield->setPosition(Vector2{origin.x + getRightPriceX(), y + getPriceOffset().y});
        addRow(button, price, yield, task);
        ++row;
    }

    // Where the plan row stands: the plan button's own place in the layout.
    auto* prototype = new cTutuorialShopButton(this);
    Engine::loadChild(*layout, "UpgradeTaskButton", *prototype);
    const Vector2 centre = prototype->getPosition();
    prototype->hide();
    Engine::cViewManager::queueDestroy(prototype);
    const float distance = readFloat(*layout, L"upgrade_tasks_distance", 0.0f);
    const Vector2 priceOffset = readVector2(*layout, L"upgrade_price_offset");

    // Centres the line: three plans 120 apart around x 400 start at 400 - 2 * 120 / 2 = 280 and
    // stand at 280, 400 and 520. A single plan stands on the centre. The inner test keeps the
    // unsigned size from wrapping round when there are no plans.
    const float first = centre.x - static_cast<float>(plans.size() - (plans.empty() ? 0 : 1)) * distance / 2.0f;
    for (size_t index = 0; index < plans.size(); ++index) {
        cMarketTask* plan = plans[index];
        auto* button = new cTips<cTutuorialShopButton>(this);
        Engine::loadChild(*layout, "UpgradeTaskButton", *button);
        auto* price = new cPriceList(this);
        Engine::loadChild(*layout, "SrcPriceList", *price);
        // addRow fills and stores a second list for each row, and close() destroys one per row, so
        // a plan needs this list even though it is hidden.
        auto* unused = new cPriceList(this);
        Engine::loadChild(*layout, "SrcPriceList", *unused);
        const Vector2 place{first + static_cast<float>(index) * distance, centre.y};
        button->setPosition(place);
        price->setPosition(Vector2{place.x + priceOffset.x, place.y + priceOffset.y});
        applyPlanState(*layout, *button, plan->getProductId());
        // A plan yields no goods: its second list shows nothing.
        addRow(button, price, unused, plan);
        unused->hide();
    }
}

// Gives a plan's button the look of its product. Ids start at 1 and children at 0, so id 3 takes
// the third child, at index 2. An id below 1, a missing "States" element or a missing child leaves
// the button as UpgradeTaskButton loaded it.
void cShopMenu::applyPlanState(const Engine::iXmlNode& layout, cTradeRowButton& button, int32_t productId)
{
    Engine::iXmlNode* states = nullptr;
    Engine::iXmlNode* look = nullptr;
    if (productId < 1 || !layout.getChild("States", states) || !states
        || !states->getChildAt(static_cast<uint32_t>(productId - 1), look) || !look)
        return;
    Engine::cState state;
    state.load(*look);
    // The assignment goes through the cState base, so it replaces only that part of the button;
    // its position and other members stay.
    static_cast<Engine::cState&>(button) = state;
    button.invalidate(true);
    // The tip is read from the same element as the look; a button of another type keeps its own
    // tip.
    if (auto* withTip = dynamic_cast<cTips<cTutuorialShopButton>*>(&button))
        withTip->loadTip(*look);
}
