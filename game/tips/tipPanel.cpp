/*
 * Fades an information panel in beside its owner while the cursor is on it. loadTip builds a list
 * of widgets and a parallel list of their places; placeTip moves them together, and update drives
 * the wait and the fades. On entering, updateTip asks m_info for cargo and price amounts, fills
 * the lists and clears m_requirementsMet if something lacks. A click on a fully shown panel with
 * unmet requirements then shows what is missing. loadTip must run first, since until then there
 * are no widgets to show.
 */
#include "game/tips/tipPanel.h"

#include "engine/core/converters.h"
#include "engine/core/core.h"
#include "engine/core/timer.h"
#include "engine/core/xml.h"
#include "engine/media/renderDevice.h"
#include "engine/ui/buttonPrototype.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"
#include "engine/ui/viewManager.h"
#include "game/common/vector2.h"
#include "game/common/gameStrings.h"
#include "game/level/levelTotals.h"
#include "game/level/tutorialGate.h"
#include "game/widgets/extendedInfoTip.h"
#include "game/widgets/iconText.h"
#include "game/widgets/priceList.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The corner elements, by eCorner.
constexpr const char* kCornerNames[4] = {"UpLeftImage", "UpRightImage", "DownLeftImage", "DownRightImage"};

// Turns the lookup into a pointer that is null when the element is missing, so optional elements
// can be tested inside an if.
Engine::iXmlNode* child(const Engine::iXmlNode& node, const char* name)
{
    Engine::iXmlNode* found = nullptr;
    if (!node.getChild(name, found))
        return nullptr;
    return found;
}

} // namespace

cTipPanel::cTipPanel(Engine::cControl& owner, iExtendedInfoTip* info) : m_owner(owner), m_info(info)
{
    createParts();
}

// A copy takes the timing, the placement and the corner looks, but makes its own parts under its
// own owner. The loaded widgets are not taken over, as they belong to the source's panel.
cTipPanel::cTipPanel(Engine::cControl& owner, iExtendedInfoTip* info, const cTipPanel& source)
    : m_owner(owner),
      m_info(info),
      m_waitTime(source.m_waitTime),
      m_alphaChangeTime(source.m_alphaChangeTime),
      m_position(source.m_position),
      m_offset(source.m_offset),
      m_cornerStates(source.m_cornerStates)
{
    createParts();
}

cTipPanel::~cTipPanel() = default;

void cTipPanel::createParts()
{
    m_background = new Engine::cPicture(&m_owner);
    // Without a render device the centre keeps the value it had.
    if (const Engine::iRenderDevice* device = Engine::getRenderDevice())
        m_screenCentre = Vector2{device->getWidth() * 0.5f, device->getHeight() * 0.5f};
    m_cargoList = new cPriceList(&m_owner);
    m_priceList = new cPriceList(&m_owner);
    m_priceListExt = new cPriceList(&m_owner);
    m_cargoText = new Engine::cMultiText(&m_owner);
    m_priceText = new Engine::cMultiText(&m_owner);
}

void cTipPanel::addWidget(Engine::cControl* widget)
{
    m_tipWidgets.push_back(widget);
}

