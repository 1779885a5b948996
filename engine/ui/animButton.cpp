#include "engine/ui/animButton.h"

#include "engine/core/converters.h"
#include "engine/ui/layoutKeys.h"

#include <array>

namespace Engine {

namespace {

constexpr size_t index(eButtonState state)
{
    return static_cast<size_t>(state);
}

bool isShownState(eButtonState state)
{
    return state >= eButtonState::Disabled && state <= eButtonState::Pressed;
}

struct sFrameKeys {
    std::array<uint32_t, 4> frames;
};

template <eButtonState tState>
void readFrame(sFrameKeys& keys, std::wstring_view text)
{
    parseUInt(keys.frames[index(tState)], text);
}

constexpr std::array<sLayoutKey<sFrameKeys>, 4> kFrameKeys{{
    {L"frame_normal", readFrame<eButtonState::Normal>},
    {L"frame_pressed", readFrame<eButtonState::Pressed>},
    {L"frame_hover", readFrame<eButtonState::Hover>},
    {L"frame_disabled", readFrame<eButtonState::Disabled>},
}};

} // namespace

cAnimButton::cAnimButton(cView* parent) : cButtonPrototype(parent) {}

void cAnimButton::load(const iXmlNode& node)
{
    cButtonPrototype::load(node);
    sFrameKeys keys{m_frames};
    readLayoutKeys(node, keys, kFrameKeys);
    m_frames = keys.frames;
    setPlayAnimation(false);
    setButtonState(isEnabled() ? eButtonState::Normal : eButtonState::Disabled);
    // Loading the view's switches registered the button, and so set its
    // state, before the frames were read: the state may already be the one
    // set here, and then its frame is shown now.
    applyButtonState(getButtonState());
}

uint32_t cAnimButton::getStateFrame(eButtonState state) const
{
    return isShownState(state) ? m_frames[index(state)] : 0;
}

void cAnimButton::applyButtonState(eButtonState state)
{
    if (isShownState(state))
        setFrame(m_frames[index(state)]);
}

} // namespace Engine
