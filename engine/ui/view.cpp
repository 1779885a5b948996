#include "engine/ui/view.h"

#include "engine/core/converters.h"
#include "engine/ui/layoutKeys.h"
#include "engine/ui/liveViews.h"
#include "engine/ui/viewManager.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

namespace {

// The addresses of the views between their constructor and destructor: an
// open-addressing table with linear probing, at most half full. Handles ask
// it every frame for thousands of views; a look-up reads one slot (and its
// neighbours on a collision) instead of a bucket and then a node.
class cLiveViews {
public:
    void insert(const cView* view)
    {
        if ((m_count + 1) * 2 > m_slots.size())
            grow();
        std::size_t i = home(view);
        while (m_slots[i]) {
            if (m_slots[i] == view)
                return;
            i = (i + 1) & m_mask;
        }
        m_slots[i] = view;
        ++m_count;
    }

    void erase(const cView* view)
    {
        if (m_slots.empty())
            return;
        std::size_t hole = home(view);
        while (m_slots[hole] != view) {
            if (!m_slots[hole])
                return;
            hole = (hole + 1) & m_mask;
        }
        // Each later entry of the run that may move back into the hole does,
        // so that no look-up stops at an empty slot before its entry.
        for (std::size_t j = (hole + 1) & m_mask; m_slots[j]; j = (j + 1) & m_mask) {
            const std::size_t wanted = home(m_slots[j]);
            // The entry stays where it is while its home lies after the hole
            // and no later than itself, going round the table's end.
            const bool stays = hole <= j ? (hole < wanted && wanted <= j) : (hole < wanted || wanted <= j);
            if (!stays) {
                m_slots[hole] = m_slots[j];
                hole = j;
            }
        }
        m_slots[hole] = nullptr;
        --m_count;
    }

    bool contains(const cView* view) const
    {
        if (m_slots.empty() || !view)
            return false;
        for (std::size_t i = home(view); m_slots[i]; i = (i + 1) & m_mask)
            if (m_slots[i] == view)
                return true;
        return false;
    }

    template <class F>
    void forEach(F call) const
    {
        for (const cView* view : m_slots)
            if (view)
                call(view);
    }

private:
    std::size_t home(const cView* view) const
    {
        // The low bits of an address are alike for every view: mixed first.
        uint64_t x = reinterpret_cast<uintptr_t>(view);
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdull;
        x ^= x >> 33;
        return static_cast<std::size_t>(x) & m_mask;
    }

    void grow()
    {
        std::vector<const cView*> old(std::max<std::size_t>(1024, m_slots.size() * 2), nullptr);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        m_count = 0;
        for (const cView* view : old)
            if (view)
                insert(view);
    }

    std::vector<const cView*> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_count = 0;
};

cLiveViews& liveViews()
{
    static cLiveViews views;
    return views;
}

uint64_t nextSerial()
{
    static uint64_t serial = 0;
    return ++serial;
}

} // namespace

std::vector<const cView*> liveViewsNow()
{
    std::vector<const cView*> views;
    liveViews().forEach([&views](const cView* view) { views.push_back(view); });
    return views;
}

cView::cView(cView* parent) : m_serial(nextSerial()), m_parent(parent)
{
    liveViews().insert(this);
    if (m_parent) {
        m_parent->addChild(this);
        m_inheritedVisible = m_parent->isVisible();
        m_inheritedEnabled = m_parent->isEnabled();
        m_inheritedAbsoluteEnabled = m_parent->m_absoluteEnabled && m_parent->m_inheritedAbsoluteEnabled;
    }
}

cView::cView(const cView& source)
    : m_visible(source.m_visible), m_serial(nextSerial()), m_parent(source.m_parent), m_fadeSpeed(source.m_fadeSpeed),
      m_enabled(source.m_enabled), m_absoluteEnabled(source.m_absoluteEnabled), m_locked(source.m_locked)
{
    liveViews().insert(this);
    if (m_parent) {
        m_parent->addChild(this);
        m_inheritedVisible = m_parent->isVisible();
        m_inheritedEnabled = m_parent->isEnabled();
        m_inheritedAbsoluteEnabled = m_parent->m_absoluteEnabled && m_parent->m_inheritedAbsoluteEnabled;
    }
    // Straight onto the lists, not through the virtual registration: a
    // derived part does not exist yet. An enabled copy joins the update list
    // even while hidden, as the copied view's owner expects.
    if (isEnabled())
        cViewManager::addToUpdateList(this);
    if (m_absoluteEnabled && m_inheritedAbsoluteEnabled)
        cViewManager::addToAbsoluteUpdateList(this);
}

cView::~cView()
{
    cViewManager::removeFromFading(this);
    m_children.deleteAll([](cView* child) { delete child; });
    if (m_parent)
        m_parent->removeChild(this);
    cViewManager::removeFromUpdateList(this);
    cViewManager::removeFromAbsoluteUpdateList(this);
    liveViews().erase(this);
    cViewManager::removeFromDestroyQueue(this);
}

bool cView::isAlive(const cView* view)
{
    return liveViews().contains(view);
}

void cView::addChild(cView* child)
{
    m_children.add(child->getSerial(), child);
}

void cView::removeChild(cView* child)
{
    m_children.remove(child->getSerial());
}

void cView::registerUpdate()
{
    cViewManager::addToUpdateList(this);
}

void cView::unregisterUpdate()
{
    cViewManager::removeFromUpdateList(this);
}

void cView::registerAbsoluteUpdate()
{
    cViewManager::addToAbsoluteUpdateList(this);
}

void cView::unregisterAbsoluteUpdate()
{
    cViewManager::removeFromAbsoluteUpdateList(this);
}

void cView::onAlphaChanged()
{
    forEachChild([](cView* child) { child->onAlphaChanged(); });
}