void cTipPanel::loadTip(const Engine::iXmlNode& ownerNode)
{
    // A second load starts from an empty panel; the widgets it made itself
    // go at the end of the tick, since the frame may still walk them.
    m_tipWidgets.clear();
    // Must be emptied together with m_tipWidgets, because placeTip pairs the two lists by index.
    m_widgetPlaces.clear();
    for (Engine::cControl* widget : m_extraWidgets) {
        widget->hide();
        Engine::cViewManager::queueDestroy(widget);
    }
    m_extraWidgets.clear();
    m_hasCargo = m_hasPrice = m_hasPriceListExt = false;

    // Without a "Tip" element the widget list stays empty. A missing or empty attribute keeps its
    // earlier value, which for a copied panel is the source's.
    if (const Engine::iXmlNode* tip = child(ownerNode, "Tip")) {
        std::wstring text;
        if (!tip->getAttribute(text, L"Position").empty())
            Engine::parseVector2(m_position, text);
        if (!tip->getAttribute(text, L"Offset").empty())
            Engine::parseVector2(m_offset, text);
        if (!tip->getAttribute(text, L"TipsAlphaChangeTime").empty())
            Engine::parseFloat(m_alphaChangeTime, text);
        if (!tip->getAttribute(text, L"WaitTime").empty())
            Engine::parseFloat(m_waitTime, text);

        // The frame is laid out from the panel's reference point like every
        // other widget; data that does not place it leaves it there, not
        // where the owner's moves since the first load have carried it.
        m_background->setPosition(Vector2{0.0f, 0.0f});
        if (const Engine::iXmlNode* image = child(*tip, "Image"))
            m_background->load(*image);
        // The frame goes in first and so has index 0, which getTipWidget relies on to skip it.
        addWidget(m_background);

        if (const Engine::iXmlNode* cargo = child(*tip, "Cargo")) {
            m_cargoList->load(*cargo);
            if (const Engine::iXmlNode* cargoText = child(*tip, "CargoText"))
                m_cargoText->load(*cargoText);
            m_hasCargo = true;
        }
        if (const Engine::iXmlNode* price = child(*tip, "Price")) {
            m_priceList->load(*price);
            if (const Engine::iXmlNode* priceText = child(*tip, "PriceText"))
                m_priceText->load(*priceText);
            m_hasPrice = true;
        }
        if (const Engine::iXmlNode* ext = child(*tip, "PriceListExt")) {
            m_priceListExt->load(*ext);
            m_hasPriceListExt = true;
        }
        for (int32_t corner = 0; corner < 4; ++corner) {
            if (const Engine::iXmlNode* look = child(*tip, kCornerNames[corner]))
                m_cornerStates[static_cast<std::size_t>(corner)].load(*look);
        }

        auto loadGroup = [&](const char* groupName, auto make) {
            const Engine::iXmlNode* group = child(*tip, groupName);
            if (!group)
                return;
            for (uint32_t i = 0; i < group->getChildCount(); ++i) {
                Engine::iXmlNode* element = nullptr;
                if (!group->getChildAt(i, element) || !element)
                    continue;
                Engine::cControl* widget = make();
                // Remembered apart from the fixed parts, because only these widgets are made anew
                // by each load and must be destroyed by the next.
                m_extraWidgets.push_back(widget);
                widget->load(*element);
                addWidget(widget);
            }
        };
        // The order of the groups sets the indices getTipWidget uses: all texts, then pictures,
        // then multi-line texts.
        loadGroup("Texts", [&]() -> Engine::cControl* { return new Engine::cTextLine(&m_owner); });
        loadGroup("Pics", [&]() -> Engine::cControl* { return new Engine::cPicture(&m_owner); });
        loadGroup("MultiTexts", [&]() -> Engine::cControl* { return new Engine::cMultiText(&m_owner); });
    }

    // The loaded positions are offsets from the panel's reference point. They are saved before
    // placeTip overwrites them with screen positions; z holds the depth.
    for (Engine::cControl* widget : m_tipWidgets)
        m_widgetPlaces.push_back(Vector3{widget->getPosition().x, widget->getPosition().y, widget->getDeep()});
    auto addPlaced = [&](Engine::cControl* widget) {
        addWidget(widget);
        m_widgetPlaces.push_back(Vector3{widget->getPosition().x, widget->getPosition().y, widget->getDeep()});
    };
    // The lists and their texts come after the data's own widgets, so a section that is present
    // does not shift those widgets' indices.
    if (m_hasCargo) {
        addPlaced(m_cargoList);
        addPlaced(m_cargoText);
    }
    if (m_hasPrice) {
        addPlaced(m_priceList);
        addPlaced(m_priceText);
    }
    if (m_hasPriceListExt)
        addPlaced(m_priceListExt);
    // The lists too: a building that is filled before its first update
    // (a level shown during its opening zoom, before play) would draw the
    // icons of what it holds on the ground, with no panel around them.
    for (Engine::cControl* widget : m_tipWidgets) {
        widget->setAlpha(0.0f);
        widget->hide();
    }
}

