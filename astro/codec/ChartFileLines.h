#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

// Calls `chart` with each chart line of the chart file (".ovk") at `path`, read a line at a
// time; gives the number of the other lines, those longer than any chart line among them (0 when
// the file cannot be read).
size_t ForEachChartLine(std::u16string_view path,
                        const std::function<void(std::u16string_view)>& chart);
