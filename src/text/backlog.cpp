#include "text/backlog.h"

#include "base/log.h"

namespace zorvel {

// Not built yet: these are recognised and do nothing until this subsystem lands.

void Backlog::appendToLine(std::string_view) {
}

void Backlog::commitLine() {
}

void Backlog::storePage() {
}

void Backlog::replaceLastStoredPage() {
}

void Backlog::addPageVoice(std::string_view) {
}

// Added for the script engine and input routing: do nothing until this subsystem lands.
void Backlog::open() {}

void Backlog::close() {}

void Backlog::onMouseDown(int, int, MouseButton) {}

void Backlog::onMouseMove(int, int) {}

void Backlog::onMouseUp() {}

void Backlog::onWheel(int) {}

void Backlog::openPageReview() {}

void Backlog::stepPageReview(int) {}

void Backlog::closePageReview() {}

void Backlog::hideMessageWindow() {}

void Backlog::restoreMessageWindow() {}

void Backlog::showPanicScreen() {}

void Backlog::hidePanicScreen() {}

bool Backlog::panicShown() const { return false; }

// Added for saved games: do nothing until this subsystem lands.
void Backlog::saveToSlot(SlotFile&) const {}

void Backlog::restoreFromSlot(const SlotFile&) {}

}  // namespace zorvel