void cTipPanel::placeTip()
{
    // The panel opens from the anchor toward the screen centre. With the centre at (400, 300), an
    // anchor at (700, 100) and an offset of (20, 10), right is true and below is false: the corner
    // is DownLeft and the origin (680, 110).
    const Vector2 anchor = m_owner.getPosition() + m_position;
    // Toward the screen centre: a coordinate on the centre line, or one
    // that is not a number, counts as left of it or above it.
    const bool right = anchor.x > m_screenCentre.x;
    const bool below = anchor.y > m_screenCentre.y;
    m_corner = right ? (below ? UpLeft : DownLeft) : (below ? UpRight : DownRight);
    // Replaces only the frame's cState part with the corner's look. This comes before the loop,
    // which then gives the frame its position and depth.
    static_cast<Engine::cState&>(*m_background) = m_cornerStates[static_cast<std::size_t>(m_corner)];
    const Vector2 origin{anchor.x + (right ? -m_offset.x : m_offset.x), anchor.y + (below ? -m_offset.y : m_offset.y)};
    for (std::size_t i = 0; i < m_tipWidgets.size() && i < m_widgetPlaces.size(); ++i) {
        m_tipWidgets[i]->setPosition(origin + Vector2{m_widgetPlaces[i].x, m_widgetPlaces[i].y});
        m_tipWidgets[i]->setDeep(m_widgetPlaces[i].z);
    }
}

void cTipPanel::forgetHint()
{
    m_hintShown = false;
}

void cTipPanel::hideTipWidgets()
{
    m_owner.hide();
    for (Engine::cControl* widget : m_tipWidgets)
        widget->hide();
}

bool cTipPanel::isUnderCursor() const
{
    const Engine::cCore* core = Engine::getCore();
    if (!core)
        return false;
    const Vector2 cursor = *core->getCursorPosition();
    // A button is asked for its own hit test; any other control falls back to the plain point
    // test.
    if (const auto* button = dynamic_cast<const Engine::cButtonPrototype*>(&m_owner))
        return button->hitTest(cursor);
    return m_owner.isPointInside(cursor);
}

bool cTipPanel::isTutorialTarget() const
{
    const iTutorialManager* tutorial = getTutorialManager();
    return tutorial && tutorial->isCurrentTipTarget(&m_owner);
}

void cTipPanel::update()
{
    // The panel gives way to the tutorial: an owner that becomes its current target loses the tip
    // even if the cursor stays on it.
    if (m_tipState == eTipState::Wanted && isTutorialTarget())
        m_tipState = eTipState::NotWanted;
    // The cursor is checked on every update, so the tip also ends when the owner moves away from
    // under it without a leave call.
    if (m_tipState == eTipState::Wanted && !isUnderCursor())
        m_tipState = eTipState::NotWanted;

    const float dt = Engine::scaledFrameTime();
    const bool wanted = m_tipState == eTipState::Wanted;
    // The wait must be over before the fade starts. It is clamped to exactly 0 because this test,
    // onClick and showRequirementHint compare with 0. The frame that ends the wait returns as
    // well, so the fade begins on the next one.
    if (wanted && m_waitLeft != 0.0f) {
        m_waitLeft -= dt;
        if (m_waitLeft < 0.0f)
            m_waitLeft = 0.0f;
        return;
    }
    // A fully shown panel is placed again on each update, so it follows an owner that moves.
    if (wanted && m_alpha >= 1.0f) {
        placeTip();
        return;
    }
    if (!wanted && m_alpha <= 0.0f)
        return;

    // A fade time of 0 or less is an instant fade. Above 1 the alpha is
    // left as it comes (the draw clamps it); below 0 it is 0.
    if (m_alphaChangeTime > 0.0f)
        m_alpha += (wanted ? dt : -dt) / m_alphaChangeTime;
    else
        m_alpha = wanted ? 1.0f : 0.0f;
    if (m_alpha < 0.0f)
        m_alpha = 0.0f;
    for (Engine::cControl* widget : m_tipWidgets) {
        widget->setAlpha(m_alpha);
        if (m_alpha <= 0.0f) {
            m_alpha = 0.0f;
            widget->hide();
        } else if (!widget->isVisible()) {
            widget->show();
        }
    }
}

