// A comics panel that grows into place: when its action shows it, the
// picture glides and grows from its start position and size to the ones its
// layout gives, in "scaling_time" seconds, and then its text fades in over
// "alpha_time" seconds. Tips run on the unscaled frame time, so a slowed-down
// game does not slow a comics.
//
// Layout (an element of an action's "Tips"): child "P" with the picture's
// keys ("position" and "size" are where the growth ends), child "T" with the
// text's keys, and the attributes "start_pos", "start_size" (two floats: x,
// one separator character, y), "scaling_time" and "alpha_time" (1 s each by
// default). The text is a child of the tip, so it moves with the picture;
// it stands as its layout says until the growth has ended, then it fades in
// from transparent, and its alpha never goes above 1.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"

namespace Engine {
class cMultiText;
}

class cComicsTip : public Engine::cPicture {
public:
    // With its text, hidden.
    explicit cComicsTip(Engine::cView* parent);
    ~cComicsTip() override;

    // See the header's note; the tip then stands at its start.
    void load(const Engine::iXmlNode& node) override;
    // The picture's show, then the growth starts from where the tip stands.
    void onShow() override;
    // The picture's update, then one step of the growth or the text's fade.
    void update() override;
    // The growth or the fade by dt seconds.
    void step(float dt);

    Engine::cMultiText* getText() const { return m_text; }
    const Vector2& getEndPosition() const { return m_endPosition; }

private:
    void startTextFade();

    Vector2 m_startPosition{0.0f, 0.0f};
    Vector2 m_endPosition{0.0f, 0.0f};
    Vector2 m_startSize{0.0f, 0.0f};
    Vector2 m_endSize{0.0f, 0.0f};
    float m_widthSpeed = 0.0f;
    float m_heightSpeed = 0.0f;
    float m_growthLeft = 0.0f;
    Vector2 m_velocity{0.0f, 0.0f};
    float m_growthTime = 1.0f;
    float m_textFadeTime = 1.0f;
    bool m_textFading = false;
    Engine::cMultiText* m_text = nullptr;
};
