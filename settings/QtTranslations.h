// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTranslator>

#include <memory>

namespace settings {

// Qt's own translations (the buttons and labels that Qt draws itself, such as Yes and No of a
// message box) for the language of a pack, installed on the application while in force.
class QtTranslations final {
  public:
    QtTranslations() = default;
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;
    // Gives the translations up again.
    ~QtTranslations();

    // Puts Qt's translations for a pack's language code in force, replacing those before:
    // "us" is Qt's own language and needs none; a language Qt has no translations for keeps
    // Qt's English. Returns whether translations are installed now.
    bool Use(const QString& packCode);

    // The file of Qt's translations for a pack's language code, without its folder and
    // extension ("qtbase_de"); empty for "us".
    [[nodiscard]] static QString TranslationName(const QString& packCode);

  private:
    std::unique_ptr<QTranslator> translator_;
};

}  // namespace settings
