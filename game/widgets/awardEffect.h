// The award celebration: a firework of comets that shoot out from one point
// along their own curved paths, each trailing a sparkling tail, for a few
// seconds ("Effects/AwardEffect.xml"). Comets end one by one when their own
// flight is over; the celebration ends, taking whatever comets remain (and
// their tails) with it, when its own time is over.
// One whose "show_time" is not above 0 never ends by itself.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/control.h"

#include <cstdint>
#include <vector>

class cComet;

class cAwardEffect : public Engine::cControl {
public:
    // Loads the celebration, moves it to the position plus the file's
    // "position" (its comets move along) and launches every comet there.
    cAwardEffect(Engine::cView* parent, const Vector2& position);
    ~cAwardEffect() override;

    // The control's keys, "show_time", and one comet per child of "Comets",
    // in child order.
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    // Queues the comet at that place in the list and clears the entry; a
    // place outside the list, or cleared already, is left alone.
    void removeComet(int32_t index);
    // Queues every comet not cleared yet.
    void destroyComets();

    int32_t getCometCount() const { return m_cometCount; }
    // Null once that comet ended.
    cComet* getComet(int32_t index) const;
    const Vector2& getStartPoint() const { return m_start; }

private:
    int32_t m_cometCount = 3;
    std::vector<cComet*> m_comets;
    float m_showTime = 0.0f;
    Vector2 m_start{0.0f, 0.0f};
};
