// A road the player has planned: one segment (a road under construction)
// per pair of consecutive points not already joined. While only shown, the
// segments are drawn faintly, in the disabled colour when the level cannot
// pay. Confirmed (createBuildGoals), each segment's price is taken from the
// storages and carried to it, and the segments are built one after the
// other, from the end of the plan back to its start: only the first
// segment is served, and a finished one hands that mark to the one before
// it. A finished segment becomes a road.
//
// The goals the plan orders are the men's layer's: the composition root
// gives their makers here. An order the level cannot pay in full, or one
// with no maker, changes nothing: no arc, no stock, no lock, no goal.
#pragma once

#include "game/level/graph/resources.h"
#include "game/level/unitsSeam.h"
#include "game/level/upgradableUnit.h"
#include "game/units/road.h"

#include <cstdint>
#include <vector>

class cTransRoad;
class iGoal;

// A delivery to the segment (source, destination and cargo set by the
// order), and the worker's goal that builds it at the point.
using tRoadDeliveryGoalMaker = iGoal* (*)(cTransRoad* segment);
using tBuildRoadGoalMaker = iGoal* (*)(int32_t point, cTransRoad* segment);
void setRoadGoalMakers(tRoadDeliveryGoalMaker delivery, tBuildRoadGoalMaker build);
bool hasRoadGoalMakers();

class cTransRoad : public cRoad, public cUpgradableUnit, public iRoadSegment {
public:
    explicit cTransRoad(Engine::cView* parent);
    ~cTransRoad() override;

    // The road's settings, the progress bar's, "alfa_param" and
    // "disabled_color".
    void load(const Engine::iXmlNode& node) override;
    eLevelObjectType getTypeId() const override { return eLevelObjectType::TransRoad; }
    float getProgress() override { return m_alfaParam; }
    // The tile colour, or the disabled colour for a segment the level
    // cannot pay that is not yet under construction; faint either way.
    using cRoad::getColor;
    void getColor(DXColor& color) override;
    // The segment leaves the map; its goals lose it and cancel themselves.
    void removeFromLevel() override;

    virtual bool isAffordable() const { return m_affordable; }
    virtual void setAffordable(bool affordable) { m_affordable = affordable; }
    float getBuildingSpeed() const override { return m_buildingSpeed; }
    virtual void setBuildingSpeed(float speed) { m_buildingSpeed = speed; }
    bool isFirstSegment() const override { return m_firstSegment; }
    virtual void setFirstSegment(bool first) { m_firstSegment = first; }
    void setPrice(const sResources& price) { m_price = price; }
    const sResources& getPrice() const { return m_price; }
    cTransRoad* getPrevious() const { return m_previous; }
    cTransRoad* getNext() const { return m_next; }
    void setPrevious(cTransRoad* segment) { m_previous = segment; }
    void setNext(cTransRoad* segment) { m_next = segment; }
    // The goals that serve it, set and cleared by those goals.
    iGoal*& deliveryGoal() { return m_deliveryGoal; }
    iGoal*& buildGoal() { return m_buildGoal; }
    iGoal* getBuildGoal() const override { return m_buildGoal; }
    void setBuildGoal(iGoal* goal) override { m_buildGoal = goal; }
    iGoal* getDeliveryGoal() const override { return m_deliveryGoal; }
    void setDeliveryGoal(iGoal* goal) override { m_deliveryGoal = goal; }
    float getLength() const override { return cRoad::getLength(); }
    void relayTiles(float progress) override { cRoad::relayTiles(progress); }

    // cUpgradableUnit.
    int32_t getPoint() override { return getP2(); }
    bool createUpgradeGoals() override { return false; }
    // The worker has built it: it becomes a road.
    void onWorkerArrived() override;
    bool damage(int32_t) override { return false; }
    // Ends the segment, built or not.
    void finishUpgrade() override;
    int32_t getUpgradeGoalType() override { return 1; }
    // The plan hands the segment its price.
    void onDelivered(sResources price) override { setPrice(price); }
    int32_t getNeededAmount(int32_t kind) override;
    const sResources& getUpgradePrice() override { return m_price; }
    int32_t getMenNeeded(int32_t) override { return 1; }
    float getUpgradeTime() override { return m_buildingSpeed; }
    // The bar stands over point 2, at its own loaded position from there.
    void showProgress(float value, float maximum) override;
    iGoal* createDeliveryGoal() override;

private:
    float m_alfaParam = 0.0f;
    // The progress bar's position as loaded: its offset from point 2.
    Vector2 m_barOffset{0.0f, 0.0f};
    DXColor m_disabledColor;
    bool m_affordable = true;
    float m_buildingSpeed = 0.0f;
    sResources m_price;
    iGoal* m_deliveryGoal = nullptr;
    iGoal* m_buildGoal = nullptr;
    bool m_firstSegment = false;
    cTransRoad* m_previous = nullptr;
    cTransRoad* m_next = nullptr;
    int32_t m_arrived = 0;
};

class cRoadPlan final : public iRoadPlan {
public:
    static constexpr const char* kNotEnoughResources =
        "cRoadPlan::createBuildGoals(): there are not enough resources on the level to build road";

    // A segment for each pair of consecutive points that no road, fence or
    // bridge road of either side joins yet.
    cRoadPlan(const std::vector<int32_t>& points, const sResources& price, float buildingSpeed);

    bool& isStarted() override { return m_started; }
    void setStarted(bool started) { m_started = started; }

    void show() override;
    void destroyRoads() override;
    void getTotalPrice(sResources& total) const override;
    bool isAffordable() const override;
    void setAffordable(bool affordable) override;
    bool createBuildGoals() override;
    const std::vector<cTransRoad*>& getSegments() const { return m_segments; }

private:
    std::vector<cTransRoad*> m_segments;
    sResources m_price;
    bool m_started = false;
};
