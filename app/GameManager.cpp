/*
 * Sets the device up for play and reaches the platform's sign-in and ad services. Initialized goes
 * straight into SetSystem, which also stores the country code that the ranking sends later.
 * Sign-in and ads look their service up on the engine and do nothing when it is not there.
 */
#include "app/GameManager.h"

#include <algorithm>
#include <cctype>

#include "app/CommonUI.h"
#include "app/Data.h"
#include "app/GameData.h"
#include "app/Localpush.h"
#include "app/PlayManager.h"
#include "platform/core/Application.h"
#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/services/PlatformLogin.h"
#include "platform/services/RewardedAds.h"

namespace volley {

void GameManager::Initialized() { SetSystem(); }

void GameManager::SetSystem() {
    if (engine::Time::targetFrameRate() != 60) engine::Time::setTargetFrameRate(60);
    engine::Input::setMultiTouchEnabled(false);
    object().addComponent<Localpush>();
    engine::Screen::setSleepTimeout(engine::Screen::kNeverSleep);
    // Stored in lower case because the ranking client accepts only two letters from a to z: "kr"
    // goes out as it is, while a stored "KR" would be sent as "zz".
    std::string code = Data::GetSystemLanguageLetter();
    std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    GameData::CountryCode(code.c_str());
}

void GameManager::LogIN() {
    auto* login = object().engine().subsystem<engine::PlatformLogin>();
    if (!login) return;
    if (login->isAuthenticated()) {
        engine::Log::info("Success to true");
        return;
    }
    login->authenticate([](bool success) {
        if (success) {
            engine::Log::info("Success to authenticate");
            return;
        }
        showToast("Failed to authenticate");
    });
}

void ADManager::start() {
    // The ad service is a subsystem set up by the app; starting it is all there is to do.
    if (auto* ads = object().engine().subsystem<engine::RewardedAds>()) ads->initialize();
}

void DontDestroy::awake() { object().engine().dontDestroyOnLoad(&object()); }

}  // namespace volley
