// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/InputPanel.h"
#include "platform/Process.h"
#include "platform/QtPlatform.h"
#include "platform/ResourcePackLoader.h"
#include "platform/Services.h"
#include "tests/support/ScriptedUi.h"
#include "tests/support/TemporarySettings.h"

#include <QString>
#include <QTemporaryDir>

#include <optional>
#include <vector>

namespace testing_support {

// An input panel that only counts what it is asked to do.
class FakeInputPanel final : public platform::InputPanel {
  public:
    [[nodiscard]] bool IsAvailable() const override { return available; }
    [[nodiscard]] bool IsVisible() const override { return visible; }
    void Show() override {
        ++shows;
        visible = true;
    }
    void Hide() override {
        ++hides;
        visible = false;
    }

    bool available = true;
    bool visible = false;
    int shows = 0;
    int hides = 0;
};

// A process that records how it was asked to end and counts its beeps, and whose program
// file a test sets.
class FakeProcess final : public platform::Process {
  public:
    [[nodiscard]] QString ProgramFilePath() const override { return programFile; }
    void Terminate(int status) override { terminated = status; }
    void Exit(int status) override { exited = status; }
    void QuitLoops(int status) override { quit = status; }
    [[nodiscard]] int QuitStatus() const override { return quit.value_or(0); }
    void Beep() override { ++beeps; }

    QString programFile;
    std::optional<int> terminated;
    std::optional<int> exited;
    std::optional<int> quit;
    int beeps = 0;
};

// The services of a test: scripted dialogs, message boxes and file choosers, the real pack
// loader, a settings store in a temporary folder of its own, and fake panel and process.
// The program file lies in the test binary's folder, where the built packs are.
class TestPlatform final {
  public:
    TestPlatform();
    TestPlatform(const TestPlatform&) = delete;
    TestPlatform& operator=(const TestPlatform&) = delete;

    [[nodiscard]] platform::Services services();
    // The same services with another pack loader, e.g. a pack held in memory.
    [[nodiscard]] platform::Services services(platform::PackLoader& otherPack);
    // A temporary folder for the test's own files.
    [[nodiscard]] QString folder() const { return folder_.path(); }

    TemporarySettings settingsFolder;  // first: the store must point at it before any use
    ScriptedUi ui;
    settings_file::FileSettingsStore settings;
    platform::ResourcePackLoader pack;
    FakeInputPanel inputPanel;
    FakeProcess process;

  private:
    QTemporaryDir folder_;
};

}  // namespace testing_support
