// The map of levels the player sees between levels
// ("GameUI/Strategic/StrategicMap.xml"): a full-screen background with one
// node per level, the flags of the exits a level was left through beside
// its node, a fog piece over every level not yet open, a caption and a
// button back to the main menu.
//
// It lives while a game runs, as a child of the running game, and makes the
// level screen (a child of the game as well), which stays hidden until a
// level opens. It decides how a node opens its level: a level left
// unfinished continues from its saved state, a completed one asks "replay"
// first (Yes: built anew from the level file, No: continued; the question
// holds the map until it is answered and goes with it), and the
// comics before the levels 4 and 8 run only on their first entry. The
// level screen drives the zoom onto a node and back (strategicMapZoom.cpp)
// through the map's side of the shell seam.
//
// Levels only open: a level is open when the profile says so, when it has
// a saved state, at the first start (level 0), and when a level is left
// towards it; nothing closes one.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/core/singleton.h"
#include "engine/ui/animButton.h"
#include "engine/ui/back.h"
#include "engine/ui/state.h"
#include "game/level/shellSeam.h"
#include "game/shell/screenRef.h"
#include "game/shell/yesNoExt.h"
#include "game/tips/tips.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class cButtonPrototype;
class cPicture;
class cTextAnimButton;
class cTextLine;
} // namespace Engine

class cStrategicMap final : public Engine::cSingleton<cStrategicMap>, public Engine::cBack, public iStrategicMap {
public:
    static constexpr const char* kLayoutFile = "GameUI/Strategic/StrategicMap.xml";

    // The flag of one exit bridge of a level, beside the level's node.
    struct sLevelFlag {
        int32_t index = 0;
        // A screen position, not an offset from the node.
        Vector2 position{0.0f, 0.0f};
        // 0 none, 1 silver, 2 gold, 3 blue.
        int32_t grade = 0;
        // A copy of the map's flag prototype, a child of the map.
        Engine::cAnimButton* picture = nullptr;
    };

    // One level on the map: a button that looks open or closed, with the
    // fog piece over its level while closed, the flags of the level's exits
    // and a number label (all children of the map, gone with it), and the
    // zoom's data for its level. Only open nodes are enabled.
    class cStartPointInfo : public Engine::cAnimButton {
    public:
        explicit cStartPointInfo(Engine::cView* parent);
        cStartPointInfo(const cStartPointInfo&) = default;
        ~cStartPointInfo() override;

        void load(const Engine::iXmlNode& node) override;
        // Offers the tutorial's step on the map's nodes; the button's own
        // per-frame work does not run, so a node's look stands still.
        void update() override;

        virtual int32_t& getLevelValue() { return m_previousLevel; }
        virtual void setLevelValue(const int32_t& level) { m_previousLevel = level; }
        virtual Vector2& getShift() { return m_shift; }
        virtual void setShift(const Vector2& shift) { m_shift = shift; }

        // "position" (the control's own position, children not moved),
        // "effect_center" and "initial_scale_factor" of the node's element.
        void loadNode(const Engine::iXmlNode& node);
        void setAvailState(Engine::cState state) { m_openLook = state; }
        void setUnavailState(Engine::cState state) { m_closedLook = state; }
        // The open or the closed look; the same look again changes nothing.
        void setOpen(bool open);

        // A copy of the prototype, whose position is its offset from the node.
        void setFogPiece(const Engine::cPicture& prototype);
        Engine::cPicture* getFogPiece() const { return m_fog; }
        void showFog(bool show);

        void addFlag(sLevelFlag flag, const Engine::cAnimButton& prototype);
        // Grade 0 stays hidden either way.
        void showFlags(bool show);
        void clearFlags();
        const std::vector<sLevelFlag>& getFlags() const { return m_flags; }

        // The label (a copy of the prototype, placed by its offset) reads the
        // index; the panel's caption gets the number counted from 1.
        void setNumber(const Engine::cTextLine& prototype, int32_t index);
        Engine::cTextLine* getNumberLabel() const { return m_number; }
        void showNumber(bool show);

        const Vector2& getEffectCenter() const { return m_effectCenter; }
        float getInitialScaleFactor() const { return m_initialScale; }

    private:
        Engine::cState m_openLook;
        Engine::cState m_closedLook;
        int32_t m_previousLevel = -1;
        Engine::cPicture* m_fog = nullptr;
        std::vector<sLevelFlag> m_flags;
        Engine::cTextLine* m_number = nullptr;
        Vector2 m_effectCenter{0.0f, 0.0f};
        float m_initialScale = 0.05f;
        Vector2 m_shift{0.0f, 0.0f};
    };
    using tNode = cTips<cStartPointInfo>;

    // Loads the layout, refreshes the nodes, makes the level screen hidden,
    // and on a profile's first start hides itself for the intro comics.
    // `parent` is the running game. A second map throws "Object already
    // exist.".
    explicit cStrategicMap(Engine::cView* parent);
    ~cStrategicMap() override;

    void load(const Engine::iXmlNode& node) override;

    virtual bool& getShowFog() { return m_showFog; }
    virtual void setShowFog(const bool& show) { m_showFog = show; }
    virtual bool& getShowNumbers() { return m_showNumbers; }
    virtual void setShowNumbers(const bool& show) { m_showNumbers = show; }

