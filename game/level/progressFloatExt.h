// The progress bar that level objects show (the cargo of a storage
// building, the progress of an upgrade): the engine's bar with an optional
// background picture under it.
//
// "Back" is a picture description whose "position" is an offset from the
// bar's position; the picture is a child of the bar, turned with it. Each
// load that finds "Back" adds one more such picture.
#pragma once

#include "engine/ui/progressFloat.h"

namespace Engine {
class cPicture;
}

class cProgressFloatExt : public Engine::cProgressFloat {
public:
    explicit cProgressFloatExt(Engine::cView* parent);

    // The engine bar's keys, then "Back".
    void load(const Engine::iXmlNode& node) override;

    // The last back picture loaded, or null.
    Engine::cPicture* getBack() const { return m_back; }

private:
    // A child of the bar: it goes with it.
    Engine::cPicture* m_back = nullptr;
};
