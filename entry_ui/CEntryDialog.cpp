// SPDX-License-Identifier: GPL-3.0-or-later
#include "entry_ui/CEntryDialog.h"

#include "appearance/DialogPainting.h"
#include "dialog_base/ProgramMessage.h"
#include "dialogs/password/CEnterPasswordDialog.h"
#include "dialogs/password/SecretField.h"
#include "entry_ui/LabelBeside.h"
#include "entry_ui/SecretClipboard.h"
#include "model/KeyFields.h"
#include "packs/PackNames.h"
#include "platform/GrowRules.h"
#include "platform/StandardControls.h"
#include "platform/TapEdit.h"
#include "platform/Text.h"
#include "platform/UpDown.h"
#include "res/EntryDialogTemplate.h"
#include "settings/LanguagePack.h"
#include "settings_file/Settings.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QKeySequence>
#include <QPainter>
#include <QPainterPath>
#include <QShortcut>

#include <algorithm>
#include <vector>

namespace entry_ui {
namespace {

using res::entry::kCancel;
using res::entry::kCode;
using res::entry::kCopyName;
using res::entry::kCopySecret;
using res::entry::kOk;
using res::entry::kReveal;

// Shows one entry in up to nine fields and lets it be changed through prompts. OnInitDialog copies
// the entry into snapshot_ and working_; a tapped field changes working_, while a new code goes
// straight into the entry. OnOK writes the working values back, OnCancel restores those of the
// snapshot, and both leave through Finish, which empties the two copies. A field's text may be
// scrolled, so copying and saving take values from working_ and not from the controls. The entry
// must be set before a run, or OnInitDialog ends it at once.
constexpr int kMaxFields = 9;

using packs::Text;

// The padlock pictures of CODE, normal and pressed.
constexpr int kClosedPadlock = 139;
constexpr int kClosedPadlockPressed = 141;
constexpr int kOpenPadlock = 140;
constexpr int kOpenPadlockPressed = 142;

// The labels are painted left of their fields, between these edges.
constexpr int kLabelLeft = 5;
constexpr int kLabelRight = 105;

// An open eye, the reveal toggle's picture, drawn for the screen's pixel ratio.
QIcon EyeIcon(qreal pixelRatio) {
    constexpr int kSize = 16;
    // At a pixel ratio of 2 the picture has 32 by 32 pixels, while the drawing below keeps using
    // coordinates from 0 to 16.
    QPixmap picture(QSize(kSize, kSize) * pixelRatio);
    picture.setDevicePixelRatio(pixelRatio);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1.4));
    QPainterPath lids;
    lids.moveTo(1, 8);
    // A control point pulls its curve only half way: the upper lid peaks at 4.5 and the lower one
    // reaches 11.5, which leaves room for the pupil of radius 2.6 around 8.
    lids.quadTo(8, 1, 15, 8);
    lids.quadTo(8, 15, 1, 8);
    painter.drawPath(lids);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QPointF(8, 8), 2.6, 2.6);
    return QIcon(picture);
}

using platform::Follow;

// How the controls follow a larger dialog: the fields grow to the right, their spins stay at
// their right ends, and the buttons (View's copy buttons too) stay at the bottom.
constexpr std::array<platform::GrowRule, 2 * kMaxFields + 5> MakeGrowRules() {
    // Nine fields, nine spins and five buttons make 23 rules. The array is filled at compile time,
    // so a write past its end stops the build.
    std::array<platform::GrowRule, 2 * kMaxFields + 5> rules{};
    std::size_t n = 0;
    for (const int field : res::entry::kFields) {
        rules[n++] = {field, Follow::kGrow, Follow::kStay};
    }
    for (const int spin : res::entry::kSpins) {
        rules[n++] = {spin, Follow::kMove, Follow::kStay};
    }
    rules[n++] = {kOk, Follow::kStay, Follow::kMove};
    rules[n++] = {kCancel, Follow::kStay, Follow::kMove};
    rules[n++] = {kCopyName, Follow::kStay, Follow::kMove};
    rules[n++] = {kCopySecret, Follow::kStay, Follow::kMove};
    rules[n] = {kCode, Follow::kMove, Follow::kMove};
    return rules;
}
constexpr auto kGrowRules = MakeGrowRules();

