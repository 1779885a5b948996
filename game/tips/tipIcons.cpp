/*
 * Installs the icon maker; the second callback's cast relies on the first making every icon.
 */
#include "game/tips/tipIcons.h"

#include "game/widgets/iconText.h"

void useTipIcons()
{
    cIconText::setIconMaker(cIconText::sIconMaker{
        [](Engine::cView* parent) -> cBuyButton* { return new tTipIcon(parent); },
        [](cBuyButton* icon) { static_cast<tTipIcon*>(icon)->startOscillation(); }});
}
