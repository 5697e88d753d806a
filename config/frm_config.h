// SPDX-License-Identifier: MIT
// The options dialog: it says there are no options and offers Okay, which ends
// the program.
#pragma once

#include <memory>

#include "runtime/runtime.h"

namespace kestro {

rt::WindowLayout config_layout();

class FrmConfig final : public rt::EventSink {
public:
    explicit FrmConfig(rt::Platform& platform);
    // The loaded window refers to this object.
    FrmConfig(const FrmConfig&) = delete;
    FrmConfig& operator=(const FrmConfig&) = delete;

    rt::Form& window() { return *window_; }

    void Command1_Click();

    void click(std::size_t element) override;

private:
    rt::Platform& platform_;
    std::size_t Command1_ = 0;
    std::unique_ptr<rt::Form> window_;
};

}  // namespace kestro
