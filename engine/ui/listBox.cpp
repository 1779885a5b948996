#include "engine/ui/listBox.h"

#include "engine/core/converters.h"
#include "engine/core/errors.h"
#include "engine/core/xml.h"
#include "engine/ui/dialogSupport.h"
#include "engine/ui/layoutKeys.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// Rows a layout may ask for: far more than any screen shows, and few enough
// that a broken count cannot exhaust the memory.
constexpr uint32_t kMaxLayoutRows = 1024;

struct sListKeys {
    float interlinear;
    uint32_t maxRows;
    Vector2 topLeft;
    Vector2 bottomRight;
};

constexpr std::array<sLayoutKey<sListKeys>, 4> kListKeys{
    bindKey<&sListKeys::interlinear, parseFloat>(L"Interlinear"),
    bindKey<&sListKeys::maxRows, parseUInt>(L"MaxRows"),
    bindKey<&sListKeys::topLeft, parseVector2>(L"TopLeft"),
    bindKey<&sListKeys::bottomRight, parseVector2>(L"BottomRight"),
};

} // namespace

cListBox::cListBox(cView* parent) : cPicture(parent)
{
    m_rows.reserve(20);
    m_upButton = new cButton(this);
    m_downButton = new cButton(this);
    m_prototype = new tRow(this);
    m_upButton->setOnClick(onUp);
    m_downButton->setOnClick(onDown);
    // Every row is a copy, and so answers with the same function.
    m_prototype->setOnClick(onRow);
}

cListBox::~cListBox() = default;

void cListBox::load(const iXmlNode& node)
{
    // The row count is checked before anything changes.
    std::wstring text;
    iXmlNode* strings = nullptr;
    uint32_t count = 0;
    if (node.getChild("Strings", strings)) {
        parseUInt(count, strings->getAttribute(text, L"Count"));
        if (count > kMaxLayoutRows)
            throwError("The list's \"Strings\" asks for " + std::to_string(count) + " rows; at most "
                       + std::to_string(kMaxLayoutRows) + " are allowed.");
    }

    cPicture::load(node);
    sListKeys keys{m_interlinear, m_maxRows, m_topLeft, m_bottomRight};
    readLayoutKeys(node, keys, kListKeys);
    m_interlinear = keys.interlinear;
    m_maxRows = keys.maxRows;
    m_topLeft = keys.topLeft;
    m_bottomRight = keys.bottomRight;
    loadChild(node, "UpButton", *m_upButton);
    loadChild(node, "DownButton", *m_downButton);
    loadChild(node, "Button", *m_prototype);
    m_prototype->hide();

    for (uint32_t i = 0; i < count; ++i) {
        auto* row = new tRow(*m_prototype);
        row->setUserData(i);
        const std::wstring key = L"str" + std::to_wstring(i);
        row->getLabel()->setString(strings->getAttribute(text, key.c_str()));
        m_rows.push_back(row);
    }
    layout();
}

void cListBox::addRow(const std::wstring& text)
{
    auto* row = new tRow(*m_prototype);
    row->setUserData(m_rows.size());
    if (row->getLabel()->getString() != text)
        row->getLabel()->setString(text);
    m_rows.push_back(row);
    layout();
}

void cListBox::clear()
{
    // The rows go at the end of the tick.
    for (tRow* row : m_rows)
        cViewManager::queueDestroy(row);
    m_rows.clear();
    layout();
}

void cListBox::deleteRow(uint32_t index)
{
    if (index >= m_rows.size())
        return;
    tRow* row = m_rows[index];
    m_rows.erase(m_rows.begin() + index);
    // Views are deleted at the end of the tick: the click that asked for
    // this may still be on its way through the row.
    row->hide();
    cViewManager::queueDestroy(row);
    layout();
}

void cListBox::removeRow(const std::wstring& text)
{
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [&](tRow* row) { return row->getLabel()->getString() == text; });
    if (found == m_rows.end())
        return;
    // Out of the list, it would otherwise stay on screen where the layout
    // left it, answering clicks with a stale index.
    (*found)->hide();
    m_rows.erase(found);
    layout();
}

void cListBox::setFirst(uint32_t first)
{
    m_first = first;
    layout();
}

void cListBox::scrollDown()
{
    if (uint64_t(m_first) + 1 >= m_rows.size())
        return;
    ++m_first;
    layout();
}

void cListBox::scrollUp()
{
    if (m_first == 0)
        return;
    --m_first;
    layout();
}

uint32_t cListBox::getVisibleCount() const
{
    // A spacing of 0 (or less) would divide by zero; one row still shows.
    if (!(m_interlinear > 0.0f))
        return 1;
    const float fit = std::trunc((m_bottomRight.y - m_topLeft.y) / m_interlinear);
    if (!(fit > 0.0f))
        return 0;
    return fit >= float(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(fit);
}

void cListBox::layout()
{
    if (m_rows.empty()) {
        m_upButton->hide();
        m_downButton->hide();
        return;
    }
    const uint64_t rows = m_rows.size();
    const uint64_t visible = getVisibleCount();
    if (rows < uint64_t(m_first) + visible)
        m_first = rows > visible ? static_cast<uint32_t>(rows - visible) : 0;
    const uint64_t last = std::min<uint64_t>(uint64_t(m_first) + visible, rows);

    const Vector2& position = getPosition();
    float y = position.y - getSize().y / 2.0f + m_interlinear / 2.0f;
    for (uint64_t i = 0; i < rows; ++i) {
        tRow* row = m_rows[i];
        if (i < m_first || i >= last) {
            row->hide();
            continue;
        }
        row->setPosition(Vector2{position.x, y});
        row->show();
        row->enable();
        y += m_interlinear;
    }
    if (last < rows)
        m_downButton->show();
    else
        m_downButton->hide();
    if (m_first > 0)
        m_upButton->show();
    else
        m_upButton->hide();
}

void cListBox::onUp(cButtonPrototype* button)
{
    static_cast<cListBox*>(button->getParent())->scrollUp();
}

void cListBox::onDown(cButtonPrototype* button)
{
    static_cast<cListBox*>(button->getParent())->scrollDown();
}

void cListBox::onRow(cButtonPrototype* button)
{
    auto* list = static_cast<cListBox*>(button->getParent());
    if (list->m_onSelect)
        list->m_onSelect(static_cast<uint32_t>(button->getUserData()), list);
}

} // namespace Engine
