// A widget layout as it would come from a data file: loading it as an
// animated button, an overlay button, a slider, a check box and a scrolling
// screen either builds the widget or raises an engine error, and what was
// built survives its states, its thumb, its tick and its end. Without a
// resource manager and a render device, a layout that names a picture, a
// sound or a mask is an error.
#include "engine/ui/animButton.h"
#include "engine/ui/checkBox.h"
#include "engine/ui/overlayButton.h"
#include "engine/ui/scrollBack.h"
#include "engine/ui/slider.h"
#include "fuzz/layoutTarget.h"

#include <cstdint>
#include <string>

namespace {

using Engine::eButtonState;

void cycleStates(Engine::cButtonPrototype& button)
{
    for (int32_t state = -1; state <= 4; ++state)
        button.setButtonState(static_cast<eButtonState>(state));
    (void)button.hitTest({0.0f, 0.0f});
    button.onMouseDown();
    button.onMouseUp();
    button.update();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    if (!fuzzlayout::parse(data, size, node))
        return 0;
    fuzzlayout::run<Engine::cAnimButton>(node, cycleStates);
    fuzzlayout::run<Engine::cOverlayButton>(node, [](Engine::cOverlayButton& button) {
        cycleStates(button);
        Engine::cOverlayButton copy(button);
        cycleStates(copy);
    });
    fuzzlayout::run<Engine::cSlider>(node, [](Engine::cSlider& slider) {
        slider.setValue(slider.getMax());
        slider.onMouseDown();
        slider.update();
        slider.getThumb()->hide();
    });
    fuzzlayout::run<Engine::cCheckBox>(node, [](Engine::cCheckBox& box) {
        cycleStates(box);
        Engine::cCheckBox copy(box);
        copy.update();
    });
    fuzzlayout::run<Engine::cScrollBack>(node, [](Engine::cScrollBack& back) { back.update(); });
    return 0;
}