void cView::setAlpha(float alpha)
{
    if (m_alpha == alpha)
        return;
    m_alpha = alpha;
    onAlphaChanged();
}

// The propagators. Each sets one child's inherited flag, recurses into its
// subtree, and tells the child last, so a child hears of a change only after
// its own children carry it.

void cView::clearInheritedVisible(cView* child)
{
    child->m_inheritedVisible = false;
    child->forEachChild(clearInheritedVisible);
    child->onHide();
}

void cView::setInheritedVisible(cView* child)
{
    child->m_inheritedVisible = true;
    if (!child->m_visible)
        return;
    if (child->isEnabled())
        child->registerUpdate();
    child->forEachChild(setInheritedVisible);
    child->onShow();
}

void cView::clearInheritedEnable(cView* child)
{
    child->m_inheritedEnabled = false;
    child->forEachChild(clearInheritedEnable);
    child->unregisterUpdate();
}

void cView::setInheritedEnable(cView* child)
{
    child->m_inheritedEnabled = true;
    if (child->m_enabled && child->m_visible && child->m_inheritedVisible) {
        child->forEachChild(setInheritedEnable);
        child->registerUpdate();
    }
}

void cView::clearInheritedAbsoluteEnable(cView* child)
{
    child->m_inheritedAbsoluteEnabled = false;
    child->forEachChild(clearInheritedAbsoluteEnable);
    child->unregisterAbsoluteUpdate();
}

void cView::setInheritedAbsoluteEnable(cView* child)
{
    child->m_inheritedAbsoluteEnabled = true;
    if (child->m_absoluteEnabled) {
        child->forEachChild(setInheritedAbsoluteEnable);
        child->registerAbsoluteUpdate();
    }
}

void cView::show()
{
    if (!isAlive(this))
        return;
    m_visible = true;
    setAlpha(1.0f);
    if (m_inheritedVisible)
        onShow();
}

void cView::hide()
{
    if (!isAlive(this))
        return;
    m_visible = false;
    setAlpha(0.0f);
    onHide();
    forEachChild(clearInheritedVisible);
}

void cView::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

void cView::enable()
{
    if (!isAlive(this) || m_enabled)
        return;
    m_enabled = true;
    if (m_inheritedEnabled && m_visible && m_inheritedVisible) {
        forEachChild(setInheritedEnable);
        registerUpdate();
    }
}

void cView::disable()
{
    if (!isAlive(this) || !m_enabled)
        return;
    m_enabled = false;
    forEachChild(clearInheritedEnable);
    unregisterUpdate();
}

void cView::absoluteEnable()
{
    if (!isAlive(this) || m_absoluteEnabled)
        return;
    m_absoluteEnabled = true;
    if (m_inheritedAbsoluteEnabled) {
        forEachChild(setInheritedAbsoluteEnable);
        registerAbsoluteUpdate();
    }
}

void cView::absoluteDisable()
{
    if (!isAlive(this) || !m_absoluteEnabled)
        return;
    m_absoluteEnabled = false;
    forEachChild(clearInheritedAbsoluteEnable);
    unregisterAbsoluteUpdate();
}

void cView::onShow()
{
    if (isEnabled()) {
        registerUpdate();
        forEachChild(setInheritedEnable);
    }
    forEachChild(setInheritedVisible);
    m_fadeState = eFadeState::None;
}

void cView::onHide()
{
    if (isEnabled()) {
        unregisterUpdate();
        forEachChild(clearInheritedEnable);
    }
    forEachChild(clearInheritedVisible);
    m_fadeState = eFadeState::None;
}

void cView::setParent(cView* parent)
{
    if (parent == m_parent)
        return;
    if (m_parent)
        m_parent->removeChild(this);
    m_parent = parent;
    if (!m_parent) {
        // A root inherits nothing to hide it; its inherited Enable and
        // AbsoluteEnable stay as the old parent left them.
        setInheritedVisible(this);
        return;
    }
    m_parent->addChild(this);
    const bool parentVisible = m_parent->isVisible();
    if (m_inheritedVisible != parentVisible)
        parentVisible ? setInheritedVisible(this) : clearInheritedVisible(this);
    const bool parentEnabled = m_parent->isEnabled();
    if (m_inheritedEnabled != parentEnabled)
        parentEnabled ? setInheritedEnable(this) : clearInheritedEnable(this);
}

void cView::setLocked(bool locked)
{
    forEachChild([locked](cView* child) { child->setLocked(locked); });
    m_locked = locked;
}

void cView::applyToTree(tTreeFunction function)
{
    if (!function)
        return;
    function(this);
    forEachChild([function](cView* child) { child->applyToTree(function); });
}

namespace {

// What a view's element says; the switches are applied after all are read.
struct sViewKeys {
    bool visible = false;
    bool enable = false;
    float fadeSpeed = 0.0f;
    bool absoluteEnable = false;
};

constexpr std::array kViewKeys{
    bindKey<&sViewKeys::visible, parseBool>(L"Visible"),
    bindKey<&sViewKeys::enable, parseBool>(L"Enable"),
    bindKey<&sViewKeys::fadeSpeed, parseFloat>(L"TranparencySpeed"),
    bindKey<&sViewKeys::absoluteEnable, parseBool>(L"AbsoluteEnable"),
};

} // namespace

void cView::load(const iXmlNode& node)
{
    sViewKeys keys;
    keys.fadeSpeed = m_fadeSpeed;
    readLayoutKeys(node, keys, kViewKeys);
    m_fadeSpeed = keys.fadeSpeed;
    if (keys.visible)
        show();
    else
        hide();
    if (keys.enable)
        enable();
    else
        disable();
    if (keys.absoluteEnable)
        absoluteEnable();
}

} // namespace Engine
