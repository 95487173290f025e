#include "app/Localpush.h"

namespace volley {

std::chrono::seconds Localpush::GetLeftTimeDay(std::chrono::system_clock::time_point now) {
    using namespace std::chrono;
    // system_clock counts UTC; floor to the day, then the next midnight is one day on.
    auto today = floor<days>(now);
    auto next = today + days{1};
    return ceil<seconds>(next - now);  // never 0 in the last partial second
}

std::chrono::seconds Localpush::GetLeftTimeDay() { return GetLeftTimeDay(std::chrono::system_clock::now()); }

void Localpush::onApplicationFocus(bool focused) {
    // No reminder service is connected; the measure is all there is.
    if (!focused) (void)GetLeftTimeDay().count();
}

void Localpush::onApplicationQuit() { (void)GetLeftTimeDay().count(); }

}  // namespace volley
