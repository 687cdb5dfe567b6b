/*
 * Listeners run on pointer down itself; release and exit do nothing, and no hold time is measured.
 */
#include "presentation/detect_long_press.h"

namespace kestra {

void DetectLongPress::OnPointerDown(const engine::PointerEventData&) {
    onPressedOverSeconds.Invoke();
}

void DetectLongPress::OnPointerUp(const engine::PointerEventData&) {}

void DetectLongPress::OnPointerExit(const engine::PointerEventData&) {}

}  // namespace kestra
