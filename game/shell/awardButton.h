// One award on the awards screen: the award's picture when it is won (and
// its presentation ran to its end), a greyed picture ("texture_disabled")
// otherwise. Hovering shows the award's description in a tip; hovering a
// won award also lets its animated picture grow over the button, and when
// the pointer leaves, the picture finishes its cycle, shrinks back and is
// hidden again.
#pragma once

#include "engine/core/resource.h"
#include "engine/ui/buttonPrototype.h"

#include <cstdint>

namespace Engine {
class cTexture;
}

class cAward;
class cAwardTip;

class cAwardButton : public Engine::cButtonPrototype {
public:
    cAwardButton(Engine::cView* parent, int32_t id);
    ~cAwardButton() override;

    // The button's keys and "texture_disabled"; then its tip from
    // "Awards/AwardTip.xml" with the award's description, placed by the
    // button.
    void load(const Engine::iXmlNode& node) override;
    void update() override;
    void registerUpdate() override;
    void unregisterUpdate() override;
    // 1 the award's picture, every other state the greyed one.
    void applyButtonState(Engine::eButtonState state) override;
    void onMouseEnter() override;
    void onMouseLeave() override;

    void setWon(bool won);
    bool isWon() const { return m_won; }
    int32_t getId() const { return m_id; }
    cAwardTip* getTip() const { return m_tip; }
    cAward* getPicture() const { return m_picture; }
    // Which of the two pictures shows now.
    bool showsNormalPicture() const;

private:
    void showLook();
    void setShownTexture(Engine::cTexture* texture);

    int32_t m_id;
    Engine::tHeldResource<Engine::cTexture> m_normal;
    Engine::tHeldResource<Engine::cTexture> m_disabled;
    cAwardTip* m_tip;
    cAward* m_picture;
    bool m_won = false;
};