void cTipPanel::onMouseEnter()
{
    if (isTutorialTarget())
        return;
    // Set before updateTip, because filling the lists only ever clears this flag.
    m_requirementsMet = true;
    forgetHint();
    updateTip();
    m_tipState = eTipState::Wanted;
    // Every entry starts the wait anew. The alpha is kept, so a panel caught while fading out
    // holds its alpha during the wait and goes on from there.
    m_waitLeft = m_waitTime;
    placeTip();
}

void cTipPanel::onMouseLeave()
{
    m_tipState = eTipState::NotWanted;
}

void cTipPanel::onRegister()
{
    for (Engine::cControl* widget : m_tipWidgets)
        widget->hide();
    m_alpha = 0.0f;
    // The cursor may already be on the owner when it is registered, so the wait starts here
    // without an enter call.
    if (isUnderCursor()) {
        m_requirementsMet = true;
        forgetHint();
        m_tipState = eTipState::Wanted;
        placeTip();
        m_alpha = 0.0f;
        m_waitLeft = m_waitTime;
    }
}

void cTipPanel::onUnregister()
{
    for (Engine::cControl* widget : m_tipWidgets)
        widget->hide();
}

Engine::cControl* cTipPanel::getTipWidget(int32_t index) const
{
    if (index < 0)
        return nullptr;
    // Skips the frame at index 0: getTipWidget(0) is the first widget loaded from the data's
    // groups.
    return getWidget(index + 1);
}

Engine::cControl* cTipPanel::getWidget(int32_t index) const
{
    if (index < 0 || index >= getTipWidgetCount())
        return nullptr;
    return m_tipWidgets[static_cast<std::size_t>(index)];
}

void cTipPanel::fillList(cPriceList& list, const sTipInfo& info)
{
    // By default the amounts are compared with themselves, so nothing lacks. Only
    // m_compareWithLevel, with level totals at hand, brings in what the player really has.
    sResources available = info.m_amounts;
    int32_t menAvailable = info.m_extraAmount;
    if (info.m_compareWithLevel) {
        if (const iLevelTotals* totals = getLevelTotals()) {
            available = totals->getGlobalResources();
            menAvailable = totals->getMenCount();
        }
    }
    int32_t count = list.getCount();
    // An extra amount other than -1 takes the list's last entry and is compared with the men
    // count. Lowering count keeps the loop below off that entry: a list of 6 puts it in entry 5
    // and the kinds in entries 0 to 4.
    if (info.m_extraAmount != -1 && count > 0) {
        --count;
        list.setRequired(count, info.m_extraAmount);
        list.setAvailable(count, menAvailable);
        if (info.m_extraAmount > menAvailable)
            m_requirementsMet = false;
    }
    // Entries past the five kinds have no amount: they require nothing.
    for (int32_t i = 0; i < count; ++i) {
        const bool isKind = i < kCargoTypeCount;
        const int32_t required = isKind ? info.m_amounts.amounts[static_cast<std::size_t>(i)] : 0;
        const int32_t have = isKind ? available.amounts[static_cast<std::size_t>(i)] : 0;
        list.setRequired(i, required);
        list.setAvailable(i, have);
        if (required > have)
            m_requirementsMet = false;
    }
}

void cTipPanel::fillCargoTip(const sTipInfo& info)
{
    fillList(*m_cargoList, info);
    m_cargoList->setShowOnlyIcons(info.m_showOnlyIcons);
    m_cargoList->setShowWithPlus(info.m_showWithPlus);
    m_cargoList->setBase(info.m_base);
    m_cargoList->refresh();
}

