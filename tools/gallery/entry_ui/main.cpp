// SPDX-License-Identifier: GPL-3.0-or-later
// Opens one of the entry editing dialogs with realistic inputs, in a given language, for looking
// at it: gallery_entry_ui TEMPLATE [us|de] [VARIANT]
//   133 add | 133 edit | 133 view, 134, 144 guide | 144 empty
#include "appearance/AppSettings.h"
#include "entry_ui/CEntryDialog.h"
#include "entry_ui/CTextViewDialog.h"
#include "entry_ui/CTypeChoiceDialog.h"
#include "model/EntryStore.h"
#include "platform/DialogUnits.h"
#include "platform/QtPlatform.h"
#include "settings/LanguagePack.h"

#include "tools/gallery/common/GallerySetting.h"

#include <QApplication>

#include <cstdio>
#include <initializer_list>

namespace {

// The default types in store order: the ones the entries below are made of.
constexpr std::size_t kWebsite = 1;
constexpr std::size_t kBankAccount = 2;
constexpr std::size_t kEmailAccount = 4;

// An entry of the type with these values and code.
model::Entry MakeEntry(const model::EntryStore& store, std::size_t type,
                       std::initializer_list<const char16_t*> values, const char16_t* code) {
    model::Entry entry = store.MakeEntry(type);
    std::size_t i = 0;
    for (const char16_t* value : values) {
        entry.values.Set(i++, value);
    }
    entry.SetCode(code);
    return entry;
}

// Sets the dialog's inputs as its caller in the program does and runs it.
int Run(int templateId, const QString& variant, const dialog_base::DialogContext& context) {
    model::EntryStore store;
    store.BuildDefaultTypes([&](int number) { return context.pack.PackTextU16(number); });
    switch (templateId) {
        case 133: {
            entry_ui::CEntryDialog dialog(context);
            model::Entry entry;
            if (variant == QStringLiteral("add")) {
                entry = store.MakeEntry(kBankAccount);
                dialog.SetIsNew(true);
                dialog.SetIsEditable(true);
            } else if (variant == QStringLiteral("view")) {
                entry = MakeEntry(
                    store, kEmailAccount,
                    {u"Work mail", u"ida.berg@example.org", u"iberg", u"Tr0ub4dor&3-horse-staple",
                     u"imap.mail.example.org:993", u"smtp.mail.example.org:587"},
                    u"0815");
                dialog.SetIsEditable(false);
            } else {
                entry = MakeEntry(store, kWebsite,
                                  {u"Forum", u"https://forum.example.org/account/login", u"ida",
                                   u"correct-horse-battery-staple"},
                                  u"4711");
                dialog.SetIsEditable(true);
            }
            dialog.SetEntry(entry);
            return dialog.DoModal();
        }
        case 134: {
            entry_ui::CTypeChoiceDialog dialog(context, store);
            return dialog.DoModal();
        }
        case 144: {
            entry_ui::CTextViewDialog dialog(context);
            dialog.SetBodyFromTexts(variant != QStringLiteral("empty"));
            return dialog.DoModal();
        }
        default:
            std::fprintf(stderr, "no dialog %d\n", templateId);
            return -1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnholt"));
    QApplication::setFont(platform::DialogFont());
    int templateId = 0;
    QString code;
    QString variant;
    if (!gallery::ReadArguments(argc, argv, templateId, code, &variant)) {
        return 2;
    }
    gallery::GallerySetting setting(code);
    const int result = Run(templateId, variant, setting.Context());
    std::printf("result %d\n", result);
    return 0;
}
