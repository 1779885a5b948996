// The screen: a plain view (not a control) that builds its decoration from
// its layout element. Every screen and dialog derives from it.
//
// The decoration is read from the container elements "Background" (pictures),
// "BackText" and "BackMultitext" (texts), in that order; every element inside
// a container becomes one view of the container's kind, a child of the
// screen, loaded from that element. Children of one container are made in
// the XML layer's child order: by element name, then document order.
#pragma once

#include "engine/ui/view.h"

namespace Engine {

class cBack : public cView {
public:
    explicit cBack(cView* parent);
    ~cBack() override;

    eViewType getViewType() const override { return eViewType::View; }
    // The view's keys, then the decoration.
    void load(const iXmlNode& node) override;
    // A decoration view that leaves the screen leaves the record too.
    void removeChild(cView* child) override;

    // The decoration views made by load that are still children, by
    // creation order. The screen owns them as children.
    const tViewSet& getDecorations() const { return m_decorations; }

protected:
    // A child that screens make from elements of their own joins the record.
    void addDecoration(cView* view) { m_decorations.emplace(view->getSerial(), view); }

private:
    tViewSet m_decorations;
};

} // namespace Engine
