#include "settings/LanguagePack.h"

#include "platform/Dialog.h"
#include "platform/MessageBoxes.h"
#include "platform/PackLoader.h"
#include "platform/Process.h"
#include "platform/Text.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

namespace settings {
namespace {

// The exit status of the handheld's -1, cut to the 8 bits a Linux exit status keeps.
constexpr int kNoPackStatus = 255;

struct ControlText {
    int control;
    int text;
};

struct TemplateTexts {
    int templateId;
    int title;  // 0: the title is not set
    std::initializer_list<ControlText> controls;
};

// The pack texts every dialog receives when it opens, in the order they are set.
const TemplateTexts kTemplateTexts[] = {
    {102, 34050, {{1016, 34165}, {1017, 34166}, {1018, 34167}, {1019, 34168}}},
    {130, 34184, {{2, 34171}}},
    {131, 34169, {{1025, 34170}, {1027, 34171}, {1033, 34172}, {1054, 34173}}},
    {132, 34176, {{1, 34177}, {2, 34171}}},
    {134, 0, {{1, 34177}, {2, 34171}}},
    {146, 34183, {{1, 34177}, {2, 34171}}},
    {147, 0, {{2, 34174}, {1, 34175}}},
    {148, 34180, {{2, 34175}, {1, 34182}}},
    {150, 0, {{3, 34186}, {2, 34187}, {1, 34179}}},
    {156, 0, {{34001, 34011}}},
};

constexpr int kChooserTemplate = 156;
constexpr int kChooserPicture = 34003;
constexpr int kChooserBitmap = 158;

}  // namespace

LanguagePack::LanguagePack(const platform::Services& services) : services_(services) {}

QString LanguagePack::PackText(int number) const {
    const std::optional<QString> text = services_.pack.Text(number);
    if (!text) {
        return {};
    }
    return text->left(kTextLimit);
}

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
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString program = services_.process.ProgramFilePath();
        const qsizetype slash = program.lastIndexOf(u'/');
        if (slash < 0) {
            return false;
        }
        const QString folder = program.left(slash);
        if (static_cast<unsigned>(languageIndex_) > 1) {
            languageIndex_ = 0;
        }
        const QString code =
            QString::fromUtf16(kCodes.at(static_cast<std::size_t>(languageIndex_)));
        services_.pack.Unload();
        if (services_.pack.Load(folder + u'/' + PackFileName(code))) {
            return true;
        }
        languageIndex_ = 0;
    }
    platform::MessageRequest request;
    request.text = QStringLiteral("LangPack dll loading error");
    (void)services_.messages.Show(request);
    services_.process.Terminate(kNoPackStatus);
    return false;
}

void LanguagePack::RebuildMenuBar(platform::Dialog& mainWindow) const {
    auto* bar = new QMenuBar;  // the main window takes it over
    for (const platform::MenuDefinition& definition : services_.pack.MenuBar()) {
        QMenu* menu = bar->addMenu(definition.title);
        for (const platform::MenuItem& item : definition.items) {
            if (item.separator) {
                menu->addSeparator();
                continue;
            }
            QAction* action = menu->addAction(item.text);
            const int command = item.command;
            QObject::connect(action, &QAction::triggered, &mainWindow,
                             [&mainWindow, command] { mainWindow.Command(command); });
        }
    }
    mainWindow.SetMenuBar(bar);
}

void LanguagePack::ApplyDialogTexts(int templateId, platform::Dialog& dialog) const {
    for (const TemplateTexts& entry : kTemplateTexts) {
        if (entry.templateId != templateId) {
            continue;
        }
        if (entry.title != 0) {
            dialog.setWindowTitle(PackText(entry.title));
        }
        for (const ControlText& control : entry.controls) {
            dialog.SetControlText(control.control, PackText(control.text));
        }
        if (templateId == kChooserTemplate) {
            if (auto* picture = dialog.ControlAs<QLabel>(kChooserPicture)) {
                picture->setPixmap(PackPicture(kChooserBitmap));
            }
        }
        return;
    }
}

QPixmap LanguagePack::PackPicture(int number) const {
    const QImage image = services_.pack.Picture(number);
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QString LanguagePack::PackFileName(const QString& code) {
    return QStringLiteral("vlt_l%1.rcc").arg(code);
}

}  // namespace settings