// A core text as a field, title or label shows it.
QString Shown(std::u16string_view text) {
    return platform::ToQString(text);
}

}  // namespace

// Binds the handlers once for all later runs, so they check the mode, the entry and the field
// count themselves when called.
CEntryDialog::CEntryDialog(const dialog_base::DialogContext& context, QWidget* owner)
    : dialog_base::ProgramDialog(context, res::entry::kTemplate, owner),
      codeDialog_(context, this) {
    for (int i = 0; i < kMaxFields; ++i) {
        fields_[i] = ControlAs<platform::TapEdit>(res::entry::kFields[i]);
        spins_[i] = ControlAs<platform::UpDown>(res::entry::kSpins[i]);
        BindNotify(res::entry::kFields[i], platform::Notification::kTap,
                   [this, i](int) { OnFieldTapped(i); });
        BindNotify(res::entry::kSpins[i], platform::Notification::kDeltaPos,
                   [this, i](int delta) { OnSpinStep(i, delta); });
    }
    BindCommand(kCode, [this] { OnCode(); });
    auto* reveal = ControlAs<QAbstractButton>(kReveal);
    reveal->setIcon(EyeIcon(devicePixelRatioF()));
    BindCommand(kReveal, [this] { OnReveal(); });
    BindCommand(kCopyName, [this] { CopyKeyField(false); });
    BindCommand(kCopySecret, [this] { CopyKeyField(true); });
    // Ctrl+B copies the name and Ctrl+C the secret. The shortcuts exist in Add and Edit too, where
    // CopyKeyField turns them away.
    for (const auto& [key, secret] : {std::pair{Qt::Key_B, false}, std::pair{Qt::Key_C, true}}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | key), this);  // owned by the dialog
        connect(shortcut, &QShortcut::activated, this,
                [this, secret = secret] { CopyKeyField(secret); });
    }
    AllowResizing();
    // The keyboard reaches the fields in their order, then the buttons.
    for (int i = 0; i < kMaxFields; ++i) {
        fields_[i]->SetTabStop(true);
        if (i > 0) {
            setTabOrder(fields_[i - 1], fields_[i]);
        }
    }
    setTabOrder(fields_[kMaxFields - 1], Control(kOk));
    setTabOrder(Control(kOk), Control(kCancel));
    setTabOrder(Control(kCancel), Control(kCode));
}

// The grow rules come first, because PlaceRevealToggle cuts the toggle's room out of the place
// they gave the field, and the values come last, because whether they fit depends on the final
// widths.
void CEntryDialog::OnSize(QSize client) {
    platform::ApplyGrowRules(*this, kGrowRules, client);
    if (hiddenField_ >= 0) {
        PlaceRevealToggle();
    }
    // A wider field may now hold a value that needed its spin, or the other way round.
    if (IsRunning() && entry_ != nullptr) {
        // working_ holds no values before OnInitDialog fills it and after Finish empties it, so
        // its size limits the loop too.
        const int n = std::min(ShownFieldCount(), static_cast<int>(working_.values.size()));
        for (int i = 0; i < n; ++i) {
            ShowValue(i, working_.values[static_cast<std::size_t>(i)]);
        }
    }
}

int CEntryDialog::ShownFieldCount() const {
    // An entry claiming 12 fields shows 9, and one with a negative count shows none, which keeps
    // the result usable as a bound for fields_ and spins_.
    return entry_ == nullptr ? 0 : std::clamp(static_cast<int>(entry_->fieldCount), 0, kMaxFields);
}

