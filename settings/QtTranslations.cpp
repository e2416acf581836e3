// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace settings {

QtTranslations::~QtTranslations() {
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
    }
}

bool QtTranslations::Use(const QString& packCode) {
    // Comes before the name check, so that "us" or a failed load leaves Qt's English in force
    // rather than the previous language.
    if (translator_) {
        QCoreApplication::removeTranslator(translator_.get());
        translator_.reset();
    }
    const QString name = TranslationName(packCode);
    if (name.isEmpty()) {
        return false;
    }
    auto translator = std::make_unique<QTranslator>();
    // On failure the local pointer deletes the translator and translator_ stays null, which tells
    // the destructor and the next call that nothing is installed.
    if (!translator->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator.get())) {
        return false;
    }
    // The application does not own an installed translator, so it is kept alive here.
    translator_ = std::move(translator);
    return true;
}

QString QtTranslations::TranslationName(const QString& packCode) {
    // The packs' codes are language codes, except "us" for the English Qt speaks already.
    if (packCode == u"us") {
        return {};
    }
    return QStringLiteral("qtbase_") + packCode;
}

}  // namespace settings
