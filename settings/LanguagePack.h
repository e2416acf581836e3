// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/Services.h"
#include "settings/QtTranslations.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <string>

namespace platform {
class Dialog;
}

namespace settings {

// The language pack in use and the lookup of its texts by number. One object serves the
// whole process; the main window and the language chooser load packs through it.
class LanguagePack final {
  public:
    // The longest text a lookup gives, in UTF-16 units.
    static constexpr int kTextLimit = 2047;

    explicit LanguagePack(const platform::Services& services);

    // The current language index (0 "us", 1 "de"; other values load "us").
    [[nodiscard]] int languageIndex() const { return languageIndex_; }
    // Sets the language index, e.g. from the stored setting.
    void SetLanguageIndex(int index) { languageIndex_ = index; }

    // The text of that number, cut at kTextLimit units; empty when the pack or text is missing.
    [[nodiscard]] QString PackText(int number) const;
    // The text of that number with its "%s" markers replaced by the arguments, in order.
    [[nodiscard]] QString PackText(int number, const QStringList& arguments) const;
    // The text of that number as a core text.
    [[nodiscard]] std::u16string PackTextU16(int number) const;
    // The same lookups by the text's name.
    [[nodiscard]] QString PackText(packs::Text text) const { return PackText(packs::Number(text)); }
    [[nodiscard]] QString PackText(packs::Text text, const QStringList& arguments) const {
        return PackText(packs::Number(text), arguments);
    }
    [[nodiscard]] std::u16string PackTextU16(packs::Text text) const {
        return PackTextU16(packs::Number(text));
    }

    // Loads the pack of the current language from the program's folder, falling back to "us",
    // and puts Qt's own translations for that language in force. When "us" cannot be loaded
    // either, it says so and ends the process with status 255. Returns whether a pack was
    // loaded.
    bool LoadLanguagePack();

    // Builds the main window's menu bar from the pack; its items send their commands to it
    // from the event loop, once the menu has closed, and carry their command number as their
    // data.
    void RebuildMenuBar(platform::Dialog& mainWindow) const;

    // Gives a dialog the pack texts and pictures its template names: the title first, then the
    // controls in template order.
    void ApplyDialogTexts(platform::Dialog& dialog) const;

    // A picture of the pack by number; a null pixmap when it is missing.
    [[nodiscard]] QPixmap PackPicture(int number) const;

  private:
    const platform::Services services_;
    int languageIndex_ = 0;
    QtTranslations qtTranslations_;
};

}  // namespace settings
