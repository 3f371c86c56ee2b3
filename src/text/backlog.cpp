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

}  // namespace zorvel
