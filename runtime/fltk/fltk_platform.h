// The FLTK binding's platform: the command line, the single-copy answer, the
// screen, windows, the clock (steady_clock), the fixed random sequence, and the
// loop that drives the program.
//
// The loop follows the simulator's: dispatch pending X events, then the timer
// ticks that fell due (each scheduled from its previous deadline), then redraw
// what changed; offer every window's script a fresh clock reading; if a script
// ran, go round again at once, else sleep in Fl::wait until the next X event,
// tick or script deadline, whichever is first. Nothing spins.
//
// The X display is opened only when the program first asks for the screen or a
// window, so command lines that open nothing never touch X. X errors are not
// reported; losing the X connection ends the program (status 1).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "runtime/common/fixed_random.h"
#include "runtime/fltk/foreign_window.h"
#include "runtime/fltk/sprite_scene.h"
#include "runtime/runtime.h"

namespace kestro::fltk {

class FltkWindow;
class SingleCopy;

class FltkPlatform final : public rt::Platform {
public:
    // `args`: the arguments after the program name. The copy joins `lock` when
    // it asks about other copies or loads a window, not before.
    FltkPlatform(std::vector<std::string> args, SingleCopy& lock);

    std::string command_line() const override;
    bool other_copy_running() override;
    rt::ScreenSize screen_size() const override;
    std::unique_ptr<rt::Window> load_window(const rt::WindowLayout& layout, rt::EventSink& sink) override;
    void show_window(rt::Window& window, rt::ShowStyle style) override;
    double clock() const override;
    double random() override;
    [[noreturn]] void end_program(rt::EndCause cause) override;

    // One round of the loop (see above).
    void run_once();
    void forget(FltkWindow* window);

private:
    void dispatch();
    double next_deadline() const;

    std::vector<std::string> args_;
    SingleCopy& lock_;
    rt::FixedRandom random_;
    std::vector<FltkWindow*> windows_;
    // Under the xscreensaver daemon, the window the saver draws into.
    std::unique_ptr<ForeignWindow> host_;
};

// The whole X screen in pixels; opens the display on first use.
PixelRect x_screen();

}  // namespace kestro::fltk
