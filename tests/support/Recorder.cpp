/*
 * Filters a shared journal down to one label's hooks; the dot keeps "A" from matching "AB.Wake".
 */
#include "support/Recorder.h"

namespace testing_support {

std::vector<std::string> EntriesFor(const std::vector<std::string>& journal, const std::string& label) {
  std::vector<std::string> out;
  for (const auto& e : journal)
    if (e.rfind(label + ".", 0) == 0) out.push_back(e.substr(label.size() + 1));
  return out;
}

}  // namespace testing_support
