// SPDX-License-Identifier: MIT
// The test program's counts of heap allocations (it replaces operator new):
// those still live, and all made since it started.
#pragma once

long live_allocations();
long allocations_made();
