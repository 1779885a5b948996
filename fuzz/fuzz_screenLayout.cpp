// A screen layout as it would come from a data file: loading it as a fading
// screen and as a progress bar either builds views or raises an engine
// error, and what was built survives its fades, its geometry and its end.
// Without a resource manager, a layout that names a picture is an error.
#include "engine/ui/alphaBack.h"
#include "engine/ui/progressFloat.h"
#include "fuzz/layoutTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    if (!fuzzlayout::parse(data, size, node))
        return 0;
    fuzzlayout::run<Engine::cAlphaBack>(node, [](Engine::cAlphaBack& screen) {
        screen.appear();
        screen.update();
        screen.disappearAndClose();
        screen.update();
    });
    fuzzlayout::run<Engine::cProgressFloat>(node, [](Engine::cProgressFloat& bar) {
        (void)bar.getSprite();
        bar.setValue(bar.getMaxValue() / 2.0f);
        Engine::cProgressFloat copy(bar);
        (void)copy.getSprite();
    });
    return 0;
}
