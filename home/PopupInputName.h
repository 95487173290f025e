#pragma once
// The first-run nickname popup: letters and digits only, filtered as typed; a name of
// two characters or fewer becomes "user123". There is no way out without a name.
#include <string>
#include <string_view>

#include "home/PopupBase.h"

namespace engine {
class InputField;
}

namespace volley {

class PopupInputName : public PopupBase {
public:
    static constexpr const char* kDefaultName = "user123";
    static constexpr int kShortestName = 3;
    // How far the body rises while the on-screen keyboard is up.
    static constexpr float kLiftY = 150;

    engine::InputField* textNickInput = nullptr;

    // Keeps the ASCII letters and digits.
    static std::string FilterName(std::string_view text);

    void ClickOK();
    void StartEditing();
    void ValueChanged();
    void EndEditing();
};

}  // namespace volley
