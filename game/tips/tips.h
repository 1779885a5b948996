// cTips<T>: a control of type T with an information panel. T's element
// carries the panel's configuration in its child "Tip"; the panel's
// behaviour is cTipPanel's, and this template only hands it T's hooks.
// A button form shows the panel on the pointer's enter and leaves it on its
// leave, and a click asks for the requirement hint; any other form shows it
// when it joins the update list under the pointer and drops it when its own
// hit test fails.
//
// T's records reach the panel when T implements iExtendedInfoTip; otherwise
// the panel lists nothing.
#pragma once

#include "engine/ui/buttonPrototype.h"
#include "game/tips/tipPanel.h"
#include "game/widgets/extendedInfoTip.h"

#include <type_traits>

template <class T>
iExtendedInfoTip* extendedInfoOf(T& owner)
{
    if constexpr (std::is_base_of_v<iExtendedInfoTip, T>)
        return &owner;
    else
        return dynamic_cast<iExtendedInfoTip*>(&owner);
}

// The panel's refresh, updateTip, overrides T's own where T has one (a
// level object's, through which its code asks for the refresh) and is a new
// operation over any other control: this layer declares it for those.
template <class T, bool hasUpdateTip = requires(T& owner) { owner.updateTip(); }>
class cTipsHook : public T {
public:
    using T::T;
    virtual void updateTip() = 0;
};

template <class T>
class cTipsHook<T, true> : public T {
public:
    using T::T;
};

// What both forms share.
template <class T>
class cTipsBase : public cTipsHook<T> {
public:
    explicit cTipsBase(Engine::cView* parent) : cTipsHook<T>(parent), m_tip(*this, extendedInfoOf<T>(*this)) {}
    // A copy gets its own empty panel.
    cTipsBase(const cTipsBase& source) : cTipsHook<T>(source), m_tip(*this, extendedInfoOf<T>(*this), source.m_tip)
    {
    }

    // T's keys, then the panel's.
    void load(const Engine::iXmlNode& node) override
    {
        T::load(node);
        loadTip(node);
    }
    void update() override
    {
        T::update();
        m_tip.update();
    }
    void registerUpdate() override
    {
        T::registerUpdate();
        m_tip.onRegister();
    }
    void unregisterUpdate() override
    {
        m_tip.onUnregister();
        T::unregisterUpdate();
        // Gone at once, not faded.
        m_tip.resetHidden();
    }

    void loadTip(const Engine::iXmlNode& node) { m_tip.loadTip(node); }
    virtual void hideTipWidgets() { m_tip.hideTipWidgets(); }
    void updateTip() override { m_tip.updateTip(); }
    void placeTip() { m_tip.placeTip(); }
    void hideTip() { m_tip.hideTip(); }
    Engine::cControl* getTipWidget(int32_t index) const { return m_tip.getTipWidget(index); }
    const Vector2& getTipPosition() const { return m_tip.getTipPosition(); }
    cTipPanel& tipPanel() { return m_tip; }
    const cTipPanel& tipPanel() const { return m_tip; }

protected:
    cTipPanel m_tip;
};

template <class T, bool isButton = std::is_base_of_v<Engine::cButtonPrototype, T>>
class cTips : public cTipsBase<T> {
public:
    using cTipsBase<T>::cTipsBase;
};

template <class T>
class cTips<T, true> : public cTipsBase<T> {
public:
    using cTipsBase<T>::cTipsBase;

    void onMouseEnter() override
    {
        T::onMouseEnter();
        this->m_tip.onMouseEnter();
    }
    void onMouseLeave() override
    {
        T::onMouseLeave();
        this->m_tip.onMouseLeave();
    }
    void onMouseDown() override
    {
        T::onMouseDown();
        this->m_tip.onClick();
    }
    void onMouseUp() override
    {
        T::onMouseUp();
        this->m_tip.onClick();
    }
};
