/*
 * Tags each engine with a serial counted from 1, so State's initial 0 matches none.
 */
#include "app/Singleton.h"

namespace volley::detail {

uint64_t engineSerial(engine::Engine& e) {
    static std::atomic<uint64_t> next{1};
    if (auto* token = e.subsystem<EngineToken>()) return token->serial();
    return e.addSubsystem<EngineToken>(next++).serial();
}

}  // namespace volley::detail
