/*
 * Builds a screen's decoration from a table that pairs each container element with a factory for
 * its view type. Load makes and records one view per element, and removeChild keeps that record in
 * step with the children.
 */
#include "engine/ui/back.h"

#include "engine/core/xml.h"
#include "engine/ui/multiText.h"
#include "engine/ui/picture.h"
#include "engine/ui/textLine.h"

namespace Engine {

namespace {

struct sDecorationKind {
    const char* container;
    cView* (*make)(cView* parent);
};

template <class tView>
cView* makeDecoration(cView* parent)
{
    return new tView(parent);
}

constexpr sDecorationKind kDecorationKinds[] = {
    {"Background", makeDecoration<cPicture>},
    {"BackText", makeDecoration<cTextLine>},
    {"BackMultitext", makeDecoration<cMultiText>},
};

} // namespace

cBack::cBack(cView* parent) : cView(parent) {}

cBack::~cBack() = default;

void cBack::load(const iXmlNode& node)
{
    cView::load(node);
    for (const sDecorationKind& kind : kDecorationKinds) {
        iXmlNode* container = nullptr;
        if (!node.getChild(kind.container, container))
            continue;
        iXmlNode* element = nullptr;
        for (uint32_t i = 0; container->getChildAt(i, element); ++i) {
            cView* view = kind.make(this);
            m_decorations.emplace(view->getSerial(), view);
            view->load(*element);
        }
    }
}

void cBack::removeChild(cView* child)
{
    // The serial is the record's key and is read before the base class takes the child, so nothing
    // here touches the child after its removal.
    m_decorations.erase(child->getSerial());
    cView::removeChild(child);
}

} // namespace Engine
