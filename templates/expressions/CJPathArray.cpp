#include "templates/expressions/CJPathArray.h"

#include <new>

namespace {

CJPath EmptyPath() {
  CJPath path;
  path.Clear();
  return path;
}

}  // namespace

std::size_t CJPathArray::Append(const CJPath& path) {
  if (paths_.size() == paths_.max_size()) throw std::bad_alloc();
  paths_.push_back(path);
  return paths_.size();
}

void CJPathArray::Resize(std::size_t count) {
  if (count > paths_.max_size()) throw std::bad_alloc();
  paths_.resize(count, EmptyPath());
}

void CJPathArray::Clear() { std::vector<CJPath>().swap(paths_); }
