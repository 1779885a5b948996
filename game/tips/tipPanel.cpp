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
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace {

// The corner elements, by eCorner.
constexpr const char* kCornerNames[4] = {"UpLeftImage", "UpRightImage", "DownLeftImage", "DownRightImage"};

Engine::iXmlNode* child(const Engine::iXmlNode& node, const char* name)
{
    Engine::iXmlNode* found = nullptr;
    if (!node.getChild(name, found))
        return nullptr;
    return found;
}

// Names are whole words ("PriceListExt" holds "Price"), apart by spaces or
// commas.
bool names(const std::wstring& list, const wchar_t* name)
{
    std::wstring padded = L" " + list + L" ";
    for (wchar_t& c : padded)
        if (c == L',')
            c = L' ';
    return padded.find(L" " + std::wstring(name) + L" ") != std::wstring::npos;
}

bool saysSomething(const std::wstring& text)
{
    return text.find_first_not_of(L" \n") != std::wstring::npos;
}

// A label shown with a text introduces the figures the text holds
// ("Stored/room:" before "12/40"): beside words that say something else,
// as why the building is out of reach, it would be read as their heading.
bool holdsFigures(const std::wstring& text)
{
    return text.find_first_of(L"0123456789") != std::wstring::npos;
}

// Words that end in a colon introduce the numbers under them: with none to
// show they would stand alone.
std::wstring unlessIntroducingNothing(const std::wstring& text, std::initializer_list<const cPriceList*> lists)
{
    const size_t last = text.find_last_not_of(L" \n");
    if (last == std::wstring::npos || text[last] != L':')
        return text;
    for (const cPriceList* list : lists)
        if (list->countVisible() > 0)
            return text;
    return L" ";
}

// Widgets whose loaded middles lie this close share a row: a label and
// its numbers.
constexpr float kSameRow = 4.0f;
// Between rows: enough that none touch, and no wider than keeps a panel
// whose middle rows went from gaping.
constexpr float kMinRowGap = 4.0f;
constexpr float kMaxRowGap = 10.0f;
// Inside the frame: a margin, and the frame's line, which is drawn
// stretched with the frame picture (a sixteenth of its height on the tip
// art).
constexpr float kFrameMargin = 8.0f;
constexpr float kFrameLine = 1.0f / 16.0f;
// Between a row's words and its first icon.
constexpr float kLabelGap = 6.0f;

} // namespace

// `loaded`: the panel's lists that its data loaded, by name.
void cTipPanel::bindRowLabels(const Engine::iXmlNode& group,
                              const std::vector<std::pair<const wchar_t*, cPriceList*>>& loaded)
{
    const std::vector<Engine::cControl*>& lines = m_extraWidgets;
    Engine::cMultiText* priceText = m_hasPrice ? m_priceText : nullptr;
    m_rowLabels.clear();
    for (uint32_t i = 0; i < group.getChildCount() && i < lines.size(); ++i) {
        Engine::iXmlNode* element = nullptr;
        if (!group.getChildAt(i, element) || !element)
            continue;
        std::wstring shownWith;
        std::wstring hiddenWith;
        element->getAttribute(shownWith, L"ShownWith");
        element->getAttribute(hiddenWith, L"HiddenWith");
        if (shownWith.empty() && hiddenWith.empty())
            continue;
        auto* label = dynamic_cast<Engine::cTextLine*>(lines[i]);
        if (!label)
            continue;
        auto listsNamed = [&](const std::wstring& list) {
            std::vector<cPriceList*> lists;
            for (const auto& [name, each] : loaded)
                if (names(list, name))
                    lists.push_back(each);
            return lists;
        };
        sRowLabel row{label, label->getString(), listsNamed(shownWith), listsNamed(hiddenWith), nullptr};
        if (names(shownWith, L"PriceText"))
            row.shownText = priceText;
        if (names(hiddenWith, L"PriceText"))
            row.hiddenText = priceText;
        m_rowLabels.push_back(std::move(row));
    }
}

