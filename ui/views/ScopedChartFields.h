#pragma once

#include "templates/charts/ChartFieldProvider.h"
#include "ui/views/ViewChartSource.h"

// The chart fields of templates over the open record views, installed as the field provider
// for its lifetime (the program's run); the provider before it comes back afterwards.
class ScopedChartFields {
 public:
  ScopedChartFields();
  ~ScopedChartFields();
  ScopedChartFields(const ScopedChartFields&) = delete;
  ScopedChartFields& operator=(const ScopedChartFields&) = delete;

  // The source the fields read.
  ViewChartSource& Source() { return source_; }

 private:
  ViewChartSource source_;
  ChartFieldProvider provider_{source_};
  ExprFieldProvider* previous_;
};
