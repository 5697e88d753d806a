// SPDX-License-Identifier: MIT
#include "runtime/wayland/saver_module.h"

#include "runtime/wayland/wayland_platform.h"

extern "C" __attribute__((visibility("default"))) void kestro_wayland_saver(const std::vector<std::string>& args,
                                                                           kestro::rt::CopyRule& copies,
                                                                           std::string& why) {
    // Opening the connection is also the probe of the compositor. On an empty result, `why` goes
    // back to the entry untouched by anything else; otherwise the platform takes the connection
    // and runs the saver on it.
    if (auto connection = kestro::wl::Connection::open(why)) {
        kestro::wl::WaylandPlatform platform(args, copies, std::move(connection));
        platform.run();
    }
}
