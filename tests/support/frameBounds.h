// What a dialog draws, measured as the player sees it: the boxes of the
// sprites each control draws (each glyph of a text), and the inside edge of
// the line of every frame picture the data set has. A dialog's controls
// drawn in front of a frame must stay inside that line; a text that runs
// past its box or a button laid over the line is caught.
#pragma once

#include "engine/ui/control.h"
#include "engine/ui/textLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace rwtest {

struct sBox {
    float left, top, right, bottom;
};

// The frame pictures of the data set and the inside edge of the line each
// one draws, in the picture's own pixels (from its SVG): a plate drawn at
// another size scales it.
struct sFrameArt {
    const char* picture;
    float width, height;
    sBox inside;
};
inline const sFrameArt kFrames[] = {
    {"UI/Users/panel.png", 480, 300, {24, 24, 450, 264}},
    {"UI/Menu/plate.png", 320, 360, {24, 24, 288, 322}},
    {"UI/Users/listPanel.png", 320, 340, {9, 9, 307, 325}},
    {"GameUI/Panel/tip.png", 200, 80, {5, 5, 195, 75}},
    {"GameUI/Strategic/tip.png", 160, 48, {4.5f, 4.5f, 155.5f, 43.5f}},
    {"Tutorial/panel.png", 280, 280, {15, 15, 265, 265}},
    {"Awards/panel.png", 420, 300, {24, 24, 388, 266}},
    {"Comics/paper.png", 800, 600, {25.5f, 25.5f, 774.5f, 574.5f}},
};

// Resource names are kept in lower case.
inline const sFrameArt* frameArt(const Engine::cControl& control)
{
    const std::string name = control.getPictureName();
    for (const sFrameArt& art : kFrames) {
        std::string wanted = art.picture;
        std::transform(wanted.begin(), wanted.end(), wanted.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (name == wanted)
            return &art;
    }
    return nullptr;
}

// A frame drawn with a negative extent is the picture mirrored about its
// middle: it covers the same box, its line mirrored with it.
inline sBox insideOf(Engine::cControl& frame, const sFrameArt& art)
{
    const Vector2 size = frame.getSize();
    const float width = std::abs(size.x);
    const float height = std::abs(size.y);
    const float left = frame.getPosition().x - width / 2;
    const float top = frame.getPosition().y - height / 2;
    const float sx = width / art.width;
    const float sy = height / art.height;
    const bool flipX = size.x < 0;
    const bool flipY = size.y < 0;
    const float insetLeft = flipX ? art.width - art.inside.right : art.inside.left;
    const float insetRight = flipX ? art.width - art.inside.left : art.inside.right;
    const float insetTop = flipY ? art.height - art.inside.bottom : art.inside.top;
    const float insetBottom = flipY ? art.height - art.inside.top : art.inside.bottom;
    return {left + insetLeft * sx, top + insetTop * sy, left + insetRight * sx, top + insetBottom * sy};
}

// The box one glyph (or any upright sprite) covers.
inline sBox spriteBox(const Engine::sSprite& g)
{
    return {std::min(g.x0, g.x3), std::min(g.y0, g.y3), std::max(g.x0, g.x3), std::max(g.y0, g.y3)};
}

// Whether two boxes share no pixel; touching edges do not meet.
inline bool apart(const sBox& a, const sBox& b)
{
    return a.right <= b.left || a.left >= b.right || a.bottom <= b.top || a.top >= b.bottom;
}

inline bool drawn(const Engine::cView& view)
{
    return view.isVisible();
}

// What the control draws, as one box; false when it draws nothing.
inline bool drawnBox(Engine::cControl& control, sBox& box)
{
    if (!control.getTexture() || control.getAlpha() <= 0.0f || control.getSize().x <= 0.0f)
        return false;
    std::vector<Engine::sSprite> sprites;
    if (control.getMultiSprites())
        sprites = control.getSprites();
    else
        sprites.push_back(control.getSprite());
    bool any = false;
    for (const Engine::sSprite& s : sprites) {
        for (const auto& [x, y] : {std::pair{s.x0, s.y0}, {s.x1, s.y1}, {s.x2, s.y2}, {s.x3, s.y3}}) {
            if (!any)
                box = {x, y, x, y};
            any = true;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        }
    }
    return any;
}

inline void eachDrawnControl(Engine::cView& view, const std::function<void(Engine::cControl&)>& visit)
{
    if (!drawn(view))
        return;
    if (auto* control = dynamic_cast<Engine::cControl*>(&view))
        visit(*control);
    for (const auto& [serial, child] : view.getChildren())
        eachDrawnControl(*child, visit);
}

inline std::string describe(Engine::cControl& control)
{
    // A glyph picture is told by the text it belongs to.
    const auto* line = dynamic_cast<const Engine::cTextLine*>(&control);
    if (!line && control.getParent())
        line = dynamic_cast<const Engine::cTextLine*>(control.getParent());
    std::ostringstream text;
    if (line) {
        text << "text \"";
        for (wchar_t c : line->getString())
            text << static_cast<char>(c < 128 ? c : '?');
        text << "\"";
    } else {
        text << "\"" << control.getPictureName() << "\"";
    }
    text << " at " << control.getPosition().x << "," << control.getPosition().y;
    return text.str();
}

// Every frame of the dialog, and every control drawn in front of a frame
// whose middle lies on it, inside that frame's line. A dialog with no
// frame the table knows fails: the table must learn its art.
inline void expectInsideItsFrames(Engine::cView& dialog)
{
    std::vector<std::pair<Engine::cControl*, sBox>> frames;
    eachDrawnControl(dialog, [&](Engine::cControl& control) {
        if (const sFrameArt* art = frameArt(control))
            frames.emplace_back(&control, insideOf(control, *art));
    });
    ASSERT_FALSE(frames.empty()) << "no frame found";
    eachDrawnControl(dialog, [&](Engine::cControl& control) {
        sBox box{};
        if (frameArt(control) || !drawnBox(control, box))
            return;
        const float middleX = (box.left + box.right) / 2;
        const float middleY = (box.top + box.bottom) / 2;
        for (const auto& [frame, inside] : frames) {
            if (frame == &control || control.getDeep() <= frame->getDeep())
                continue;
            const Vector2 size = frame->getSize();
            const Vector2 at = frame->getPosition();
            if (std::abs(middleX - at.x) > std::abs(size.x) / 2 || std::abs(middleY - at.y) > std::abs(size.y) / 2)
                continue;
            EXPECT_TRUE(box.left >= inside.left && box.right <= inside.right && box.top >= inside.top &&
                        box.bottom <= inside.bottom)
                << describe(control) << " spans " << box.left << "," << box.top << " to " << box.right << ","
                << box.bottom << " across the line of \"" << frame->getPictureName() << "\", inside "
                << inside.left << "," << inside.top << " to " << inside.right << "," << inside.bottom;
        }
    });
}

} // namespace rwtest
