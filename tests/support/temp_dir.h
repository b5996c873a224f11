// The temporary folder of the tests, under the name the window and command
// tests use.
#pragma once

#include "tests/platform_test_support.h"

namespace dnt::testing {

using dnt_test::TempDir;

}  // namespace dnt::testing
