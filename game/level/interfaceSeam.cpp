#include "game/level/interfaceSeam.h"

namespace {

// Set at start by the layers that make them (the widgets' view movers, the
// interface's control panel); the level screen asks for them.
tViewMoverMaker g_viewMoverMaker = nullptr;
tControlPanelMaker g_controlPanelMaker = nullptr;

} // namespace

void setViewMoverMaker(tViewMoverMaker maker)
{
    g_viewMoverMaker = maker;
}

tViewMoverMaker getViewMoverMaker()
{
    return g_viewMoverMaker;
}

void setControlPanelMaker(tControlPanelMaker maker)
{
    g_controlPanelMaker = maker;
}

tControlPanelMaker getControlPanelMaker()
{
    return g_controlPanelMaker;
}