void cTipPanel::fillPriceTip(const sTipInfo& info)
{
    // Amounts beyond the additional list's entries are dropped.
    for (int32_t i = 0; i < m_priceListExt->getCount(); ++i)
        m_priceListExt->setRequired(i, info.m_hasExtAmounts ? info.getExtAmount(static_cast<std::size_t>(i)) : 0);
    if (info.m_hasExtAmounts) {
        m_priceListExt->setShowOnlyIcons(true);
        m_priceListExt->setBase(info.m_base);
    }
    m_priceListExt->refresh();

    fillList(*m_priceList, info);
    // Additional amounts count as unmet whatever the main price list found.
    if (info.m_hasExtAmounts)
        m_requirementsMet = false;
    m_priceList->setShowOnlyIcons(info.m_showOnlyIcons);
    m_priceList->setBase(info.m_base);
    m_priceList->refresh();
}

void cTipPanel::updateTip()
{
    // An owner without an information source keeps the texts and amounts its data gave.
    if (!m_info)
        return;
    sTipInfo info;
    m_info->getCargoInfo(info);
    fillCargoTip(info);
    // An empty text keeps the string already shown.
    if (!info.m_text.empty())
        m_cargoText->setString(info.m_text, false);
    // The same structure serves both questions; clearing it keeps cargo values out of the price
    // section.
    info.clear();
    m_info->getPriceInfo(info);
    fillPriceTip(info);
    if (!info.m_text.empty())
        m_priceText->setString(info.m_text, false);
}

void cTipPanel::onClick()
{
    // A click counts only when the panel is fully faded in and its hint is not shown yet;
    // onMouseEnter allows the hint again through forgetHint.
    if (!m_hintShown && m_tipState == eTipState::Wanted && m_waitLeft == 0.0f && m_alpha >= 1.0f)
        showRequirementHint();
}

// Rewrites the list in place so that it shows what is missing, and tells whether anything is.
// Required 10 with 4 available becomes 6 and counts as a lack; required 5 with 8 available becomes
// 0. The original amounts are gone until the list is filled again.
bool cTipPanel::computeLack(cPriceList& list)
{
    bool lacking = false;
    for (int32_t i = 0; i < list.getCount(); ++i) {
        const int32_t required = list.getRequired(i);
        if (required > 0) {
            const int32_t available = list.getAvailable(i);
            // Widened: less a negative available amount, the difference can
            // pass what an amount holds; such a lack shows the most it can.
            const int64_t missing = std::max<int64_t>(int64_t{required} - available, 0);
            list.setRequired(i, static_cast<int32_t>(std::min<int64_t>(missing, INT32_MAX)));
            lacking = lacking || required > available;
        }
        // What is left in the list is already the difference, so nothing may count as available
        // against it.
        list.setAvailable(i, 0);
    }
    return lacking;
}

void cTipPanel::showRequirementHint()
{
    // With nothing lacking there is no hint to give, and the click puts the panel away instead.
    if (m_requirementsMet) {
        hideTip();
        return;
    }
    if (m_hintShown || m_tipState == eTipState::NotWanted || m_waitLeft != 0.0f)
        return;
    // Set before the lists are rewritten, so further clicks do not start the hint again.
    m_hintShown = true;

    // The price section when the price lacks, the cargo section otherwise,
    // whether the panel's data gave that section or not.
    const bool priceLacks = computePriceLack();
    // The cargo list is rewritten only when the price lacks nothing; otherwise it keeps its
    // amounts.
    if (!priceLacks)
        computeCargoLack();
    Engine::cMultiText* text = priceLacks ? m_priceText : m_cargoText;
    cPriceList* list = priceLacks ? m_priceList : m_cargoList;
    Engine::cMultiText* otherText = priceLacks ? m_cargoText : m_priceText;
    cPriceList* otherList = priceLacks ? m_cargoList : m_priceList;
    text->setString(gameString("not_enough"), false);
    text->show();
    otherText->hide();
    otherList->hide();
    if (priceLacks)
        list->setBase(Vector2{0.0f, 0.0f});
    list->show();
    list->refresh();
    m_hasCargo = !priceLacks;
    m_hasPrice = priceLacks;
    // Placed again after the switch, so the chosen section stands at its place for the owner's
    // current position.
    placeTip();
}
