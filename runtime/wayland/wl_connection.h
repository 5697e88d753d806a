// SPDX-License-Identifier: MIT
// The connection to the compositor: the globals the binding uses, its outputs
// with what they say of themselves, and its seats.
//
// Opening it connects to $WAYLAND_DISPLAY and waits for two round trips, so
// that every global and every output's description is known; it refuses a
// compositor that offers neither shell the binding can use (wlr-layer-shell,
// xdg-shell) or no shared memory.
//
// Outputs and seats come and go while the program runs; whoever shows
// surfaces listens (ConnectionListener) and follows at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "runtime/wayland/surface_scale.h"

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_output;
struct wl_seat;
struct xdg_wm_base;
struct zwlr_layer_shell_v1;
struct wp_viewporter;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;

namespace kestro::wl {

// An output as it describes itself; `ready` once its first description is whole.
struct Output {
    std::uint32_t global = 0;
    wl_output* output = nullptr;
    zxdg_output_v1* xdg = nullptr;
    std::string name;
    int x = 0, y = 0;       // its place in the compositor's layout (xdg-output), else wl_output's
    Size logical;           // its size in that layout (xdg-output); 0 when not said
    Size mode;              // its current mode, device pixels, as its surfaces see it (rotated)
    int scale = 1;          // wl_output.scale
    bool ready = false;

    // Pieces of the description until it is whole.
    Size unrotated;
    bool rotated = false;
    class Connection* owner = nullptr;
};

class Seat;
class InputTarget;

class ConnectionListener {
public:
    // An output appeared, changed, or went (its object is gone after the call).
    virtual void output_ready(Output& output) = 0;
    virtual void output_gone(Output& output) = 0;

protected:
    ~ConnectionListener() = default;
};

class Connection {
public:
    // Null, with the reason in `why`, where no usable compositor answers.
    static std::unique_ptr<Connection> open(std::string& why);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    // The name of the compositor's socket, for messages.
    const std::string& name() const { return name_; }
    wl_compositor* compositor() const { return compositor_; }
    wl_shm* shm() const { return shm_; }
    xdg_wm_base* wm_base() const { return wm_base_; }
    zwlr_layer_shell_v1* layer_shell() const { return layer_shell_; }
    wp_viewporter* viewporter() const { return viewporter_; }
    // In the order the compositor announced them; the first is the primary.
    const std::vector<std::unique_ptr<Output>>& outputs() const { return outputs_; }
    const std::vector<std::unique_ptr<Seat>>& seats() const { return seats_; }

    // Who follows the outputs, and where the seats' input goes.
    void listen(ConnectionListener* listener, InputTarget* target);

private:
    Connection(wl_display* display, std::string name);
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t version);
    static void global_remove(void* data, wl_registry* registry, std::uint32_t name);
    void add_output(std::uint32_t global, std::uint32_t version);
    void describe(Output& output);
public:
    // An output's description is whole (OutputEvents).
    void output_done(Output& output);

private:

    wl_display* display_;
    std::string name_;
    wl_registry* registry_ = nullptr;
    wl_compositor* compositor_ = nullptr;
    wl_shm* shm_ = nullptr;
    xdg_wm_base* wm_base_ = nullptr;
    zwlr_layer_shell_v1* layer_shell_ = nullptr;
    wp_viewporter* viewporter_ = nullptr;
    zxdg_output_manager_v1* xdg_outputs_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
    std::vector<std::unique_ptr<Seat>> seats_;
    ConnectionListener* listener_ = nullptr;
    InputTarget* target_ = nullptr;
    friend struct OutputEvents;
};

}  // namespace kestro::wl
