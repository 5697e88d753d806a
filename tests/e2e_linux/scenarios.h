// SPDX-License-Identifier: MIT
// The facts of tests/scenarios.tsv, the end-to-end behaviours described once
// for every harness, read for the C++ tests. A fact that is missing or not of
// the kind asked for throws, naming it.
#pragma once

#include <string>
#include <vector>

#include "tests/e2e_linux/harness.h"

namespace kestro::e2e::scenarios {

// The value of FACT in SCENARIO, as written.
std::string text(const std::string& scenario, const std::string& fact);
// A whole number.
int number(const std::string& scenario, const std::string& fact);
// A box X,Y,W,H; a point X,Y as the box X,Y,0,0; a size WxH as the box 0,0,W,H.
Box box(const std::string& scenario, const std::string& fact);
// Words apart.
std::vector<std::string> words(const std::string& scenario, const std::string& fact);

}  // namespace kestro::e2e::scenarios
