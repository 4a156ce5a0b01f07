// The platform-independent part of forms: component lookup, fonts and colours
// inherited from the form, handler registration and scaling to a screen's DPI.
#include "Forms.h"

#include <climits>

namespace toolkit {

int ScalePixels(int value, int dpi, int pixelsPerInch) {
    if (dpi <= 0 || pixelsPerInch <= 0 || dpi == pixelsPerInch) return value;
    const long long product = static_cast<long long>(value) * dpi;
    const long long half = pixelsPerInch / 2;
    const long long scaled = (product < 0 ? product - half : product + half) / pixelsPerInch;
    return static_cast<int>(scaled < INT_MIN ? INT_MIN : scaled > INT_MAX ? INT_MAX : scaled);
}

const TFont& TControl::EffectiveFont() const { return ParentFont && Parent ? Parent->Font : Font; }

TColor TControl::EffectiveColor() const { return ParentColor && Parent ? Parent->Color : Color; }

TForm::TForm(TComponent* /*owner*/) {
    // Forms are destroyed by whoever created them; an owner takes no part in
    // that here, and none of the library's forms has one.
    ParentFont = false;
    ParentColor = false;
}

TForm::~TForm() = default;

TControl* TForm::FindComponent(const std::string& name) const {
    for (const auto& component : components_) {
        if (component->Name == name) {
            return component.get();
        }
    }
    return nullptr;
}

void TForm::RegisterHandler(const std::string& name, TNotifyEvent handler) { handlers_[name] = std::move(handler); }

}  // namespace toolkit
