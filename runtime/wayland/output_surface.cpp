// SPDX-License-Identifier: MIT
#include "runtime/wayland/output_surface.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>

#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace kestro::wl {
namespace {

// Rectangles a buffer keeps to repaint; past this many they merge into one.
constexpr std::size_t kMaxStale = 64;
// Buffers a surface may have the compositor hold at once before it waits for one.
constexpr std::size_t kMaxBuffers = 3;

void release(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->busy = false; }
constexpr wl_buffer_listener kBufferEvents{release};

}  // namespace

ShmBuffer::ShmBuffer(wl_shm* shm, Size size) : size_(size) {
    stale.reserve(kMaxStale);
    bytes_ = std::size_t(size.w) * std::size_t(size.h) * 4;
    const int fd = memfd_create("kestro-buffer", MFD_CLOEXEC);
    if (fd < 0) return;
    void* memory = MAP_FAILED;
    if (ftruncate(fd, off_t(bytes_)) == 0)
        memory = mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory != MAP_FAILED) {
        pixels_ = static_cast<std::uint32_t*>(memory);   // zero: black
        wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int(bytes_));
        buffer_ = wl_shm_pool_create_buffer(pool, 0, size.w, size.h, size.w * 4, WL_SHM_FORMAT_XRGB8888);
        wl_shm_pool_destroy(pool);   // the buffer keeps the memory
        wl_buffer_add_listener(buffer_, &kBufferEvents, this);
    }
    close(fd);
}

ShmBuffer::~ShmBuffer() {
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pixels_) munmap(pixels_, bytes_);
}

void ShmBuffer::add_stale(const rt::PixelRect& r) {
    if (r.empty()) return;
    if (stale.size() < kMaxStale) {
        stale.push_back(r);
        return;
    }
    for (std::size_t i = 1; i < stale.size(); ++i) stale[0] = rt::bounds(stale[0], stale[i]);
    stale.resize(1);
    stale[0] = rt::bounds(stale[0], r);
}

struct SurfaceEvents {
    static OutputSurface& of(void* data) { return *static_cast<OutputSurface*>(data); }

    static void layer_configure(void* data, zwlr_layer_surface_v1* layer_surface, std::uint32_t serial,
                                std::uint32_t w, std::uint32_t h) {
        zwlr_layer_surface_v1_ack_configure(layer_surface, serial);
        of(data).configure(serial, int(w), int(h));
    }
    static void layer_closed(void* data, zwlr_layer_surface_v1*) { of(data).gone_ = true; }

    static void toplevel_configure(void* data, xdg_toplevel*, std::int32_t w, std::int32_t h, wl_array*) {
        of(data).pending_ = {w, h};
    }
    static void toplevel_close(void* data, xdg_toplevel*) {
        OutputSurface& s = of(data);
        s.on_close_(s.close_data_);
    }
    static void bounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}
    static void capabilities(void*, xdg_toplevel*, wl_array*) {}
    static void surface_configure(void* data, xdg_surface* xdg, std::uint32_t serial) {
        xdg_surface_ack_configure(xdg, serial);
        OutputSurface& s = of(data);
        s.configure(serial, s.pending_.w, s.pending_.h);
    }
    static void frame_done(void* data, wl_callback* callback, std::uint32_t) {
        wl_callback_destroy(callback);
        of(data).frame_ = nullptr;
    }

    static constexpr zwlr_layer_surface_v1_listener layer{layer_configure, layer_closed};
    static constexpr xdg_toplevel_listener toplevel{toplevel_configure, toplevel_close, bounds, capabilities};
    static constexpr xdg_surface_listener surface{surface_configure};
    static constexpr wl_callback_listener frame{frame_done};
};

