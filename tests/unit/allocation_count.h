// SPDX-License-Identifier: MIT
// The test program's count of live heap allocations (it replaces operator new).
#pragma once

long live_allocations();
