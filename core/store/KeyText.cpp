#include "core/store/KeyText.h"

void DestroyKeyTexts(KeyText* pairs, int32_t n) {
  for (int32_t i = 0; pairs && i < n; ++i) std::u16string().swap(pairs[i].text);
}

void KeyTextArray::Free() {
  DestroyKeyTexts(pairs_.get(), count_);
  pairs_.reset();
  count_ = 0;
}
