// The price lists' icons are pulsing buy buttons with their own panel; the
// program makes them so once at start, before any price list loads.
#pragma once

#include "game/level/scaleOscillator.h"
#include "game/tips/tips.h"
#include "game/widgets/buyButton.h"

using tTipIcon = cScaleOscillator<cTips<cBuyButton>>;

// Sets the icon texts' maker to tTipIcon.
void useTipIcons();
