// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CMainDialog.h"

#include "app/BackupCommands.h"
#include "app/EntryCommands.h"
#include "app/EntrySearch.h"
#include "app/ExchangeCommands.h"
#include "app/FileCommands.h"
#include "app/MainWindowKeys.h"
#include "app/SafeLock.h"
#include "app/WindowPlacement.h"
#include "packs/PackNames.h"

#include "appearance/AppSettings.h"
#include "appearance/DialogPainting.h"
#include "dialogs/background/BackgroundCommands.h"
#include "dialogs/settings/SettingsCommands.h"
#include "entry_ui/CGridListCtrl.h"
#include "entry_ui/CTextViewDialog.h"
#include "model/EntryStore.h"
#include "model/SafeDocument.h"
#include "platform/DropList.h"
#include "platform/GrowRules.h"
#include "platform/Process.h"
#include "platform/ReportList.h"
#include "platform/Text.h"
#include "res/MainDialogTemplate.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QAction>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHideEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>
#include <string_view>
#include <vector>

namespace app {
namespace {

using namespace res::main_dialog;

using packs::Text;

// The entry list is a list with grid lines.
QWidget* MakeGridList(const platform::ControlTemplate& control, QWidget* parent) {
    return control.id == kEntryList ? new entry_ui::CGridListCtrl(parent) : nullptr;
}

// The window is on the screen before any start-up dialog appears.
constexpr int kStartupDelayMs = 10;

using platform::Follow;

// How the controls follow a larger window: the type box, the search box and the list grow with
// it, the item buttons stay below the list, those of the right column at its right edge.
constexpr platform::GrowRule kGrowRules[] = {
    {kTypeBox, Follow::kGrow, Follow::kStay},   {kSearch, Follow::kGrow, Follow::kStay},
    {kEntryList, Follow::kGrow, Follow::kGrow}, {kAdd, Follow::kStay, Follow::kMove},
    {kDelete, Follow::kMove, Follow::kMove},    {kEdit, Follow::kStay, Follow::kMove},
    {kView, Follow::kMove, Follow::kMove},
};

// True when some screen shows a part of the rectangle.
bool OnAScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->availableGeometry().intersects(rect)) {
            return true;
        }
    }
    return false;
}

}  // namespace

CMainDialog::CMainDialog(const dialog_base::DialogContext& context, model::SafeDocument& document,
                         CurrentSafe& safe, QString commandLinePath)
    : dialog_base::ProgramDialog(context, kTemplate, nullptr, &MakeGridList),
      pack_(context.pack),
      document_(document),
      store_(document.store()),
      commandLinePath_(std::move(commandLinePath)),
      safe_(safe) {
    QIcon icon;
    icon.addFile(QStringLiteral(":/res/icon128-16.png"), QSize(16, 16));
    icon.addFile(QStringLiteral(":/res/icon128-32.png"), QSize(32, 32));
    setWindowIcon(icon);
    startupTimer_.setSingleShot(true);
    connect(&startupTimer_, &QTimer::timeout, this, &CMainDialog::RunStartupStep);

    BindNotify(kTypeBox, platform::Notification::kCloseUp, [this](int) { OnTypeBoxClosed(); });
    BindNotify(kEntryList, platform::Notification::kClick, [this](int row) { OnListTapped(row); });
    BindNotify(kEntryList, platform::Notification::kDoubleClick, [this](int) { Command(kView); });
    BindNotify(kSearch, platform::Notification::kChange, [this](int) { OnSearchChanged(); });
    AllowResizing();
    new MainWindowKeys(
        *this, *ControlAs<QLineEdit>(kSearch), *ControlAs<platform::ReportList>(kEntryList),
        {[this] { SelectFirstRow(); },
         [this] {
             if (ControlAs<platform::ReportList>(kEntryList)->FirstSelectedRow() >= 0) {
                 Command(kDelete);
             }
         }});
}

CMainDialog::~CMainDialog() {
    // A quit from the language chooser ends the run with the window still shown.
    if (isVisible()) {
        RememberPlacement();
    }
}

