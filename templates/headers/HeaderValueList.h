#pragma once

#include <string>
#include <vector>

// The header values of one template, one 8-bit (code page 1251) text per key, in key order.
class HeaderValueList {
 public:
  // Sets the number of values: the leading texts stay, new ones are empty, dropped ones are
  // freed; 0 frees the storage.
  void Resize(int count);
  // Number of values.
  int Count() const { return int(values_.size()); }
  // Value `index`; throws std::invalid_argument outside 0 … Count() - 1.
  const std::string& Value(int index) const;
  std::string& Value(int index);
  const std::string& operator[](int index) const { return Value(index); }
  std::string& operator[](int index) { return Value(index); }

 private:
  std::vector<std::string> values_;
};