void CEntryDialog::OnInitDialog() {
    if (entry_ == nullptr) {
        EndDialog(platform::kDialogCancel);
        return;
    }
    // The controls are not filled yet, so the title is taken from the entry.
    UpdateTitle(false);
    snapshot_ = *entry_;
    working_ = *entry_;
    const int n = ShownFieldCount();
    // Every shown field has a value, however the entry came to be.
    if (working_.values.size() < static_cast<std::size_t>(n)) {
        working_.values.Resize(static_cast<std::size_t>(n));
    }
    // Has to run before the values are shown: ShowValue looks at the echo mode and at the field's
    // width, and both change here for the hidden field.
    HideSecretField();
    for (int i = 0; i < kMaxFields; ++i) {
        fields_[i]->setVisible(i < n);
        // Only a first setting for the shown fields; ShowValue below hides the spin again where
        // the value fits or is masked.
        spins_[i]->setVisible(i < n);
        if (i < n) {
            ShowValue(i, working_.values[static_cast<std::size_t>(i)]);
        }
    }
    UpdateCodeBitmaps();
    Control(kOk)->setVisible(isEditable_);
    Control(kCode)->setEnabled(isEditable_);
    SetControlText(kCancel,
                   pack().PackText(isEditable_ ? Text::kEditEntryCancel : Text::kViewEntryClose));
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry_->typeIndex);
    const bool copies = !isEditable_ && clipboard_ != nullptr && keys.has_value();
    Control(kCopyName)->setVisible(copies);
    Control(kCopySecret)->setVisible(copies);
    // A type can have a secret field but no name field; its name button is then visible but
    // disabled.
    Control(kCopyName)->setEnabled(copies && keys->name.has_value());
}

// Serves both the buttons and the shortcuts, so it repeats the conditions under which OnInitDialog
// shows the buttons. The whole value is copied, however far the field is scrolled and whether or
// not it is masked.
void CEntryDialog::CopyKeyField(bool secret) {
    if (isEditable_ || clipboard_ == nullptr || !IsRunning()) {
        return;
    }
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry_->typeIndex);
    if (!keys) {
        return;
    }
    const std::optional<std::int32_t> field = secret ? std::optional(keys->secret) : keys->name;
    // OnInitDialog gave working_ a value for each shown field, so an index below this count is
    // also valid there.
    if (!field || *field >= ShownFieldCount()) {
        return;
    }
    clipboard_->Copy(safe::SecretText(working_.values[static_cast<std::size_t>(*field)]));
}

int CEntryDialog::SecretFieldIndex() const {
    const std::optional<model::KeyFields> keys = model::KeyFieldsOf(entry_->typeIndex);
    return keys && keys->secret < ShownFieldCount() ? keys->secret : -1;
}

// Called before a field is hidden and again at the end of a run. Resetting hiddenField_ makes a
// repeated call leave the fields alone.
void CEntryDialog::RestoreHiddenField() {
    auto* reveal = ControlAs<QAbstractButton>(kReveal);
    reveal->setChecked(false);
    reveal->hide();
    if (hiddenField_ >= 0) {
        fields_[hiddenField_]->setGeometry(hiddenPlace_);
        fields_[hiddenField_]->setEchoMode(QLineEdit::Normal);
    }
    hiddenField_ = -1;
}

void CEntryDialog::HideSecretField() {
    RestoreHiddenField();
    // The setting is read at the start of each run, so a change to it takes effect the next time
    // the dialog opens.
    hiddenField_ = settings_file::ReadHideSecrets(services().settings) ? SecretFieldIndex() : -1;
    if (hiddenField_ < 0) {
        return;
    }
    fields_[hiddenField_]->setEchoMode(QLineEdit::Password);
    PlaceRevealToggle();
    ControlAs<QAbstractButton>(kReveal)->show();
}

