/*
 * Makes the current input router forget a handler that is being destroyed.
 */
#include "platform/ui/PointerHandlers.h"

#include "platform/ui/UiInput.h"

namespace engine {

PointerHandlerBase::~PointerHandlerBase() {
    if (auto* input = UiInput::current()) input->forget(this);
}

}  // namespace engine
