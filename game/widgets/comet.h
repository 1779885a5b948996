// One comet of the award celebration: a control that flies from the
// celebration's start point as a body under constant acceleration, exactly
// over each frame whatever the frame rate, trailing a sparkling tail (its
// child, so the tail moves with it). When its flight time runs out its
// award effect removes it, in that frame and without moving it.
//
// A comet whose flight time is 0 never moves and stays until its award
// effect ends.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/control.h"

#include <cstdint>

class cAwardEffect;

class cComet : public Engine::cControl {
public:
    explicit cComet(Engine::cView* parent);
    ~cComet() override;

    // The control's keys, "Number", "show_time", "speed_vector",
    // "accel_vector".
    void load(const Engine::iXmlNode& node) override;
    void update() override;

    // Starts the tail ("Effects/AwardTail.xml") at the start point for the
    // comet's flight time.
    void launch(const Vector2& start);

    // The place in the award effect's comet list, given by the award
    // effect as it makes the comet; the file's "Number" is only read.
    int32_t getIndex() const { return m_index; }
    void setIndex(int32_t index) { m_index = index; }
    int32_t getNumber() const { return m_number; }
    float getShowTime() const { return m_showTime; }
    const Vector2& getSpeed() const { return m_speed; }

private:
    int32_t m_number = -1;
    float m_showTime = 0.0f;
    Vector2 m_speed{0.0f, 0.0f};
    Vector2 m_acceleration{0.0f, 0.0f};
    int32_t m_index = -1;
};