void CEntryDialog::PlaceRevealToggle() {
    // The toggle takes the right end of the field's place, whatever the layout made it.
    const QRect place = fields_[hiddenField_]->geometry();
    hiddenPlace_ = place;
    // For a field 200 wide and 20 high at x 100, the gap is 3 and the toggle 20: the field then
    // ends at 276 and the toggle covers 280 to 299. QRect's right() is the last pixel inside,
    // hence the + 1 below.
    const int gap = place.height() / 10 + 1;
    const int toggleWidth = place.height();
    fields_[hiddenField_]->setGeometry(place.adjusted(0, 0, -toggleWidth - gap, 0));
    ControlAs<QAbstractButton>(kReveal)->setGeometry(place.right() - toggleWidth + 1, place.top(),
                                                     toggleWidth, place.height());
}

void CEntryDialog::OnReveal() {
    if (hiddenField_ < 0) {
        return;
    }
    const bool shown = ControlAs<QAbstractButton>(kReveal)->isChecked();
    fields_[hiddenField_]->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    // Run after the echo mode is switched, since ShowValue decides by it whether the spin appears.
    // The value is back at its first character afterwards.
    ShowValue(hiddenField_, working_.values[static_cast<std::size_t>(hiddenField_)]);
}

void CEntryDialog::ShowValue(int i, std::u16string_view value) {
    const QString shown = Shown(value);
    SetControlText(res::entry::kFields[i], shown);
    platform::UpDown& spin = *spins_[i];
    // A masked value has nothing to scroll through.
    const bool masked = fields_[i]->echoMode() != QLineEdit::Normal;
    if (masked || Fits(i, shown)) {
        spin.hide();
    } else {
        spin.show();
        // The position is the index of the first character shown: a value of 12 characters gives 0
        // to 11, so the last one can still be reached.
        spin.SetRange(0, static_cast<int>(value.size()) - 1);
        spin.SetPos(0);
    }
}

bool CEntryDialog::Fits(int i, const QString& value) const {
    // Measured in the dialog's font, which its fields use too, against the width the field
    // draws text in without scrolling it.
    return QFontMetrics(font()).horizontalAdvance(value) <= fields_[i]->TextAreaWidth();
}

// A new entry is titled by its type's name, any other by its first value. After a change that
// value must come from the field, because the entry keeps its old one until OnOK.
void CEntryDialog::UpdateTitle(bool fromShownField) {
    QString argument;
    if (isNew_) {
        argument = Shown(entry_->typeName);
    } else if (fromShownField) {
        argument = ControlText(res::entry::kField0);
    } else if (!entry_->values.empty()) {
        argument = Shown(entry_->values.front());
    }
    setWindowTitle(
        pack().PackText(isEditable_ ? Text::kEditEntryTitle : Text::kViewEntryTitle, {argument}));
}

void CEntryDialog::UpdateCodeBitmaps() {
    // Read from the entry and not from working_, as OnCode stores a new code only there.
    const bool locked = !entry_->code().empty();
    ControlAs<platform::BitmapButton>(kCode)->SetBitmaps(
        platform::ProgramBitmap(locked ? kClosedPadlock : kOpenPadlock),
        platform::ProgramBitmap(locked ? kClosedPadlockPressed : kOpenPadlockPressed));
}

void CEntryDialog::OnFieldTapped(int i) {
    if (!isEditable_ || i >= ShownFieldCount()) {
        return;
    }
    const auto index = static_cast<std::size_t>(i);
    // An entry may have fewer labels than fields; the prompt then gets an empty label.
    const QString label =
        index < working_.labels.size() ? Shown(working_.labels[index]) : QString();
    dialogs::password::CEnterPasswordDialog prompt(context(), this);
    prompt.SetTitle(pack().PackText(Text::kFieldPromptTitle, {label}));
    prompt.SetMessage(pack().PackText(Text::kFieldPromptMessage, {label, Shown(entry_->typeName)}));
    prompt.SetMasked(false);
    prompt.SetValue(safe::SecretText(working_.values[index]));
    // The password generator is offered for the type's secret field only, whether or not the
    // settings hide that field.
    prompt.SetGeneratorOffered(i == SecretFieldIndex());
    prompt.SetGeneratorOptions(generatorOptions_);
    const int result = prompt.DoModal();
    // Kept even when the prompt was cancelled, so the next prompt starts with the options last
    // used.
    generatorOptions_ = prompt.generatorOptions();
    if (result == platform::kDialogOk) {
        working_.values.Set(index, prompt.TakeValue().view());
        ShowValue(i, working_.values[index]);
    }
    UpdateTitle(true);
}

