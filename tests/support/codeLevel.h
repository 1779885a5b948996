// A level made in code, without its screen: no level screen, no scrolling,
// no clouds or birds. The points and arcs are written by the test, or read
// from a level file's text by the level itself (cLevel::readFile, as the
// screen has it read); the level's objects come from the object factory
// (whatever makers the test installed) on a root view the builder owns, and
// the men, goals and storages reach the level through activeLevel as they
// reach the screen's.
//
// Nothing runs the level's frame but the test: a tick of the engine moves
// the views (the men walk), and assignGoals is the level's goal pass, which
// the test calls where the screen's frame would, once a frame (or the whole
// of the level's step, cLevel::step, where the test wants its clocks).
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/xmlNode.h"
#include "engine/ui/view.h"
#include "engine/ui/viewManager.h"
#include "game/level/goalAssignment.h"
#include "game/level/graph/levelGraph.h"
#include "game/level/level.h"
#include "game/level/levelObjectFactory.h"
#include "game/level/transactionManager.h"
#include "game/level/unitsSeam.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

// An object of the test's own class made by the level as the game makes
// its objects (cLevel::makeObject): on the level and found by its type.
// The class is the type's maker for this one object; the maker installed
// before is the type's again afterwards, however the making ends.
template <class T>
T& makeOnLevel(cLevel& level, eLevelObjectType type)
{
    struct sMakerBack {
        eLevelObjectType type;
        tLevelObjectMaker maker;
        ~sMakerBack() { setLevelObjectMaker(type, maker); }
    } back{type, getLevelObjectMaker(type)};
    setLevelObjectMaker(type, [](Engine::cView* parent) -> cLevelObject* { return new T(parent); });
    auto* made = dynamic_cast<T*>(level.makeObject(static_cast<int32_t>(type)));
    if (!made)
        throw std::string("the level made no object of the test's class for type ")
            + std::to_string(static_cast<int32_t>(type));
    return *made;
}

class CodeLevel final : public iLevelHost {
public:
    // An empty level, the current one while the builder lives, with an
    // empty goal queue: the first level (number 0) until it reads another.
    CodeLevel() : m_root(new Engine::cView(nullptr))
    {
        // Running, as the level screen is while its level is played: the
        // men's frames are their absolute updates.
        m_root->show();
        m_root->enable();
        m_root->absoluteEnable();
        m_level.setHost(this);
        m_level.startTransactions();
        setActiveLevel(&m_level);
    }
    ~CodeLevel() override
    {
        m_level.clear();
        Engine::cViewManager::instance().destroyPendingViews();
        if (activeLevel() == &m_level)
            setActiveLevel(nullptr);
        m_level.setHost(nullptr);
        delete m_root;
    }
    CodeLevel(const CodeLevel&) = delete;
    CodeLevel& operator=(const CodeLevel&) = delete;

    cLevel& level() { return m_level; }
    // What the level's objects are made on.
    Engine::cView& root() { return *m_root; }

    // Points at the positions, numbered from the next free id; the first
    // one's id.
    int32_t points(std::initializer_list<Vector2> positions)
    {
        const int32_t first = m_level.getPointCount();
        for (const Vector2& at : positions)
            m_level.addPoint(at);
        return first;
    }
    // An arc of the kind between two points, as long as they are apart, on
    // both of its points as the level file enters it.
    void arc(int32_t a, int32_t b, eArcType type, const sResources& price = {})
    {
        const float length = getArcLength(m_level.getPoint(a).position, m_level.getPoint(b).position);
        m_level.getPoint(a).addArc(b, static_cast<int32_t>(type), length, price);
        m_level.getPoint(b).addArc(a, static_cast<int32_t>(type), length, price);
    }
    // Arcs of the kind joining the points one after the other.
    void line(std::initializer_list<int32_t> along, eArcType type = eArcType::PlayerRoad)
    {
        const int32_t* previous = nullptr;
        for (const int32_t& point : along) {
            if (previous)
                arc(*previous, point, type);
            previous = &point;
        }
    }

    // The level of that index (counted from 0) of a level file's text, read
    // by the level from its element, and numbered so as the screen numbers
    // the level it builds. What the level reads in the file is its own; its
    // errors pass on, as does one for a text that does not parse or has no
    // such level, and what a refused level built is cleared first, as the
    // screen clears it.
    void read(const std::string& fileText, int32_t index = 0)
    {
        Engine::cXmlNode file;
        const Engine::iXmlNode& node = levelElement(file, fileText, index);
        m_level.setNumber(index);
        try {
            m_level.readFile(node);
        } catch (...) {
            m_level.clear();
            throw;
        }
    }
    // The level rebuilt from its saved state, checked against the level of
    // that index of a level file's text, and numbered by it; the state's
    // errors pass on.
    void restore(const std::vector<uint8_t>& bytes, const std::string& fileText, int32_t index = 0)
    {
        Engine::cXmlNode file;
        const Engine::iXmlNode& node = levelElement(file, fileText, index);
        m_level.setNumber(index);
        m_level.readState(bytes, &node);
    }
    // The element of the level of that index in the file parsed from the text.
    static const Engine::iXmlNode& levelElement(Engine::cXmlNode& file, const std::string& fileText, int32_t index)
    {
        std::string error;
        if (!file.parseText(fileText.data(), fileText.size(), error))
            throw "the test's level file does not parse: " + error;
        Engine::iXmlNode* node = nullptr;
        if (index < 0 || !file.getChildAt(static_cast<uint32_t>(index), node) || !node)
            throw "root: there is no such level (the file has " + std::to_string(file.getChildCount()) + ")";
        return *node;
    }

    // A level object of the type from the factory, kept by the level.
    template <class T>
    T& make(eLevelObjectType type)
    {
        cLevelObject* object = m_level.makeObject(static_cast<int32_t>(type));
        auto* made = dynamic_cast<T*>(object);
        if (!made)
            throw std::string("the maker of type ") + std::to_string(static_cast<int32_t>(type))
                + " makes another class";
        return *made;
    }
    // The object stands on the point: the level finds it there.
    void stand(cLevelObject& object, int32_t point) { m_level.getPoint(point).object = &object; }
    // A new friend man at the point, one of the level's men, as the level
    // screen makes one.
    iMan& man(int32_t point)
    {
        iMan& made = make<iMan>(eLevelObjectType::FriendMan);
        m_level.addMan(&made);
        made.setPointIndex(point);
        dynamic_cast<cLevelObject&>(made).init();
        return made;
    }

    // One pass of the level's goal assignment, as the screen's frame runs it.
    eAssignmentPass assignGoals() { return m_level.assignGoals(); }

    // iLevelHost.
    cLevelObject* createObject(int32_t type) override { return createLevelObject(type, m_root); }
    void clearLevel() override { m_level.clear(); }
    // No screen shows a road plan's price.
    void totalsChanged() override {}

private:
    cLevel m_level;
    Engine::cView* m_root;
};

} // namespace rwtest
