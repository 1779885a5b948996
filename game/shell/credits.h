// The credits page ("UI/Credits.xml"), opened from the main menu: a page
// whose whole content is its layout's decoration ("Background", "BackText",
// "BackMultitext"), left with "ReturnButton", which brings the main menu
// back. A single instance: a second one throws "Object already exist.";
// the main menu checks getCredits first.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"

namespace Engine {
class cButtonPrototype;
class cTextAnimButton;
} // namespace Engine

class cCredits : public Engine::cSingleton<cCredits>, public Engine::cBack {
public:
    static constexpr const char* layoutPath = "UI/Credits.xml";

    // A root view loaded from its layout; the opener fades it in.
    cCredits();

    void load(const Engine::iXmlNode& node) override;

    Engine::cTextAnimButton* getReturnButton() const { return m_return; }

    static void onReturn(Engine::cButtonPrototype* button);

private:
    Engine::cTextAnimButton* m_return;
};

// Null when the credits are not open.
inline cCredits* getCredits()
{
    return cCredits::getInstance();
}
