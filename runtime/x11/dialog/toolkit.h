// SPDX-License-Identifier: MIT
// What the binding asks of the toolkit that draws windows with widgets (the
// options dialog). The toolkit, FLTK with its font stack, lives in a module of
// its own (dialog/fltk/), loaded the first time such a window is: the saver and
// the hack never load it.
//
// Once loaded, the toolkit reads and handles the X connection's events: those
// of its own windows itself, every other one through the `other_event`
// callback it was given. Both sides are built from this tree by one compiler,
// so the interface is C++; the module's one exported name is C.
#pragma once

#include <X11/Xlib.h>

#include <memory>

#include "runtime/common/assets.h"
#include "runtime/common/loaded_window.h"
#include "runtime/common/pixels.h"
#include "runtime/common/sprite_scene.h"

namespace kestro::x11 {

// The native window of a layout with widgets, built from the layout but not yet shown.
class NativeDialog {
public:
    virtual ~NativeDialog() = default;
    virtual void show() = 0;
    virtual bool shown() const = 0;
    // Draws what changed in the sprites since the last call.
    virtual void draw_changes() = 0;
};

// Called with every X event that is not the toolkit's; false: not handled.
using OtherEvent = bool (*)(XEvent& event, void* data);
// Called when the window manager asks to close a window.
using CloseRequest = void (*)(void* data);

class Toolkit {
public:
    virtual ~Toolkit() = default;
    // `window`: the loaded window, whose layout, sink and sprites the native
    // window uses; `scene` draws the sprites; `area`: where it goes, in
    // device pixels; `scale`: device pixels per logical pixel; `icon`: null
    // without one. `window`, `scene` and `icon` outlive the native window.
    virtual std::unique_ptr<NativeDialog> make(rt::LoadedWindow& window, rt::SpriteScene& scene, rt::PixelRect area,
                                               int scale, const rt::Pixels* icon, CloseRequest close,
                                               void* close_data) = 0;
    // Handles the events Xlib holds, without reading the connection.
    virtual void check() = 0;
    // Draws what the toolkit has marked damaged, flushes, and waits until the
    // connection has data or `seconds` passed (negative: no limit),
    // handling what came.
    virtual void wait(double seconds) = 0;
};

}  // namespace kestro::x11

// The module's entry: the toolkit on the binding's connection, for the process's life.
extern "C" kestro::x11::Toolkit* kestro_dialog_toolkit(Display* display, kestro::x11::OtherEvent other_event,
                                                       void* data);
