#include "core/store/JsonLiteral.h"

int MatchJsonLiteral(std::string_view bytes, std::size_t& end) {
  static constexpr std::string_view kWords[] = {"false", "null", "true"};
  end = 0;
  for (int i = 0; i < 3; ++i) {
    if (bytes.starts_with(kWords[i])) {
      end = kWords[i].size() - 1;
      return i + 1;
    }
  }
  return 0;
}