void cTipPanel::refreshRowLabels()
{
    for (const sRowLabel& row : m_rowLabels) {
        bool shown = row.lists.empty() && !row.shownText;
        for (const cPriceList* list : row.lists)
            shown = shown || list->countVisible() > 0;
        if (row.shownText)
            shown = shown || holdsFigures(row.shownText->getString());
        for (const cPriceList* list : row.hiddenWith)
            shown = shown && list->countVisible() == 0;
        if (row.hiddenText)
            shown = shown && !saysSomething(row.hiddenText->getString());
        if (row.label->getString() != (shown ? row.text : std::wstring()))
            row.label->setString(shown ? row.text : std::wstring());
    }
}

cTipPanel::cTipPanel(Engine::cControl& owner, iExtendedInfoTip* info) : m_owner(owner), m_info(info)
{
    createParts();
}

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
    m_widgetPlaces.clear();
    for (Engine::cControl* widget : m_extraWidgets) {
        widget->hide();
        Engine::cViewManager::queueDestroy(widget);
    }
    m_extraWidgets.clear();
    m_rowLabels.clear();
    m_hasCargo = m_hasPrice = m_hasPriceListExt = false;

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
        m_frameSize = m_background->getSize();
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
                m_extraWidgets.push_back(widget);
                widget->load(*element);
                addWidget(widget);
            }
        };
        loadGroup("Texts", [&]() -> Engine::cControl* { return new Engine::cTextLine(&m_owner); });
        // The "Texts" lines are the first extra widgets, in document order.
        if (const Engine::iXmlNode* texts = child(*tip, "Texts")) {
            std::vector<std::pair<const wchar_t*, cPriceList*>> loaded;
            if (m_hasCargo)
                loaded.emplace_back(L"Cargo", m_cargoList);
            if (m_hasPrice)
                loaded.emplace_back(L"Price", m_priceList);
            if (m_hasPriceListExt)
                loaded.emplace_back(L"PriceListExt", m_priceListExt);
            bindRowLabels(*texts, loaded);
        }
        loadGroup("Pics", [&]() -> Engine::cControl* { return new Engine::cPicture(&m_owner); });
        loadGroup("MultiTexts", [&]() -> Engine::cControl* { return new Engine::cMultiText(&m_owner); });
    }

    for (Engine::cControl* widget : m_tipWidgets)
        m_widgetPlaces.push_back(Vector3{widget->getPosition().x, widget->getPosition().y, widget->getDeep()});
    auto addPlaced = [&](Engine::cControl* widget) {
        addWidget(widget);
        m_widgetPlaces.push_back(Vector3{widget->getPosition().x, widget->getPosition().y, widget->getDeep()});
    };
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
    const Vector2 anchor = m_owner.getPosition() + m_position;
    // Toward the screen centre: a coordinate on the centre line, or one
    // that is not a number, counts as left of it or above it.
    const bool right = anchor.x > m_screenCentre.x;
    const bool below = anchor.y > m_screenCentre.y;
    m_corner = right ? (below ? UpLeft : DownLeft) : (below ? UpRight : DownRight);
    static_cast<Engine::cState&>(*m_background) = m_cornerStates[static_cast<std::size_t>(m_corner)];
    arrange();
    const Vector2 origin{anchor.x + (right ? -m_offset.x : m_offset.x), anchor.y + (below ? -m_offset.y : m_offset.y)};
    for (std::size_t i = 0; i < m_tipWidgets.size() && i < m_shownPlaces.size(); ++i) {
        m_tipWidgets[i]->setPosition(origin + m_shownPlaces[i]);
        m_tipWidgets[i]->setDeep(m_widgetPlaces[i].z);
    }
}

