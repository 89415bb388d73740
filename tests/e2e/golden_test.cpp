#include <gtest/gtest.h>

#include "support/run_program.h"

namespace tav::testing {
namespace {

TEST(GoldenTest, Placeholder) { SUCCEED(); }

}  // namespace
}  // namespace tav::testing
