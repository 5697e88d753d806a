// SPDX-License-Identifier: MIT
#include "runtime/sim/replay.h"

#include <optional>

#include "runtime/common/assets.h"
#include "runtime/common/input.h"
#include "runtime/common/loaded_window.h"
#include "runtime/common/loop_platform.h"
#include "runtime/common/names.h"
#include "runtime/common/pixels.h"

namespace kestro::sim {
namespace {

// Thrown at the first line that differs, and when the run ends or stops.
struct Differs {
    std::string recorded, replayed;
};
struct Finished {};

// The lines a replay writes, each compared with the recorded one. It keeps
// the clock the recorded readings add up to, which the replay's clock reads.
class Comparison final : public rt::RecordLines {
public:
    explicit Comparison(const std::vector<RecordedLine>& lines) : lines_(lines) {}

    void write(const std::string& line) override {
        if (closed_) return;
        if (at_ >= lines_.size()) fail("(the recording ends)", line);
        const RecordedLine& recorded = lines_[at_];
        if (recorded.record.kind == "stop") {
            // Stopped from outside at any moment, a signal between any two
            // records: all that came before agreed.
            ++at_;
            close();
            throw Finished{};
        }
        if (recorded.text != line) fail(recorded.text, line);
        if (recorded.record.kind == "clock") clock_ += *recorded.record.integer("clock");
        ++at_;
    }

    // The next recorded line, if it is of this kind.
    const Record* next(const char* kind) const {
        return at_ < lines_.size() && lines_[at_].record.kind == kind ? &lines_[at_].record : nullptr;
    }
    const RecordedLine* current() const { return at_ < lines_.size() ? &lines_[at_] : nullptr; }
    std::size_t compared() const { return at_; }
    bool all_compared() const { return at_ == lines_.size(); }
    rt::Counts clock() const { return clock_; }
    // What is written from now on (windows unloaded as the run unwinds) is not compared.
    void close() { closed_ = true; }

private:
    [[noreturn]] void fail(std::string recorded, const std::string& replayed) {
        close();
        throw Differs{std::move(recorded), replayed};
    }

    const std::vector<RecordedLine>& lines_;
    std::size_t at_ = 0;
    rt::Counts clock_ = 0;
    bool closed_ = false;
};

class ReplayWindow;

class ReplayPlatform final : public rt::LoopPlatform {
public:
    ReplayPlatform(const Record& header, const std::vector<RecordedLine>& lines)
        : rt::LoopPlatform(header.integer("per-second").value_or(1), header.integer("slack").value_or(0)) {
        auto comparison = std::make_unique<Comparison>(lines);
        lines_ = comparison.get();
        const std::string* binding = header.string("binding");
        record_to(std::move(comparison), binding ? *binding : "");
    }

    const Comparison& lines() const { return *lines_; }

    std::string command_line() const override {
        const Record* r = lines_->next("command-line");
        return r && r->string("command-line") ? *r->string("command-line") : "";
    }
    bool other_copy_running() override {
        const Record* r = lines_->next("other-copy");
        return r && r->boolean("other-copy").value_or(false);
    }
    rt::ScreenSize screen_size() const override {
        const Record* r = lines_->next("screen-size");
        const auto size = r ? r->numbers("screen-size") : std::nullopt;
        if (!size || size->size() != 2) return {};
        return {rt::Twips((*size)[0]), rt::Twips((*size)[1])};
    }
    double random() override {
        const Record* r = lines_->next("random");
        return r ? r->number("random").value_or(-1) : -1;   // -1: never a number of the sequence
    }
    std::unique_ptr<rt::Form> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Form&, rt::ShowStyle style) override {
        deliver_events();
        if (style == rt::ShowStyle::modal) run_loop();
    }
    [[noreturn]] void end_program(rt::EndCause cause) override {
        ending(cause);
        lines_->close();
        throw Finished{};
    }

