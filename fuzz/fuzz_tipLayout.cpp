// A control's layout with its "Tip" as it would come from a data file:
// loading it as a price list, as a road price panel (a price list with a
// "Background" and a "Text"), as a button with a panel and as a picture with
// a panel either builds them or raises an engine error, and what was built
// survives filling from records longer than its lists, placing, the
// display cycle, the hint and a second load of the same "Tip".
#include "engine/ui/animButton.h"
#include "engine/ui/picture.h"
#include "fuzz/layoutTarget.h"
#include "game/tips/tips.h"
#include "game/widgets/buyButton.h"
#include "game/widgets/priceList.h"
#include "game/widgets/upgradePrice.h"

#include <cstdint>
#include <string>

namespace {

void exercise(cTipPanel& panel, const Engine::iXmlNode& node)
{
    panel.placeTip();
    panel.onMouseEnter();
    panel.update();
    panel.showRequirementHint();
    panel.onMouseLeave();
    panel.update();
    panel.loadTip(node);
    panel.onRegister();
    panel.onUnregister();
    for (int32_t i = -1; i <= panel.getTipWidgetCount(); ++i)
        (void)panel.getTipWidget(i);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    if (!fuzzlayout::parse(data, size, node))
        return 0;
    fuzzlayout::run<cPriceList>(node, [](cPriceList& list) {
        for (int32_t i = -1; i <= list.getCount(); ++i) {
            list.setRequired(i, i * 7 - 3);
            list.setAvailable(i, 5);
        }
        list.refresh();
        list.setCompact(!list.isCompact());
        list.refresh();
        sResources needed;
        needed.fill(100);
        list.pulseLacking(needed);
        list.placeNearCursor({1.0f, 1.0f});
        (void)list.isAffordable();
    });
    fuzzlayout::run<cUpgradePrice>(node, [](cUpgradePrice& panel) {
        panel.setRequired(0, 4);
        panel.refresh();
        for (const Vector2& pointer : {Vector2{1.0f, 1.0f}, Vector2{1000.0f, 1.0f}, Vector2{1.0f, 1000.0f}})
            panel.placeNearCursor(pointer);
        panel.setRequired(0, 0);
        panel.refresh();
    });
    fuzzlayout::run<cTips<cBuyButton>>(node, [&](cTips<cBuyButton>& button) {
        sTipInfo info;
        info.m_amounts.fill(3);
        info.m_extraAmount = 9;
        info.m_compareWithLevel = true;
        info.m_hasExtAmounts = true;
        info.m_extAmounts.assign(40, 2);
        info.m_text = L"x";
        button.setCargoInfo(info);
        button.setPriceInfo(info);
        exercise(button.tipPanel(), node);
        cTips<cBuyButton> copy(button);
        exercise(copy.tipPanel(), node);
    });
    fuzzlayout::run<cTips<Engine::cPicture>>(node, [&](cTips<Engine::cPicture>& picture) {
        exercise(picture.tipPanel(), node);
    });
    return 0;
}
