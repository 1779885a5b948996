// The level's ground from the "BackGround" list of its element: deep water
// and land tiles stamped from the layout's prototypes, decorations drawn in
// front of what stands above them, and plain pictures. Every picture joins
// the views that scroll with the map.
//
// A land tile is three pictures at one place: the bottom tile, the
// nearshore water over it, the top tile over that. Its "Picture" names the
// tile inside the land folder of the layout ("land_base_dir"); the bottom
// and top pictures are that name with their prefixes in the same folder. A
// missing bottom picture leaves the tile without one; a missing top picture
// makes the entry a plain picture of its own "Picture".
#include "game/screen/tacticMap.h"

#include "engine/core/converters.h"
#include "engine/core/engineString.h"
#include "engine/core/xml.h"
#include "game/common/levelBackgroundObject.h"

#include <string>

namespace {

enum eGroundType : int32_t {
    kLand = 0,
    kDeepWater = 2,
    kDecoration = 3,
};

} // namespace

void cTacticMap::discard(Engine::cView* view)
{
    cCenteredScrollBack::removeScrolledView(view);
    cLevel::dispose(view);
}

void cTacticMap::loadBackground(const Engine::iXmlNode& levelNode)
{
    m_fadingBackground.clear();
    Engine::iXmlNode* list = nullptr;
    if (!levelNode.getChild("BackGround", list))
        return;

    std::wstring text;
    for (uint32_t i = 0; i < list->getChildCount(); ++i) {
        Engine::iXmlNode* item = nullptr;
        if (!list->getChildAt(i, item))
            continue;
        int32_t type = 0;
        Engine::parseInt(type, item->getAttribute(text, L"Type"));
        Vector2 position{0.0f, 0.0f};
        Engine::parseVector2(position, item->getAttribute(text, L"position"));

        // A copy of a prototype, placed and shown.
        auto stamp = [&](const cLevelBackgroundObject& prototype) {
            auto* picture = new cLevelBackgroundObject(prototype);
            picture->setPosition(position);
            return picture;
        };

        switch (type) {
        case kDeepWater: {
            cLevelBackgroundObject* water = stamp(*m_deepWater);
            water->show();
            m_animatedBackground.push_back(water);
            m_fadingBackground.push_back(water);
            break;
        }
        case kLand: {
            // The path is taken to start with the land folder, whose length
            // is cut off whatever it holds; a path shorter than the folder
            // leaves no name, and then neither tile picture is found.
            const std::string picture = Engine::cStringW(item->getAttribute(text, L"Picture")).toNarrow();
            const std::string tile =
                picture.size() > m_landBaseDir.size() ? picture.substr(m_landBaseDir.size()) : std::string();

            cLevelBackgroundObject* bottom = stamp(*m_bottomTile);
            try {
                bottom->setPictureName(m_landBaseDir + m_bottomTilePrefix + tile);
                bottom->invalidate(false);
                bottom->show();
                m_fadingBackground.push_back(bottom);
            } catch (...) {
                discard(bottom);
            }

            cLevelBackgroundObject* water = stamp(*m_nearshoreWater);
            water->show();
            m_animatedBackground.push_back(water);
            m_fadingBackground.push_back(water);

            cLevelBackgroundObject* top = stamp(*m_topTile);
            try {
                top->setPictureName(m_landBaseDir + m_topTilePrefix + tile);
                top->invalidate(false);
                top->show();
            } catch (...) {
                discard(top);
                auto* plain = new cLevelBackgroundObject(this);
                plain->load(*item);
                m_animatedBackground.push_back(plain);
            }
            break;
        }
        case kDecoration: {
            if (m_level.isGraphOnly())
                break;
            auto* decoration = new cLevelBackgroundObject(this);
            decoration->load(*item);
            // Lower on the map is nearer: drawn in front.
            decoration->setDeep(decoration->getPosition().y);
            decoration->show();
            m_animatedBackground.push_back(decoration);
            break;
        }
        default: {
            auto* plain = new cLevelBackgroundObject(this);
            plain->load(*item);
            break;
        }
        }
    }
}
