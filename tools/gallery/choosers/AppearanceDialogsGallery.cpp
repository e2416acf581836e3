// SPDX-License-Identifier: GPL-3.0-or-later
// Shows the colour chooser (130) or the picture chooser (131) in a language, for screenshots:
//   gallery_appearance_dialogs 131 de
#include "dialogs/background/CBitmapPickerDialog.h"
#include "dialogs/background/CColorChoiceDialog.h"
#include "platform/DialogUnits.h"
#include "tools/gallery/common/GallerySetting.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// A folder as a user's pictures folder might look: a few sub-folders and pictures.
void FillPicturesFolder(const QString& folder) {
    for (const char* name : {"Holidays", "Patterns", "Scans"}) {
        (void)QDir(folder).mkdir(QString::fromLatin1(name));
    }
    // Upper and lower case initials make the sort order visible: by character code the list reads
    // Beach, Stripes, dunes, marble; ignoring case it reads Beach, dunes, marble, Stripes.
    const struct {
        const char* name;
        QColor color;
    } pictures[] = {{"Beach.bmp", QColor(230, 200, 120)},
                    {"Stripes.bmp", QColor(90, 120, 200)},
                    {"dunes.bmp", QColor(200, 160, 90)},
                    {"marble.bmp", QColor(180, 180, 180)}};
    for (const auto& picture : pictures) {
        QImage image(16, 16, QImage::Format_RGB32);
        // A new QImage has undefined pixels, so it is filled before saving.
        image.fill(picture.color);
        (void)image.save(folder + u'/' + QString::fromLatin1(picture.name), "BMP");
    }
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Varnholt"));
    QApplication::setFont(platform::DialogFont());
    int templateId = 0;
    QString code;
    if (!gallery::ReadArguments(argc, argv, templateId, code)) {
        return 2;
    }
    // Declared before the setting and so destroyed after it: the folder and its pictures stay on
    // disk while the chooser runs and are removed when main returns.
    QTemporaryDir pictures;
    FillPicturesFolder(pictures.path());
    // Only the picture chooser gets the made-up folder; for 130 the empty string keeps the
    // program's own data folder.
    gallery::GallerySetting setting(code, templateId == 131 ? pictures.path() : QString());
    // The dialog's result becomes the exit code, so a 2 can also come from a dialog; the message
    // on the error stream marks an unknown number.
    switch (templateId) {
        case 130: {
            dialogs::background::CColorChoiceDialog chooser(setting.Context());
            return chooser.DoModal();
        }
        case 131: {
            dialogs::background::CBitmapPickerDialog picker(setting.Context());
            return picker.DoModal();
        }
        default:
            std::fprintf(stderr, "no dialog %d here: 130 or 131\n", templateId);
            return 2;
    }
}
