// The slider: a texture button that serves as the track of a value between
// its minimum and maximum, with a thumb button on it. While the left mouse
// button is held on the track or the thumb, the value follows the cursor
// along the track's axis and every change is reported. Loading sets the
// value without reporting it.
#pragma once

#include "engine/ui/button.h"

#include <cstdint>

namespace Engine {

class cSlider;

// The thumb: a texture button whose presses and releases drag its slider.
// It is a child of the slider and dies with it; from the start of the
// slider's destruction it no longer reaches the slider (hiding the dying
// slider's children hides the thumb too).
class cSliderButton : public cButton {
public:
    explicit cSliderButton(cSlider* slider);

    // A thumb that hides ends its slider's drag.
    void onHide() override;
    void onMouseDown() override;
    void onMouseUp() override;

private:
    friend class cSlider;
    cSlider* m_slider;
};

class cSlider : public cButton {
public:
    using tOnChange = void (*)(cSlider* slider, float value);
    using tOnDrag = void (*)(cSlider* slider, bool dragging);

    enum eLayout : int32_t { layoutHorizontal = 0, layoutVertical = 1 };

    explicit cSlider(cView* parent);
    cSlider(const cSlider&) = delete;
    ~cSlider() override;

    // Only the drag step: the track has no hover, animation or tasks of
    // its own; the thumb updates as a view of its own.
    void update() override;
    // The texture button's keys; the child "Slider" loads the thumb; "Max",
    // "Min", "Value", "Layout"; then the thumb goes to the value's place.
    void load(const iXmlNode& node) override;
    void onMouseDown() override;
    void onMouseUp() override;

    virtual const tOnDrag& getOnDrag() const { return m_onDrag; }
    virtual void setOnDrag(const tOnDrag& callback) { m_onDrag = callback; }
    virtual const tOnChange& getOnChange() const { return m_onChange; }
    virtual void setOnChange(const tOnChange& callback) { m_onChange = callback; }
    // The name the game's screens know the change function by.
    void setOnValueChange(const tOnChange& callback) { setOnChange(callback); }

    // The thumb's centre on the track at the value: on the start edge at the
    // minimum, on the end edge at the maximum, on the slider's centre line.
    void placeThumb();
    // Start and end the drag, reporting each only when it changes.
    void beginDrag();
    void endDrag();
    // Set the drag and report it, whatever it was.
    void setDragging(bool dragging);
    // Stores the value and places the thumb, without reporting it: the
    // screen that owns the slider shows a value this way.
    void setValue(float value);

    cSliderButton* getThumb() const { return m_thumb; }
    int32_t getLayout() const { return m_layout; }
    bool isDragging() const { return m_dragging; }
    float getMax() const { return m_max; }
    float getValue() const { return m_value; }

private:
    struct sTrack {
        float start, end, ux, uy;
    };
    sTrack track() const;
    // A track that has no length or no range cannot map a cursor to a value
    // (equal "Min" and "Max", or a layout other than 0 and 1).
    bool canDrag() const;

    cSliderButton* m_thumb;
    int32_t m_layout = layoutHorizontal;
    bool m_dragging = false;
    float m_max = 0.0f;
    float m_min = 0.0f;
    float m_value = 0.0f;
    tOnChange m_onChange = nullptr;
    tOnDrag m_onDrag = nullptr;
};

} // namespace Engine
