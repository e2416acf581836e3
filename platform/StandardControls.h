// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ControlKind.h"

namespace platform {

// A push button that sends its number as a command; the default one is drawn as such.
class ButtonKind final : public ControlKind {
  public:
    constexpr explicit ButtonKind(bool isDefault) : isDefault_(isDefault) {}
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;

  private:
    bool isDefault_;
};

// A single-line text field, with hidden characters for passwords. It reports changes, the focus
// and the context-menu gesture.
class EditKind final : public ControlKind {
  public:
    constexpr explicit EditKind(bool password) : password_(password) {}
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;

  private:
    bool password_;
};

// A drop-down list without an edit part (DropList); it reports the user's choice as a selection
// change and then as the close of the list.
class DropListKind final : public ControlKind {
  public:
    constexpr DropListKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    // The template's height is that of the dropped-down list; the closed box keeps its own.
    [[nodiscard]] QRect Place(const QRect& templateRect, const QWidget& widget) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;
};

// A list in report view (ReportList); it reports taps with the row hit.
class ReportListKind final : public ControlKind {
  public:
    constexpr ReportListKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
};

// Static text, left-aligned or centred, wrapped at its width.
class LabelKind final : public ControlKind {
  public:
    constexpr explicit LabelKind(bool centred) : centred_(centred) {}
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetText(QWidget& widget, const QString& text) const override;
    [[nodiscard]] QString Text(const QWidget& widget) const override;

  private:
    bool centred_;
};

// A static picture at its own size: the program's bitmap of the template, or one set later.
class PictureKind final : public ControlKind {
  public:
    constexpr PictureKind() = default;
    [[nodiscard]] QWidget* Create(const ControlTemplate& control, QWidget* parent) const override;
    void Connect(QWidget& widget, int id, ControlEvents& events) const override;
    void SetPicture(QWidget& widget, const QPixmap& picture) const override;
};

inline constexpr ButtonKind kButton{false};
inline constexpr ButtonKind kDefaultButton{true};
inline constexpr EditKind kEdit{false};
inline constexpr EditKind kPasswordEdit{true};
inline constexpr DropListKind kDropList{};
inline constexpr ReportListKind kReportList{};
inline constexpr LabelKind kLabel{false};
inline constexpr LabelKind kCenteredLabel{true};
inline constexpr PictureKind kPicture{};

// The program's own bitmap of that number, from its resources; null when there is none.
[[nodiscard]] QPixmap ProgramBitmap(int number);

}  // namespace platform
