// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CopyCommands.h"

#include "app/EntryCommands.h"
#include "dialog_base/MainWindowLink.h"
#include "entry_ui/SecretClipboard.h"
#include "model/EntryStore.h"
#include "model/KeyFields.h"
#include "packs/PackNames.h"
#include "platform/ReportList.h"
#include "settings/LanguagePack.h"

#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

namespace app {
namespace {

using packs::Text;

// The keys of the two copy commands: the name field, the secret field.
constexpr Qt::Key kNameKey = Qt::Key_B;
constexpr Qt::Key kSecretKey = Qt::Key_C;

}  // namespace

// The collaborators are kept as references, so they have to outlive this object. The shortcuts
// belong to the window, while their connections end with this object.
CopyCommands::CopyCommands(const dialog_base::DialogContext& context, model::EntryStore& store,
                           dialog_base::MainWindowLink& window, platform::ReportList& list,
                           EntryCommands& entries, entry_ui::SecretClipboard& clipboard)
    : QObject(&window.Window()),
      context_(context),
      store_(store),
      window_(window),
      list_(list),
      entries_(entries),
      clipboard_(clipboard) {
    for (const auto& [key, secret] : {std::pair{kNameKey, false}, std::pair{kSecretKey, true}}) {
        auto* shortcut =
            new QShortcut(QKeySequence(Qt::CTRL | key), &window.Window());  // the window's
        // The init capture copies the flag, since a structured binding cannot be captured by its
        // plain name before C++20.
        connect(shortcut, &QShortcut::activated, this,
                [this, secret = secret] { CopySelected(secret); });
    }
    // Qt emits customContextMenuRequested only under this policy.
    list.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&list, &QWidget::customContextMenuRequested, this, &CopyCommands::ShowRowMenu);
}

void CopyCommands::CopySelected(bool secret) {
    const std::optional<std::size_t> index = window_.Selection().shown;
    if (!index) {
        return;
    }
    // This reference serves only up to the code prompt and is not used after it.
    const model::Entry& entry = store_.EntryAt(*index);
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry.typeIndex);
    if (!keys) {
        return;
    }
    // Each type with key fields has a secret field but not necessarily a name field, hence the
    // optional on both branches.
    const std::optional<std::int32_t> field = secret ? std::optional(keys->secret) : keys->name;
    // An entry may hold fewer values than its type's field number needs: field 3 of an entry with
    // three values (0 to 2) is refused here.
    if (!field || static_cast<std::size_t>(*field) >= entry.values.size()) {
        return;
    }
    // Asked last, so that nobody types a code for a copy that has nothing to copy.
    if (!entries_.CheckEntryPassword(entry)) {
        return;
    }
    // The code prompt ran the event loop: the entry is found again by its place.
    clipboard_.Copy(
        safe::SecretText(store_.EntryAt(*index).values[static_cast<std::size_t>(*field)]));
}

// The point only decides whether a menu appears, by lying on a row or not; the entry itself comes
// from the selection.
void CopyCommands::ShowRowMenu(const QPoint& at) {
    const std::optional<std::size_t> index = window_.Selection().shown;
    if (!index || !list_.indexAt(at).isValid()) {
        return;
    }
    const std::optional<model::KeyFields> keys =
        model::KeyFieldsOf(store_.EntryAt(*index).typeIndex);
    if (!keys) {
        return;
    }
    QMenu menu(&window_.Window());
    // The tab makes QMenu show the keys in its shortcut column. They are text only: the working
    // shortcuts are the ones made in the constructor.
    const auto label = [this](Text text, Qt::Key key) {
        return context_.pack.PackText(text) + u'\t' +
               QKeySequence(Qt::CTRL | key).toString(QKeySequence::NativeText);
    };
    // The copy runs once the menu is closed: an entry's code prompt may follow.
    std::optional<bool> chosen;
    QAction* name = menu.addAction(label(Text::kCopyNameItem, kNameKey));
    name->setEnabled(keys->name.has_value());
    // Capturing the local by reference holds because exec blocks until the menu closes.
    connect(name, &QAction::triggered, this, [&chosen] { chosen = false; });
    QAction* secret = menu.addAction(label(Text::kCopySecretItem, kSecretKey));
    connect(secret, &QAction::triggered, this, [&chosen] { chosen = true; });
    (void)menu.exec(list_.viewport()->mapToGlobal(at));
    // Tests whether an item was picked, not which one: the name item stores false, and a dismissed
    // menu leaves the optional empty.
    if (chosen) {
        CopySelected(*chosen);
    }
}

}  // namespace app
