// The information panel that a control shows beside itself while the
// pointer rests on it: a frame picture, a cargo and a price list with their
// texts, an additional price list and any number of texts and pictures, all
// children of the owner and configured by the child "Tip" of the owner's
// element.
//
// The display cycle: entering the owner fills the panel from the owner's
// records and waits; when the wait is over the widgets fade in, follow the
// owner while fully shown, and fade out once the pointer leaves. A panel
// that fades out and is entered again keeps its partial alpha through the
// wait and fades in from there. While the tutorial's current tip points at
// the owner the panel stays away.
//
// The panel sits on the side of its owner toward the screen centre; the
// frame picture takes the look of the corner that points at the owner.
//
// The behaviour lives here once; cTips<T> forwards T's hooks to it.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/state.h"
#include "game/widgets/tipInfo.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include <string>

namespace Engine {
class cControl;
class cMultiText;
class cPicture;
class cTextLine;
class iXmlNode;
} // namespace Engine

class cPriceList;
class iExtendedInfoTip;

class cTipPanel {
public:
    enum class eTipState : int32_t {
        Wanted = 0,
        NotWanted = 1,
    };
    enum eCorner : int32_t {
        UpLeft = 0,
        UpRight = 1,
        DownLeft = 2,
        DownRight = 3,
    };

    // The frame, the three lists and the two texts, as children of the owner.
    // `info` is the owner's records, or null when it has none.
    cTipPanel(Engine::cControl& owner, iExtendedInfoTip* info);
    // A copy's panel is its own and empty: the same timing, place and corner
    // looks, its own unloaded frame, lists and texts, and no widgets. The
    // source's widgets are the source's children and die with it.
    cTipPanel(Engine::cControl& owner, iExtendedInfoTip* info, const cTipPanel& source);
    cTipPanel(const cTipPanel&) = delete;
    cTipPanel& operator=(const cTipPanel&) = delete;
    // The widgets are the owner's children: the view tree deletes them.
    ~cTipPanel();

    // Reads the owner element's "Tip". A second call replaces what the first
    // one loaded.
    void loadTip(const Engine::iXmlNode& ownerNode);

    // Puts every widget beside the owner, toward the screen centre,
    // wherever that brings it, each at its loaded place and depth, and
    // gives the frame the look of the corner that points at the owner.
    void placeTip();
    // Hides the owner, then every widget.
    void hideTipWidgets();
    // Starts the fade-out.
    void hideTip() { m_tipState = eTipState::NotWanted; }

    // One frame of the cycle, after the owner's own update.
    void update();
    // After the owner's enter and leave.
    void onMouseEnter();
    void onMouseLeave();
    // After the owner joins the update list; before it leaves it.
    void onRegister();
    void onUnregister();
    // After the owner left the update list: no alpha, not wanted.
    void resetHidden()
    {
        m_alpha = 0.0f;
        m_tipState = eTipState::NotWanted;
    }
    // Fills the lists and texts from the owner's records.
    void updateTip();
    // After the owner's press or release: once per showing, when the panel
    // is fully shown, what is missing replaces what is required; a panel
    // whose requirements are met fades out instead.
    void onClick();
    // The price section when the price lacks, the cargo section otherwise,
    // each with its list at the missing amounts under the game's "not
    // enough" words; the other section is hidden.
    void showRequirementHint();
    // Each positive required amount of the price (cargo) list becomes what
    // is missing of it, every available amount 0; true when something was
    // missing.
    bool computePriceLack() { return computeLack(*m_priceList); }
    bool computeCargoLack() { return computeLack(*m_cargoList); }

    // Widget i counted after the frame picture, which is never handed out;
    // null past the end.
    Engine::cControl* getTipWidget(int32_t index) const;
    // Widget i in load order, the frame picture first; null past the end.
    Engine::cControl* getWidget(int32_t index) const;
    int32_t getTipWidgetCount() const { return static_cast<int32_t>(m_tipWidgets.size()); }
    const Vector2& getTipPosition() const { return m_position; }
    const Vector2& getTipOffset() const { return m_offset; }
    float getWaitTime() const { return m_waitTime; }
    float getAlphaChangeTime() const { return m_alphaChangeTime; }
    float getAlpha() const { return m_alpha; }
    eTipState getTipState() const { return m_tipState; }
    // The corner the last placement chose; -1 before the first.
    int32_t getCorner() const { return m_corner; }
    bool areRequirementsMet() const { return m_requirementsMet; }
    bool isHintShown() const { return m_hintShown; }
    // The sections the load found, or the one the last hint showed.
    bool hasCargo() const { return m_hasCargo; }
    bool hasPrice() const { return m_hasPrice; }

    Engine::cPicture* getBackground() const { return m_background; }
    cPriceList* getCargoList() const { return m_cargoList; }
    cPriceList* getPriceList() const { return m_priceList; }
    cPriceList* getPriceListExt() const { return m_priceListExt; }
    Engine::cMultiText* getCargoText() const { return m_cargoText; }
    Engine::cMultiText* getPriceText() const { return m_priceText; }

private:
    void createParts();
    void addWidget(Engine::cControl* widget);
    // Clears the hint's marks: the next fill shows everything again.
    void forgetHint();
    bool isUnderCursor() const;
    bool isTutorialTarget() const;
    // Required and available amounts from the record, with the men entry
    // last; clears the requirements flag for each lacking entry.
    void fillList(cPriceList& list, const sTipInfo& info);
    void fillCargoTip(const sTipInfo& info);
    void fillPriceTip(const sTipInfo& info);
    // The one body of the two lack computations.
    static bool computeLack(cPriceList& list);

    Engine::cControl& m_owner;
    iExtendedInfoTip* m_info;
    std::vector<Engine::cControl*> m_tipWidgets;
    // Per widget: its loaded place relative to the panel's reference point,
    // and its depth.
    std::vector<Vector3> m_widgetPlaces;
    // Widgets of "Texts", "Pics" and "MultiTexts": made by the load, so a
    // second load removes them.
    std::vector<Engine::cControl*> m_extraWidgets;
    float m_waitTime = 0.5f;
    float m_waitLeft = 0.0f;
    float m_alphaChangeTime = 0.1f;
    float m_alpha = 0.0f;
    eTipState m_tipState = eTipState::NotWanted;
    Vector2 m_position{0.0f, 0.0f};
    Vector2 m_offset{65.0f, 65.0f};
    Engine::cPicture* m_background = nullptr;
    std::array<Engine::cState, 4> m_cornerStates;
    Vector2 m_screenCentre{0.0f, 0.0f};
    cPriceList* m_cargoList = nullptr;
    cPriceList* m_priceList = nullptr;
    cPriceList* m_priceListExt = nullptr;
    bool m_hasCargo = false;
    bool m_hasPrice = false;
    bool m_hasPriceListExt = false;
    Engine::cMultiText* m_cargoText = nullptr;
    Engine::cMultiText* m_priceText = nullptr;
    bool m_requirementsMet = true;
    bool m_hintShown = false;
    int32_t m_corner = -1;
};