bool cTipPanel::contentSpan(Engine::cControl& widget, float& top, float& bottom)
{
    if (std::find(m_putAway.begin(), m_putAway.end(), &widget) != m_putAway.end())
        return false;
    const float at = widget.getPosition().y;
    bool any = false;
    auto cover = [&](float middle, float height) {
        if (height <= 0.0f)
            return;
        top = any ? std::min(top, middle - height / 2.0f) : middle - height / 2.0f;
        bottom = any ? std::max(bottom, middle + height / 2.0f) : middle + height / 2.0f;
        any = true;
    };
    if (auto* list = dynamic_cast<cPriceList*>(&widget)) {
        for (int32_t i = 0; i < list->getCount(); ++i) {
            cIconText* entry = list->getEntry(i);
            if (!entry || !list->isEntryShown(i))
                continue;
            if (saysSomething(entry->getString()))
                cover(entry->getPosition().y - at, entry->getTextHeight());
            if (const cBuyButton* icon = entry->getIcon())
                cover(icon->getPosition().y - at, icon->getSize().y);
        }
    } else if (auto* multi = dynamic_cast<Engine::cMultiText*>(&widget)) {
        if (!saysSomething(multi->getString()))
            return false;
        if (multi->isLayoutChanged())
            multi->rebuild();
        for (Engine::cTextLine* line : multi->getLines())
            if (saysSomething(line->getString()))
                cover(line->getPosition().y - at, line->getTextHeight());
    } else if (auto* line = dynamic_cast<Engine::cTextLine*>(&widget)) {
        if (saysSomething(line->getString()))
            cover(0.0f, line->getTextHeight());
    } else {
        cover(0.0f, widget.getSize().y);
    }
    return any;
}

void cTipPanel::placeRowLabels()
{
    auto indexOf = [this](const Engine::cControl* widget) {
        const auto found = std::find(m_tipWidgets.begin(), m_tipWidgets.end(), widget);
        return static_cast<std::size_t>(found - m_tipWidgets.begin());
    };
    for (const sRowLabel& row : m_rowLabels) {
        const std::size_t label = indexOf(row.label);
        if (row.lists.empty() || row.label->getAlign() != 2 || label >= m_shownPlaces.size())
            continue;
        bool any = false;
        float left = 0.0f;
        for (cPriceList* list : row.lists) {
            const std::size_t at = indexOf(list);
            if (at >= m_widgetPlaces.size() || std::find(m_putAway.begin(), m_putAway.end(), list) != m_putAway.end())
                continue;
            for (int32_t i = 0; i < list->getCount(); ++i) {
                const cIconText* entry = list->getEntry(i);
                if (!entry || !list->isEntryShown(i))
                    continue;
                float edge = entry->getPosition().x;
                if (const cBuyButton* icon = entry->getIcon())
                    edge = std::min(edge, icon->getPosition().x - std::abs(icon->getSize().x) / 2.0f);
                const float x = m_widgetPlaces[at].x + edge - list->getPosition().x;
                left = any ? std::min(left, x) : x;
                any = true;
            }
        }
        if (any)
            m_shownPlaces[label].x = left - kLabelGap;
    }
}

void cTipPanel::arrange()
{
    m_shownPlaces.clear();
    for (const Vector3& place : m_widgetPlaces)
        m_shownPlaces.push_back(Vector2{place.x, place.y});
    placeRowLabels();
    if (m_tipWidgets.empty() || m_tipWidgets.front() != m_background || m_widgetPlaces.empty()
        || m_frameSize.x <= 0.0f || m_frameSize.y <= 0.0f)
        return;

    // What draws something, where its loaded place puts it.
    struct sPiece {
        std::size_t index;
        float top, bottom;
        float middle() const { return (top + bottom) / 2.0f; }
    };
    std::vector<sPiece> pieces;
    for (std::size_t i = 1; i < m_tipWidgets.size() && i < m_widgetPlaces.size(); ++i) {
        float top = 0.0f;
        float bottom = 0.0f;
        if (contentSpan(*m_tipWidgets[i], top, bottom))
            pieces.push_back({i, m_widgetPlaces[i].y + top, m_widgetPlaces[i].y + bottom});
    }
    if (pieces.empty()) {
        m_background->setSize(m_frameSize);
        return;
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const sPiece& a, const sPiece& b) { return a.middle() < b.middle(); });
    struct sRow {
        float middle, top, bottom;
        std::vector<std::size_t> members;
    };
    std::vector<sRow> rows;
    for (const sPiece& piece : pieces) {
        if (rows.empty() || piece.middle() - rows.back().middle > kSameRow) {
            rows.push_back({piece.middle(), piece.top, piece.bottom, {piece.index}});
            continue;
        }
        sRow& row = rows.back();
        row.top = std::min(row.top, piece.top);
        row.bottom = std::max(row.bottom, piece.bottom);
        row.members.push_back(piece.index);
    }

    // Stacked from 0 down, each row moved by its own shift.
    std::vector<float> shifts;
    float bottom = 0.0f;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const float top = r == 0 ? 0.0f
                                 : bottom + std::clamp(rows[r].top - rows[r - 1].bottom, kMinRowGap, kMaxRowGap);
        shifts.push_back(top - rows[r].top);
        bottom = rows[r].bottom + shifts.back();
    }
    const float held = bottom;
    const float height = (held + 2.0f * kFrameMargin) / (1.0f - 2.0f * kFrameLine);

    // The edge nearer the owner stays where the data put it.
    const float loadedMiddle = m_widgetPlaces.front().y;
    const float signedOffset = (m_corner == DownLeft || m_corner == DownRight) ? m_offset.y : -m_offset.y;
    float frameTop = loadedMiddle - height / 2.0f;
    if (signedOffset > 0.0f)
        frameTop = loadedMiddle - m_frameSize.y / 2.0f;
    else if (signedOffset < 0.0f)
        frameTop = loadedMiddle + m_frameSize.y / 2.0f - height;
    const float contentTop = frameTop + (height - held) / 2.0f;
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t index : rows[r].members)
            m_shownPlaces[index].y = m_widgetPlaces[index].y + shifts[r] + contentTop;
    m_shownPlaces.front().y = frameTop + height / 2.0f;
    m_background->setSize(Vector2{m_frameSize.x, height});
}

