// The list box: a picture with a column of text-button rows, copies of one
// hidden prototype row ("Button"), and two arrow buttons ("UpButton",
// "DownButton") that page the column one row at a time. As many rows show
// as fit between "TopLeft" and "BottomRight" (their y only), one
// "Interlinear" apart, the first of them half a spacing below the top of
// the list box; an arrow shows only while there is something to page to.
//
// A click on a row reports the row's user word (its index when it was
// added) to the on-select function. Rows are views of the list box: they
// die with it, or at the end of the tick when the list is cleared.
#pragma once

#include "engine/core/mathTypes.h"
#include "engine/ui/picture.h"
#include "engine/ui/textButton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class cListBox : public cPicture {
public:
    using tRow = cTextButtonT<cButton, cTextLine>;
    using tOnSelect = void (*)(uint32_t row, cListBox* list);

    // With the two arrows and the prototype row as children.
    explicit cListBox(cView* parent);
    cListBox(const cListBox&) = delete;
    cListBox& operator=(const cListBox&) = delete;
    ~cListBox() override;

    // The picture's keys, "Interlinear", "MaxRows", "TopLeft",
    // "BottomRight"; "UpButton", "DownButton" and "Button" (the prototype,
    // hidden afterwards); rows from "Strings" ("Count", "str0", "str1", ...);
    // then the layout.
    void load(const iXmlNode& node) override;

    // A copy of the prototype with the text as its label and its index as
    // its user word, at the end of the list.
    void addRow(const std::wstring& text);
    // Every row goes at the end of the tick.
    void clear();
    // That row leaves the list and goes at the end of the tick; an index
    // past the end does nothing.
    void deleteRow(uint32_t index);
    // The first row labelled with the text leaves the list, hidden; it
    // stays a child of the list box.
    void removeRow(const std::wstring& text);
    void setFirst(uint32_t first);
    // One row down, when a row is left below the first; one up, when the
    // first is not the top.
    void scrollDown();
    void scrollUp();
    // Places and shows the rows that fit from the first on, hides the
    // others, and shows the arrows that have something to page to.
    void layout();

    void setOnSelect(tOnSelect onSelect) { m_onSelect = onSelect; }
    uint32_t getRowCount() const { return static_cast<uint32_t>(m_rows.size()); }
    // Null past the end.
    tRow* getRow(uint32_t index) const { return index < m_rows.size() ? m_rows[index] : nullptr; }
    uint32_t getFirst() const { return m_first; }
    // How many rows fit: 1 when the spacing is not above 0.
    uint32_t getVisibleCount() const;
    float getInterlinear() const { return m_interlinear; }
    uint32_t getMaxRows() const { return m_maxRows; }
    cButton* getUpButton() const { return m_upButton; }
    cButton* getDownButton() const { return m_downButton; }
    tRow* getPrototype() const { return m_prototype; }

private:
    static void onUp(cButtonPrototype* button);
    static void onDown(cButtonPrototype* button);
    static void onRow(cButtonPrototype* button);

    std::vector<tRow*> m_rows;
    cButton* m_upButton = nullptr;
    cButton* m_downButton = nullptr;
    // Kept, as layouts give it; the height decides what fits.
    uint32_t m_maxRows = 10;
    Vector2 m_topLeft{0.0f, 0.0f};
    Vector2 m_bottomRight{0.0f, 0.0f};
    uint32_t m_first = 0;
    float m_interlinear = 50.0f;
    tRow* m_prototype = nullptr;
    tOnSelect m_onSelect = nullptr;
};

} // namespace Engine
