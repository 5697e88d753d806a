// SPDX-License-Identifier: MIT
#include "runtime/web/web_platform.h"

#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "runtime/common/assets.h"
#include "runtime/common/names.h"
#include "runtime/common/pixels.h"
#include "runtime/common/trace.h"
#include "runtime/web/host_imports.h"

namespace kestro::web {

namespace {

class PageRecordLines final : public rt::RecordLines {
public:
    void write(const std::string& line) override { kestro_host_record_line(line.data(), line.size()); }
};

}  // namespace

WebPlatform::WebPlatform(std::string command_line, std::ostream* trace, bool recorded)
    // Microseconds; a tick within 1 ms of a step's end shares its wake-up.
    : rt::LoopPlatform(1'000'000, 1'000), command_line_(std::move(command_line)), started_(now()) {
    if (trace) trace_ = std::make_unique<sim::Trace>(*trace);
    if (recorded) record_to(std::make_unique<PageRecordLines>(), "web");
    pictures_ = [this](const std::string& asset, std::string origin) { return make_picture(asset, std::move(origin)); };
}

WebPlatform::~WebPlatform() = default;

double WebPlatform::start(rt::Program& program) {
    rt::run_main(program, program_platform());
    return run();
}

double WebPlatform::run() {
    loop_.run_pass();
    return armed_ ? double(*armed_) / 1000.0 : -1.0;
}

void WebPlatform::screen_changed() {
    for (rt::LoopWindow* w : loop_.windows()) static_cast<WebWindow*>(w)->invalidate();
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

std::unique_ptr<rt::Form> WebPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    return std::make_unique<WebWindow>(next_window_++, loop_, layout, sink, pictures_);
}

void WebPlatform::show_window(rt::Form& window, rt::ShowStyle style) {
    auto& w = static_cast<WebWindow&>(window);
    w.show();
    if (trace_) {
        trace_->show(trace_time(), w);
        trace_->state(trace_time(), w, true);
    }
    // A modal window takes the focus only if the page has it; otherwise it
    // comes when the page gains it.
    input_.shown(w, style, kestro_host_has_focus() != 0);
}

void WebPlatform::end_program(rt::EndCause cause) {
    ending(cause);
    if (trace_) trace_->end(trace_time(), rt::end_name(cause));
    const std::string_view name = rt::end_name(cause);
    kestro_host_ended(name.data(), name.size());
    std::_Exit(0);
}

rt::Counts WebPlatform::now() const { return rt::Counts(std::llround(kestro_host_now_ms() * 1000.0)); }

void WebPlatform::deliver(const rt::Input& input) {
    input_.route(input, [this](const rt::Input& heard) {
        if (trace_) trace_->event(trace_time(), rt::event_name(heard.kind));
    });
}

void WebPlatform::pump() {
    if (const auto pending = input_.take_pending()) deliver(*pending);
    // Only the page posts, between passes; a handler may end the program midway.
    for (const rt::Input& input : std::exchange(inputs_, {})) deliver(input);
}

// Traced as the simulator traces: once the events and ticks are handled, and
// once the script has run.
void WebPlatform::handled() {
    if (!trace_) return;
    for (rt::LoopWindow* w : loop_.windows())
        if (auto& window = static_cast<WebWindow&>(*w); window.shown()) trace_->state(trace_time(), window, false);
}

void WebPlatform::draw() {
    for (rt::LoopWindow* w : loop_.windows()) {
        auto& window = static_cast<WebWindow&>(*w);
        window.paint_changes();
        if (trace_ && window.shown()) trace_->state(trace_time(), window, false);
    }
}

// The page sleeps between calls; the loop is only ever driven by passes.
void WebPlatform::sleep() { std::abort(); }

}  // namespace kestro::web