    int32_t getLevelCount() const { return int32_t(m_nodes.size()); }
    // Null for a level without a node.
    tNode* getLevelNode(int32_t level) const;
    void updateLevelNode(int32_t level, bool visible);
    void updateLevelNodes() override;
    void showLevelNodes(bool show) override;
    void openLevel(int32_t level, bool restart) override;
    void updateLevelFlags(int32_t level) override;
    void setLevelNodeValue(int32_t level, int32_t value) override;
    Engine::cState getFlagState(int32_t grade) const;
    // Every one of the first `levelCount` levels open and all its flags of
    // at least that grade.
    bool allFlagsAtLeast(int32_t grade, int32_t levelCount) const override;
    // A profile's first start: not a direct start, the intro not yet seen
    // to its end ("started" below 1), and nothing played: no saved level,
    // no current level, no level beyond the first open.
    bool isFirstStart() const;
    Engine::cTextAnimButton* getMainMenuButton() const { return m_mainMenuButton; }
    // The replay question while it shows.
    cYesNoExt* getReplayQuestion() const { return m_replayQuestion.get(); }

    // How openLevel opens a level: built anew from the level file, from its
    // saved state (built anew when it has none), or first the comics
    // (1 before level 4, 2 before level 8) on the first entry only.
    enum class eOpening : int32_t { rebuild, resume, comics };
    struct sOpening {
        eOpening way = eOpening::resume;
        int32_t comics = -1;
        bool operator==(const sOpening&) const = default;
    };
    static sOpening chooseOpening(int32_t level, bool restart, bool hasRecord);
    // A node click asks "replay" first for a level whose saved state says
    // it was completed; a state whose head does not read asks nothing.
    static bool asksReplay(const std::vector<uint8_t>* savedState);

    static void onLevelNodeClick(Engine::cView* node);
    static void onReplayYes(cYesNoExt* question);
    static void onReplayNo(cYesNoExt* question);
    // Yes: the level anew; No: continued. The question holds the map (it is
    // disabled) while it stands, and goes with it.
    static void answerReplay(cYesNoExt* question, bool restart);
    static void onComicsEnd();
    static void onMainMenuClick(Engine::cButtonPrototype* button);

    // The zoom (strategicMapZoom.cpp). Over a forward zoom of time d the
    // background grows by the screen size times (1 / s - 1) and moves the
    // focus F to the screen centre, while the fog pieces drift outward from
    // F; stepping back for the same time undoes it.
    void computeNodeShifts(float time, const Vector2& focus, float scale) override;
    void zoomStep(float step, bool forward);
    void zoomView(Engine::cControl& view, float step, bool forward) const;
    void storeBackPlacement();
    void restoreBackPlacement();
    void freeBackPlacement();
    const Vector2& getZoomMoveRate() const { return m_zoomMove; }
    const Vector2& getZoomSizeRate() const { return m_zoomSize; }
    // The views the zoom moves: the decoration and every fog piece.
    std::vector<Engine::cControl*> getBackgroundViews() const;

    // The shell seam.
    Vector2 getLevelNodePosition(int32_t level) const override;
    float getLevelNodeScale(int32_t level) const override;
    void animateFlags(float step, bool forward) override { zoomStep(step, forward); }
    void resetFlagPlacement() override { restoreBackPlacement(); }
    void showMap(bool show) override;
    void enableMap(bool enable) override;

private:
    void setUpNode(int32_t index, const Engine::iXmlNode& element, const Engine::iXmlNode* nodeButton,
                   const std::vector<Engine::cPicture*>& fogPrototypes, const Engine::cState& open,
                   const Engine::cState& closed);
    void placeSavedFlags(tNode& node, int32_t level, const Engine::iXmlNode& element);
    // The level screen enters the current level. A level that its file or
    // its objects' settings refuse ends the run with the level screen's
    // error, as any other data the game cannot play.
    void enterLevel(bool restart);

    std::vector<tNode*> m_nodes;
    Engine::cTextAnimButton* m_mainMenuButton = nullptr;
    Engine::cPicture* m_captionPicture = nullptr;
    Engine::cTextLine* m_captionText = nullptr;
    Engine::cAnimButton* m_flagPrototype = nullptr;
    Engine::cAnimButton* m_nodePrototype = nullptr;
    Engine::cTextLine* m_numberPrototype = nullptr;
    Engine::cState m_goldenFlag;
    Engine::cState m_silverFlag;
    Engine::cState m_blueFlag;
    bool m_showFog = true;
    bool m_showNumbers = false;
    Vector2 m_zoomMove{0.0f, 0.0f};
    Vector2 m_zoomSize{0.0f, 0.0f};
    float m_fogScaleFactor = 0.0f;
    int32_t m_tutorialLevels = 0;
    // Fog pieces join the decoration as views the zoom moves.
    std::vector<Engine::cControl*> m_fogViews;
    // Where loading left each background view, by the view's serial.
    std::map<uint64_t, std::pair<Vector2, Vector2>> m_placements;
    cScreenRef<cYesNoExt> m_replayQuestion;
};

// Null while no game shows its map.
inline cStrategicMap* getStrategicMap()
{
    return cStrategicMap::getInstance();
}