void cTipPanel::forgetHint()
{
    m_hintShown = false;
    m_putAway.clear();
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
    if (m_tipState == eTipState::Wanted && isTutorialTarget())
        m_tipState = eTipState::NotWanted;
    if (m_tipState == eTipState::Wanted && !isUnderCursor())
        m_tipState = eTipState::NotWanted;

    const float dt = Engine::scaledFrameTime();
    const bool wanted = m_tipState == eTipState::Wanted;
    if (wanted && m_waitLeft != 0.0f) {
        m_waitLeft -= dt;
        if (m_waitLeft < 0.0f)
            m_waitLeft = 0.0f;
        return;
    }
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
    m_requirementsMet = true;
    forgetHint();
    updateTip();
    m_tipState = eTipState::Wanted;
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
    sResources available = info.m_amounts;
    int32_t menAvailable = info.m_extraAmount;
    if (info.m_compareWithLevel) {
        if (const iLevelTotals* totals = getLevelTotals()) {
            available = totals->getGlobalResources();
            menAvailable = totals->getMenCount();
        }
    }
    int32_t count = list.getCount();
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
    if (info.m_hasExtAmounts)
        m_requirementsMet = false;
    m_priceList->setShowOnlyIcons(info.m_showOnlyIcons);
    m_priceList->setBase(info.m_base);
    m_priceList->refresh();
}

void cTipPanel::updateTip()
{
    if (!m_info)
        return;
    sTipInfo info;
    m_info->getCargoInfo(info);
    fillCargoTip(info);
    if (!info.m_text.empty())
        m_cargoText->setString(unlessIntroducingNothing(info.m_text, {m_cargoList}), false);
    info.clear();
    m_info->getPriceInfo(info);
    fillPriceTip(info);
    if (!info.m_text.empty())
        m_priceText->setString(unlessIntroducingNothing(info.m_text, {m_priceList, m_priceListExt}), false);
    refreshRowLabels();
}

void cTipPanel::onClick()
{
    if (!m_hintShown && m_tipState == eTipState::Wanted && m_waitLeft == 0.0f && m_alpha >= 1.0f)
        showRequirementHint();
}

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
        list.setAvailable(i, 0);
    }
    return lacking;
}

void cTipPanel::showRequirementHint()
{
    if (m_requirementsMet) {
        hideTip();
        return;
    }
    if (m_hintShown || m_tipState == eTipState::NotWanted || m_waitLeft != 0.0f)
        return;
    m_hintShown = true;

    // The price section when the price lacks, the cargo section otherwise,
    // whether the panel's data gave that section or not.
    const bool priceLacks = computePriceLack();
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
    m_putAway = {otherText, otherList};
    if (priceLacks)
        list->setBase(Vector2{0.0f, 0.0f});
    list->show();
    list->refresh();
    m_hasCargo = !priceLacks;
    m_hasPrice = priceLacks;
    placeTip();
}
