// SPDX-License-Identifier: MIT
// The signals that end kestro: SIGTERM, SIGINT and SIGHUP with their default
// action, so no handler runs and nothing can hang on the way out.
#pragma once

namespace kestro::posix {

// A shell starts background jobs with SIGINT ignored, and a parent may leave
// signals blocked (the xscreensaver daemon ends its hacks with SIGTERM); the
// saver must still end on these.
void default_end_signals();

}  // namespace kestro::posix
