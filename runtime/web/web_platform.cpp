// SPDX-License-Identifier: MIT
#include "runtime/web/web_platform.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "runtime/common/assets.h"
#include "runtime/common/pixels.h"
#include "runtime/sim/trace.h"
#include "runtime/web/host_imports.h"

namespace kestro::web {

WebPlatform::WebPlatform(std::string command_line, std::ostream* trace)
    : command_line_(std::move(command_line)), started_(now()) {
    if (trace) trace_ = std::make_unique<sim::Trace>(*trace);
    pictures_ = [this](const std::string& asset, std::string origin) { return make_picture(asset, std::move(origin)); };
}

WebPlatform::~WebPlatform() = default;

double WebPlatform::start(rt::Program& program) {
    program.Main();
    if (!program.has_window()) end_program(rt::EndCause::no_window);
    return run();
}

double WebPlatform::run() {
    while (!loop_.run_round()) {
    }
    return armed_ ? double(*armed_) / 1000.0 : -1.0;
}

void WebPlatform::screen_changed() {
    for (rt::LoadedWindow* w : loop_.windows())
        if (w->layout().state == rt::WindowState::maximized) static_cast<WebWindow*>(w)->invalidate();
}

rt::ScreenSize WebPlatform::screen_size() const {
    return {rt::to_twips(kestro_host_screen_width()), rt::to_twips(kestro_host_screen_height())};
}

std::shared_ptr<const WebPicture> WebPlatform::make_picture(const std::string& asset, std::string origin) {
    const rt::Pixels pixels = rt::decode_asset(asset);
    const int id = next_picture_++;
    kestro_host_picture(id, pixels.width, pixels.height, pixels.rgba.data());
    return std::make_shared<WebPicture>(id, pixels.width, pixels.height, std::move(origin), rt::coverage(pixels));
}

std::unique_ptr<rt::Window> WebPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    return std::make_unique<WebWindow>(next_window_++, loop_, layout, sink, pictures_);
}

void WebPlatform::show_window(rt::Window& window, rt::ShowStyle style) {
    auto& w = static_cast<WebWindow&>(window);
    w.show();
    focus_ = &w;
    if (trace_) {
        trace_->show(trace_time(), w);
        trace_->state(trace_time(), w, true);
    }
    // A modal window opens active and takes the focus, which it has only if
    // the page has it; otherwise it comes when the page gains it.
    if (style == rt::ShowStyle::modal && kestro_host_has_focus()) focus_gained_pending_ = true;
}

void WebPlatform::end_program(rt::EndCause cause) {
    if (trace_) trace_->end(trace_time(), sim::end_name(cause));
    const std::string_view name = sim::end_name(cause);
    kestro_host_ended(name.data(), name.size());
    std::_Exit(0);
}

rt::Counts WebPlatform::now() const { return rt::Counts(std::llround(kestro_host_now_ms() * 1000.0)); }

WebWindow* WebPlatform::focused() const {
    for (rt::LoadedWindow* w : loop_.windows())
        if (w == focus_) return static_cast<WebWindow*>(w);
    return nullptr;
}

void WebPlatform::deliver(const Posted& posted) {
    if (trace_) trace_->event(trace_time(), sim::event_name(posted.input));
    WebWindow* window = focused();
    if (!window) return;
    rt::EventSink& sink = window->sink();
    switch (posted.input) {
        case Input::focus_lost: sink.focus_lost(); break;
        case Input::focus_gained: sink.focus_gained(); break;
        case Input::key_down: sink.key_down(); break;
        case Input::mouse_down: sink.mouse_down(); break;
        case Input::mouse_move: sink.mouse_move(); break;
        case Input::click:
            if (auto button = posted.element ? posted.element : window->default_button()) sink.click(*button);
            break;
    }
}

void WebPlatform::pump() {
    if (focus_gained_pending_) {
        focus_gained_pending_ = false;
        deliver({Input::focus_gained, {}});
    }
    // Only the page posts, between rounds; a handler may end the program midway.
    for (const Posted& posted : std::exchange(inputs_, {})) deliver(posted);
}

void WebPlatform::draw() {
    for (rt::LoadedWindow* w : loop_.windows()) {
        auto& window = static_cast<WebWindow&>(*w);
        window.paint_changes();
        if (trace_ && window.shown()) trace_->state(trace_time(), window, false);
    }
}

// The page sleeps between calls; the loop is only ever driven by rounds.
void WebPlatform::sleep() { std::abort(); }

}  // namespace kestro::web
