/*
 * Gives the appearance tests a set of platform services without real dialogs, message boxes or
 * language files. An object under test receives the result of services(), while the test itself
 * works on the public pack and store to set texts and look at settings. The private classes answer
 * for services that should stay idle: a modal run, a message, a file choice or a process exit
 * records a test failure and then returns, so the test goes on to its end. The input panel reports
 * that it is not there and ignores calls without a failure.
 */
#pragma once

#include "platform/FileChooser.h"
#include "platform/InputPanel.h"
#include "platform/MessageBoxes.h"
#include "platform/ModalRunner.h"
#include "platform/PackLoader.h"
#include "platform/Process.h"
#include "platform/QtPlatform.h"
#include "platform/Services.h"

#include <gtest/gtest.h>

#include <map>

namespace testing_support {

// A language pack held in memory; a test sets the texts it needs.
class MemoryPack final : public platform::PackLoader {
  public:
    // Succeeds for whatever path is given and leaves texts as the test set them; Unload keeps them
    // too.
    [[nodiscard]] bool Load(const QString&) override { return true; }
    void Unload() override {}
    [[nodiscard]] bool IsLoaded() const override { return true; }
    [[nodiscard]] std::optional<QString> Text(int number) const override {
        // A lookup with find keeps the map unchanged, so a number the test did not set gives
        // nullopt and not an empty text.
        const auto found = texts.find(number);
        return found == texts.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    [[nodiscard]] std::vector<platform::MenuDefinition> MenuBar() const override { return {}; }
    [[nodiscard]] QImage Picture(int) const override { return {}; }

    std::map<int, QString> texts;
};

// The services of the appearance tests: a pack in memory, the real settings store (pointed at
// a temporary folder by the test), and services that these tests never expect to be used.
class FakeServices final {
  public:
    // The services, for handing to the objects under test.
    [[nodiscard]] platform::Services services() {
        // The values are matched by position, so this order must follow platform::Services.
        return platform::Services{modal_, messages_, files_, store, pack, inputPanel_, process_};
    }

    MemoryPack pack;
    platform::QtSettingsStore store;

  private:
    class NoModalRuns final : public platform::ModalRunner {
      public:
        [[nodiscard]] int RunModal(platform::Dialog&) override {
            // ADD_FAILURE does not leave the function, so a result is still needed for the caller.
            ADD_FAILURE() << "no dialog runs modally here";
            return -1;
        }
    };
    class NoMessages final : public platform::MessageBoxes {
      public:
        [[nodiscard]] int Show(const platform::MessageRequest&) override {
            ADD_FAILURE() << "no message box is shown here";
            return platform::kAnswerCancel;
        }
    };
    class NoFiles final : public platform::FileChooser {
      public:
        [[nodiscard]] std::optional<QString> ChooseOpen(const platform::FileRequest&) override {
            ADD_FAILURE() << "no file is chosen here";
            return std::nullopt;
        }
        [[nodiscard]] std::optional<QString> ChooseSave(const platform::FileRequest&) override {
            ADD_FAILURE() << "no file is chosen here";
            return std::nullopt;
        }
    };
    class NoPanel final : public platform::InputPanel {
      public:
        [[nodiscard]] bool IsAvailable() const override { return false; }
        [[nodiscard]] bool IsVisible() const override { return false; }
        void Show() override {}
        void Hide() override {}
    };
    class NoExit final : public platform::Process {
      public:
        [[nodiscard]] QString ProgramFilePath() const override { return {}; }
        // Unlike a real exit this returns, so the code after the call keeps running in the test.
        void Terminate(int) override { ADD_FAILURE() << "the process does not end here"; }
        void Exit(int) override { ADD_FAILURE() << "the process does not end here"; }
        void QuitLoops(int) override { ADD_FAILURE() << "the process does not end here"; }
    };

    NoModalRuns modal_;
    NoMessages messages_;
    NoFiles files_;
    NoPanel inputPanel_;
    NoExit process_;
};

}  // namespace testing_support
