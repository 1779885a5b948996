/*
 * Keeps one texture per button state and swaps the view's texture when the state changes. Load
 * fills the slots after the base class has read its own keys, and applyButtonState picks from
 * them. Each slot holds its own reference, which the copy constructor takes anew and the
 * destructor drops.
 */
#include "engine/ui/button.h"

#include "engine/core/resourceManager.h"
#include "engine/core/utf.h"
#include "engine/core/xml.h"
#include "engine/media/textureResource.h"

#include <array>
#include <utility>

namespace Engine {

namespace {

// Slots of the texture array, in the order the textures are loaded.
enum eSlot : size_t { slotNormal, slotPressed, slotHover, slotDisabled };

} // namespace

cButton::cButton(cView* parent) : cButtonPrototype(parent) {}

cButton::cButton(const cButton& source) : cButtonPrototype(source)
{
    for (size_t i = 0; i < m_textures.size(); ++i)
        holdResource(m_textures[i], source.m_textures[i]);
}

cButton::~cButton()
{
    for (cTexture*& texture : m_textures)
        holdResource(texture, nullptr);
}

void cButton::load(const iXmlNode& node)
{
    cButtonPrototype::load(node);
    holdResource(m_textures[slotNormal], getTexture());
    static constexpr std::array<std::pair<eSlot, const wchar_t*>, 3> kKeys{{
        {slotPressed, L"texture_pressed"},
        {slotHover, L"texture_hover"},
        {slotDisabled, L"texture_disabled"},
    }};
    std::wstring text;
    for (const auto& [slot, key] : kKeys) {
        node.getAttribute(text, key);
        if (text.empty()) {
            // A state without a texture of its own shares the normal one, with a separate
            // reference for its slot.
            holdResource(m_textures[slot], getTexture());
            continue;
        }
        // The manager hands the texture over with a reference of its own.
        const std::string path = utf8FromWide(text);
        // The qualified name reaches the free function, since the member getTexture hides it here.
        cTexture* texture = Engine::getTexture(resourcesFor(path), path);
        holdResource(m_textures[slot], texture);
        // Released only after the slot holds the texture, so the count cannot reach zero in
        // between.
        texture->release();
    }
}

cTexture* cButton::getStateTexture(eButtonState state) const
{
    switch (state) {
    case eButtonState::Disabled:
        return m_textures[slotDisabled];
    case eButtonState::Normal:
        return m_textures[slotNormal];
    case eButtonState::Hover:
        return m_textures[slotHover];
    case eButtonState::Pressed:
        return m_textures[slotPressed];
    default:
        return nullptr;
    }
}

void cButton::applyButtonState(eButtonState state)
{
    // An empty slot or a state without one leaves the current texture in place.
    if (cTexture* texture = getStateTexture(state))
        setTexture(texture);
    flagGeometry();
}

} // namespace Engine
