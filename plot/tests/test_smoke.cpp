/*
 * Constructs one plotter with defaults and checks its no-handshake flag starts false.
 */
#include <gtest/gtest.h>
#include "plot/kalixdorvan.h"
TEST(Smoke, Builds) { TvcDorvanPlotter p; EXPECT_FALSE(p.GetNoHandshake()); }
