// Headless forms for the native build: nothing is drawn; ShowModal fires OnShow
// and lets the thread's driver act on the form as a user would.
#include "Forms.h"

namespace toolkit {
namespace {

thread_local headless::FormDriver tDriver;

// As in the Win32 backend, whatever an event handler throws ends with the event.
void Fire(const TNotifyEvent& event, TComponent& sender) {
    if (!event) return;
    try {
        event(sender);
    } catch (...) {
    }
}

}  // namespace

int TForm::ShowModal() {
    ModalResult = mrNone;
    closeRequested_ = false;
    Fire(OnShow, *this);
    if (tDriver) {
        const headless::FormDriver driver = tDriver;  // a driver may replace itself
        driver(*this);
    }
    // However the driver left it, the modal loop is over: closed as by the close box.
    if (ModalResult == mrNone) {
        ModalResult = mrCancel;
    }
    return ModalResult;
}

void TForm::Close() {
    closeRequested_ = true;
    if (ModalResult == mrNone) {
        ModalResult = mrCancel;
    }
}

namespace headless {

void SetFormDriver(FormDriver driver) { tDriver = std::move(driver); }

void Click(TControl& control) {
    if (control.Enabled) {
        Fire(control.OnClick, control);
    }
}

}  // namespace headless
}  // namespace toolkit
