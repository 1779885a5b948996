// The game tests' engine stack moved to tests/support/gameTest.h; this name
// stays while tests written against it are merged.
#pragma once

#include "tests/support/gameTest.h"
