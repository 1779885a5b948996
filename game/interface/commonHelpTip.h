// The tutorial's plain tip: a panel with the step's text and an OK button,
// standing where the step says, until the player presses OK. The panel is
// the tip's only child and carries the text and the button, so placing the
// panel places them all.
//
// A tip has no parent (it draws above the level) and belongs to the
// tutorial manager while it shows. Closing it (OK, or the manager when the
// target was used) fades it out, tells the manager, which finishes the
// step, and queues the tip for destruction at the end of the frame.
//
// Layout ("Tutorial/CommonHelpTip.xml"): the view keys, and the children
// "Image" (the panel), "Text" (the text) and "OkButton", each optional. The
// layout's text box is the room for the text above the OK button: the
// panel keeps its layout's size whatever the text.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/view.h"

#include <cstdint>
#include <string>

namespace Engine {
class cButtonPrototype;
class cMultiText;
class cPicture;
class cTextAnimButton;
} // namespace Engine

class cCommonHelpTip : public Engine::cView {
public:
    static constexpr const char* kLayoutFile = "Tutorial/CommonHelpTip.xml";

    explicit cCommonHelpTip(Engine::cView* parent);
    ~cCommonHelpTip() override;

    void load(const Engine::iXmlNode& node) override;
    // Loads the tip's own layout file through the resource manager.
    virtual void loadFromFile();
    // Puts the panel where it belongs now.
    virtual void place();
    // What the tip points at; null for a plain tip.
    virtual Engine::cView* getTarget() const { return nullptr; }

    // -1 goes back to the layout's value.
    void setTextMultiplier(float multiplier);
    void setTextInterlinear(float interlinear);
    void setStep(int32_t step) { m_step = step; }
    int32_t getStep() const { return m_step; }

    // The text and the panel's place; ends placed, then fading in.
    void setup(const Vector2& centre, const std::wstring& text);
    // Fades out, tells the manager and goes at the end of the frame; a tip
    // already on its way out is left alone.
    void close();
    bool isClosing() const;

    Engine::cPicture* getPanel() const { return m_panel; }
    Engine::cMultiText* getText() const { return m_text; }
    Engine::cTextAnimButton* getOkButton() const { return m_okButton; }
    const Vector2& getCentre() const { return m_centre; }

protected:
    void loadLayout(const char* path);
    // Shared end of every setup.
    void appear();
    void setText(const std::wstring& text);

private:
    static void onOkClick(Engine::cButtonPrototype* button);

    Vector2 m_centre{0.0f, 0.0f};
    Engine::cPicture* m_panel = nullptr;
    Engine::cMultiText* m_text = nullptr;
    Engine::cTextAnimButton* m_okButton = nullptr;
    float m_defaultMultiplier = 1.0f;
    float m_defaultInterlinear = 0.0f;
    int32_t m_step = -1;
};
