// SPDX-License-Identifier: MIT
#include "runtime/wayland/wl_connection.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/wayland/seat_input.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kestro::wl {
namespace {

// What the binding was written against: a newer compositor speaks these versions to it.
constexpr std::uint32_t kCompositorVersion = 4, kOutputVersion = 4, kSeatVersion = 5, kWmBaseVersion = 2,
                        kLayerShellVersion = 4, kXdgOutputVersion = 3;

template <typename T>
T* bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface, std::uint32_t offered,
        std::uint32_t wanted) {
    // Binds at the lower of the two versions. For example, a compositor offering wl_seat version 9
    // is bound at 5.
    return static_cast<T*>(wl_registry_bind(registry, name, &interface, std::min(offered, wanted)));
}

// xdg-shell expects each ping to be answered with its serial.
void ping(void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }
constexpr xdg_wm_base_listener kWmBaseEvents{ping};

}  // namespace

// Output descriptions come in pieces; `done` says one is whole.
struct OutputEvents {
    static Output& of(void* data) { return *static_cast<Output*>(data); }

    static void geometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                         std::int32_t, const char*, const char*, std::int32_t transform) {
        Output& o = of(data);
        // Once an xdg-output exists, only its logical_position sets the place, even if wl_output's
        // geometry arrives later.
        if (!o.xdg) {
            o.x = x;
            o.y = y;
        }
        // wl_output transforms run 0 to 7: normal, 90, 180, 270, then the same four flipped. Odd
        // values are a quarter turn, so 5 (flipped 90) gives 5 % 2 == 1 and is rotated.
        o.rotated = transform % 2 == 1;   // 90 and 270, flipped or not
    }
    static void mode(void* data, wl_output*, std::uint32_t flags, std::int32_t width, std::int32_t height, std::int32_t) {
        // Modes without the current flag are ignored.
        if (flags & WL_OUTPUT_MODE_CURRENT) of(data).unrotated = {width, height};
    }
    static void done(void* data, wl_output*) { of(data).owner->output_done(of(data)); }
    static void scale(void* data, wl_output*, std::int32_t factor) { of(data).scale = factor; }
    static void name(void* data, wl_output*, const char* name) { of(data).name = name; }
    static void description(void*, wl_output*, const char*) {}

    static void logical_position(void* data, zxdg_output_v1*, std::int32_t x, std::int32_t y) {
        of(data).x = x;
        of(data).y = y;
    }
    static void logical_size(void* data, zxdg_output_v1*, std::int32_t w, std::int32_t h) { of(data).logical = {w, h}; }
    // Before version 3 of xdg-output its own done ends a change of place.
    static void xdg_done(void* data, zxdg_output_v1* xdg_output) {
        // From version 3, wl_output's done also ends xdg-output changes. Only older xdg-outputs
        // call output_done from here, so no description is completed twice.
        if (zxdg_output_v1_get_version(xdg_output) < 3) of(data).owner->output_done(of(data));
    }
    static void xdg_name(void* data, zxdg_output_v1*, const char* name) { of(data).name = name; }
    static void xdg_description(void*, zxdg_output_v1*, const char*) {}

    static constexpr wl_output_listener output{geometry, mode, done, scale, name, description};
    static constexpr zxdg_output_v1_listener xdg{logical_position, logical_size, xdg_done, xdg_name, xdg_description};
};

std::unique_ptr<Connection> Connection::open(std::string& why) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY is refused in the same way as an unset one.
    if (!name || !*name) {
        why = "WAYLAND_DISPLAY is not set";
        return nullptr;
    }
    wl_display* display = wl_display_connect(name);
    if (!display) {
        why = std::string("cannot connect to the Wayland compositor ") + name;
        return nullptr;
    }
    // The Connection is built before the round trips so its registry listener is attached. On any
    // later failure, destroying it disconnects the display.
    std::unique_ptr<Connection> c(new Connection(display, name));
    // The globals, then what the outputs and seats bound meanwhile say of themselves.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0) {
        why = "the Wayland compositor " + c->name_ + " does not answer";
        return nullptr;
    }
    // A compositor and shm are required, plus at least one of the two shells. Viewporter and
    // xdg-output are optional.
    if (!c->compositor_ || !c->shm_ || (!c->layer_shell_ && !c->wm_base_)) {
        why = "the Wayland compositor " + c->name_ + " offers no full-screen surfaces (xdg-shell or wlr-layer-shell)";
        return nullptr;
    }
    return c;
}

Connection::Connection(wl_display* display, std::string name) : display_(display), name_(std::move(name)) {
    // libwayland keeps this pointer, so the listener is static rather than on the stack.
    static constexpr wl_registry_listener events{global, global_remove};
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &events, this);
}

Connection::~Connection() {
    // Each xdg-output is destroyed before its wl_output, and seats before the globals. The display
    // is disconnected last.
    for (auto& o : outputs_) {
        if (o->xdg) zxdg_output_v1_destroy(o->xdg);
        wl_output_destroy(o->output);
    }
    seats_.clear();
    if (xdg_outputs_) zxdg_output_manager_v1_destroy(xdg_outputs_);
    if (viewporter_) wp_viewporter_destroy(viewporter_);
    if (layer_shell_) zwlr_layer_shell_v1_destroy(layer_shell_);
    if (wm_base_) xdg_wm_base_destroy(wm_base_);
    if (shm_) wl_shm_destroy(shm_);
    if (compositor_) wl_compositor_destroy(compositor_);
    wl_registry_destroy(registry_);
    wl_display_disconnect(display_);
}

