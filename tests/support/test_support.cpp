/*
 * Backs the shared test helpers with mkdtemp and with paths fixed when the program is built.
 */
#include "support/test_support.h"

#include <stdlib.h>

#include <stdexcept>

namespace zorvel::test {

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "zorvel-test-XXXXXX").string();
  // mkdtemp fills in the Xs in place, so it needs a writable buffer.
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ec);
}

fs::path sourceDir() { return ZORVEL_SOURCE_DIR; }
fs::path vectorsDir() { return sourceDir() / "tests" / "data" / "vectors"; }
fs::path binDir() { return ZORVEL_BIN_DIR; }

}  // namespace zorvel::test
