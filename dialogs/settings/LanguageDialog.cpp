// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/settings/LanguageDialog.h"

#include "packs/PackNames.h"
#include "platform/DropList.h"
#include "platform/MessageBoxes.h"
#include "platform/PackLoader.h"
#include "platform/Process.h"
#include "platform/ResourcePackLoader.h"
#include "res/LanguageChooserTemplate.h"
#include "settings/InputPanelControl.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include "pack_file/PackFile.h"

#include <QDir>
#include <QLabel>
#include <QPainter>

namespace dialogs::settings {
namespace {

using res::language_chooser::kHint;
using res::language_chooser::kLanguageList;

using packs::Text;

// The longest language name the list takes.
constexpr int kLanguageNameLimit = 78;
// The chooser's own colours: a dark grey ground, and black text on grey behind the labels.
const QColor kBackground(64, 64, 64);
const QColor kTextBackground(128, 128, 128);

// The hint below the list: black text, each line on grey, over the dark grey ground.
class HintLabel final : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    // Replaces the label's own painting. Opaque mode fills only the area behind the drawn text, so
    // the grey follows each line and the dialog's dark ground stays visible around it.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(Qt::black);
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.setBackground(kTextBackground);
        painter.drawText(contentsRect(), static_cast<int>(alignment()) | Qt::TextWordWrap, text());
    }
};

// Given to the base dialog's constructor to make controls: it builds a widget for the hint alone
// and answers null for every other id. The parent owns the widget.
QWidget* MakeHint(const platform::ControlTemplate& control, QWidget* parent) {
    if (control.id != kHint) {
        return nullptr;
    }
    auto* hint = new HintLabel(QString::fromUtf16(control.text), parent);
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    hint->setWordWrap(true);
    return hint;
}

}  // namespace

// Every return after a successful Load unloads the file first, so that one probe can serve a whole
// row of files. The mark is tested before the code, so a marked pack with an unknown code is
// turned down without a beep.
std::optional<LanguagePackInfo> ProbeLanguagePack(const QString& folder, const QString& fileName,
                                                  platform::PackLoader& probe,
                                                  platform::Process& process) {
    const QString code = pack_file::CodeOfPackFile(fileName);
    if (!probe.Load(folder + u'/' + fileName)) {
        return std::nullopt;
    }
    if (probe.Text(packs::Number(Text::kPackMark)).value_or(QString()).isEmpty()) {
        process.Beep();
        probe.Unload();
        return std::nullopt;
    }
    std::optional<LanguagePackInfo> info;
    if (const std::optional<int> index = pack_file::LanguageIndexOf(code)) {
        const QString name = probe.Text(packs::Number(Text::kLanguageName))
                                 .value_or(QString())
                                 .left(kLanguageNameLimit);
        // A pack that gives no name for its language is still listed, under the code from its file
        // name.
        info = LanguagePackInfo{*index, name.isEmpty() ? code : name};
    }
    probe.Unload();
    return info;
}

LanguageDialog::LanguageDialog(const dialog_base::DialogContext& context,
                               dialog_base::MainWindowLink& mainWindow)
    : ProgramDialog(context, res::language_chooser::kTemplate, &mainWindow.Window(), &MakeHint),
      mainWindow_(mainWindow) {
    BindNotify(kLanguageList, platform::Notification::kSelChange,
               [this](int) { OnLanguagePicked(); });
    BindCommand(1, [this] { OnDone(); });
    // There is no Cancel: a language picked is in force at once.
    BindCommand(2, [] {});
}

void LanguageDialog::OnInitDialog() {
    ::settings::HideInputPanel(services().inputPanel);
    (void)FillLanguageBox(*ControlAs<platform::DropList>(kLanguageList));
}

// The base's version is not called, so this dialog has its own plain ground.
void LanguageDialog::OnEraseBackground(QPainter& painter) {
    const QRect window = WindowScreenRect();
    painter.fillRect(QRect(0, 0, window.width(), window.height()), kBackground);
}

