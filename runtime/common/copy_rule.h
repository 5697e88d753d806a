// SPDX-License-Identifier: MIT
// What "another copy runs" means to a front end, whichever binding it runs
// on: the standalone kestro's per-user lock (X11 and Wayland alike), the
// xscreensaver hack's lock per window.
#pragma once

namespace kestro::rt {

class CopyRule {
public:
    // Whether another copy ran when this one joined (joining first).
    virtual bool other_copy() = 0;
    // Makes this copy count for the copies after it; later calls do nothing.
    virtual void join() = 0;

protected:
    ~CopyRule() = default;
};

}  // namespace kestro::rt
