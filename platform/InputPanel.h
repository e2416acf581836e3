// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace platform {

// The on-screen keyboard, where the desktop has one; otherwise every call does nothing visible.
class InputPanel {
  public:
    virtual ~InputPanel() = default;
    // True when the platform offers an input panel at all.
    [[nodiscard]] virtual bool IsAvailable() const = 0;
    // True while the panel is shown.
    [[nodiscard]] virtual bool IsVisible() const = 0;
    // Shows the panel.
    virtual void Show() = 0;
    // Hides the panel.
    virtual void Hide() = 0;
};

}  // namespace platform
