// The backlog of the last 200 lines and the page history of the last 20 pages.
#pragma once

#include <string_view>

namespace zorvel {

class Engine;

class Backlog {
 public:
  explicit Backlog(Engine& engine) : engine_(engine) {}

  void appendToLine(std::string_view bytes);
  void commitLine();
  void storePage();
  // the next store replaces the entry just stored
  void replaceLastStoredPage();
  void addPageVoice(std::string_view name);

 private:
  [[maybe_unused]] Engine& engine_;
};

}  // namespace zorvel
