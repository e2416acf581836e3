// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/LanguagePack.h"

#include "platform/Dialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PackLoader.h"
#include "platform/Process.h"
#include "platform/Text.h"

#include "pack_file/PackFile.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace settings {
namespace {

// The exit status -1 for a missing pack, cut to the 8 bits a Linux exit status keeps.
constexpr int kNoPackStatus = 255;

}  // namespace

LanguagePack::LanguagePack(const platform::Services& services) : services_(services) {}

// The numeric lookups all come through here, so the limit and the empty result for a missing text
// hold for each of them.
QString LanguagePack::PackText(int number) const {
    const std::optional<QString> text = services_.pack.Text(number);
    if (!text) {
        return {};
    }
    return text->left(kTextLimit);
}

// The cut is made before the arguments go in, so long arguments can take the result past
// kTextLimit.
QString LanguagePack::PackText(int number, const QStringList& arguments) const {
    return platform::SubstituteMarkers(PackText(number), arguments);
}

std::u16string LanguagePack::PackTextU16(int number) const {
    return platform::ToU16String(PackText(number));
}

bool LanguagePack::LoadLanguagePack() {
    if (languageIndex_ == -1) {
        languageIndex_ = 0;
    }
    // The first round tries the current language, the second "us": with index 1 and no loadable
    // "de" pack, round one sets the index to 0 and round two looks for "us". Starting at 0, the
    // same pack is tried twice.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QStringList folders = pack_file::ProgramFolders(services_.process.ProgramFilePath());
        // This exit shows no message and does not end the process, unlike the failure after both
        // rounds.
        if (folders.isEmpty()) {
            return false;
        }
        // The index may be any stored integer. The test for negatives comes first, so the cast
        // compares a true position; 7, for example, becomes 0.
        if (languageIndex_ < 0 ||
            static_cast<std::size_t>(languageIndex_) >= pack_file::kLanguageCodes.size()) {
            languageIndex_ = 0;
        }
        const QString code = pack_file::LanguageCode(languageIndex_);
        // The old pack goes before the search, so a failed search leaves none loaded.
        services_.pack.Unload();
        // Beside the program first, then where an installation keeps its data.
        if (pack_file::FindPack(
                folders, code, [this](const QString& path) { return services_.pack.Load(path); })) {
            (void)qtTranslations_.Use(code);
            return true;
        }
        // The fallback stays in the member, so languageIndex() then reports "us" and not the
        // language asked for.
        languageIndex_ = 0;
    }
    platform::MessageRequest request;
    // The text is fixed here because no pack is loaded to supply it.
    request.text = QStringLiteral("LangPack dll loading error");
    (void)services_.messages.Show(request);
    services_.process.Terminate(kNoPackStatus);
    return false;
}

// Titles and items come from the pack loaded at the time of the call, so after a language change
// this must follow LoadLanguagePack.
void LanguagePack::RebuildMenuBar(platform::Dialog& mainWindow) const {
    auto* bar = new QMenuBar;  // the main window takes it over
    for (const pack_file::MenuDefinition& definition : services_.pack.MenuBar()) {
        QMenu* menu = bar->addMenu(definition.title);
        for (const pack_file::MenuItem& item : definition.items) {
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            // The queued handler runs after this loop has ended, so it captures a copy of the
            // number and not the item.
            const int command = item.command;
            action->setData(command);
            action->setCheckable(item.checkable);
            // Keys the pack names that Qt does not know give no shortcut.
            const QKeySequence keys =
                QKeySequence::fromString(item.shortcut, QKeySequence::PortableText);
            // Only the first key of a sequence is checked.
            if (!keys.isEmpty() && keys[0].key() != Qt::Key_unknown) {
                action->setShortcut(keys);
            }
            // The command runs once the menu has let go of its item: a command may rebuild
            // the menu bar (the language chooser does).
            QObject::connect(
                action, &QAction::triggered, &mainWindow,
                [&mainWindow, command] { mainWindow.Command(command); }, Qt::QueuedConnection);
        }
    }
    mainWindow.SetMenuBar(bar);
}

// Number 0 in a template leaves that title, text or picture untouched. Any other number is applied
// even when the pack lacks it, which sets an empty text or a null pixmap.
void LanguagePack::ApplyDialogTexts(platform::Dialog& dialog) const {
    const platform::DialogTemplate& dialogTemplate = dialog.Template();
    if (dialogTemplate.packTitle != 0) {
        dialog.setWindowTitle(PackText(dialogTemplate.packTitle));
    }
    for (const platform::ControlTemplate& control : dialogTemplate.controls) {
        if (control.packText != 0) {
            dialog.SetControlText(control.id, PackText(control.packText));
        }
        if (control.packPicture != 0) {
            dialog.SetControlPicture(control.id, PackPicture(control.packPicture));
        }
    }
}

QPixmap LanguagePack::PackPicture(int number) const {
    const QImage image = services_.pack.Picture(number);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

}  // namespace settings
