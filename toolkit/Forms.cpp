// The platform-independent part of forms: component lookup, fonts and colours
// inherited from the form, and handler registration.
#include "Forms.h"

namespace toolkit {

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