void Connection::global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                        std::uint32_t version) {
    auto& c = *static_cast<Connection*>(data);
    // Globals are matched by their interface name string. Unmatched interfaces are not bound.
    const auto is = [interface](const wl_interface& i) { return std::strcmp(interface, i.name) == 0; };
    if (is(wl_compositor_interface)) {
        c.compositor_ = bind<wl_compositor>(registry, name, wl_compositor_interface, version, kCompositorVersion);
    } else if (is(wl_shm_interface)) {
        c.shm_ = bind<wl_shm>(registry, name, wl_shm_interface, version, 1);
    } else if (is(xdg_wm_base_interface)) {
        c.wm_base_ = bind<xdg_wm_base>(registry, name, xdg_wm_base_interface, version, kWmBaseVersion);
        xdg_wm_base_add_listener(c.wm_base_, &kWmBaseEvents, &c);
    } else if (is(zwlr_layer_shell_v1_interface)) {
        c.layer_shell_ = bind<zwlr_layer_shell_v1>(registry, name, zwlr_layer_shell_v1_interface, version,
                                                   kLayerShellVersion);
    } else if (is(wp_viewporter_interface)) {
        c.viewporter_ = bind<wp_viewporter>(registry, name, wp_viewporter_interface, version, 1);
    } else if (is(zxdg_output_manager_v1_interface)) {
        c.xdg_outputs_ = bind<zxdg_output_manager_v1>(registry, name, zxdg_output_manager_v1_interface, version,
                                                      kXdgOutputVersion);
        // The manager may be announced after some outputs. Outputs already bound get their
        // xdg-output now, and describe skips any that have one.
        for (auto& o : c.outputs_) c.describe(*o);
    } else if (is(wl_output_interface)) {
        c.add_output(name, version);
    } else if (is(wl_seat_interface)) {
        c.seats_.push_back(std::make_unique<Seat>(bind<wl_seat>(registry, name, wl_seat_interface, version, kSeatVersion), name));
        // A seat announced after listen gets the current target at once.
        if (c.target_) c.seats_.back()->set_target(c.target_);
    }
}

void Connection::add_output(std::uint32_t global, std::uint32_t version) {
    auto o = std::make_unique<Output>();
    o->global = global;
    o->owner = this;
    o->output = bind<wl_output>(registry_, global, wl_output_interface, version, kOutputVersion);
    // The listener's data is the Output itself. It is held by unique_ptr, so its address stays
    // stable as outputs_ grows.
    wl_output_add_listener(o->output, &OutputEvents::output, o.get());
    describe(*o);
    outputs_.push_back(std::move(o));
}

// Its place in the layout, where the compositor says (xdg-output).
void Connection::describe(Output& output) {
    // Does nothing without the manager or when the output already has an xdg-output.
    if (!xdg_outputs_ || output.xdg) return;
    output.xdg = zxdg_output_manager_v1_get_xdg_output(xdg_outputs_, output.output);
    zxdg_output_v1_add_listener(output.xdg, &OutputEvents::xdg, &output);
}

void Connection::output_done(Output& output) {
    // A rotated current mode has its sides swapped, so 1920x1080 at 90 degrees becomes 1080x1920.
    output.mode = output.rotated ? Size{output.unrotated.h, output.unrotated.w} : output.unrotated;
    // Ready needs a positive current mode. After that, every done reaches the listener, changes
    // included.
    output.ready = output.mode.w > 0 && output.mode.h > 0;
    if (output.ready && listener_) listener_->output_ready(output);
}

void Connection::global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto& c = *static_cast<Connection*>(data);
    // The removed name may belong to an output, a seat or any other global, so outputs are
    // searched first.
    const auto output = std::find_if(c.outputs_.begin(), c.outputs_.end(), [name](const auto& o) { return o->global == name; });
    if (output != c.outputs_.end()) {
        std::unique_ptr<Output> gone = std::move(*output);
        c.outputs_.erase(output);
        // The listener hears of the removal while the Output still exists, and only if it was ever
        // ready. The object is freed when `gone` leaves scope.
        if (gone->ready && c.listener_) c.listener_->output_gone(*gone);
        if (gone->xdg) zxdg_output_v1_destroy(gone->xdg);
        // wl_output.release exists only from version 3. Older outputs just have their proxy
        // destroyed.
        if (wl_output_get_version(gone->output) >= WL_OUTPUT_RELEASE_SINCE_VERSION) wl_output_release(gone->output);
        else wl_output_destroy(gone->output);
        return;
    }
    // Removed names that match no output or seat, such as the compositor or shm, are ignored.
    std::erase_if(c.seats_, [name](const auto& s) { return s->global() == name; });
}

// Passing nulls detaches both the listener and the target, as the platform's destructor does.
// Every seat present now gets the new target.
void Connection::listen(ConnectionListener* listener, InputTarget* target) {
    listener_ = listener;
    target_ = target;
    for (auto& s : seats_) s->set_target(target);
}

}  // namespace kestro::wl
