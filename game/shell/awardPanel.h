// The congratulation panel ("Awards/AwardPanel.xml"): over the awards screen
// while a newly won award waits under it, the award's two texts ("Text"
// gets the award's "PanelText", "CongratulationText" its "Congratulation")
// and an OK button ("OkButton") that sends the picture on to its button.
// Its sound ("Sound") plays once when it shows. The awards screen makes it
// hidden, fades it in and queues it for destruction on OK.
#pragma once

#include "engine/core/resource.h"
#include "engine/ui/picture.h"

namespace Engine {
class cButtonPrototype;
class cMultiText;
class cSoundResource;
class cTextAnimButton;
} // namespace Engine

class cAward;

class cAwardPanel : public Engine::cPicture {
public:
    static constexpr const char* kLayoutFile = "Awards/AwardPanel.xml";
    using tCallback = void (*)(Engine::cButtonPrototype* button);

    // A root view for the award (not owned), loaded from its layout, with
    // `ok` as the OK button's click.
    cAwardPanel(cAward* award, tCallback ok);
    ~cAwardPanel() override;

    void load(const Engine::iXmlNode& root) override;
    void onShow() override;

    Engine::cTextAnimButton* getOkButton() const { return m_ok; }
    Engine::cMultiText* getText() const { return m_text; }
    cAward* getAward() const { return m_award; }

private:
    Engine::cTextAnimButton* m_ok;
    Engine::cMultiText* m_text;
    Engine::cMultiText* m_congratulation;
    cAward* m_award;
    Engine::tHeldResource<Engine::cSoundResource> m_sound;
};