OutputSurface::OutputSurface(const Connection& connection, const Output& output, void (*on_close)(void*), void* data)
    : connection_(connection), output_(output), on_close_(on_close), close_data_(data) {
    surface_ = wl_compositor_create_surface(connection_.compositor());
    if (zwlr_layer_shell_v1* shell = connection_.layer_shell()) {
        layer_ = zwlr_layer_shell_v1_get_layer_surface(shell, surface_, output_.output,
                                                       ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "kestro");
        zwlr_layer_surface_v1_set_anchor(layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                                     ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_size(layer_, 0, 0);
        // -1: over the places that panels keep for themselves too.
        zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
        zwlr_layer_surface_v1_add_listener(layer_, &SurfaceEvents::layer, this);
    } else {
        xdg_surface_ = xdg_wm_base_get_xdg_surface(connection_.wm_base(), surface_);
        xdg_surface_add_listener(xdg_surface_, &SurfaceEvents::surface, this);
        toplevel_ = xdg_surface_get_toplevel(xdg_surface_);
        xdg_toplevel_add_listener(toplevel_, &SurfaceEvents::toplevel, this);
        xdg_toplevel_set_title(toplevel_, "Kestro");
        xdg_toplevel_set_app_id(toplevel_, "kestro");
        xdg_toplevel_set_fullscreen(toplevel_, output_.output);
    }
    if (connection_.viewporter()) viewport_ = wp_viewporter_get_viewport(connection_.viewporter(), surface_);
    wl_surface_commit(surface_);   // without a buffer: asks for the first configure
}

OutputSurface::~OutputSurface() {
    if (frame_) wl_callback_destroy(frame_);
    if (viewport_) wp_viewport_destroy(viewport_);
    if (layer_) zwlr_layer_surface_v1_destroy(layer_);
    if (toplevel_) xdg_toplevel_destroy(toplevel_);
    if (xdg_surface_) xdg_surface_destroy(xdg_surface_);
    wl_surface_destroy(surface_);
    buffers_.clear();
}

void OutputSurface::want_keyboard(bool keyboard) {
    if (!layer_) return;
    const std::uint32_t wanted = keyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                          : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE;
    if (keyboard_ == wanted) return;
    keyboard_ = wanted;
    zwlr_layer_surface_v1_set_keyboard_interactivity(layer_, wanted);
    if (configured()) wl_surface_commit(surface_);   // before: the first commit carries it
}

// A change of mode or scale reaches a layer surface or a full-screen toplevel
// as a new configure; what is drawn is then made again at the new size.
void OutputSurface::output_changed() { rescale(); }

Size OutputSurface::program_size() const {
    return {scale_.buffer.w / scale_.program_scale, scale_.buffer.h / scale_.program_scale};
}

void OutputSurface::configure(std::uint32_t, int width, int height) {
    // 0: the client's choice; full screen on its output is the output's size.
    const int whole = std::max(1, output_.scale);
    logical_ = {width > 0 ? width : output_.mode.w / whole, height > 0 ? height : output_.mode.h / whole};
    rescale();
}

void OutputSurface::rescale() {
    if (!configured()) return;
    const SurfaceScale s = surface_scale(logical_, output_.mode, output_.scale, viewport_ != nullptr);
    if (s == scale_ && (black_shown_ || scene_shown_)) {
        // The same buffers still fit; the configure still needs a commit.
        wl_surface_commit(surface_);
        return;
    }
    scale_ = s;
    black_shown_ = scene_shown_ = false;
    buffers_.clear();
}

void OutputSurface::show_black() {
    if (!configured() || black_shown_) return;
    black_shown_ = true;
    scene_shown_ = false;
    buffers_.clear();
    // Never written, its memory stays the kernel's zero pages: black, at no cost.
    buffers_.push_back(std::make_unique<ShmBuffer>(connection_.shm(), scale_.buffer));
    if (!buffers_.back()->valid()) return;
    show_buffer_at_scale();
    wl_surface_attach(surface_, buffers_.back()->buffer(), 0, 0);
    wl_surface_damage(surface_, 0, 0, logical_.w, logical_.h);
    wl_surface_commit(surface_);
}

// The buffer is the output's device pixels: a viewport shows it at the
// logical size, or the buffer scale does.
void OutputSurface::show_buffer_at_scale() {
    if (viewport_) {
        // -1, -1: no viewport.
        if (scale_.viewport) wp_viewport_set_destination(viewport_, logical_.w, logical_.h);
        else wp_viewport_set_destination(viewport_, -1, -1);
    }
    wl_surface_set_buffer_scale(surface_, scale_.buffer_scale);
}

ShmBuffer* OutputSurface::free_buffer() {
    for (auto& b : buffers_)
        if (!b->busy) return b.get();
    if (buffers_.size() >= kMaxBuffers) return nullptr;
    auto fresh = std::make_unique<ShmBuffer>(connection_.shm(), scale_.buffer);
    if (!fresh->valid()) return nullptr;
    // All of it, the parts beyond the program's screen (already black) included.
    fresh->add_stale({0, 0, (scale_.buffer.w + scale_.program_scale - 1) / scale_.program_scale,
                      (scale_.buffer.h + scale_.program_scale - 1) / scale_.program_scale});
    buffers_.push_back(std::move(fresh));
    return buffers_.back().get();
}

void OutputSurface::show_scene(const rt::SpriteScene& scene, ShmBlitter& blitter,
                               std::span<const rt::PixelRect> changes) {
    if (!configured()) return;
    if (!scene_shown_) {
        buffers_.clear();
        black_shown_ = false;
        scene_shown_ = true;
        show_buffer_at_scale();
    }
    for (auto& b : buffers_)
        for (const rt::PixelRect& r : changes) b->add_stale(r);
    if (frame_) return;   // the compositor has not shown the last frame yet
    ShmBuffer* b = free_buffer();
    if (!b || b->stale.empty()) return;
    blitter.set_scale(scale_.program_scale);
    blitter.set_target(b->target());
    const int s = scale_.program_scale;
    // Damage in buffer pixels came with version 4 of wl_surface; before, all of it.
    const bool in_buffer = wl_surface_get_version(surface_) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION;
    for (const rt::PixelRect& r : b->stale) {
        scene.draw(blitter, r);
        if (in_buffer) wl_surface_damage_buffer(surface_, r.x * s, r.y * s, r.w * s, r.h * s);
    }
    if (!in_buffer) wl_surface_damage(surface_, 0, 0, logical_.w, logical_.h);
    b->stale.clear();
    b->busy = true;
    wl_surface_attach(surface_, b->buffer(), 0, 0);
    commit_with_frame();
}

void OutputSurface::commit_with_frame() {
    frame_ = wl_surface_frame(surface_);
    wl_callback_add_listener(frame_, &SurfaceEvents::frame, this);
    wl_surface_commit(surface_);
}

}  // namespace kestro::wl
