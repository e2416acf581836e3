// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CurrentSafe.h"
#include "dialog_base/MainWindowLink.h"
#include "dialog_base/ProgramDialog.h"

#include <QIcon>
#include <QString>
#include <QTimer>

#include <optional>
#include <utility>
#include <vector>

namespace entry_ui {
class CTextViewDialog;
}
namespace model {
class EntryStore;
class SafeDocument;
}  // namespace model
namespace settings {
class LanguagePack;
}

namespace app {

class BackupCommands;
class EntryCommands;
class ExchangeCommands;
class FileCommands;
class SafeLock;

// What the main window runs its menu and buttons through; made where the program is put
// together (MainWindowParts), outside the window.
struct MainWindowCommands {
    FileCommands& files;
    BackupCommands& backups;
    EntryCommands& entries;
    ExchangeCommands& exchange;
    SafeLock& lock;
    entry_ui::CTextViewDialog& textView;
};

// The main window: the entry list with its type filter, the item buttons and the menu bar. It
// hands the commands of its menu and buttons to the file and entry commands it is given.
class CMainDialog final : public dialog_base::ProgramDialog, public dialog_base::MainWindowLink {
    Q_OBJECT

  public:
    // The main window over the process-wide objects, the open safe and the state of the
    // current safe; commandLinePath is the file named on the command line, empty when none is.
    // It runs once it has its commands (Attach).
    CMainDialog(const dialog_base::DialogContext& context, model::SafeDocument& document,
                CurrentSafe& safe, QString commandLinePath);
    ~CMainDialog() override;

    // Binds the commands of the menu bar and the buttons to the objects that run them.
    void Attach(const MainWindowCommands& commands);
    // The context of the dialogs over the main window: its own, with the window as their link.
    [[nodiscard]] dialog_base::DialogContext ChildContext();

    [[nodiscard]] QWidget& Window() override { return *this; }
    void RebuildMenuBar() override;
    // Runs a command, then shows the current safe's form in the menu.
    void Command(int id) override;
    void ApplyTexts() override;
    // Rebuilds the entry types and the type box in the current language.
    void FillTypeBox() override;
    // Rebuilds every row from the entries and the type box's current text.
    void FillEntryList() override;
    // Selects the remembered type, then rebuilds the rows.
    void RefreshList() override;
    void RepaintAll() override;
    [[nodiscard]] bool AskToSaveChanges(int noFileText, int namedText) override;
    [[nodiscard]] dialog_base::SelectedRow Selection() const override;

    // Shows the Delete, Edit and View buttons while a row is selected, hides them otherwise.
    void UpdateItemButtons();
    // The first selected row's index (-1 for none) and the text of its first column.
    [[nodiscard]] std::pair<int, QString> GetSelectedTitle() const;
    // The first entry, in list order, whose title equals the text exactly.
    [[nodiscard]] std::optional<std::size_t> FindEntryByTitle(const QString& title) const;
    // The place in the entries of the entry that a row shows; nothing for no such row.
    [[nodiscard]] std::optional<std::size_t> EntryOfRow(int row) const;
    void DeleteAllRows() override;

    // True while the start-up timer waits for its tick.
    [[nodiscard]] bool startupPending() const { return startupTimer_.isActive(); }
    // The remembered selection index of the type box.
    [[nodiscard]] int typeIndex() const { return typeIndex_; }
    // True while a row of the list is selected by a tap.
    [[nodiscard]] bool itemSelected() const { return itemSelected_ != 0; }
    // The lock of the current safe.
    [[nodiscard]] SafeLock& safeLock() { return commands_->lock; }
    // The state of the current safe.
    [[nodiscard]] CurrentSafe& currentSafe() { return safe_; }
    // The open safe.
    [[nodiscard]] model::SafeDocument& document() { return document_; }
    // True when the store has changes that are not written yet.
    [[nodiscard]] bool modified() const { return safe_.modified != 0; }

  protected:
    void OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnCloseRequest(bool fromWindowSystem) override;
    void OnPaint(QPainter& painter) override;
    void OnSize(QSize client) override;
    void hideEvent(QHideEvent* event) override;

  private:
    // Binds the commands of the menu bar and the buttons to their handlers.
    void BindCommands();
    // Puts the check mark of the strong-form item as the current safe is.
    void ShowSafeForm();
    // Names the safe file in the window title, with its unsaved changes and a weak form.
    void ShowSafeTitle();
    // The deferred start-up step, run once by the start-up timer's first tick.
    void RunStartupStep();
    // Prepares the columns, colours and images of the list; false when the images are missing.
    bool PrepareEntryList();
    // Gives the list's columns their headings in the language in force.
    void ApplyListHeadings();
    // The index of the type box's item for all types.
    [[nodiscard]] int AllTypesIndex() const;
    void OnTypeBoxClosed();
    void OnListTapped(int row);
    // Gives the window the size and place the settings remember.
    void RestorePlacement();
    // Remembers the window's size and place in the settings.
    void RememberPlacement();
    // Puts the focus on the list and selects its first row as a tap does; nothing when the
    // list is empty.
    void SelectFirstRow();
    // The entries, by index, that the type box and the search box let through, in list order.
    [[nodiscard]] std::vector<std::size_t> ShownEntries() const;
    // Rebuilds the rows for these entries.
    void FillRows(std::vector<std::size_t> shown);
    void OnSearchChanged();

    settings::LanguagePack& pack_;
    model::SafeDocument& document_;
    model::EntryStore& store_;
    const QString commandLinePath_;
    CurrentSafe& safe_;
    // The commands, from Attach on.
    std::optional<MainWindowCommands> commands_;
    int typeIndex_ = -1;
    int itemSelected_ = 0;
    QTimer startupTimer_;
    QIcon lockedImage_;
    QIcon openImage_;
    std::vector<std::size_t>
        shownEntries_;  // the entries of the rows, as the last refill made them
};

}  // namespace app
