/*
 * Ties a tick picture to a checked flag: load and releases change the flag, and showTick, run last
 * in load and update, brings the picture in line with it.
 */
#include "engine/ui/checkBox.h"

#include "engine/core/converters.h"
#include "engine/core/xml.h"

namespace Engine {

cCheckBox::cCheckBox(cView* parent) : cAnimButton(parent), m_tick(new cPicture(this)) {}

cCheckBox::cCheckBox(const cCheckBox& source)
    : cAnimButton(source), m_tick(new cPicture(*source.m_tick)), m_checked(source.m_checked)
{
    m_tick->setParent(this);
}

void cCheckBox::showTick()
{
    if (m_checked && !m_tick->isVisible())
        m_tick->show();
    else if (!m_checked && m_tick->isVisible())
        m_tick->hide();
}

void cCheckBox::load(const iXmlNode& node)
{
    cAnimButton::load(node);
    iXmlNode* tick = nullptr;
    if (node.getChild("Tick", tick))
        m_tick->load(*tick);
    std::wstring text;
    node.getAttribute(text, L"Checked");
    // Without the attribute the flag keeps its earlier value.
    if (!text.empty())
        parseBool(m_checked, text);
    showTick();
}

void cCheckBox::update()
{
    cAnimButton::update();
    showTick();
}

void cCheckBox::onMouseUp()
{
    cAnimButton::onMouseUp();
    // Flipped after the base has handled the release, so whatever that calls still reads the old
    // flag.
    m_checked = !m_checked;
    if (m_onToggle)
        m_onToggle(this, m_checked);
}

} // namespace Engine
