// The scrolling screen: a screen whose map is wider than the screen and
// scrolls sideways while the cursor rests within a few pixels of the left
// or right screen edge. The speed grows by the acceleration while the
// cursor stays there, is capped, and brakes by the acceleration (to exactly
// zero, never past it) once the cursor leaves the zone; the offset stops at
// both ends of the map. A hint picture shows on the side the map moves
// toward, as opaque as the speed is near the cap.
//
// Every frame the views of the scrolled set move sideways by what the map
// scrolled. The set starts as the screen's decoration and takes the views
// given to addScrolledView; a child that leaves the screen leaves the set,
// and a view that dies while in it is dropped, so the set never reaches a
// deleted view.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/back.h"

#include <cstddef>

namespace Engine {

class cPicture;

class cScrollBack : public cBack {
public:
    explicit cScrollBack(cView* parent);
    ~cScrollBack() override;

    // The screen's keys; the child elements "MovePicLeft" and
    // "MovePicRight" load the hint pictures; "MapWidth", "MoveSpeed",
    // "MoveAccel" and "CursorMoveZone" (each keeps its value when missing).
    void load(const iXmlNode& node) override;
    // One frame of edge scrolling.
    void update() override;
    void removeChild(cView* child) override;

    // A view is in the set at most once.
    void addScrolledView(cView* view);
    // The number of views removed: 0 or 1.
    size_t removeScrolledView(cView* view);
    // How far the map is scrolled: 0 at its left end.
    float getScrollOffset() const { return m_offset; }
    // A point of the map to where it stands now on the screen, in place:
    // the content moves left as the offset grows, so x loses the offset
    // (a map point is its screen point at offset 0). The game's objects
    // call this their map point: it is where a view must stand to sit on
    // that spot of the scrolled map. The screen itself never moves, so
    // there is no offset of the background to take away as well.
    void toMapPoint(Vector2& point) const { point.x -= m_offset; }

    // Pixels a second; positive moves the content right.
    float getVelocity() const { return m_velocity; }
    float getMapWidth() const { return m_mapWidth; }
    cPicture* getLeftHint() const { return m_leftHint; }
    cPicture* getRightHint() const { return m_rightHint; }
    const tViewSet& getScrolledViews() const { return m_scrolled; }

protected:
    // The level screen sizes its map to the level and starts at its left end.
    void setMapWidth(float width) { m_mapWidth = width; }
    // A map set to an offset stands still there: a glide left from the map
    // before would move the offset without the views made after it.
    void setScrollOffset(float offset)
    {
        m_offset = offset;
        m_velocity = 0.0f;
    }

private:
    void showHints();
    void moveScrolledViews(float delta);

    cPicture* m_leftHint;
    cPicture* m_rightHint;
    float m_mapWidth = 1600.0f;
    float m_offset = 0.0f;
    float m_velocity = 0.0f;
    float m_moveSpeed = 100.0f;
    float m_moveAccel = 100.0f;
    float m_cursorMoveZone = 5.0f;
    tViewSet m_scrolled;
};

} // namespace Engine
