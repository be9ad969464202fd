// Shared helpers for the test suites.
#include "support/recorder.h"

LEAPRUN_COMPONENT(leaprun::test::Recorder);
