// The paged help ("UI/Help.xml"), opened from the pause menu: pages of
// pictures and wrapped texts turned with Next and Previous, left with OK,
// which brings the pause menu back. The level stays paused throughout.
//
// Page 0 shows first. Previous is hidden on the first page and Next on the
// last, so neither leads off the pages; with one page neither shows, and a
// help without pages shows only its own decoration and OK. The buttons
// stand where the layout puts them on every page: a player who pages
// through with clicks at one spot keeps hitting the same button.
//
// Pages are the children of "Pages", each with "Pictures" (one picture per
// child) and "Texts" (one multi-line text per child), all in the XML
// layer's child order: by element name, then document order.
//
// A single instance: a second one throws "Object already exist."; openers
// check getHelp first. OK closes it for good: the next opening reads the
// layout again.
#pragma once

#include "engine/core/singleton.h"
#include "engine/ui/back.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Engine {
class cButtonPrototype;
class cMultiText;
class cPicture;
class cTextAnimButton;
} // namespace Engine

class cHelp : public Engine::cBack, public Engine::cSingleton<cHelp> {
public:
    static constexpr const char* layoutPath = "UI/Help.xml";

    // A page: its pictures and texts, shown or hidden as a whole. Like
    // every new view it starts hidden and disabled.
    struct sPage : public Engine::cView {
        explicit sPage(Engine::cView* parent) : Engine::cView(parent) {}

        std::list<Engine::cPicture*> pictures;
        std::list<Engine::cMultiText*> texts;
    };

    // Null parent: a root view, as the pause menu makes it.
    explicit cHelp(Engine::cView* parent);

    // The screen's keys, "OkButton", "NextButton", "PrevButton" (when
    // present), then the pages, page 0 shown.
    void load(const Engine::iXmlNode& node) override;
    static void loadPage(const Engine::iXmlNode& node, sPage& page);

    static void onOk(Engine::cButtonPrototype* button);
    static void onNext(Engine::cButtonPrototype* button);
    static void onPrev(Engine::cButtonPrototype* button);

    int32_t getCurrentPage() const { return m_current; }
    const std::vector<sPage*>& getPages() const { return m_pages; }
    Engine::cTextAnimButton* getOkButton() const { return m_ok; }
    Engine::cTextAnimButton* getNextButton() const { return m_next; }
    Engine::cTextAnimButton* getPrevButton() const { return m_prev; }

private:
    void turnTo(int32_t page);

    Engine::cTextAnimButton* m_ok;
    Engine::cTextAnimButton* m_next;
    Engine::cTextAnimButton* m_prev;
    int32_t m_current = 0;
    // Children of the screen; not owned here.
    std::vector<sPage*> m_pages;
};

// Null when the help is not open.
inline cHelp* getHelp()
{
    return cHelp::getInstance();
}
