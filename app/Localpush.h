#pragma once
// Return reminders. The notification hooks are not connected to any service.
#include <chrono>
#include <string>

#include "platform/core/Component.h"

namespace volley {

class Localpush : public engine::Component {
public:
    std::string title = "Break the brick with joy!";
    std::string contents = "Play right now!";

    void Init_Notification() {}
    void SetNotification(const std::string& /*title*/, const std::string& /*body*/, long /*second*/) {}
    void CancelAllNotification() {}

    // From now to the next UTC midnight: more than 0, at most 24 h.
    static std::chrono::seconds GetLeftTimeDay();
    static std::chrono::seconds GetLeftTimeDay(std::chrono::system_clock::time_point now);

    void onApplicationFocus(bool focused) override;
    void onApplicationQuit() override;
};

}  // namespace volley
