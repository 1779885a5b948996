// A list layout as it would come from a data file: loading it as a list
// box and as a text button either builds views or raises an engine error,
// and what was built survives its states, its rows, its paging, its
// drawing and its end. Without a resource manager, a layout that names a
// picture is an error.
#include "engine/ui/listBox.h"
#include "engine/ui/textAnimButton.h"
#include "fuzz/layoutTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    if (!fuzzlayout::parse(data, size, node))
        return 0;
    fuzzlayout::run<Engine::cListBox>(node, [](Engine::cListBox& list) {
        list.addRow(L"Row");
        list.scrollDown();
        list.scrollUp();
        list.setFirst(list.getRowCount());
        list.removeRow(L"Row");
        list.deleteRow(0);
        list.update();
        Engine::cViewManager::drawViews(fuzzlayout::drawNothing);
        list.clear();
    });
    fuzzlayout::run<Engine::cTextAnimButton>(node, [](Engine::cTextAnimButton& button) {
        for (auto state : {Engine::eButtonState::Hover, Engine::eButtonState::Pressed, Engine::eButtonState::Normal,
                           Engine::eButtonState::Disabled}) {
            button.setButtonState(state);
            button.getLabel()->update();
        }
        Engine::cTextAnimButton copy(button);
        copy.setAlpha(0.5f);
    });
    return 0;
}
