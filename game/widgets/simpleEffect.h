// A picture described by an effect file, kept by the level object that made
// it: the owner shows, hides and moves it while an activity runs (a man
// building a road, a unit being upgraded). It never ends by itself; it goes
// with its parent view, or when its owner disposes of it.
#pragma once

#include "engine/ui/picture.h"

#include <string>

class cSimpleEffect : public Engine::cPicture {
public:
    // The picture with the parent, loaded from the root element of the
    // effect file. A file that does not load throws the resource manager's
    // error to the caller.
    cSimpleEffect(Engine::cView* parent, const std::string& path);
    ~cSimpleEffect() override;

    // The picture's own load and nothing more.
    void load(const Engine::iXmlNode& node) override;
};