    // The geometry a recorded read gave the window `id`, if the next line is one.
    std::optional<rt::Geometry> recorded_geometry(int id) const {
        const Record* r = lines_->next("geometry");
        if (!r || r->integer("window") != id) return std::nullopt;
        const auto g = r->numbers("geometry");
        if (!g || g->size() != 4) return std::nullopt;
        return rt::Geometry{rt::Twips((*g)[0]), rt::Twips((*g)[1]), rt::Twips((*g)[2]), rt::Twips((*g)[3])};
    }
    void unloaded(const ReplayWindow& window) {
        for (ReplayWindow*& w : windows_)
            if (w == &window) w = nullptr;
    }

private:
    // rt::LoopHost: the clock is the recorded reading that comes next.
    rt::Counts now() const override {
        const Record* r = lines_->next("clock");
        return lines_->clock() + (r ? r->integer("clock").value_or(0) : 0);
    }
    void pump() override { deliver_events(); }
    void draw() override {}
    void sleep() override {}

    // Delivers the recorded events that come next, as the binding did, and
    // the stop, if that comes next. A tick is no event a binding delivers:
    // the loop runs the ticks.
    void deliver_events();

    Comparison* lines_ = nullptr;
    std::vector<ReplayWindow*> windows_;   // by the number the recording gives them; null once unloaded
};

class ReplayWindow final : public rt::LoadedWindow {
public:
    ReplayWindow(ReplayPlatform& platform, rt::EventLoop& loop, const rt::WindowLayout& layout, rt::EventSink& sink,
                 int id)
        : rt::LoadedWindow(loop, layout, sink,
                           [](const rt::ElementLayout& e) { return rt::decode_picture(e.picture, e.label()); }),
          platform_(platform), id_(id) {}
    ~ReplayWindow() override { platform_.unloaded(*this); }

    bool open() const override { return true; }
    rt::Geometry geometry() const override {
        if (const auto g = platform_.recorded_geometry(id_)) geometry_ = *g;
        return geometry_;
    }

private:
    ReplayPlatform& platform_;
    int id_;
    mutable rt::Geometry geometry_{};
};

std::unique_ptr<rt::Form> ReplayPlatform::load_window(const rt::WindowLayout& layout, rt::EventSink& sink) {
    auto window = std::make_unique<ReplayWindow>(*this, loop_, layout, sink, int(windows_.size()));
    windows_.push_back(window.get());
    return window;
}

// A click names its push button; a tick is no input.
std::optional<rt::Input> input_named(const std::string& name, std::optional<std::int64_t> element) {
    const auto kind = rt::event_named(name);
    if (!kind) return std::nullopt;
    if (*kind != rt::InputKind::click) return rt::Input(*kind);
    if (element && *element >= 0) return rt::Input::clicked(std::size_t(*element));
    return std::nullopt;
}

void ReplayPlatform::deliver_events() {
    for (;;) {
        if (const Record* stop = lines_->next("stop")) {
            recorder()->stop(*stop->string("stop"));
            lines_->close();
            throw Finished{};
        }
        const Record* event = lines_->next("event");
        if (!event || !event->string("event")) return;
        const auto input = input_named(*event->string("event"), event->integer("element"));
        if (!input) return;   // a tick: the loop's to run, and to be compared
        const auto id = event->integer("window").value_or(-1);
        ReplayWindow* window = id >= 0 && std::size_t(id) < windows_.size() ? windows_[std::size_t(id)] : nullptr;
        if (!window) throw Differs{lines_->current()->text, "(no window " + std::to_string(id) + " is loaded)"};
        rt::call_handler(*window, *input);
    }
}

}  // namespace

ReplayResult replay(const std::vector<RecordedLine>& lines) {
    ReplayResult result;
    const auto compared = [&](const Comparison& c) { return c.compared(); };
    try {
        ReplayPlatform platform(lines.front().record, lines);
        try {
            platform.run();
        } catch (const Finished&) {
            result.lines = compared(platform.lines());
            if (!platform.lines().all_compared())
                throw Differs{platform.lines().current()->text, "(the run has ended)"};
            result.agrees = true;
            return result;
        } catch (const Differs&) {
            result.lines = compared(platform.lines());
            result.line = platform.lines().current() ? platform.lines().current()->number : lines.back().number + 1;
            throw;
        }
    } catch (const Differs& d) {
        result.recorded = d.recorded;
        result.replayed = d.replayed;
        if (result.line == 0) result.line = lines[result.lines].number;
    }
    return result;
}

}  // namespace kestro::sim
