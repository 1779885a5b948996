// The view: the root of everything on screen. Views form a tree: a view owns
// its children and deletes them when it dies; the parent is not owned.
//
// Three switches, each as an own flag and an inherited one (set while every
// ancestor has it on), decide what a view takes part in:
//   - on the update list exactly while own and inherited Visible and Enable
//     are all set;
//   - on the absolute-update list while own and inherited AbsoluteEnable are
//     set, visible or not.
// Derived classes that listen to input attach their listeners in
// registerUpdate and detach them in unregisterUpdate, so a hidden or
// disabled view hears nothing.
//
// Only root views fade; every control draws with its root's alpha. A fade
// asked of a view that has a parent ends at once, because a child's fade
// would never advance and, while any view fades, no view is updated.
//
// A view is never deleted while the frame walks it: one that ends queues
// itself with cViewManager::queueDestroy and is deleted at the end of the
// tick. Every constructed view is in the live-view set until its destructor
// runs; the switch operations do nothing on a pointer that is not live.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/childList.h"

#include <cstdint>
#include <map>

namespace Engine {

class iXmlNode;
class cView;
class cControl;

enum class eFadeState : int32_t {
    None = 0,
    FadingIn = 1,
    // Hide when the alpha reaches 0.
    FadingOut = 2,
    // Hide and queue for destruction when the alpha reaches 0.
    FadingOutAndClose = 3,
};

enum class eViewType : int32_t {
    View = 0,
    Control = 1,
    // Pictures and everything derived from them.
    Picture = 2,
};

// Views ordered by creation serial: walks over such a set run in the same
// order in every run, and the key stays valid after the view is gone.
using tViewSet = std::map<uint64_t, cView*>;

class cView {
public:
    using tTreeFunction = void (*)(cView* view);

    // Joins the parent's children (when there is a parent) and takes over
    // its switches as the inherited ones. Hidden and disabled: on no list.
    explicit cView(cView* parent);
    // A view with the source's parent, own switches, lock and fade speed but
    // no children, alpha 0 and no fade; it joins the lists its switches call
    // for.
    cView(const cView& source);
    cView& operator=(const cView&) = delete;
    // Leaves the fading set, deletes the children, leaves the parent, the
    // lists, the live-view set and the destruction queue.
    virtual ~cView();

    virtual eViewType getViewType() const { return eViewType::View; }
    // The view as a control, or null: what a dynamic_cast would give,
    // without its walk over the type information, for the walks that move
    // every child of a view each frame.
    virtual cControl* asControl() { return nullptr; }
    // Per-frame hooks of the update and the absolute-update list.
    virtual void update() {}
    virtual void absoluteUpdate() {}
    virtual void lock() { setLocked(true); }
    virtual void unlock() { setLocked(false); }
    virtual bool isLocked() const { return m_locked; }
    virtual void addChild(cView* child);
    virtual void removeChild(cView* child);
    // "Visible", "Enable", "TranparencySpeed", "AbsoluteEnable". A missing
    // "Visible" or "Enable" hides or disables the view.
    virtual void load(const iXmlNode& node);
    // The view became visible, or invisible.
    virtual void onShow();
    virtual void onHide();
    // Forwards to every child, so the whole subtree hears it.
    virtual void onAlphaChanged();
    virtual void registerUpdate();
    virtual void unregisterUpdate();
    virtual void registerAbsoluteUpdate();
    virtual void unregisterAbsoluteUpdate();

    // The switches; each does nothing when the view is not live.
    void show();
    // Runs onHide even when the view was hidden already.
    void hide();
    void setVisible(bool visible);
    void enable();
    void disable();
    void absoluteEnable();
    void absoluteDisable();

    // Null makes the view a root.
    void setParent(cView* parent);

    // Fading starts from the current alpha.
    void fadeIn();
    // The view stops updating at once and is hidden when the alpha reaches 0.
    void fadeOut();
    // Disabled at once; hidden and queued for destruction at alpha 0.
    void fadeOutAndClose();
    // One frame of fading by the timer's scaled frame time.
    void fadeStep();

    static bool isAlive(const cView* view);
    // Own and inherited flags both set.
    bool isVisible() const { return m_visible && m_inheritedVisible; }
    // The view's own Visible flag, whatever its parents show.
    bool getOwnVisible() const { return m_visible; }
    bool isEnabled() const { return m_enabled && m_inheritedEnabled; }
    cView* getParent() const { return m_parent; }
    const cChildList& getChildren() const { return m_children; }
    uint32_t getChildCount() const { return static_cast<uint32_t>(m_children.size()); }

    // On every descendant, children before their parent, then on the view.
    void setLocked(bool locked);
    // The function on the view, then on every descendant; null does nothing.
    void applyToTree(tTreeFunction function);

    // 0 transparent to 1 opaque; may overshoot 1 at the end of a fade-in.
    float getViewAlpha() const { return m_alpha; }
    float getFadeSpeed() const { return m_fadeSpeed; }
    eFadeState getFadeState() const { return m_fadeState; }
    // Creation order: unique for the whole run, never reused.
    uint64_t getSerial() const { return m_serial; }

protected:
    // Stores the alpha without telling anyone (controls start opaque).
    void setViewAlpha(float alpha) { m_alpha = alpha; }

private:
    // The propagators carry a parent's switch into one child's subtree.
    static void clearInheritedVisible(cView* child);
    static void setInheritedVisible(cView* child);
    static void clearInheritedEnable(cView* child);
    static void setInheritedEnable(cView* child);
    static void clearInheritedAbsoluteEnable(cView* child);
    static void setInheritedAbsoluteEnable(cView* child);
    template <class F>
    void forEachChild(F f) const
    {
        for (const auto& [serial, child] : m_children)
            f(child);
    }
    void setAlpha(float alpha);
    // The end of the current fade, applied now.
    void finishFade();

    // The fields are in the order a frame reads them. A walk that moves a
    // control with its parent (a man's shadow, tool and the dust on it,
    // every frame) reads the pointer to the virtual table, the position, the
    // depth, the flags and the number of children: they share the first 28
    // bytes, so such a child costs one cache line, seldom two. They are a
    // control's (cControl owns them) but sit here, because a class's own
    // fields come after all of its bases'.
protected:
    Vector2 m_position{0.0f, 0.0f};
    float m_deep = 0.0f;
    bool m_geometryChanged = true;
    // Whether the view manager keeps the control in the draw order.
    bool m_inDrawOrder = false;

private:
    bool m_visible = false;
    bool m_inheritedVisible = true;
    // Its few children live inside it, right after the count.
    cChildList m_children;
    uint64_t m_serial = 0;

protected:
    // The key the view manager keeps a control under in the draw order.
    float m_drawDepth = 0.0f;
    uint32_t m_drawSlot = UINT32_MAX;

private:
    cView* m_parent = nullptr;
    float m_alpha = 0.0f;
    float m_fadeSpeed = 3.3f;
    eFadeState m_fadeState = eFadeState::None;
    bool m_enabled = false;
    bool m_inheritedEnabled = true;
    bool m_absoluteEnabled = false;
    bool m_inheritedAbsoluteEnabled = true;
    bool m_locked = false;
};

} // namespace Engine