void CMainDialog::Attach(const MainWindowCommands& commands) {
    commands_.emplace(commands);
    BindCommands();
}

dialog_base::DialogContext CMainDialog::ChildContext() {
    dialog_base::DialogContext child = context();
    child.mainWindow = this;
    return child;
}

void CMainDialog::BindCommands() {
    BindCommand(packs::Command::kNewSafe, [this] { commands_->files.New(); });
    BindCommand(packs::Command::kOpen, [this] { commands_->files.Open(); });
    BindCommand(packs::Command::kSave, [this] { commands_->files.Save(); });
    BindCommand(packs::Command::kSaveAs, [this] { commands_->files.SaveAs(); });
    BindCommand(packs::Command::kRestoreFromBackup,
                [this] { commands_->backups.RestoreFromBackup(); });
    BindCommand(packs::Command::kExit, [this] {
        // A locked safe's changes are sealed: the save question must see them.
        if (!commands_->lock.Unlock()) {
            return;
        }
        if (commands_->files.Exit()) {
            EndDialog(platform::kDialogOk);
        }
    });
    BindCommand(packs::Command::kSetPassword, [this] { commands_->files.SetPassword(); });
    BindCommand(packs::Command::kImport, [this] { commands_->exchange.Import(); });
    BindCommand(packs::Command::kExport, [this] { commands_->exchange.Export(); });
    BindCommand(packs::Command::kStrongProtection,
                [this] { commands_->files.ToggleStrongProtection(); });
    BindCommand(packs::Command::kLock, [this] { commands_->lock.Lock(); });
    BindCommand(packs::Command::kLockWithSession,
                [this] { commands_->lock.ToggleLockWithSession(); });
    BindCommand(packs::Command::kHideSecretFields, [this] {
        (void)settings_file::WriteHideSecrets(services().settings,
                                              !settings_file::ReadHideSecrets(services().settings));
    });
    BindCommand(kAdd, [this] { commands_->entries.Add(); });
    BindCommand(kDelete, [this] { commands_->entries.Delete(); });
    BindCommand(kEdit, [this] { commands_->entries.Edit(); });
    BindCommand(kView, [this] { commands_->entries.View(); });
    // The menu's pointer to the buttons below the list.
    BindCommand(packs::Command::kButtonsBelowList, [] {});
    for (const auto& [command, fromTexts] : {std::pair{packs::Command::kQuickGuide, true},
                                             std::pair{packs::Command::kPrivacyScreen, false}}) {
        BindCommand(command, [this, fromTexts = fromTexts] {
            commands_->textView.SetBodyFromTexts(fromTexts);
            (void)commands_->textView.DoModal();
            RefreshList();
        });
    }
    BindCommand(packs::Command::kAbout,
                [this] { dialogs::settings::RunAboutCommand(ChildContext(), *this); });
    BindCommand(packs::Command::kBackgroundColor,
                [this] { dialogs::background::RunBackgroundColorCommand(ChildContext(), *this); });
    BindCommand(packs::Command::kBackgroundPicture, [this] {
        dialogs::background::RunBackgroundPictureCommand(ChildContext(), *this);
    });
    BindCommand(packs::Command::kLanguage,
                [this] { (void)dialogs::settings::RunLanguageCommand(ChildContext(), *this); });
}

void CMainDialog::RebuildMenuBar() {
    pack_.RebuildMenuBar(*this);
    ShowSafeForm();
}

void CMainDialog::Command(int id) {
    dialog_base::ProgramDialog::Command(id);
    // Any command may have opened, created, changed, saved or converted a safe.
    ShowSafeForm();
    ShowSafeTitle();
}

void CMainDialog::ShowSafeTitle() {
    if (appSettings().GetNoFileMark() == 1 || appSettings().GetLastFilePath().isEmpty()) {
        setWindowTitle(pack_.PackText(Text::kProgramName));
        return;
    }
    QString title = QFileInfo(appSettings().GetLastFilePath()).fileName();
    if (document_.IsWeak()) {
        title = pack_.PackText(Text::kWeakTitle, {title});
    }
    if (safe_.modified != 0) {
        title.prepend(u'*');
    }
    setWindowTitle(title);
}