// True means only that candidate files were found; the list can still be empty if none of them
// passes the probe. When no folder is known the list keeps its old entries, and when no folder
// holds a candidate it is left empty.
bool LanguageDialog::FillLanguageBox(platform::DropList& list) {
    const QStringList folders = pack_file::ProgramFolders(services().process.ProgramFilePath());
    if (folders.isEmpty()) {
        return false;
    }
    list.clear();
    // The packs beside the program, or else those of the installed data folder; only regular
    // files (and links to them) are candidates, in the order of their names.
    std::optional<QString> folder;
    QStringList names;
    // The first folder with a matching file name wins, even if its files later fail the probe;
    // folders are never mixed. An empty candidate stands for the root, because QDir would take an
    // empty path as the current directory.
    for (const QString& candidate : folders) {
        names = QDir(candidate.isEmpty() ? QStringLiteral("/") : candidate)
                    .entryList({pack_file::PackFilePattern()}, QDir::Files | QDir::CaseSensitive,
                               QDir::Name);
        if (!names.isEmpty()) {
            folder = candidate;
            break;
        }
    }
    if (!folder) {
        return false;
    }
    platform::ResourcePackLoader probe;
    for (const QString& name : names) {
        const std::optional<LanguagePackInfo> info =
            ProbeLanguagePack(*folder, name, probe, services().process);
        if (!info) {
            continue;
        }
        // The entry carries the language index as its data, since skipped files and name order
        // make the row number differ from it; OnLanguagePicked reads it back.
        list.addItem(info->displayName, info->languageIndex);
        if (info->languageIndex == pack().languageIndex()) {
            list.SetCurSel(list.count() - 1);
        }
    }
    return true;
}

void LanguageDialog::OnLanguagePicked() {
    bool isNumber = false;
    const int index = ControlAs<platform::DropList>(kLanguageList)->currentData().toInt(&isNumber);
    // With nothing selected there is no number to convert, and the pick is ignored. The cast turns
    // a negative index into a huge one, so a single comparison rejects both ends of the range.
    if (!isNumber || static_cast<std::size_t>(index) >= pack_file::kLanguageCodes.size()) {
        return;
    }
    // The index has to be set first, because SwitchPack loads the pack of the index in force.
    // SwitchPack renews only parts of the main window, so the chooser's own texts follow
    // separately, once the new pack is loaded.
    pack().SetLanguageIndex(index);
    SwitchPack();
    pack().ApplyDialogTexts(*this);
}

// The language is stored before the question is asked, so it is kept whatever the answer. Not
// quitting, or stopping at the save, ends with the ordinary OK result; only a yes followed by a
// completed save question ends with kQuitResult.
void LanguageDialog::OnDone() {
    settings_file::WriteLanguageSetting(services().settings, pack().languageIndex());
    SwitchPack();
    mainWindow_.ApplyTexts();
    platform::MessageRequest question;
    question.owner = this;
    question.text = pack().PackText(Text::kQuitAfterLanguageQuestion);
    question.icon = platform::MessageIcon::kQuestion;
    question.buttons = platform::MessageButtons::kYesNo;
    if (services().messages.Show(question) != platform::kAnswerYes) {
        EndDialog(platform::kDialogOk);
        return;
    }
    // Quitting must not lose the current safe's changes: they are offered for saving first,
    // and a save that stops keeps the program running in the new language.
    if (!mainWindow_.AskToSaveChanges(packs::Number(Text::kSaveNewSafeQuestion),
                                      packs::Number(Text::kSaveNamedSafeQuestion))) {
        EndDialog(platform::kDialogOk);
        return;
    }
    // The dialog does not quit the program itself; it only reports the wish through its result.
    EndDialog(kQuitResult);
}

void LanguageDialog::SwitchPack() {
    // A failed load skips the rebuilding, so the main window keeps the menu bar, type box and list
    // it has.
    if (pack().LoadLanguagePack()) {
        mainWindow_.RebuildMenuBar();
        mainWindow_.FillTypeBox();
        mainWindow_.FillEntryList();
    }
}

}  // namespace dialogs::settings
