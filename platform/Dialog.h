// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "packs/PackNames.h"
#include "platform/ControlKind.h"
#include "platform/DialogTemplate.h"
#include "platform/DialogUnits.h"
#include "platform/Notification.h"
#include "platform/Services.h"

#include <QDialog>

#include <functional>
#include <map>
#include <utility>

class QMenuBar;
class QPainter;

namespace platform {

// The result of a modal run that the user ended with OK (command 1).
inline constexpr int kDialogOk = 1;
// The result of a modal run that the user ended with Cancel (command 2).
inline constexpr int kDialogCancel = 2;

// The base of every dialog of the program. It builds its controls from a template in dialog
// units through their kinds, finds them by number, delivers commands and notifications to the
// handlers bound in the derived class, sends Enter and Escape through commands 1 and 2, maps the
// title-bar OK button, and runs modally through the platform's modal runner, returning the
// program's integer results.
class Dialog : public QDialog, public ControlEvents {
    Q_OBJECT

  public:
    // Makes the widget of a template entry, or returns nullptr to let its kind make it. A widget
    // made here must be of a class derived from its kind's widget class.
    using ControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

    // Builds the dialog; a template that holds a control number twice ends the process.
    Dialog(const Services& services, const DialogTemplate& dialogTemplate, QWidget* owner = nullptr,
           const ControlFactory& factory = {});

    // Runs the dialog modally: initialisation, then the modal runner; returns the result.
    int DoModal();
    // Ends the modal run with this result.
    void EndDialog(int result);
    // True from the start of a modal run until it ends.
    [[nodiscard]] bool IsRunning() const { return running_; }

    // The template the dialog was built from.
    [[nodiscard]] const DialogTemplate& Template() const { return template_; }
    // The number of the template the dialog was built from.
    [[nodiscard]] int TemplateId() const { return template_.id; }
    // The control of that number, or nullptr.
    [[nodiscard]] QWidget* Control(int id) const;
    // The control of that number as a widget class, or nullptr.
    template <class Widget>
    [[nodiscard]] Widget* ControlAs(int id) const {
        return qobject_cast<Widget*>(Control(id));
    }
    // Sets the visible text of a control, as its kind shows one.
    void SetControlText(int id, const QString& text);
    // The visible text of a control; empty for kinds without one.
    [[nodiscard]] QString ControlText(int id) const;
    // Sets the picture of a control, as its kind shows one.
    void SetControlPicture(int id, const QPixmap& picture);

    // Delivers a command by number, as a button or a menu item does; an unbound 1 runs OnOK and
    // an unbound 2 OnCancel.
    void Command(int id) override;
    // Delivers a notification of a control, as the control does.
    void Notify(int id, Notification what, int argument = 0) override;
    // Delivers a close request of the window, as the window system does for the user's close
    // button (fromWindowSystem) or the program or the session does otherwise.
    void CloseRequest(bool fromWindowSystem);

    // The dialog's base units.
    [[nodiscard]] BaseUnits Units() const { return units_; }
    // The client area in its own coordinates (origin at its top-left corner).
    [[nodiscard]] QRect ClientRect() const;
    // The dialog's rectangle in the templates' screen layout: full width, just below the strip
    // left free above every dialog.
    [[nodiscard]] QRect WindowScreenRect() const;
    // A control's rectangle in the templates' screen layout: its client rectangle moved down by
    // the strip above the dialog; painting uses it unchanged as client coordinates.
    [[nodiscard]] QRect ControlScreenRect(int id) const;
    // A control's rectangle in client coordinates.
    [[nodiscard]] QRect ControlClientRect(int id) const;

    // Puts a menu bar above the client area, replacing the one before (which is deleted once
    // the event loop gets back to it); the window grows by its height. The dialog takes
    // ownership.
    void SetMenuBar(QMenuBar* menuBar);
    // The menu bar above the client area, or nullptr.
    [[nodiscard]] QMenuBar* MenuBar() const { return menuBar_; }

    // Lets the user resize the dialog, with its template's size as the smallest; OnSize then
    // places the controls at every size.
    void AllowResizing();
    // The client area's size as the template gives it: the smallest size of a resizable dialog.
    [[nodiscard]] QSize TemplateClientSize() const;
    // A control's rectangle in client coordinates as the template places it.
    [[nodiscard]] QRect TemplateClientRect(int id) const;
    // Moves a control to a rectangle in client coordinates.
    void PlaceControl(int id, const QRect& clientRect);

    // The platform services.
    [[nodiscard]] const Services& services() const { return services_; }

  protected:
    // Runs when a modal run starts, before the dialog's own initialisation; the program's
    // dialog base does the steps every dialog shares here.
    virtual void OnCommonInit() {}
    // Runs when a modal run starts, before the dialog is shown.
    virtual void OnInitDialog() {}
    // The OK handler: command 1 (button 1, Enter, accept()) unless bound. Ends with 1 unless
    // overridden.
    virtual void OnOK() { EndDialog(1); }
    // The Cancel handler: command 2 (button 2, Escape, reject()) unless bound. Ends with 2
    // unless overridden.
    virtual void OnCancel() { EndDialog(2); }
    // A close request: command 1 where the title-bar OK button is kept, else command 2,
    // wherever it comes from.
    virtual void OnCloseRequest(bool fromWindowSystem);
    // Paints the background of the client area; the platform's own background stays otherwise.
    virtual void OnEraseBackground(QPainter&) {}
    // Paints labels and messages after the background, in client coordinates.
    virtual void OnPaint(QPainter&) {}
    // The client area of a resizable dialog has a new size; the controls are to be placed.
    virtual void OnSize(QSize) {}

    // Binds a command number to its handler; each derived dialog binds its own in its constructor.
    void BindCommand(int id, std::function<void()> handler);
    // Binds a menu command of the packs to its handler.
    void BindCommand(packs::Command command, std::function<void()> handler) {
        BindCommand(packs::Number(command), std::move(handler));
    }
    // Binds a notification of a control to its handler.
    void BindNotify(int id, Notification what, std::function<void(int argument)> handler);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  public Q_SLOTS:
    void accept() override;
    void reject() override;

  private:
    // A control of the template with its widget and kind.
    struct Placed {
        QWidget* widget;
        const ControlKind* kind;
    };

    void CreateControls(const ControlFactory& factory);
    void PlaceControls();
    void CentreOverOwner();
    // Sets the smallest size (resizable) or the only size of the window for the client area
    // the template gives, below the menu bar.
    void FitToTemplate();

    const Services services_;
    const DialogTemplate& template_;
    BaseUnits units_;
    QMenuBar* menuBar_ = nullptr;
    int clientTop_ = 0;  // height of the menu bar above the client area
    bool running_ = false;
    bool resizable_ = false;
    std::map<int, Placed> controls_;
    std::map<int, std::function<void()>> commands_;
    std::map<std::pair<int, Notification>, std::function<void(int)>> notifications_;
};

}  // namespace platform
