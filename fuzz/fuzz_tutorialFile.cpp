// The tutorial file as it would come from the data folder: the manager
// takes it whole (any number of records, any attribute text) or raises an
// engine error, and what it took answers every step's questions, starts
// again and gives back its saved block.
#include "engine/core/xmlNode.h"
#include "engine/ui/viewManager.h"
#include "game/interface/tutorialManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::cXmlNode root;
    std::string error;
    if (!root.parseText(reinterpret_cast<const char*>(data), size, error))
        return 0;
    cTutorialManager* tutorial = nullptr;
    try {
        tutorial = new cTutorialManager(root);
    } catch (...) {
        return 0;
    }
    for (int32_t id = -1; id <= kTutorialStepTotal; ++id)
        (void)tutorial->getStepState(id);
    for (int32_t id = 0; id < kTutorialStepTotal; ++id) {
        const auto step = static_cast<eTutorialStep>(id);
        (void)tutorial->getStepDelay(step);
        (void)tutorial->isStepDone(step);
        tutorial->finishStep(step);
        (void)tutorial->getStep(step).text.size();
    }
    tutorial->resetProgress();
    tutorial->readState(tutorial->writeState());
    Engine::cViewManager::queueDestroy(tutorial);
    Engine::cViewManager::instance().destroyPendingViews();
    return 0;
}