void CMainDialog::ShowSafeForm() {
    if (MenuBar() == nullptr) {
        return;
    }
    for (QAction* item : MenuBar()->findChildren<QAction*>()) {
        if (item->data().toInt() == packs::Number(packs::Command::kStrongProtection)) {
            item->setChecked(!document_.KeepsLegacyForm());
        }
        if (item->data().toInt() == packs::Number(packs::Command::kHideSecretFields)) {
            item->setChecked(settings_file::ReadHideSecrets(services().settings));
        }
    }
    commands_->lock.ShowMenuState(MenuBar());
}

void CMainDialog::ApplyTexts() {
    pack_.ApplyDialogTexts(*this);
    // The template's texts name the program only.
    ShowSafeTitle();
    ApplyListHeadings();
    ControlAs<QLineEdit>(kSearch)->setPlaceholderText(pack_.PackText(Text::kSearchPlaceholder));
}

void CMainDialog::ApplyListHeadings() {
    // The columns exist once the start-up step has prepared the list.
    auto* list = ControlAs<platform::ReportList>(kEntryList);
    if (list->columnCount() == 2) {
        list->headerItem()->setText(0, pack_.PackText(Text::kTitleColumn));
        list->headerItem()->setText(1, pack_.PackText(Text::kTypeColumn));
    }
}

void CMainDialog::RepaintAll() {
    update();
}

bool CMainDialog::AskToSaveChanges(int noFileText, int namedText) {
    return commands_->files.AskToSaveChanges(noFileText, namedText);
}

void CMainDialog::OnInitDialog() {
    // The language is known only now; the common step before this had no pack to take texts
    // from, so the texts follow once the pack is loaded.
    pack_.SetLanguageIndex(settings_file::ReadLanguageSetting(services().settings));
    if (pack_.LoadLanguagePack()) {
        RebuildMenuBar();
        FillTypeBox();
        FillEntryList();
    }
    RestorePlacement();
    safe_.modified = 0;
    ApplyTexts();
    FillTypeBox();
    appSettings().ReadSettings(commandLinePath_);
    appSettings().SetNoFileMark(1);
    startupTimer_.start(kStartupDelayMs);
}

// Neither Enter, nor Escape, nor any OK closes the main window.
void CMainDialog::OnOK() {}

void CMainDialog::OnCancel() {}

void CMainDialog::OnCloseRequest(bool fromWindowSystem) {
    // The close that the exit command itself made finds the window hidden already.
    if (!isVisible()) {
        return;
    }
    if (fromWindowSystem) {
        // The window's close button is the user's: it asks to save, as the exit command does.
        Command(packs::Number(packs::Command::kExit));
        return;
    }
    // A close that is not the user's (the session ending) ends the program at once, without a
    // question and without saving the safe.
    RememberPlacement();
    services().process.Exit(0);
}

void CMainDialog::OnSize(QSize client) {
    platform::ApplyGrowRules(*this, kGrowRules, client);
}

void CMainDialog::hideEvent(QHideEvent* event) {
    // A spontaneous hide is the window being minimised, not closed.
    if (!event->spontaneous()) {
        RememberPlacement();
    }
    dialog_base::ProgramDialog::hideEvent(event);
}

