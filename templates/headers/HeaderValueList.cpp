#include "templates/headers/HeaderValueList.h"

#include <stdexcept>

void HeaderValueList::Resize(int count) {
  if (count <= 0) {
    std::vector<std::string>().swap(values_);
    return;
  }
  values_.resize(std::size_t(count));
}

const std::string& HeaderValueList::Value(int index) const {
  if (index < 0 || index >= Count()) throw std::invalid_argument("header value index");
  return values_[std::size_t(index)];
}

std::string& HeaderValueList::Value(int index) {
  if (index < 0 || index >= Count()) throw std::invalid_argument("header value index");
  return values_[std::size_t(index)];
}
