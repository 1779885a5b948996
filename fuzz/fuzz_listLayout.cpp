// A list layout as it would come from a data file: loading it as a list
// box and as a text button either builds views or raises an engine error,
// and what was built survives its states, its rows, its paging, its
// drawing and its end. Without a resource manager, a layout that names a
// picture is an error.
#include "engine/core/xmlNode.h"
#include "engine/ui/listBox.h"
#include "engine/ui/textAnimButton.h"
#include "engine/ui/viewManager.h"

#include <cstdint>
#include <string>

namespace {

void drawNothing(Engine::cControl* control)
{
    (void)control->getSprites();
    (void)control->getSprite();
}

void end(Engine::cView* view)
{
    Engine::cViewManager::queueDestroy(view);
    Engine::cViewManager::instance().destroyPendingViews();
}

void runList(const Engine::iXmlNode& node)
{
    auto* list = new Engine::cListBox(nullptr);
    try {
        list->load(node);
        list->addRow(L"Row");
        list->scrollDown();
        list->scrollUp();
        list->setFirst(list->getRowCount());
        list->removeRow(L"Row");
        list->deleteRow(0);
        list->update();
        Engine::cViewManager::drawViews(drawNothing);
        list->clear();
    } catch (...) {
    }
    end(list);
}

void runButton(const Engine::iXmlNode& node)
{
    auto* button = new Engine::cTextAnimButton(nullptr);
    try {
        button->load(node);
        for (auto state : {Engine::eButtonState::Hover, Engine::eButtonState::Pressed, Engine::eButtonState::Normal,
                           Engine::eButtonState::Disabled}) {
            button->setButtonState(state);
            button->getLabel()->update();
        }
        Engine::cTextAnimButton copy(*button);
        copy.setAlpha(0.5f);
        Engine::cViewManager::drawViews(drawNothing);
    } catch (...) {
    }
    end(button);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode node;
    std::string error;
    if (!node.parseText(reinterpret_cast<const char*>(data), size, error))
        return 0;
    runList(node);
    runButton(node);
    return 0;
}
