// SPDX-License-Identifier: MIT
// One full-screen surface on one output: where the compositor offers it, a
// surface of its overlay layer (wlr-layer-shell: above panels, bars and
// notifications, anchored to all four edges, taking the keyboard when asked);
// else a full-screen toplevel on that output (xdg-shell), which every desktop
// compositor offers but which a panel may stay above.
//
// It shows either black (a cover) or a window's sprites (the saver). A cover
// is a buffer of the output's size that is never written: the kernel's zero
// pages, black, which cost no memory. The saver draws into shared-memory buffers of the output's
// device pixels (surface_scale.h) and repaints in each only what changed
// since that buffer was last shown; it commits at most once per frame of the
// compositor's (a frame callback), so the compositor is never sent frames
// it cannot show.
//
// Limits: buffers are XRGB8888 in shared memory (no GPU); a toplevel asked to
// go full screen on an output is assumed to be there (the compositor decides).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"
#include "runtime/wayland/shm_blitter.h"
#include "runtime/wayland/surface_scale.h"
#include "runtime/wayland/wl_connection.h"

struct wl_surface;
struct wl_buffer;
struct wl_callback;
struct xdg_surface;
struct xdg_toplevel;
struct zwlr_layer_surface_v1;
struct wp_viewport;

namespace kestro::wl {

// One buffer in shared memory, and what it still lacks of the picture.
class ShmBuffer {
public:
    ShmBuffer(wl_shm* shm, Size size);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    bool valid() const { return buffer_ != nullptr; }
    wl_buffer* buffer() const { return buffer_; }
    PixelTarget target() const { return {pixels_, size_.w, size_.h, size_.w}; }
    bool busy = false;   // the compositor reads it until it releases it
    // Logical rectangles to repaint before it is shown again.
    std::vector<rt::PixelRect> stale;
    void add_stale(const rt::PixelRect& r);

private:
    Size size_;
    std::uint32_t* pixels_ = nullptr;
    std::size_t bytes_ = 0;
    wl_buffer* buffer_ = nullptr;
};

class OutputSurface {
public:
    // `on_close`: the compositor asked the surface to close (its toplevel's close).
    OutputSurface(const Connection& connection, const Output& output, void (*on_close)(void*), void* data);
    ~OutputSurface();
    OutputSurface(const OutputSurface&) = delete;
    OutputSurface& operator=(const OutputSurface&) = delete;

    wl_surface* surface() const { return surface_; }
    const Output& output() const { return output_; }
    // The compositor removed it (a layer surface whose output went).
    bool gone() const { return gone_; }
    // Configured: a size known. Its scale then holds.
    bool configured() const { return logical_.w > 0; }
    const SurfaceScale& scale() const { return scale_; }
    // Its size in program pixels (device pixels over the program's scale).
    Size program_size() const;

    // Takes the keyboard (the saver's surface) or leaves it (a cover); a
    // toplevel's keyboard is the compositor's to give.
    void want_keyboard(bool keyboard);
    // The output's description changed: asks the compositor for a new size.
    void output_changed();

    // Shows black.
    void show_black();
    // Shows `scene`, drawn with `blitter` at this surface's scale.
    // `changes`: what changed since the last call (SpriteScene::take_changes).
    void show_scene(const rt::SpriteScene& scene, ShmBlitter& blitter, std::span<const rt::PixelRect> changes);

private:
    void configure(std::uint32_t serial, int width, int height);
    void rescale();
    void show_buffer_at_scale();
    ShmBuffer* free_buffer();
    void commit_with_frame();
    friend struct SurfaceEvents;

    const Connection& connection_;
    const Output& output_;
    void (*on_close_)(void*);
    void* close_data_;
    wl_surface* surface_ = nullptr;
    zwlr_layer_surface_v1* layer_ = nullptr;
    xdg_surface* xdg_surface_ = nullptr;
    xdg_toplevel* toplevel_ = nullptr;
    wp_viewport* viewport_ = nullptr;
    bool gone_ = false;
    std::optional<std::uint32_t> keyboard_;   // the interactivity asked for last
    Size logical_;
    Size pending_;   // a toplevel's configured size, until its surface's configure
    SurfaceScale scale_;
    bool black_shown_ = false;
    bool scene_shown_ = false;   // what `buffers_` hold is the scene at this size
    wl_callback* frame_ = nullptr;   // a frame the compositor has not shown yet
    std::vector<std::unique_ptr<ShmBuffer>> buffers_;
};

}  // namespace kestro::wl