void CMainDialog::RestorePlacement() {
    const std::optional<WindowPlacement> placement = ReadWindowPlacement(services().settings);
    if (!placement) {
        return;
    }
    resize(placement->geometry.size().expandedTo(minimumSize()));
    // A screen that is gone since leaves the window where the window system puts it.
    if (OnAScreen(QRect(placement->geometry.topLeft(), size()))) {
        move(placement->geometry.topLeft());
    }
    if (placement->maximized) {
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void CMainDialog::RememberPlacement() {
    const bool maximized = isMaximized();
    const QRect geometry = maximized ? normalGeometry() : QRect(pos(), size());
    WriteWindowPlacement(services().settings, {geometry, maximized});
}

void CMainDialog::SelectFirstRow() {
    auto* list = ControlAs<platform::ReportList>(kEntryList);
    if (list->RowCount() == 0) {
        return;
    }
    list->setFocus(Qt::OtherFocusReason);
    list->SelectRow(0);
    OnListTapped(0);
}

void CMainDialog::RunStartupStep() {
    startupTimer_.stop();
    typeIndex_ = AllTypesIndex();
    ControlAs<platform::DropList>(kTypeBox)->SetCurSel(typeIndex_);
    if (!PrepareEntryList()) {
        return;
    }
    ShowSafeTitle();
    if (commands_->files.OpenStartupFile() == FileCommands::Startup::kClose) {
        EndDialog(platform::kDialogOk);
        return;
    }
    ShowSafeForm();
    ShowSafeTitle();
    // The second reading brings the background back from the store; the safe file that the
    // opening chose (or gave up on) stays the current one.
    const QString lastFilePath = appSettings().GetLastFilePath();
    const int noFileMark = appSettings().GetNoFileMark();
    appSettings().ReadSettings(commandLinePath_);
    appSettings().SetLastFilePath(lastFilePath);
    appSettings().SetNoFileMark(noFileMark);
    FillEntryList();
    update();
}

void CMainDialog::OnPaint(QPainter& painter) {
    // The type box's label, left of it and a little lower, as every label beside a control sits.
    const QRect box = ControlClientRect(kTypeBox);
    const QRect label(QPoint(box.left() - 75, box.top() + 4),
                      QPoint(box.left() - 5, box.bottom() + 4));
    appearance::DrawShadowText(painter, pack_.PackText(Text::kTypeBoxLabel), label);
}

bool CMainDialog::PrepareEntryList() {
    auto* list = ControlAs<platform::ReportList>(kEntryList);
    // The widths are those of the smallest window; a larger one gives its extra to the title.
    const int width = list->ClientWidth() - (ClientRect().width() - TemplateClientSize().width());
    const int titleWidth = width * 4 / 7;
    list->setColumnCount(0);
    list->AddColumn(QString(), titleWidth);
    list->AddColumn(QString(), width - titleWidth);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    ApplyListHeadings();
    QPalette colours = list->palette();
    const QColor face = colours.color(QPalette::Button);
    colours.setColor(QPalette::Base, face);
    colours.setColor(QPalette::AlternateBase, face);
    list->setPalette(colours);
    lockedImage_ = QIcon(QStringLiteral(":/res/icon137.png"));
    openImage_ = QIcon(QStringLiteral(":/res/icon138.png"));
    return !lockedImage_.isNull() && !openImage_.isNull();
}

void CMainDialog::FillTypeBox() {
    store_.BuildDefaultTypes([this](int number) { return pack_.PackTextU16(number); });
    auto* typeBox = ControlAs<platform::DropList>(kTypeBox);
    typeBox->clear();
    typeBox->AddString(pack_.PackText(Text::kAllTypes));
    for (const model::EntryType& type : store_.types()) {
        const QString name = platform::ToQString(type.typeName);
        if (typeBox->FindString(name) < 0) {
            typeBox->AddString(name);
        }
    }
    typeBox->SetCurSel(AllTypesIndex());
}

int CMainDialog::AllTypesIndex() const {
    // No such item gives the item count, which selects nothing.
    const auto* typeBox = ControlAs<platform::DropList>(kTypeBox);
    const int all = typeBox->FindStringExact(pack_.PackText(Text::kAllTypes));
    return all >= 0 ? all : typeBox->count();
}

std::vector<std::size_t> CMainDialog::ShownEntries() const {
    const QString shown = ControlAs<platform::DropList>(kTypeBox)->currentText();
    const bool all = shown == pack_.PackText(Text::kAllTypes);
    // Compared as core texts: only the rows shown need texts of their own.
    const std::u16string shownName = platform::ToU16String(shown);
    const EntrySearch search(ControlText(kSearch));
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < store_.EntryCount(); ++i) {
        const model::Entry& entry = store_.EntryAt(i);
        if ((all || entry.typeName == shownName) && search.Matches(entry)) {
            found.push_back(i);
        }
    }
    return found;
}

void CMainDialog::FillEntryList() {
    FillRows(ShownEntries());
}

void CMainDialog::FillRows(std::vector<std::size_t> shown) {
    DeleteAllRows();
    update();
    itemSelected_ = 0;
    UpdateItemButtons();
    shownEntries_ = std::move(shown);
    std::vector<platform::ReportList::Row> rows;
    rows.reserve(shownEntries_.size());
    // One text for each type name, shared by its rows.
    std::vector<std::pair<std::u16string_view, QString>> typeNames;
    for (const std::size_t index : shownEntries_) {
        const model::Entry& entry = store_.EntryAt(index);
        auto typeName = std::find_if(typeNames.begin(), typeNames.end(), [&](const auto& known) {
            return known.first == entry.typeName;
        });
        if (typeName == typeNames.end()) {
            typeName = typeNames.insert(typeNames.end(),
                                        {entry.typeName, platform::ToQString(entry.typeName)});
        }
        const QString title =
            entry.values.empty() ? QString() : platform::ToQString(entry.values.front());
        rows.push_back(
            {{title, typeName->second}, entry.code().empty() ? openImage_ : lockedImage_});
    }
    ControlAs<platform::ReportList>(kEntryList)->AddRows(rows);
    ControlAs<platform::DropList>(kTypeBox)->SetCurSel(typeIndex_);
}

void CMainDialog::OnSearchChanged() {
    // A keystroke that leaves the same entries shown keeps the rows and only drops the
    // selection, as a refill would; the rows follow the entries, since every change of them
    // ends with a refill.
    std::vector<std::size_t> shown = ShownEntries();
    if (shown != shownEntries_) {
        FillRows(std::move(shown));
        return;
    }
    auto* list = ControlAs<platform::ReportList>(kEntryList);
    list->SelectRow(-1);
    list->setCurrentItem(nullptr);
    list->scrollToTop();
    itemSelected_ = 0;
    UpdateItemButtons();
}

void CMainDialog::RefreshList() {
    ControlAs<platform::DropList>(kTypeBox)->SetCurSel(typeIndex_);
    FillEntryList();
}

void CMainDialog::DeleteAllRows() {
    ControlAs<platform::ReportList>(kEntryList)->DeleteAllRows();
    shownEntries_.clear();
}

std::optional<std::size_t> CMainDialog::EntryOfRow(int row) const {
    if (row < 0 || static_cast<std::size_t>(row) >= shownEntries_.size() ||
        shownEntries_[static_cast<std::size_t>(row)] >= store_.EntryCount()) {
        return std::nullopt;
    }
    return shownEntries_[static_cast<std::size_t>(row)];
}

void CMainDialog::UpdateItemButtons() {
    const bool shown = itemSelected_ == 1;
    for (const int id : {kDelete, kEdit, kView}) {
        Control(id)->setVisible(shown);
    }
}

std::pair<int, QString> CMainDialog::GetSelectedTitle() const {
    const auto* list = ControlAs<platform::ReportList>(kEntryList);
    const int row = list->FirstSelectedRow();
    if (row < 0) {
        return {-1, QString()};
    }
    return {row, list->Cell(row, 0)};
}

std::optional<std::size_t> CMainDialog::FindEntryByTitle(const QString& title) const {
    const std::u16string wanted = platform::ToU16String(title);
    for (std::size_t i = 0; i < store_.EntryCount(); ++i) {
        const model::Entry& entry = store_.EntryAt(i);
        if (!entry.values.empty() && entry.values.front() == std::u16string_view(wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

dialog_base::SelectedRow CMainDialog::Selection() const {
    const auto [row, title] = GetSelectedTitle();
    if (row < 0) {
        return {};
    }
    return {true, FindEntryByTitle(title), EntryOfRow(row)};
}

void CMainDialog::OnTypeBoxClosed() {
    typeIndex_ = ControlAs<platform::DropList>(kTypeBox)->GetCurSel();
    FillEntryList();
}

void CMainDialog::OnListTapped(int row) {
    itemSelected_ = row >= 0 ? 1 : 0;
    UpdateItemButtons();
}

}  // namespace app
