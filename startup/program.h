// SPDX-License-Identifier: MIT
// The program's start-up: Main reads the command line and opens the options
// dialog, the saver, or nothing.
//
// `Saver` is the whole program, named as its project is: it owns both of the
// program's windows, the options dialog (frmConfig) and the saver window
// (frmSaver), of which a run loads one at most.
#pragma once

#include <memory>

#include "config/frm_config.h"
#include "runtime/runtime.h"
#include "saver/frm_saver.h"

namespace kestro {

class Saver final : public rt::Program {
public:
    explicit Saver(rt::Platform& platform) : platform_(platform) {}

    void Main() override;
    bool has_window() const override { return frmConfig || frmSaver; }

    // The program's two windows; each exists only once Main has asked for it.
    std::unique_ptr<FrmConfig> frmConfig;
    std::unique_ptr<FrmSaver> frmSaver;

private:
    rt::Platform& platform_;
};

}  // namespace kestro
