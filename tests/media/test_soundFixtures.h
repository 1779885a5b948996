// What the sound tests share: sample files made in the test with the shared
// WAV writer (tests/support/testFiles.h), and the recording sound device
// beneath the manager (tests/support/recordingSoundDevice.h).
#pragma once

#include "tests/support/recordingSoundDevice.h"
#include "tests/support/testFiles.h"