void CEntryDialog::OnSpinStep(int i, int delta) {
    const auto index = static_cast<std::size_t>(i);
    if (index >= working_.values.size() || working_.values[index].empty()) {
        return;
    }
    const std::u16string_view value = working_.values[index];
    const int last = static_cast<int>(value.size()) - 1;
    // With 20 characters, position 18 and a step of 5, the sum 23 is held at 19 and the last
    // character stays visible. At least one character is thus left in the field, which the
    // empty-title test in OnOK relies on.
    const int position = std::clamp(spins_[i]->Pos() + delta, 0, last);
    // Only the display moves; working_ keeps the full value.
    SetControlText(res::entry::kFields[i], Shown(value.substr(static_cast<std::size_t>(position))));
    fields_[i]->update();
}

void CEntryDialog::OnCode() {
    if (!isEditable_) {
        return;
    }
    codeDialog_.SetTitle(pack().PackText(Text::kPassword));
    codeDialog_.SetMessage(
        pack().PackText(Text::kSetEntryPasswordMessage, {Shown(entry_->typeName)}));
    if (codeDialog_.DoModal() == platform::kDialogOk) {
        // Straight into the entry: OK keeps it, Cancel undoes it with the rest.
        entry_->SetCode(codeDialog_.TakeNewPassword().view());
    }
    UpdateTitle(true);
    UpdateCodeBitmaps();
}

void CEntryDialog::OnOK() {
    const int n = ShownFieldCount();
    // Tested before anything is written, so a refusal leaves the entry's values untouched and the
    // dialog open. An entry without fields has no title to ask for.
    if (n > 0 && ControlText(res::entry::kField0).isEmpty()) {
        (void)dialog_base::ShowProgramMessage(context(), this,
                                              pack().PackText(Text::kEntryNeedsTitle));
        return;
    }
    // The entry's values are only ever lengthened here; any beyond the shown fields stay as they
    // are.
    if (entry_->values.size() < static_cast<std::size_t>(n)) {
        entry_->values.Resize(static_cast<std::size_t>(n));
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i) {
        entry_->values.Set(i, working_.values[i]);
    }
    Finish(1);
}

// Taps change only working_, so a code set during the run is what has to be undone. The snapshot
// must be used before Finish empties it.
void CEntryDialog::OnCancel() {
    // The values carry the code.
    entry_->values = snapshot_.values;
    Finish(2);
}

// The fields are cleared before RestoreHiddenField switches the echo mode back to normal, so that
// a masked value does not appear in clear. Restoring the place also gives the next run a field of
// full width.
void CEntryDialog::Finish(int result) {
    for (platform::TapEdit* field : fields_) {
        dialogs::password::ClearField(*field);
    }
    RestoreHiddenField();
    snapshot_ = model::Entry();
    working_ = model::Entry();
    EndDialog(result);
}

void CEntryDialog::OnPaint(QPainter& painter) {
    if (entry_ == nullptr) {
        return;
    }
    std::vector<appearance::ShadowText> labels;
    // The labels decide the count here, not the fields; with more than nine labels the rest are
    // not painted.
    const std::size_t count = std::min<std::size_t>(entry_->labels.size(), kMaxFields);
    for (std::size_t i = 0; i < count; ++i) {
        labels.push_back({Shown(entry_->labels[i]),
                          LabelBeside(*this, res::entry::kFields[i], kLabelLeft, kLabelRight)});
    }
    appearance::DrawShadowTexts(painter, labels);
}

}  // namespace entry_ui
