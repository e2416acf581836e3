#pragma once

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

// The base of every dialog of the program. It builds its controls from a template in dialog
// units, finds them by number, delivers commands and notifications to the handlers bound in
// the derived class, maps Enter, Escape and the title-bar OK button, and runs modally through
// the platform's modal runner, returning the program's integer results.
class Dialog : public QDialog {
    Q_OBJECT

  public:
    // Makes a control for a template entry, or returns nullptr to let the dialog make its own.
    using ControlFactory = std::function<QWidget*(const ControlTemplate&, QWidget* parent)>;

    Dialog(const Services& services, const DialogTemplate& dialogTemplate, QWidget* owner = nullptr,
           const ControlFactory& factory = {});

    // Runs the dialog modally: initialisation, then the modal runner; returns the result.
    int DoModal();
    // Ends the modal run with this result.
    void EndDialog(int result);
    // True from the start of a modal run until it ends.
    [[nodiscard]] bool IsRunning() const { return running_; }

    // The number of the template the dialog was built from.
    [[nodiscard]] int TemplateId() const { return template_.id; }
    // The control of that number, or nullptr.
    [[nodiscard]] QWidget* Control(int id) const;
    // The control of that number as a widget class, or nullptr.
    template <class Widget>
    [[nodiscard]] Widget* ControlAs(int id) const {
        return qobject_cast<Widget*>(Control(id));
    }
    // Sets the visible text of a control (button, label or field).
    void SetControlText(int id, const QString& text);
    // The visible text of a control.
    [[nodiscard]] QString ControlText(int id) const;

    // Delivers a command by number, as a button or a menu item does.
    void Command(int id);
    // Delivers a notification of a control, as the control does.
    void Notify(int id, Notification what, int argument = 0);

    // The dialog's base units.
    [[nodiscard]] BaseUnits Units() const { return units_; }
    // The client area in its own coordinates (origin at its top-left corner).
    [[nodiscard]] QRect ClientRect() const;
    // The dialog's rectangle on the handheld's screen: full width, just below its navigation bar.
    [[nodiscard]] QRect WindowScreenRect() const;
    // A control's rectangle on the handheld's screen: its client rectangle moved down by the
    // navigation bar; painting uses it unchanged as client coordinates.
    [[nodiscard]] QRect ControlScreenRect(int id) const;
    // A control's rectangle in client coordinates.
    [[nodiscard]] QRect ControlClientRect(int id) const;

    // Puts a menu bar above the client area, replacing the one before; the window grows by its
    // height. The dialog takes ownership.
    void SetMenuBar(QMenuBar* menuBar);
    // The menu bar above the client area, or nullptr.
    [[nodiscard]] QMenuBar* MenuBar() const { return menuBar_; }

    // The platform services.
    [[nodiscard]] const Services& services() const { return services_; }

  protected:
    // Runs when a modal run starts, before the dialog is shown.
    virtual void OnInitDialog() {}
    // The OK handler: button 1, Enter and accept(). Ends with 1 unless overridden.
    virtual void OnOK() { EndDialog(1); }
    // The Cancel handler: button 2, Escape and reject(). Ends with 2 unless overridden.
    virtual void OnCancel() { EndDialog(2); }
    // A close request from the window manager: the title-bar OK button runs OK, else Cancel.
    virtual void OnCloseRequest();
    // Paints the background of the client area; the platform's own background stays otherwise.
    virtual void OnEraseBackground(QPainter&) {}
    // Paints labels and messages after the background, in client coordinates.
    virtual void OnPaint(QPainter&) {}

    // Binds a command number to its handler (the message map of the derived class).
    void BindCommand(int id, std::function<void()> handler);
    // Binds a notification of a control to its handler.
    void BindNotify(int id, Notification what, std::function<void(int argument)> handler);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  public Q_SLOTS:
    void accept() override;
    void reject() override;

  private:
    void CreateControls(const ControlFactory& factory);
    QWidget* CreateControl(const ControlTemplate& control);
    void ConnectControl(int id, QWidget* widget);
    void PlaceControls();
    void CentreOverOwner();

    const Services services_;
    const DialogTemplate& template_;
    BaseUnits units_;
    QMenuBar* menuBar_ = nullptr;
    int clientTop_ = 0;  // height of the menu bar above the client area
    bool running_ = false;
    std::map<int, QWidget*> controls_;
    std::map<int, std::function<void()>> commands_;
    std::map<std::pair<int, Notification>, std::function<void(int)>> notifications_;
};

}  // namespace platform
