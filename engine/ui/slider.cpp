/*
 * Turns a held mouse button into a value between two bounds and shows that value as the thumb's
 * place. Presses on the track or the thumb both end in setDragging(); while the drag lasts,
 * update() maps the cursor to a value, reports it and calls placeThumb(), which does the reverse
 * mapping. Both directions take the axis and its ends from track().
 */
#include "engine/ui/slider.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"
#include "engine/ui/layoutKeys.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace Engine {

cSliderButton::cSliderButton(cSlider* slider) : cButton(slider), m_slider(slider) {}

void cSliderButton::onHide()
{
    // A hidden thumb may get no release, so the drag ends here.
    if (m_slider)
        m_slider->endDrag();
    cButton::onHide();
}

void cSliderButton::onMouseDown()
{
    cButton::onMouseDown();
    if (m_slider)
        m_slider->beginDrag();
}

void cSliderButton::onMouseUp()
{
    cButton::onMouseUp();
    if (m_slider)
        m_slider->endDrag();
}

cSlider::cSlider(cView* parent) : cButton(parent), m_thumb(new cSliderButton(this)) {}

cSlider::~cSlider()
{
    // The thumb's handlers test this pointer, so hiding it during the rest of the destruction does
    // not call into a dying slider.
    m_thumb->m_slider = nullptr;
}

void cSlider::load(const iXmlNode& node)
{
    cButton::load(node);
    iXmlNode* thumb = nullptr;
    if (node.getChild("Slider", thumb))
        m_thumb->load(*thumb);
    static constexpr std::array kSliderKeys{
        bindKey<&cSlider::m_max, parseFloat>(L"Max"),
        bindKey<&cSlider::m_min, parseFloat>(L"Min"),
        bindKey<&cSlider::m_value, parseFloat>(L"Value"),
        bindKey<&cSlider::m_layout, parseInt>(L"Layout"),
    };
    readLayoutKeys(node, *this, kSliderKeys);
    // Last, since it needs the position, size, bounds and value read above, and replaces any
    // position the thumb loaded.
    placeThumb();
}

cSlider::sTrack cSlider::track() const
{
    const Vector2& p = getPosition();
    const Vector2& size = getSize();
    switch (m_layout) {
    case layoutHorizontal:
        return {p.x - size.x / 2.0f, p.x + size.x / 2.0f, 1.0f, 0.0f};
    case layoutVertical:
        return {p.y - size.y / 2.0f, p.y + size.y / 2.0f, 0.0f, 1.0f};
    default:
        // Zero length makes canDrag() false, which keeps update() from dividing by it.
        return {0.0f, 0.0f, 0.0f, 0.0f};
    }
}

bool cSlider::canDrag() const
{
    const sTrack t = track();
    return m_max != m_min && t.end != t.start;
}

void cSlider::setValue(float value)
{
    m_value = value;
    placeThumb();
}

void cSlider::placeThumb()
{
    const sTrack t = track();
    // Equal bounds have no range to place in: the thumb stays at the start.
    const float f = m_max != m_min ? (m_value - m_min) * (1.0f / (m_max - m_min)) : 0.0f;
    const Vector2& p = getPosition();
    const Vector2& size = getSize();
    const float along = f * (t.end - t.start);
    // Value 2.5 of 0 to 10 on a horizontal slider 200 wide, centred at x 200: 200 - 100 + 0.25 *
    // 200 = 150. The zero uy leaves y on the centre line.
    m_thumb->setPosition({p.x - size.x * t.ux / 2.0f + along * t.ux, p.y - size.y * t.uy / 2.0f + along * t.uy});
}

void cSlider::update()
{
    if (!m_dragging || !canDrag())
        return;
    const Vector2 cursor = cursorPosition();
    const sTrack t = track();
    const float along = std::sqrt(cursor.x * t.ux * cursor.x * t.ux + cursor.y * t.uy * cursor.y * t.uy);
    // On that same slider the track runs from 100 to 300: a cursor at 150 gives 50 * 10 / 200 =
    // 2.5, and one at 400 is held at 300 and gives 10.
    const float p = std::max(t.start, std::min(along, t.end));
    const float value = (p - t.start) * (m_max - m_min) / (t.end - t.start) + m_min;
    if (value == m_value)
        return;
    // Stored before the report, so a callback that calls setValue() wins: placeThumb() reads the
    // value afterwards.
    m_value = value;
    if (m_onChange)
        m_onChange(this, m_value);
    placeThumb();
}

void cSlider::onMouseDown()
{
    cButton::onMouseDown();
    beginDrag();
}

void cSlider::onMouseUp()
{
    cButton::onMouseUp();
    endDrag();
}

void cSlider::beginDrag()
{
    if (!m_dragging)
        setDragging(true);
}

void cSlider::endDrag()
{
    // A release and a hide can both arrive for one drag; the second reports nothing.
    if (m_dragging)
        setDragging(false);
}

void cSlider::setDragging(bool dragging)
{
    m_dragging = dragging;
    if (m_onDrag)
        m_onDrag(this, dragging);
}

} // namespace Engine
